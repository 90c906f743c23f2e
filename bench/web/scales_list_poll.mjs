// Measures the scales list polling 100 virtual scales (see scales_list_poll).
import { spawn } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium } from "../../web/node_modules/playwright-core/index.mjs";

const SECONDS = Number(process.argv[2] ?? 60);
const SCALES = 100;
const API = "http://localhost:54133/graphql";
const UNITS = ["KG", "G", "CT", "LB", "MG", "OZ", "OZT", "DWT", "GN"];

async function post(query, variables) {
  const response = await fetch(API, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ query, variables }) });
  const body = await response.json();
  if (body.errors) throw new Error(JSON.stringify(body.errors));
  return body.data;
}

async function startBackend() {
  const home = await mkdtemp(path.join(tmpdir(), "tovrin-bench-web-"));
  const child = spawn(process.env.TOVRIN_SERVER_EXECUTABLE, [], { env: { ...process.env, XDG_CONFIG_HOME: home }, stdio: "ignore" });
  for (let tries = 0; ; ++tries) {
    try {
      await post("{ name }");
      break;
    } catch (error) {
      if (tries > 400) throw error;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  return { stop: async () => (child.kill("SIGTERM"), await new Promise((r) => child.once("exit", r)), await rm(home, { recursive: true, force: true })) };
}

// The built front end, every unknown path answered with index.html.
async function startStatic(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".woff": "font/woff" };
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/+/, "");
    const file = path.join(root, name);
    const body = await readFile(file.startsWith(root + path.sep) ? file : "").catch(() => readFile(path.join(root, "index.html")));
    const type = body && types[path.extname(file)] ? types[path.extname(file)] : "text/html";
    response.writeHead(200, { "content-type": type });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://localhost:${server.address().port}/`, stop: () => new Promise((r) => server.close(r)) };
}

const backend = await startBackend();
const site = await startStatic(path.resolve(process.env.TOVRIN_WEB_DIST));
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"] });
try {
  for (let i = 0; i < SCALES; ++i)
    await post("mutation($n: String!, $w: Float, $u: UnitOfMass) { createVirtualScales(name: $n, currentWeight: $w, currentUom: $u) { id } }", {
      n: `Scales ${String(i + 1).padStart(3, "0")}`,
      w: i === 0 ? 0 : Math.round(i * 137.31) / 100,
      u: UNITS[i % UNITS.length],
    });

  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => localStorage.setItem("locale", '"en"'));
  const page = await context.newPage();
  const sent = [];
  page.on("request", (request) => {
    if (request.url() === API) sent.push({ at: Date.now(), operation: JSON.parse(request.postData() ?? "{}").operationName });
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const heap = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    return (await metrics()).JSHeapUsedSize;
  };

  await page.goto(site.url + "scales");
  await page.locator(".MuiDataGrid-row").first().waitFor();
  await page.getByText(" kg").first().waitFor();
  await new Promise((resolve) => setTimeout(resolve, 3000)); // past the first renders and chunk loads

  const heapStart = await heap();
  const start = await metrics();
  const startedAt = Date.now();
  const firstRequest = sent.length;
  await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
  const end = await metrics();
  const elapsed = (Date.now() - startedAt) / 1000;
  const heapEnd = await heap();
  const during = sent.slice(firstRequest).filter((r) => r.at >= startedAt);

  const polls = during.filter((r) => r.operation === "indexScalesStateForGrid").length;
  const other = during.length - polls;
  const rows = await page.locator(".MuiDataGrid-row").count();
  const ms = (seconds) => (seconds * 1000).toFixed(2);
  console.log(`scales list, ${SCALES} virtual scales (${rows} rows rendered), polled for ${elapsed.toFixed(1)} s in headless chromium`);
  console.log(`  polls                      : ${polls} state queries, ${other} other requests`);
  console.log(`  requests per second        : ${(during.length / elapsed).toFixed(3)}`);
  console.log(`  main-thread time per poll  : ${ms((end.TaskDuration - start.TaskDuration) / polls)} ms (script ${ms((end.ScriptDuration - start.ScriptDuration) / polls)} ms, layout ${ms((end.LayoutDuration - start.LayoutDuration) / polls)} ms, style ${ms((end.RecalcStyleDuration - start.RecalcStyleDuration) / polls)} ms)`);
  console.log(`  JS heap after GC           : start ${(heapStart / 1024 / 1024).toFixed(2)} MiB, end ${(heapEnd / 1024 / 1024).toFixed(2)} MiB (${(((heapEnd - heapStart) / heapStart) * 100).toFixed(1)} %)`);
} finally {
  await browser.close();
  await site.stop();
  await backend.stop();
}
