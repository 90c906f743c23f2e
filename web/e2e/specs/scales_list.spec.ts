import { readFile } from "node:fs/promises";
import type { Page, Request } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startFrame, type Frame, type OpenedPage } from "../harness/frame";
import { startGgSimulator, type GgSimulator } from "../harness/gg_simulator";
import { startLabelService, type FakeLabelService } from "../harness/label_service";

// The scales list against the real back end, with the project's G&G simulator and a
// fake label service of the tests' own.

const SHELL = { localIp: "192.168.1.5", version: "1.3.0" };
const INSTANCE_URL = "http://192.168.1.5:54133/";

let frame: Frame;
let labels: FakeLabelService;
const simulators: GgSimulator[] = [];

beforeAll(async () => {
  frame = await startFrame();
  labels = await startLabelService();
});
afterAll(async () => {
  await frame?.stop();
  await labels?.stop();
  for (const simulator of simulators) await simulator.stop();
});

async function removeAllScales() {
  const { indexScales } = await frame.backend.graphql<{ indexScales: { id: string }[] }>("{ indexScales { id } }");
  for (const { id } of indexScales) await frame.backend.graphql("mutation($id: Uuid!) { removeScales(id: $id) }", { id });
}

async function createVirtual(name: string, currentWeight: number, currentUom = "KG"): Promise<string> {
  const data = await frame.backend.graphql<{ createVirtualScales: { id: string } }>(
    "mutation($name: String!, $w: Float, $u: UnitOfMass) { createVirtualScales(name: $name, currentWeight: $w, currentUom: $u) { id } }",
    { name, w: currentWeight, u: currentUom },
  );
  return data.createVirtualScales.id;
}

async function setWeight(id: string, currentWeight: number) {
  await frame.backend.graphql("mutation($id: Uuid!, $w: Float) { updateVirtualScales(id: $id, currentWeight: $w) { id } }", { id, w: currentWeight });
}

async function createGg(name: string, simulator: GgSimulator): Promise<string> {
  const data = await frame.backend.graphql<{ createGgScales: { id: string } }>(
    "mutation($name: String!, $path: String!) { createGgScales(name: $name, portPath: $path, baudRate: 9600) { id } }",
    { name, path: simulator.path },
  );
  return data.createGgScales.id;
}

async function simulator(options: Parameters<typeof startGgSimulator>[0]) {
  const started = await startGgSimulator(options);
  simulators.push(started);
  return started;
}

// Each test's page is closed after it, so that earlier pages do not keep polling.
const openPages: OpenedPage[] = [];

async function openList(storage: Record<string, unknown> = {}): Promise<OpenedPage> {
  const items = { locale: "en", oldTovrinUrl: labels.url, ...storage };
  const opened = await frame.open("/scales", { shell: SHELL, storage: Object.fromEntries(Object.entries(items).map(([k, v]) => [k, JSON.stringify(v)])) });
  openPages.push(opened);
  return opened;
}

const row = (page: Page, id: string) => page.locator(`.MuiDataGrid-row[data-id="${id}"]`);
const cell = (page: Page, id: string, field: string) => row(page, id).locator(`[data-field="${field}"]`);
const dot = (page: Page, id: string) => cell(page, id, "name").locator("[data-testid^=state-dot]");
const actionButtons = (page: Page) => page.getByTestId("action-bar").locator("button");
const select = (page: Page, id: string) => row(page, id).locator('input[type="checkbox"]').click();

const operationOf = (request: Request) => (JSON.parse(request.postData() ?? "{}") as { operationName?: string }).operationName;

/** Start and end times of every request of one operation the page sends, as the browser timed them. */
function trackOperation(page: Page, operationName: string) {
  const calls: { start: number; end?: number }[] = [];
  const byRequest = new Map<Request, { start: number; end?: number }>();
  page.on("request", (request) => {
    if (operationOf(request) !== operationName) return;
    const call: { start: number; end?: number } = { start: Date.now() };
    calls.push(call);
    byRequest.set(request, call);
  });
  const finish = (request: Request) => {
    const call = byRequest.get(request);
    if (!call) return;
    const timing = request.timing();
    if (timing.startTime > 0) call.start = timing.startTime;
    call.end = timing.responseEnd >= 0 ? call.start + timing.responseEnd : Date.now();
  };
  page.on("requestfinished", finish);
  page.on("requestfailed", finish);
  return calls;
}

beforeEach(async () => {
  await removeAllScales();
  labels.setTemplates([]);
  labels.requests.length = 0;
});
afterEach(async () => {
  for (const opened of openPages.splice(0)) await opened.context.close();
  await removeAllScales();
});

