import { readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import type { Page } from "playwright-core";
import { test } from "vitest";
import { launchChromium } from "../../web/e2e/harness/browser";
import { distDir, startStaticServer } from "../../web/e2e/harness/static_server";

// The built front end: each file's size raw, gzip and brotli; what the first screen
// ("/scales") loads, summed; and the time from navigation to the first contentful paint
// in headless chromium, median of several cold runs. Without a back end on port 54133
// the top bar's name stays hidden, which changes neither figure.

interface Sizes {
  raw: number;
  gzip: number;
  brotli: number;
}

async function filesOf(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  return entries.filter((e) => e.isFile()).map((e) => path.relative(dir, path.join(e.parentPath, e.name))).sort();
}

function sizesOf(bytes: Buffer): Sizes {
  return {
    raw: bytes.length,
    gzip: gzipSync(bytes, { level: 9 }).length,
    brotli: brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
  };
}

const kb = (n: number) => (n / 1024).toFixed(1);
const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};

function firstContentfulPaint(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      new Promise<number>((resolve) => {
        const find = () => performance.getEntriesByName("first-contentful-paint")[0]?.startTime;
        const found = find();
        if (found !== undefined) return resolve(found);
        new PerformanceObserver(() => {
          const later = find();
          if (later !== undefined) resolve(later);
        }).observe({ type: "paint", buffered: true });
      }),
  );
}

test("front-end sizes and first render", { timeout: 600_000 }, async () => {
  const root = distDir();
  const sizes = new Map<string, Sizes>();
  for (const file of await filesOf(root)) sizes.set("/" + file, sizesOf(await readFile(path.join(root, file))));

  const server = await startStaticServer(root);
  const browser = await launchChromium();
  const runs = Number(process.env.TOVRIN_BENCH_RUNS ?? 15);
  const paints: number[] = [];
  // The same measure on a page of one paragraph: what the browser itself takes on this
  // machine at this moment, to read the figure above against.
  const baseline: number[] = [];
  let firstScreen = new Set<string>();
  try {
    for (let run = 0; run < runs; run++) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
      const page = await context.newPage();
      const loaded = new Set<string>();
      page.on("requestfinished", (request) => {
        const url = new URL(request.url());
        if (url.origin === new URL(server.url).origin) loaded.add(url.pathname === "/scales" ? "/index.html" : url.pathname);
      });
      await page.goto(server.url + "scales");
      await page.getByTestId("locale-footer").waitFor();
      await page.waitForLoadState("networkidle");
      paints.push(await firstContentfulPaint(page));
      firstScreen = loaded;

      const blank = await context.newPage();
      await blank.route("**/bench-baseline", (route) => route.fulfill({ contentType: "text/html", body: "<p>baseline</p>" }));
      await blank.goto(server.url + "bench-baseline");
      baseline.push(await firstContentfulPaint(blank));
      await context.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }

  const lines = ["| file | raw KB | gzip KB | brotli KB | first screen |", "|---|---:|---:|---:|:-:|"];
  const total: Sizes = { raw: 0, gzip: 0, brotli: 0 };
  const first: Sizes = { raw: 0, gzip: 0, brotli: 0 };
  for (const [file, s] of sizes) {
    const onFirst = firstScreen.has(file);
    lines.push(`| ${file} | ${kb(s.raw)} | ${kb(s.gzip)} | ${kb(s.brotli)} | ${onFirst ? "yes" : ""} |`);
    for (const key of ["raw", "gzip", "brotli"] as const) {
      total[key] += s[key];
      if (onFirst) first[key] += s[key];
    }
  }
  lines.push(`| all files | ${kb(total.raw)} | ${kb(total.gzip)} | ${kb(total.brotli)} | |`);
  lines.push(`| first screen | ${kb(first.raw)} | ${kb(first.gzip)} | ${kb(first.brotli)} | target < 250 KB brotli |`);
  lines.push("");
  lines.push(
    `first contentful paint of "/scales", ${runs} cold runs: median ${median(paints).toFixed(0)} ms ` +
      `(min ${Math.min(...paints).toFixed(0)}, max ${Math.max(...paints).toFixed(0)}; target < 1000 ms); ` +
      `a one-paragraph page at the same time: median ${median(baseline).toFixed(0)} ms`,
  );
  const report = lines.join("\n") + "\n";
  await writeFile(process.env.TOVRIN_BENCH_REPORT ?? "bench-web.md", report);
});
