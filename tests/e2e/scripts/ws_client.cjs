// Talks to the back end with the subscriptions-transport-ws client (over the `ws`
// package) and prints one JSON line per event: {"in": message} for every message the
// server sends, {"out": message} for every message the client sends, and
// {"op": name, ...} for what the client hands the application.
//   node ws_client.cjs WS_URL HTTP_URL watch|refused SCALES_ID
const { SubscriptionClient } = require('subscriptions-transport-ws');
const WebSocket = require('ws');

const [wsUrl, httpUrl, scenario, scalesId] = process.argv.slice(2);
const log = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const completed = new Set();
class LoggingWebSocket extends WebSocket {
  constructor(address, protocols) {
    super(address, protocols);
    this.on('message', (data) => {
      const message = JSON.parse(data.toString());
      if (message.type === 'complete') completed.add(message.id);
      log({ in: message });
    });
  }
  send(data, ...rest) {
    log({ out: JSON.parse(data) });
    super.send(data, ...rest);
  }
}

const client = new SubscriptionClient(wsUrl, { reconnect: false }, LoggingWebSocket);

const kWatch = 'subscription Watch($id: Uuid!, $poll: Int) { scalesState(id: $id, pollInterval: $poll) { unit weight } }';

async function graphqlOverHttp(query, variables) {
  const response = await fetch(httpUrl, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ query, variables }),
  });
  return response.json();
}

async function until(pred, ms) {
  for (const end = Date.now() + ms; Date.now() < end && !pred(); ) await sleep(10);
}

// Runs one operation and resolves when it completes or fails, or when `onNext`
// returns true (then it unsubscribes, which sends `stop`).
function operation(name, request, onNext) {
  return new Promise((resolve) => {
    const sub = client.request(request).subscribe({
      next: async (value) => {
        log({ op: name, next: value });
        if (onNext && (await onNext(value))) {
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

// The first state, then a change made by a mutation, then stop.
async function watch() {
  let items = 0;
  await operation('watch', { query: kWatch, variables: { id: scalesId, poll: 50 } }, async () => {
    items += 1;
    if (items > 1) return true;
    const changed = await graphqlOverHttp(
      'mutation Change($id: Uuid!) { updateVirtualScales(id: $id, currentWeight: 2500, currentUom: G) { id } }',
      { id: scalesId },
    );
    log({ mutation: changed });
    return false;
  });
  // The server answers the stop with `complete`.
  await until(() => completed.size > 0, 5000);
}

async function refused() {
  await operation('low', { query: kWatch, variables: { id: scalesId, poll: 49 } });
  await operation('unknown', { query: kWatch, variables: { id: '6f1c2a3e-8d4b-4c1a-9e2f-0a1b2c3d4e5f', poll: 50 } });
}

const scenarios = { watch, refused };
const timer = setTimeout(() => {
  log({ timeout: true });
  process.exit(2);
}, 20000);
scenarios[scenario]().then(async () => {
  client.close();
  await sleep(50);
  clearTimeout(timer);
  process.exit(0);
});