describe("the scales list", () => {
  it("shows an empty grid and only the toolbar for an empty configuration", async () => {
    const { page, graphqlRequests } = await openList();
    await page.getByText("No rows").waitFor();
    expect(await page.getByRole("heading", { name: "Scales" }).count()).toBe(1);
    expect(await page.getByRole("link", { name: "Add scales" }).getAttribute("href")).toBe("/scales/add");
    expect(await page.getByRole("button", { name: "Refresh the list" }).count()).toBe(1);
    expect(await actionButtons(page).count()).toBe(0);
    expect(await page.locator(".MuiDataGrid-row").count()).toBe(0);
    const bodies = graphqlRequests.map((r) => JSON.parse(r.body ?? "{}") as { query: string; operationName: string });
    expect(bodies.find((b) => b.operationName === "indexScalesForGrid")?.query).toMatch(/scales: indexScales \{\s*id\s*name\s*driver \{\s*__typename\s*\}\s*\}/);
    expect(bodies.find((b) => b.operationName === "indexScalesStateForGrid")?.query).toMatch(
      /scales: indexScales \{\s*id\s*state\(timeout: 2000\) \{\s*unit\s*weight\s*\}\s*\}/,
    );
  });

  it("shows virtual entries with their weights and follows a weight changed through the API without a reload", async () => {
    const heavy = await createVirtual("Bench scales", 1.5, "KG");
    const empty = await createVirtual("Empty pan", 0, "G");
    const { page } = await openList();
    await cell(page, heavy, "currentWeight").getByText("1.5 kg").waitFor();

    expect((await cell(page, heavy, "name").innerText()).trim()).toBe("Bench scales");
    expect(await cell(page, heavy, "driverName").innerText()).toBe("Virtual scales");
    expect(await cell(page, heavy, "currentUom").innerText()).toBe("Kilogram (kg)");
    expect(await dot(page, heavy).getAttribute("data-testid")).toBe("state-dot-on");
    expect(await dot(page, empty).getAttribute("data-testid")).toBe("state-dot-on");
    expect(await cell(page, empty, "currentWeight").innerText()).toBe("");
    expect(await cell(page, empty, "currentUom").innerText()).toBe("Gram (g)");
    const dotBox = await dot(page, heavy).evaluate((el) => {
      const style = getComputedStyle(el);
      return { width: style.width, fontSize: style.fontSize, marginRight: style.marginRight, background: style.backgroundColor };
    });
    expect(dotBox.width).toBe(dotBox.fontSize);
    expect(dotBox.marginRight).toBe("10px");

    await page.evaluate(() => ((window as unknown as { sameDocument: boolean }).sameDocument = true));
    const changed = Date.now();
    await setWeight(heavy, 2.75);
    await cell(page, heavy, "currentWeight").getByText("2.75 kg").waitFor({ timeout: 3000 });
    expect(Date.now() - changed).toBeLessThan(2500);
    expect(await page.evaluate(() => (window as unknown as { sameDocument?: boolean }).sameDocument)).toBe(true);
  });

  it("shows a G&G entry's weight from the simulator", async () => {
    const scale = await simulator({ weight: "1.234", unit: "kg" });
    const id = await createGg("Floor scales", scale);
    const { page } = await openList();
    await cell(page, id, "currentWeight").getByText("1.234 kg").waitFor({ timeout: 10_000 });
    expect(await cell(page, id, "driverName").innerText()).toBe("G&G");
    expect(await cell(page, id, "currentUom").innerText()).toBe("Kilogram (kg)");
    expect(await dot(page, id).getAttribute("data-testid")).toBe("state-dot-on");
    await frame.screenshot(page, "scales-list-gg");
  });

  it("gives a silent G&G scale a red dot after the 2000 ms deadline while polling goes on", async () => {
    const silent = await simulator({ silent: true });
    const id = await createGg("Switched off", silent);
    const virtual = await createVirtual("Still here", 3, "KG");
    const { page } = await openList();
    const polls = trackOperation(page, "indexScalesStateForGrid");
    await cell(page, virtual, "name").waitFor();

    // Wait for three full polls after tracking began, the first of which may have started before.
    await expect.poll(() => polls.filter((p) => p.end !== undefined).length, { timeout: 15_000 }).toBeGreaterThanOrEqual(3);
    expect(await dot(page, id).getAttribute("data-testid")).toBe("state-dot-off");
    expect(await dot(page, virtual).getAttribute("data-testid")).toBe("state-dot-on");
    expect(await cell(page, virtual, "currentWeight").innerText()).toBe("3 kg");
    expect(await cell(page, id, "currentWeight").innerText()).toBe("");
    expect(await cell(page, id, "currentUom").innerText()).toBe("");

    const done = polls.filter((p) => p.end !== undefined) as { start: number; end: number }[];
    // A poll waits for the silent device until the API's deadline (or less, when the
    // driver's own attempts end meanwhile).
    expect(done.some((poll) => poll.end - poll.start >= 1900)).toBe(true);
    // The next poll starts a second after the previous answer, never while one is out.
    const all = [...polls].sort((a, b) => a.start - b.start);
    for (const [index, poll] of all.entries()) {
      const previous = all[index - 1];
      if (!previous) continue;
      expect(previous.end, "a poll went out while the previous one was in flight").toBeDefined();
      expect(poll.start - (previous.end ?? Infinity)).toBeGreaterThanOrEqual(900);
    }
  });

  it("refreshes both queries with F5 and the refresh button, without reloading the page", async () => {
    await createVirtual("One", 1);
    const { page } = await openList();
    await page.locator(".MuiDataGrid-row").first().waitFor();
    const lists = trackOperation(page, "indexScalesForGrid");
    const states = trackOperation(page, "indexScalesStateForGrid");
    await page.evaluate(() => ((window as unknown as { sameDocument: boolean }).sameDocument = true));

    for (const refresh of [() => page.keyboard.press("F5"), () => page.getByRole("button", { name: "Refresh the list" }).click()]) {
      const listsBefore = lists.length;
      await refresh();
      await expect.poll(() => lists.length).toBe(listsBefore + 1);
      const list = lists.at(-1);
      // The state query goes out with it, not a poll second later.
      await expect.poll(() => states.some((s) => list && Math.abs(s.start - list.start) < 200)).toBe(true);
    }
    expect(await page.evaluate(() => (window as unknown as { sameDocument?: boolean }).sameDocument)).toBe(true);
  });

  it("removes the selected entry from the configuration file and the grid", async () => {
    const keep = await createVirtual("Keep", 1);
    const gone = await createVirtual("Remove me", 2);
    const { page } = await openList();
    await cell(page, gone, "name").waitFor();
    await select(page, gone);
    expect(await actionButtons(page).allInnerTexts()).toEqual(["Edit scales", "Remove scales"]);
    await page.getByRole("button", { name: "Remove scales" }).click();
    await row(page, gone).waitFor({ state: "detached" });
    expect(await row(page, keep).count()).toBe(1);
    const config = JSON.parse(await readFile(frame.backend.configFile, "utf8")) as { scales: { scales: Record<string, unknown> } };
    expect(Object.keys(config.scales.scales)).toEqual([keep]);
    expect(await actionButtons(page).count()).toBe(0);
  });

  it("goes to the edit screen of the one selected entry", async () => {
    const id = await createVirtual("Edit me", 1);
    const { page } = await openList();
    await select(page, id);
    await page.getByRole("button", { name: "Edit scales" }).click();
    await page.waitForURL(`**/scales/edit/${id}`);
  });
});

