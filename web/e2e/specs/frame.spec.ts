import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startFrame, type Frame } from "../harness/frame";

const SHELL = { localIp: "192.168.1.5", version: "1.3.0" };

describe("the frame", () => {
  let frame: Frame;
  beforeAll(async () => {
    frame = await startFrame();
  });
  afterAll(() => frame?.stop());

  it("starts in Russian on the scales list with the left bar expanded and the name from the API", async () => {
    const { page } = await frame.open("/", { shell: SHELL });
    await page.getByTestId("instance-name").waitFor();
    expect(new URL(page.url()).pathname).toBe("/scales");
    expect(await page.title()).toBe("Tovrin One");
    expect(await page.evaluate(() => document.documentElement.lang)).toBe("en");
    expect(await page.getByTestId("locale-footer").textContent()).toBe("ru");
    expect(await page.getByTestId("left-bar").getByText("Весы").isVisible()).toBe(true);
    expect((await page.getByTestId("left-bar").boundingBox())?.width).toBe(283);
    expect(await page.getByTestId("app-version").textContent()).toBe("Tovrin One v1.3.0");
    expect(await page.getByTestId("instance-name").textContent()).toBe("Tovrin");
    expect(await page.getByTestId("instance-host").textContent()).toBe(" @ 192.168.1.5");
    expect(await page.getByTestId("selection-marker").isVisible()).toBe(true);
    // "/" was replaced by "/scales", not followed by it: one step back leaves the page.
    await page.goBack();
    expect(page.url()).toBe("about:blank");
  });

  // The top bar and the scales list's labels both need the name; one query serves them.
  it.each(["/settings", "/scales"])("asks for the instance name once per page load on %s", async (route) => {
    const { page, graphqlRequests } = await frame.open(route, { shell: SHELL });
    const nameQueries = () => graphqlRequests.filter((r) => r.body?.includes("tovrinNameQuery")).length;
    await page.getByTestId("instance-name").waitFor();
    await page.waitForTimeout(1500);
    expect(nameQueries()).toBe(1);
    await page.reload();
    await page.getByTestId("instance-name").waitFor();
    await page.waitForTimeout(1500);
    expect(nameQueries()).toBe(2);
  });

  it("leaves the shell's values unknown in a plain browser", async () => {
    const { page } = await frame.open("/scales");
    await page.getByTestId("instance-name").waitFor();
    expect(await page.getByTestId("app-version").textContent()).toBe("Tovrin One v");
    expect(await page.getByTestId("instance-host").textContent()).toBe(" @ null");
  });

  it("treats rejected shell calls as unknown", async () => {
    const { page } = await frame.open("/scales", { shell: {} });
    await page.getByTestId("instance-name").waitFor();
    expect(await page.getByTestId("app-version").textContent()).toBe("Tovrin One v");
    expect(await page.getByTestId("instance-host").textContent()).toBe(" @ null");
  });

  it("collapses the left bar, keeps that over a reload and expands it again", async () => {
    const { page } = await frame.open("/scales", { shell: SHELL });
    const bar = page.getByTestId("left-bar");
    await page.getByRole("button", { name: "toggle" }).click();
    await page.waitForFunction(() => document.querySelector<HTMLElement>("[data-testid=left-bar]")?.offsetWidth === 50);
    expect(await page.evaluate(() => localStorage.getItem("isLeftBarExpanded"))).toBe("false");
    expect(await bar.getByText("Весы").count()).toBe(0);
    await frame.screenshot(page, "frame-collapsed");
    await page.reload();
    await page.getByTestId("instance-name").waitFor();
    expect((await bar.boundingBox())?.width).toBe(50);
    await page.getByRole("button", { name: "toggle" }).click();
    await page.waitForFunction(() => document.querySelector<HTMLElement>("[data-testid=left-bar]")?.offsetWidth === 283);
  });

  it("changes every text at once when the locale cycles ru → en → az → ru, and keeps it over a reload", async () => {
    const { page } = await frame.open("/settings", { shell: SHELL });
    await page.getByTestId("instance-name").waitFor();
    const footer = page.getByTestId("locale-footer");
    const texts = async () => ({
      item: await page.getByTestId("left-bar").locator("span").first().textContent(),
      title: await page.locator("h1").textContent(),
      label: await page.locator("label[for=oldTovrinUrl]").textContent(),
    });
    expect(await texts()).toEqual({ item: "Весы", title: "Настройки", label: "URL старого Tovrin" });
    await frame.screenshot(page, "frame-ru");

    await footer.click();
    await page.getByText("Settings", { exact: true }).waitFor();
    expect(await footer.textContent()).toBe("en");
    expect(await texts()).toEqual({ item: "Scales", title: "Settings", label: "Old Tovrin URL" });
    await frame.screenshot(page, "frame-en");

    await footer.click();
    await page.getByText("Parametrlər", { exact: true }).waitFor();
    expect(await footer.textContent()).toBe("az");
    expect(await texts()).toEqual({ item: "Tərəzilər", title: "Parametrlər", label: "Köhnə Tovrin url" });
    await frame.screenshot(page, "frame-az");

    await page.reload();
    await page.getByText("Parametrlər", { exact: true }).waitFor();

    await footer.click();
    await page.getByText("Настройки", { exact: true }).waitFor();
    expect(await texts()).toEqual({ item: "Весы", title: "Настройки", label: "URL старого Tovrin" });
  });

  it("shows nothing below the top bar for an unknown route, and no selection", async () => {
    const { page } = await frame.open("/nowhere", { shell: SHELL });
    await page.getByTestId("instance-name").waitFor();
    expect(await page.locator("main").innerHTML()).toBe("");
    expect(await page.getByTestId("selection-marker").count()).toBe(0);
  });

  it("goes to the list from the left bar and to the settings from the gear", async () => {
    const { page } = await frame.open("/settings", { shell: SHELL });
    await page.getByTestId("left-bar").getByText("Весы").click();
    await page.waitForURL("**/scales");
    await page.getByRole("link", { name: "settings" }).click();
    await page.waitForURL("**/settings");
    await page.locator("h1", { hasText: "Настройки" }).waitFor();
  });

  it("sends every request as a POST with a JSON body", async () => {
    const { page, graphqlRequests } = await frame.open("/", { shell: SHELL });
    await page.getByTestId("instance-name").waitFor();
    expect(graphqlRequests.length).toBeGreaterThan(0);
    // The list behind "/" may have sent its own query by now: every request counts.
    const operations: string[] = [];
    for (const request of graphqlRequests) {
      expect(request.method).toBe("POST");
      expect(request.url).toBe("http://localhost:54133/graphql");
      const body = JSON.parse(request.body ?? "null") as { query: string; operationName?: string };
      expect(typeof body.query).toBe("string");
      if (body.operationName !== undefined) {
        expect(body.query).toContain(body.operationName);
        operations.push(body.operationName);
      }
    }
    expect(operations).toContain("tovrinNameQuery");
  });
});
