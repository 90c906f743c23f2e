// A subscriptions-transport-ws client (over the `ws` package) for scenario scripts. It
// prints one JSON line per event: {"in": message} for every message the server sends,
// {"out": message} for every message the client sends (when `logSent`), and
// {"op": name, ...} for what the client hands the application.
const { SubscriptionClient } = require('subscriptions-transport-ws');
const WebSocket = require('ws');

const log = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function connect(url, { logSent = false } = {}) {
  const connection = { socket: null, completed: new Set() };
  class LoggingWebSocket extends WebSocket {
    constructor(address, protocols) {
      super(address, protocols);
      connection.socket = this;
      this.on('message', (data) => {
        const message = JSON.parse(data.toString());
        if (message.type === 'complete') connection.completed.add(message.id);
        log({ in: message });
      });
    }
    send(data, ...rest) {
      if (logSent) log({ out: JSON.parse(data) });
      super.send(data, ...rest);
    }
  }
  // The client gives up a connection that is not open after `minTimeout` (1 s by
  // default); a sanitizer build under a full test run can take longer to accept.
  connection.client = new SubscriptionClient(url, { reconnect: false, minTimeout: 10000 }, LoggingWebSocket);

  // Runs one operation; resolves when it completes or fails, or once `stopAfter(items)`
  // (every item so far) resolves true: then it unsubscribes, which sends `stop`.
  connection.operation = (name, request, stopAfter) =>
    new Promise((resolve) => {
      const items = [];
      const sub = connection.client.request(request).subscribe({
        next: async (value) => {
          items.push(value);
          log({ op: name, next: value });
          if (stopAfter && (await stopAfter(items))) {
            sub.unsubscribe();
            log({ op: name, unsubscribed: true });
            resolve();
          }
        },
        error: (e) => {
          log({ op: name, error: Array.isArray(e) ? e : [{ message: e.message }] });
          resolve();
        },
        complete: () => {
          log({ op: name, complete: true });
          resolve();
        },
      });
    });
  return connection;
}

// Runs the scenario `name` of `scenarios`, then `after`, within 20 s; exit status 2 on
// a time-out.
function run(scenarios, name, after = async () => {}) {
  const timer = setTimeout(() => {
    log({ timeout: true });
    process.exit(2);
  }, 20000);
  scenarios[name]()
    .then(after)
    .then(() => {
      clearTimeout(timer);
      process.exit(0);
    });
}

module.exports = { connect, log, run, sleep };
