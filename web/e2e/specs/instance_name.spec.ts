import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startFrame, type Frame, type OpenedPage } from "../harness/frame";

describe("renaming the instance in the top bar", () => {
  let frame: Frame;
  let opened: OpenedPage;
  let page: Page;
  const apiName = async () => (await frame.backend.graphql<{ name: string }>("{ name }")).name;
  const updateNames = () => opened.graphqlRequests.filter((r) => r.body?.includes("updateName")).length;
  const startEditing = async () => {
    await page.getByTestId("instance-name").click();
    return page.getByTestId("instance-name-input");
  };

  beforeAll(async () => {
    frame = await startFrame();
  });
  afterAll(() => frame?.stop());
  beforeEach(async () => {
    await frame.backend.graphql('mutation { updateName(name: "Tovrin") }');
    opened = await frame.open("/scales", { shell: { localIp: "10.0.0.7", version: "1.3.0" } });
    page = opened.page;
    await page.getByTestId("instance-name").waitFor();
  });

  it("opens a focused, right-aligned input holding the name", async () => {
    const input = await startEditing();
    expect(await input.inputValue()).toBe("Tovrin");
    expect(await input.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await input.evaluate((el) => getComputedStyle(el).textAlign)).toBe("right");
    expect(await input.evaluate((el) => getComputedStyle(el).fontSize)).toBe("16px");
  });

  it("grows and shrinks with the typed text", async () => {
    const input = await startEditing();
    const width = async () => (await input.boundingBox())?.width ?? 0;
    const short = await width();
    await input.fill("A much longer instance name");
    const long = await width();
    expect(long).toBeGreaterThan(short + 50);
    await input.fill("A");
    expect(await width()).toBeLessThan(short);
  });

  it("saves on Enter once, and another client sees the new name", async () => {
    const input = await startEditing();
    await input.fill("Packing line 2");
    await input.press("Enter");
    await page.getByTestId("instance-name").waitFor();
    expect(await page.getByTestId("instance-name").textContent()).toBe("Packing line 2");
    expect(await apiName()).toBe("Packing line 2");
    expect(updateNames()).toBe(1);
    await frame.screenshot(page, "instance-name-saved");
  });

  it("saves when the input loses focus", async () => {
    const input = await startEditing();
    await input.fill("Weighbridge");
    await page.locator("main").click({ force: true });
    await page.getByTestId("instance-name").waitFor();
    expect(await page.getByTestId("instance-name").textContent()).toBe("Weighbridge");
    expect(await apiName()).toBe("Weighbridge");
  });

  it("keeps the old name on Escape and sends nothing", async () => {
    const input = await startEditing();
    await input.fill("Not this one");
    await input.press("Escape");
    await page.getByTestId("instance-name").waitFor();
    expect(await page.getByTestId("instance-name").textContent()).toBe("Tovrin");
    expect(updateNames()).toBe(0);
    expect(await apiName()).toBe("Tovrin");
  });

  it('saves an empty name as "Tovrin"', async () => {
    await frame.backend.graphql('mutation { updateName(name: "Old") }');
    await page.reload();
    const input = await startEditing();
    await input.fill("");
    await input.press("Enter");
    await page.getByTestId("instance-name").waitFor();
    expect(await page.getByTestId("instance-name").textContent()).toBe("Tovrin");
    expect(await apiName()).toBe("Tovrin");
  });

  it("closes with the typed name when the mutation fails", async () => {
    await page.route("http://localhost:54133/graphql", (route) =>
      route.request().postData()?.includes("updateName") ? route.abort() : route.continue(),
    );
    const input = await startEditing();
    await input.fill("Offline name");
    await input.press("Enter");
    await page.getByTestId("instance-name").waitFor();
    expect(await page.getByTestId("instance-name").textContent()).toBe("Offline name");
    expect(await apiName()).toBe("Tovrin");
  });
});
