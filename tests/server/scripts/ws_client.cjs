// Talks to the server with the subscriptions-transport-ws client (over the `ws`
// package) and prints one JSON line per event: {"in": message} for every message the
// server sends, and {"op": name, ...} for what the client hands the application.
//   node ws_client.cjs URL stream|vanish
const { SubscriptionClient } = require('subscriptions-transport-ws');
const WebSocket = require('ws');

const [url, scenario] = process.argv.slice(2);
const log = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let socket;
class LoggingWebSocket extends WebSocket {
  constructor(address, protocols) {
    super(address, protocols);
    socket = this;
    this.on('message', (data) => log({ in: JSON.parse(data.toString()) }));
  }
}

const client = new SubscriptionClient(url, { reconnect: false }, LoggingWebSocket);

// Runs one operation; resolves when it completes or fails, or once `until(items)` holds
// (then it unsubscribes, which sends `stop`).
function operation(name, request, until) {
  return new Promise((resolve) => {
    const items = [];
    const sub = client.request(request).subscribe({
      next: (value) => {
        items.push(value);
        log({ op: name, next: value });
        if (until && until(items)) {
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
}

async function stream() {
  // a and b run at the same time on the connection.
  const a = operation('a', { query: 'ticks', variables: { count: 3, interval_ms: 20 } });
  const b = operation('b', { query: 'ticks', variables: { count: -1, interval_ms: 20 } }, (items) => items.length >= 2);
  await Promise.all([a, b]);
  await operation('c', { query: 'refuse' });
  await operation('d', { query: 'query Q { hello }', operationName: 'Q', variables: { x: 1 } });
  await sleep(200);
  client.close();
  await sleep(200);
  log({ closed: true });
}

async function vanish() {
  await new Promise((resolve) => {
    client.request({ query: 'ticks', variables: { count: -1, interval_ms: 5 } }).subscribe({
      next: (value) => {
        log({ op: 'a', next: value });
        resolve();
      },
    });
  });
  // Gone without a close handshake.
  socket.terminate();
  log({ terminated: true });
  await sleep(100);
}

const scenarios = { stream, vanish };
const timer = setTimeout(() => {
  log({ timeout: true });
  process.exit(2);
}, 20000);
scenarios[scenario]().then(() => {
  clearTimeout(timer);
  process.exit(0);
});
