// Sends graphql-ws messages with a plain `ws` client and prints one JSON line per
// event: {"protocol": ...} after the upgrade, {"in": message, "at": ms} for every
// message received (text that is not JSON as {"text": ...}), {"closed": code} at the end.
//   node ws_raw.cjs URL '[{"send": "text"} | {"wait": ms} | {"close": true}, ...]'
const WebSocket = require('ws');

const [url, stepsText] = process.argv.slice(2);
const steps = JSON.parse(stepsText);
const log = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const ws = new WebSocket(url, 'graphql-ws');
const start = Date.now();
const closed = new Promise((resolve) => ws.on('close', (code) => resolve(code)));
ws.on('message', (data) => {
  const text = data.toString();
  try {
    log({ in: JSON.parse(text), at: Date.now() - start });
  } catch {
    log({ text });
  }
});
ws.on('error', (e) => log({ error: e.message }));

ws.on('open', async () => {
  log({ protocol: ws.protocol });
  for (const step of steps) {
    if (step.send !== undefined) ws.send(step.send);
    if (step.wait !== undefined) await sleep(step.wait);
  }
  if (ws.readyState === WebSocket.OPEN) ws.close(1000);
  const code = await closed;
  log({ closed: code });
  process.exit(0);
});

setTimeout(() => {
  log({ timeout: true });
  process.exit(2);
}, 20000);
