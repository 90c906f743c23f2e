// Talks to the server as a subscriptions-transport-ws client; the events it prints are
// those of ../../support/scripts/ws_logging_client.cjs.
//   node ws_client.cjs URL stream|vanish
const { connect, log, run, sleep } = require('../../support/scripts/ws_logging_client.cjs');

const [url, scenario] = process.argv.slice(2);
const connection = connect(url);
const { client, operation } = connection;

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
  connection.socket.terminate();
  log({ terminated: true });
  await sleep(100);
}

run({ stream, vanish }, scenario);