describe("label printing", () => {
  const TEMPLATES = [
    { id: "t-pallet", name: "Pallet", tags: ["pallet"] },
    null,
    { id: "t-capital", name: "Capital tag", tags: ["Scales"] },
    { id: "t-scales", name: "Scales label", tags: ["box", "scales"] },
    { id: "t-any", name: "Universal label", tags: ["universal"] },
  ];

  const payload = (id: string, url?: string) => JSON.stringify({ v: "2", t: "scl", id, url }).replaceAll('"', '\\"');

  it("offers the scales templates for two selected rows and prints one label per entry in selection order", async () => {
    labels.setTemplates(TEMPLATES);
    const first = await createVirtual("First", 1);
    const second = await createVirtual("Second", 2);
    const { page } = await openList();
    const sent: string[] = [];
    page.on("request", (request) => {
      if (operationOf(request) === "printLabel") sent.push(request.postData() ?? "");
    });
    await cell(page, first, "name").waitFor();
    await select(page, second);
    await expect.poll(() => actionButtons(page).allInnerTexts()).toEqual(["Edit scales", "Remove scales", "Print label"]);
    await select(page, first);
    expect(await actionButtons(page).allInnerTexts()).toEqual(["Print label"]);

    await page.getByRole("button", { name: "Print label" }).click();
    expect(await page.getByRole("menuitem").allInnerTexts()).toEqual(["Scales label", "Universal label"]);
    await page.getByRole("menuitem", { name: "Universal label" }).click();
    await page.getByRole("menu").waitFor({ state: "detached" });

    await expect.poll(() => labels.prints().length).toBe(2);
    const tokens = (id: string, name: string) => [
      { name: "url", value: INSTANCE_URL },
      { name: "uuid", value: id },
      { name: "name", value: name },
      { name: "tovrinName", value: "Tovrin" },
      { name: "line1", value: name },
      { name: "line2", value: "Tovrin" },
      { name: "line3", value: INSTANCE_URL },
      { name: "data", value: payload(id, INSTANCE_URL) },
    ];
    // In the order the page sent them; the service may receive them on two connections.
    expect(sent.map((body) => (JSON.parse(body) as { variables: unknown }).variables)).toEqual([
      { templateId: "t-any", tokens: tokens(second, "Second") },
      { templateId: "t-any", tokens: tokens(first, "First") },
    ]);
    for (const print of labels.prints()) {
      expect(Object.keys(print.variables).sort()).toEqual(["templateId", "tokens"]);
      expect(print.query.replace(/\s+/g, " ")).toContain(
        "printTemplate( templateId: $templateId quantity: $quantity tokens: $tokens rfidData: $rfidData )",
      );
    }
    await frame.screenshot(page, "scales-list-two-selected");
  });

  it("leaves out url, line3 and the payload's url when the custom instance URL does not parse", async () => {
    labels.setTemplates(TEMPLATES);
    const id = await createVirtual("Only", 1);
    const { page } = await openList({ customTovrinUrl: "not a url" });
    await select(page, id);
    await page.getByRole("button", { name: "Print label" }).waitFor();
    await page.getByRole("button", { name: "Print label" }).click();
    await page.getByRole("menuitem", { name: "Scales label" }).click();
    await expect.poll(() => labels.prints().length).toBe(1);
    expect(labels.prints()[0]?.variables).toEqual({
      templateId: "t-scales",
      tokens: [
        { name: "uuid", value: id },
        { name: "name", value: "Only" },
        { name: "tovrinName", value: "Tovrin" },
        { name: "line1", value: "Only" },
        { name: "line2", value: "Tovrin" },
        { name: "data", value: payload(id) },
      ],
    });
  });

  it.each([
    ["no template fits", [{ id: "t-capital", name: "Capital tag", tags: ["Scales"] }], undefined],
    ["the label service is unreachable", TEMPLATES, "http://127.0.0.1:9/graphql"],
  ])("hides Print label when %s", async (_name, templates, serviceUrl) => {
    labels.setTemplates(templates);
    const id = await createVirtual("Only", 1);
    const { page, graphqlRequests } = await openList(serviceUrl ? { oldTovrinUrl: serviceUrl } : {});
    await select(page, id);
    // The second poll goes out a second after the first answer: by then the label
    // service has answered or failed long ago.
    await expect.poll(() => graphqlRequests.filter((r) => r.body?.includes('"indexScalesStateForGrid"')).length).toBeGreaterThanOrEqual(2);
    expect(graphqlRequests.some((r) => r.body?.includes('"indexLabels"'))).toBe(true);
    expect(await actionButtons(page).allInnerTexts()).toEqual(["Edit scales", "Remove scales"]);
  });
});

describe("the grid's languages", () => {
  it.each([
    ["ru", "Название весов", "Строк на странице:", "2.5 кг", "Килограмм (кг)"],
    ["en", "Scales name", "Rows per page:", "2.5 kg", "Kilogram (kg)"],
    ["az", "Tərəzi adı", "Rows per page:", "2.5 kq", "Kiloqram (kq)"],
  ])("%s", async (locale, nameHeader, rowsPerPage, weight, unit) => {
    const id = await createVirtual("Line 1", 2.5, "KG");
    await createVirtual("Line 2", 0.125, "G");
    await createVirtual("Line 3", 12.5, "LB");
    const { page } = await openList({ locale });
    await cell(page, id, "currentWeight").getByText(weight).waitFor({ timeout: 10_000 });
    expect(await page.locator('.MuiDataGrid-columnHeader[data-field="name"]').innerText()).toBe(nameHeader);
    expect(await page.getByText(rowsPerPage).count()).toBe(1);
    expect(await cell(page, id, "currentUom").innerText()).toBe(unit);
    await frame.screenshot(page, `scales-list-${locale}`);
  });
});
