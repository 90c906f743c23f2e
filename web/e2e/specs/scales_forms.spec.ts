import { randomUUID } from "node:crypto";
import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startFrame, type Frame, type RecordedRequest } from "../harness/frame";
import { startGgSimulator, type GgSimulator } from "../harness/gg_simulator";

type Locale = "ru" | "en" | "az";

interface StoredScales {
  id: string;
  name: string;
  use_absolute_value: boolean;
  driver: { GG?: { port_path: string; baud_rate: number }; VirtualScales?: { current_uom: string | null; current_weight: number | null } };
}

interface GraphqlBody {
  operationName?: string;
  query: string;
  variables?: Record<string, unknown>;
}

const UNIT_NAMES_EN = ["Carat", "Pennyweight", "Gram", "Grain", "Kilogram", "Pound", "Milligram", "Ounce", "Troy ounce"];

describe("the scales forms", () => {
  let frame: Frame;
  let scale: GgSimulator;
  beforeAll(async () => {
    frame = await startFrame();
    scale = await startGgSimulator();
  });
  afterAll(async () => {
    await scale?.stop();
    await frame?.stop();
  });

  const open = (route: string, locale: Locale = "en") => frame.open(route, { storage: { locale: JSON.stringify(locale) } });

  async function storedScales(): Promise<StoredScales[]> {
    const config = JSON.parse(await readFile(frame.backend.configFile, "utf8")) as { scales: { scales: Record<string, StoredScales> } };
    return Object.values(config.scales.scales);
  }
  const storedNamed = async (name: string) => (await storedScales()).filter((entry) => entry.name === name);
  const listedNames = async () =>
    (await frame.backend.graphql<{ indexScales: { name: string }[] }>("{ indexScales { name } }")).indexScales.map((s) => s.name);

  const bodies = (requests: RecordedRequest[], operationName: string) =>
    requests.map((request) => JSON.parse(request.body ?? "{}") as GraphqlBody).filter((body) => body.operationName === operationName);

  /** The mutation field's name, its arguments in order (each must take the variable of its name) and its selection. */
  function fieldCall(query: string | undefined): { field: string; args: string[]; selection: string } {
    const match = /\{\s*(\w+)\(([^)]*)\)\s*\{([^}]*)\}/.exec(query ?? "");
    const args = [...(match?.[2] ?? "").matchAll(/(\w+):\s*\$(\w+)/g)].map(([, arg, variable]) => (arg === variable ? arg : `${arg}=$${variable}`));
    return { field: match?.[1] ?? "", args, selection: (match?.[3] ?? "").trim() };
  }

  /** The field labels in the order shown, without the required mark. */
  const labels = (page: Page) => page.locator("main label[for]").evaluateAll((all) => all.map((label) => label.firstChild?.textContent ?? ""));

  async function choose(page: Page, selectId: string, option: string) {
    await page.locator(`#${selectId}`).click();
    await page.getByRole("option", { name: option, exact: true }).click();
    await page.getByRole("listbox").waitFor({ state: "detached" });
  }
  async function optionsOf(page: Page, selectId: string): Promise<string[]> {
    await page.locator(`#${selectId}`).click();
    const options = await page.getByRole("option").allTextContents();
    await page.keyboard.press("Escape");
    await page.getByRole("listbox").waitFor({ state: "detached" });
    return options;
  }
  const shownValue = async (page: Page, selectId: string) => ((await page.locator(`#${selectId}`).textContent()) ?? "").replace("\u200b", "");
  const submitButton = (page: Page, name: string) => page.getByRole("button", { name, exact: true });

  async function openEdit(id: string, locale: Locale = "en") {
    const opened = await open(`/scales/edit/${id}`, locale);
    await opened.page.locator("#scalesName").waitFor();
    return opened;
  }

  it("shows only the driver select until a driver is chosen, then the kind's fields with their add defaults", async () => {
    const { page } = await open("/scales/add");
    await page.locator("h1", { hasText: "Add scales" }).waitFor();
    expect(await page.locator("main nav a").getAttribute("href")).toBe("/scales");
    expect(await labels(page)).toEqual(["Scales driver"]);
    expect(await page.locator("main").getByRole("combobox").count()).toBe(1);
    expect(await page.locator("main").getByRole("textbox").count()).toBe(0);
    expect(await page.locator("main").getByRole("checkbox").count()).toBe(0);
    expect(await page.getByRole("button", { name: "Create scales" }).count()).toBe(0);
    expect(await shownValue(page, "driver")).toBe("");
    expect(await optionsOf(page, "driver")).toEqual(["G&G", "Virtual scales"]);

    await choose(page, "driver", "Virtual scales");
    expect(await labels(page)).toEqual(["Scales driver", "Scales name", "Current unit", "Current weight"]);
    expect(await shownValue(page, "uom")).toBe("Kilogram");
    expect(await optionsOf(page, "uom")).toEqual(UNIT_NAMES_EN);
    expect(await page.locator("#weight").inputValue()).toBe("0");
    expect(await page.getByRole("checkbox", { name: "Use absolute weight value" }).isChecked()).toBe(false);
    expect(await submitButton(page, "Create scales").isDisabled()).toBe(true);
    await page.locator("#scalesName").fill("Draft");
    expect(await submitButton(page, "Create scales").isEnabled()).toBe(true);

    await choose(page, "driver", "G&G");
    expect(await labels(page)).toEqual(["Scales driver", "Scales name", "Port path", "Baud rate"]);
    expect(await page.locator("#scalesName").inputValue()).toBe("");
    expect(await page.locator("#portPath").inputValue()).toBe("");
    expect(await shownValue(page, "baudRate")).toBe("600");
    expect(await optionsOf(page, "baudRate")).toEqual(
      ["75", "110", "134", "150", "300", "600", "1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400", "57600", "115200", "128000"],
    );
    expect(await submitButton(page, "Create scales").isDisabled()).toBe(true);
  });

  it("creates a virtual entry with a negative decimal weight and the absolute value, and shows the list", async () => {
    const { page, graphqlRequests } = await open("/scales/add");
    await choose(page, "driver", "Virtual scales");
    await page.locator("#scalesName").fill("Bench");
    await choose(page, "uom", "Gram");
    const weight = page.locator("#weight");
    const create = submitButton(page, "Create scales");
    // An emptied weight, and a lone minus, make the form invalid; the minus goes on blur.
    await weight.fill("");
    expect(await create.isDisabled()).toBe(true);
    await weight.pressSequentially("-");
    expect(await create.isDisabled()).toBe(true);
    await weight.blur();
    expect(await weight.inputValue()).toBe("");
    // Letters and a second point are refused as they are typed.
    await weight.pressSequentially("-12.a5.");
    expect(await weight.inputValue()).toBe("-12.5");
    await page.getByRole("checkbox", { name: "Use absolute weight value" }).check();
    await create.click();

    await page.waitForURL((url) => url.pathname === "/scales");
    await expect.poll(() => storedNamed("Bench")).toEqual([
      {
        id: expect.any(String),
        name: "Bench",
        use_absolute_value: true,
        driver: { VirtualScales: { current_uom: "G", current_weight: -12.5 } },
      },
    ]);
    expect(await listedNames()).toContain("Bench");
    const [body, ...more] = bodies(graphqlRequests, "createVirtualScales");
    expect(more).toEqual([]);
    expect(body?.variables).toEqual({ name: "Bench", currentWeight: -12.5, currentUom: "G", useAbsoluteValue: true });
    expect(fieldCall(body?.query)).toEqual({ field: "createVirtualScales", args: ["currentUom", "currentWeight", "name", "useAbsoluteValue"], selection: "id" });
  });

  it("creates a G&G entry on the simulator's port with Enter in the name field, once", async () => {
    const { page, graphqlRequests } = await open("/scales/add");
    await choose(page, "driver", "G&G");
    await page.locator("#portPath").fill(scale.path);
    await choose(page, "baudRate", "9600");
    const name = page.locator("#scalesName");
    await name.fill("Counter");
    await name.press("Enter");

    await page.waitForURL((url) => url.pathname === "/scales");
    await expect.poll(() => storedNamed("Counter")).toEqual([
      { id: expect.any(String), name: "Counter", use_absolute_value: false, driver: { GG: { port_path: scale.path, baud_rate: 9600 } } },
    ]);
    expect(await listedNames()).toContain("Counter");
    const created = bodies(graphqlRequests, "createGGScales");
    expect(created.map((body) => body.variables)).toEqual([{ name: "Counter", portPath: scale.path, baudRate: 9600, useAbsoluteValue: false }]);
    expect(fieldCall(created[0]?.query)).toEqual({ field: "createGgScales", args: ["name", "portPath", "baudRate", "useAbsoluteValue"], selection: "id" });
  });

  it("leaves a second G&G entry on the same port out, without showing the server's refusal", async () => {
    await expect.poll(() => storedNamed("Counter")).toHaveLength(1);
    const { page } = await open("/scales/add");
    await choose(page, "driver", "G&G");
    await page.locator("#scalesName").fill("Second counter");
    await page.locator("#portPath").fill(scale.path);
    const answered = page.waitForResponse((response) => (response.request().postData() ?? "").includes('"createGGScales"'));
    await submitButton(page, "Create scales").click();
    const answer = (await (await answered).json()) as { errors?: { message: string }[] };
    expect(answer.errors?.map((error) => error.message)).toEqual(["Unable to create gg scales"]);
    expect(new URL(page.url()).pathname).toBe("/scales");
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(await storedNamed("Second counter")).toEqual([]);
    expect(await listedNames()).not.toContain("Second counter");
  });

  async function createGg(name: string, portPath: string, baudRate: number): Promise<string> {
    const data = await frame.backend.graphql<{ createGgScales: { id: string } }>(
      "mutation ($name: String!, $portPath: String!, $baudRate: Int!) { createGgScales(name: $name, portPath: $portPath, baudRate: $baudRate, useAbsoluteValue: true) { id } }",
      { name, portPath, baudRate },
    );
    return data.createGgScales.id;
  }

  it.each([
    [2000, ["1800", "2000", "2400"]],
    [256000, ["128000", "256000"]],
  ])("edits a G&G entry stored with baud rate %i, listed at its place", async (baudRate, neighbours) => {
    const id = await createGg(`Rate ${baudRate}`, `/dev/tovrin-e2e-${baudRate}`, baudRate);
    const { page, graphqlRequests } = await openEdit(id);
    expect(await page.locator("h1").textContent()).toBe("Update scales");
    expect(await labels(page)).toEqual(["Scales name", "Port path", "Baud rate"]);
    expect(await page.locator("#scalesName").inputValue()).toBe(`Rate ${baudRate}`);
    expect(await page.locator("#portPath").inputValue()).toBe(`/dev/tovrin-e2e-${baudRate}`);
    expect(await page.getByRole("checkbox", { name: "Use absolute weight value" }).isChecked()).toBe(true);
    expect(await shownValue(page, "baudRate")).toBe(String(baudRate));
    const options = await optionsOf(page, "baudRate");
    expect(options).toHaveLength(19);
    const at = options.indexOf(String(baudRate));
    expect(options.slice(at - 1, at + 2)).toEqual(neighbours);

    await page.locator("#scalesName").fill(`Renamed ${baudRate}`);
    await page.getByRole("checkbox", { name: "Use absolute weight value" }).uncheck();
    await submitButton(page, "Update scales").click();
    await page.waitForURL((url) => url.pathname === "/scales");
    await expect.poll(() => storedNamed(`Renamed ${baudRate}`)).toEqual([
      { id, name: `Renamed ${baudRate}`, use_absolute_value: false, driver: { GG: { port_path: `/dev/tovrin-e2e-${baudRate}`, baud_rate: baudRate } } },
    ]);
    const [body] = bodies(graphqlRequests, "updateGGScales");
    expect(body?.variables).toEqual({ id, name: `Renamed ${baudRate}`, portPath: `/dev/tovrin-e2e-${baudRate}`, baudRate, useAbsoluteValue: false });
    expect(fieldCall(body?.query)).toEqual({ field: "updateGgScales", args: ["id", "name", "portPath", "baudRate", "useAbsoluteValue"], selection: "id" });
  });

  it("edits a virtual entry without a stored unit and leaves the unit out of the update", async () => {
    const data = await frame.backend.graphql<{ createVirtualScales: { id: string } }>(
      'mutation { createVirtualScales(name: "Shelf", currentWeight: 3.5) { id } }',
    );
    const id = data.createVirtualScales.id;
    const { page, graphqlRequests } = await openEdit(id);
    const [query] = bodies(graphqlRequests, "getScalesForUpdate");
    expect(query?.variables).toEqual({ id });
    expect(await labels(page)).toEqual(["Scales name", "Current unit", "Current weight"]);
    expect(await shownValue(page, "uom")).toBe("");
    expect(await page.locator("#weight").inputValue()).toBe("3.5");
    expect(await page.getByRole("combobox", { name: "Scales driver" }).count()).toBe(0);

    await page.locator("#scalesName").fill("Shelf 2");
    await submitButton(page, "Update scales").click();
    await page.waitForURL((url) => url.pathname === "/scales");
    await expect.poll(() => storedNamed("Shelf 2")).toEqual([
      { id, name: "Shelf 2", use_absolute_value: false, driver: { VirtualScales: { current_uom: null, current_weight: 3.5 } } },
    ]);
    const [body] = bodies(graphqlRequests, "updateVirtualScales");
    expect(body?.variables).toEqual({ id, name: "Shelf 2", currentWeight: 3.5, useAbsoluteValue: false });
    expect(body?.variables).not.toHaveProperty("currentUom");
    expect(fieldCall(body?.query)).toEqual({
      field: "updateVirtualScales",
      args: ["id", "name", "currentWeight", "currentUom", "useAbsoluteValue"],
      selection: "id",
    });
  });

  it.each([randomUUID(), "not-an-id"])("shows only the header on the edit route of %s", async (id) => {
    const { page, graphqlRequests } = await open(`/scales/edit/${id}`);
    await page.locator("h1", { hasText: "Update scales" }).waitFor();
    await expect.poll(() => bodies(graphqlRequests, "getScalesForUpdate").length).toBe(1);
    await page.waitForLoadState("networkidle");
    expect(await page.locator("main label[for]").count()).toBe(0);
    expect(await page.locator("main").getByRole("textbox").count()).toBe(0);
    expect(await page.getByRole("button", { name: "Update scales" }).count()).toBe(0);
  });

  const TEXTS: Record<Locale, { add: string; create: string; update: string; crumb: string; driver: string; virtual: string; name: string; unit: string; weight: string; kilogram: string; absolute: string; port: string; baud: string }> = {
    ru: {
      add: "Добавить весы",
      create: "Добавить весы",
      update: "Изменить весы",
      crumb: "Весы",
      driver: "Драйвер весов",
      virtual: "Виртуальные весы",
      name: "Название весов",
      unit: "Текущая ед. изм.",
      weight: "Текущий вес",
      kilogram: "Килограмм",
      absolute: "Использовать абсолютное значение веса",
      port: "Адрес порта",
      baud: "Скорость передачи (Baud rate)",
    },
    en: {
      add: "Add scales",
      create: "Create scales",
      update: "Update scales",
      crumb: "Scales",
      driver: "Scales driver",
      virtual: "Virtual scales",
      name: "Scales name",
      unit: "Current unit",
      weight: "Current weight",
      kilogram: "Kilogram",
      absolute: "Use absolute weight value",
      port: "Port path",
      baud: "Baud rate",
    },
    az: {
      add: "Tərəzi əlavə edin",
      create: "Tərəzi yaradın",
      update: "Tərəziləri yeniləyin",
      crumb: "Tərəzilər",
      driver: "Tərəzi sürücüsü",
      virtual: "Virtual tərəzi",
      name: "Tərəzi adı",
      unit: "Cari ölçü vahidi",
      weight: "Cari çəki",
      kilogram: "Kiloqram",
      absolute: "Mutlak ağırlıq dəyərini istifadə edin",
      port: "Port yolu",
      baud: "Baud rate",
    },
  };

  it.each(["ru", "en", "az"] as const)("shows both screens in %s", async (locale) => {
    const texts = TEXTS[locale];
    const { page } = await open("/scales/add", locale);
    await page.locator("h1", { hasText: texts.add }).waitFor();
    expect(await page.locator("main nav").textContent()).toBe(texts.crumb);
    await choose(page, "driver", texts.virtual);
    expect(await labels(page)).toEqual([texts.driver, texts.name, texts.unit, texts.weight]);
    expect(await shownValue(page, "uom")).toBe(texts.kilogram);
    expect(await page.locator(".MuiFormControlLabel-label").textContent()).toBe(texts.absolute);
    expect(await submitButton(page, texts.create).count()).toBe(1);
    if (locale === "ru") await frame.screenshot(page, "scales-add-virtual-ru");
    await choose(page, "driver", "G&G");
    expect(await labels(page)).toEqual([texts.driver, texts.name, texts.port, texts.baud]);
    if (locale === "ru") await frame.screenshot(page, "scales-add-gg-ru");

    const id = await createGg(`Texts ${locale}`, `/dev/tovrin-e2e-texts-${locale}`, 4800);
    const edit = await openEdit(id, locale);
    expect(await edit.page.locator("h1").textContent()).toBe(texts.update);
    expect(await edit.page.locator("main nav").textContent()).toBe(texts.crumb);
    expect(await labels(edit.page)).toEqual([texts.name, texts.port, texts.baud]);
    expect(await submitButton(edit.page, texts.update).count()).toBe(1);
    if (locale === "ru") await frame.screenshot(edit.page, "scales-edit-gg-ru");
  });
});
