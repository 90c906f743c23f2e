// The load of the subscription benchmark: CONNECTIONS WebSocket connections speaking
// graphql-ws, each with one scalesState subscription per scales id at POLL ms. Once
// every subscription has its first state (or after 60 s) it prints {"ready": ...} with
// the time each first state took from its `start` message; then, for SECONDS, it changes
// the weight of a few scales by a batch mutation every CHANGE_MS and records, for every
// subscription of a changed scales, when the new weight arrives (counted from the
// mutation's answer). Then it prints {"result": ...}.
//   node subscriptions_client.mjs PORT IDS_FILE CONNECTIONS POLL SECONDS
import { readFileSync } from 'node:fs';
import WebSocket from 'ws';

const [port, idsFile, connectionsText, pollText, secondsText] = process.argv.slice(2);
const ids = JSON.parse(readFileSync(idsFile, 'utf8'));
const connections = Number(connectionsText);
const poll = Number(pollText);
const seconds = Number(secondsText);
const kChangeMs = 200;
const kChangedPerRound = 10;
const print = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const now = () => performance.now();

const kQuery = 'subscription S($id: Uuid!, $poll: Int!) { scalesState(id: $id, pollInterval: $poll) { weight } }';

// Per scales: the weight it was last changed to and when that change was sent.
const expected = ids.map(() => ({ weight: null, change: null }));
const arrivals = [];  // [change, time]
const mutationTimes = [];
const firstStateTimes = [];
let unexpected = 0;
let repeated = 0;
let errors = 0;

function open(index) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://127.0.0.1:${port}/subscriptions`, 'graphql-ws');
    // Per subscription of this connection: when it was started, and the last change it delivered.
    const started = ids.map(() => 0);
    const delivered = ids.map(() => null);
    ws.on('error', reject);
    ws.on('open', () => ws.send(JSON.stringify({ type: 'connection_init', payload: {} })));
    ws.on('message', (data) => {
      const m = JSON.parse(data.toString());
      if (m.type === 'connection_ack') {
        ids.forEach((id, k) => {
          started[k] = now();
          ws.send(JSON.stringify({ id: String(k), type: 'start', payload: { query: kQuery, variables: { id, poll } } }));
        });
        resolve(ws);
      } else if (m.type === 'data') {
        if (m.payload.errors) {
          errors += 1;
          return;
        }
        const k = Number(m.id);
        const weight = m.payload.data.scalesState.weight;
        const want = expected[k];
        if (delivered[k] === null) {
          delivered[k] = 'first';
          firstStateTimes.push(now() - started[k]);
        } else if (want.change !== null && Math.abs(weight - want.weight) < 1e-9) {
          if (delivered[k] === want.change) repeated += 1;
          else {
            delivered[k] = want.change;
            arrivals.push([want.change, now()]);
          }
        } else if (want.change === null) repeated += 1;
        else unexpected += 1;
      } else if (m.type === 'error' || m.type === 'complete' || m.type === 'connection_error') {
        errors += 1;
      }
    });
  });
}

async function mutate(round) {
  const changed = [];
  const body = [];
  for (let j = 0; j < kChangedPerRound; j++) {
    const k = (round * kChangedPerRound + j) % ids.length;
    // Weights in kilograms, so the state shows the same number.
    const weight = round + 1 + j / 100;
    changed.push([k, weight]);
    body.push({ query: `mutation { updateVirtualScales(id: "${ids[k]}", currentUom: KG, currentWeight: ${weight}) { id } }` });
  }
  const change = { sent: now(), answered: 0 };
  for (const [k, weight] of changed) expected[k] = { weight, change };
  const response = await fetch(`http://127.0.0.1:${port}/graphql`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  await response.json();
  change.answered = now();
  mutationTimes.push(change.answered - change.sent);
}

const sorted = (xs) => xs.sort((a, b) => a - b);
// null when there is nothing to pick from, which JSON carries as it is.
const pick = (q, xs) => (xs.length ? xs[Math.min(xs.length - 1, Math.floor(q * xs.length))] : null);
const clientStart = now();
const sockets = await Promise.all(Array.from({ length: connections }, (_, i) => open(i)));
const total = connections * ids.length;
while (firstStateTimes.length < total && now() - clientStart < 60000) await sleep(10);
const allFirstMs = now() - clientStart;
sorted(firstStateTimes);
print({
  ready: {
    subscriptions: total,
    first_items: firstStateTimes.length,
    first_items_ms: allFirstMs,
    first_state_p50_ms: pick(0.5, firstStateTimes),
    first_state_p99_ms: pick(0.99, firstStateTimes),
    first_state_max_ms: pick(1, firstStateTimes),
  },
});

const rounds = Math.floor((seconds * 1000) / kChangeMs);
const windowStart = now();
for (let r = 0; r < rounds; r++) {
  const due = windowStart + r * kChangeMs;
  if (due > now()) await sleep(due - now());
  await mutate(r);
}
await sleep(1000);  // the last changes come in
const afterAnswer = sorted(arrivals.map(([c, t]) => Math.max(0, t - c.answered)));
const afterSend = sorted(arrivals.map(([c, t]) => t - c.sent));
sorted(mutationTimes);
print({
  result: {
    changes: rounds * kChangedPerRound,
    expected_items: rounds * kChangedPerRound * connections,
    received_items: arrivals.length,
    unexpected_items: unexpected,
    repeated_items: repeated,
    errors,
    p50_ms: pick(0.5, afterAnswer),
    p99_ms: pick(0.99, afterAnswer),
    max_ms: pick(1, afterAnswer),
    from_send_p50_ms: pick(0.5, afterSend),
    from_send_p99_ms: pick(0.99, afterSend),
    mutation_p50_ms: pick(0.5, mutationTimes),
    mutation_max_ms: pick(1, mutationTimes),
  },
});
for (const ws of sockets) ws.terminate();
process.exit(0);
