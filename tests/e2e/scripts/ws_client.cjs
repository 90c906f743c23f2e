// Talks to the back end as a subscriptions-transport-ws client; the events it prints
// are those of ../../support/scripts/ws_logging_client.cjs, the messages it sends
// included.
//   node ws_client.cjs WS_URL HTTP_URL watch|refused SCALES_ID
const { connect, log, run, sleep } = require('../../support/scripts/ws_logging_client.cjs');

const [wsUrl, httpUrl, scenario, scalesId] = process.argv.slice(2);
const connection = connect(wsUrl, { logSent: true });
const { client, operation } = connection;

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

// The first state, then a change made by a mutation, then stop.
async function watch() {
  await operation('watch', { query: kWatch, variables: { id: scalesId, poll: 50 } }, async (items) => {
    if (items.length > 1) return true;
    const changed = await graphqlOverHttp(
      'mutation Change($id: Uuid!) { updateVirtualScales(id: $id, currentWeight: 2500, currentUom: G) { id } }',
      { id: scalesId },
    );
    log({ mutation: changed });
    return false;
  });
  // The server answers the stop with `complete`.
  await until(() => connection.completed.size > 0, 5000);
}

async function refused() {
  await operation('low', { query: kWatch, variables: { id: scalesId, poll: 49 } });
  await operation('unknown', { query: kWatch, variables: { id: '6f1c2a3e-8d4b-4c1a-9e2f-0a1b2c3d4e5f', poll: 50 } });
}

run({ watch, refused }, scenario, async () => {
  client.close();
  await sleep(50);
});
