import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startFrame, type Frame } from "../harness/frame";

const SHELL = { localIp: "192.168.1.5", version: "1.3.0" };

describe("the settings page", () => {
  let frame: Frame;
  beforeAll(async () => {
    frame = await startFrame();
  });
  afterAll(() => frame?.stop());

  const stored = (page: import("playwright-core").Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

  it("shows both fields with the label-service default and the hint", async () => {
    const { page } = await frame.open("/settings", { shell: SHELL, storage: { locale: '"en"' } });
    await page.locator("h1", { hasText: "Settings" }).waitFor();
    expect(await page.locator("label[for=oldTovrinUrl]").textContent()).toBe("Old Tovrin URL");
    expect(await page.locator("label[for=customTovrinUrl]").textContent()).toBe("Custom URL for Tovrin");
    expect(await page.locator("#oldTovrinUrl").inputValue()).toBe("http://localhost:54132");
    expect(await page.locator("#customTovrinUrl").inputValue()).toBe("");
    expect(await page.getByTestId("form-field-hint").textContent()).toBe(
      "Allows to use custom URL for this Tovrin instead of automatically determined while printing labels and in other cases.",
    );
    await frame.screenshot(page, "settings-en");
  });

  it("stores the label-service URL when its field loses focus, and an empty one as the default", async () => {
    const { page } = await frame.open("/settings", { shell: SHELL });
    const field = page.locator("#oldTovrinUrl");
    await field.fill("http://labels.local:7000");
    expect(await stored(page, "oldTovrinUrl")).toBeNull();
    await field.blur();
    expect(await stored(page, "oldTovrinUrl")).toBe('"http://labels.local:7000"');
    await field.fill("");
    await field.blur();
    expect(await field.inputValue()).toBe("http://localhost:54132");
    expect(await stored(page, "oldTovrinUrl")).toBe('"http://localhost:54132"');
  });

  it("stores the custom URL on every change and shows its host in the top bar", async () => {
    const { page } = await frame.open("/settings", { shell: SHELL });
    await page.getByTestId("instance-name").waitFor();
    const field = page.locator("#customTovrinUrl");
    await field.pressSequentially("http://scales.lan");
    expect(await stored(page, "customTovrinUrl")).toBe('"http://scales.lan"');
    expect(await page.getByTestId("instance-host").textContent()).toBe(" @ scales.lan");
    expect(await page.getByRole("alert").count()).toBe(0);
  });

  it('shows "URL is invalid" and the name without a host while the custom URL does not parse', async () => {
    const { page } = await frame.open("/settings", { shell: SHELL });
    await page.getByTestId("instance-name").waitFor();
    const field = page.locator("#customTovrinUrl");
    await field.fill("scales lan");
    expect(await page.getByRole("alert").textContent()).toBe("Некорректный URL");
    expect(await page.getByTestId("instance-host").count()).toBe(0);
    await frame.screenshot(page, "settings-invalid-ru");
    // Clearing the field unsets the setting and falls back to the local address.
    await page.locator(".MuiTextField-root", { has: field }).getByRole("button", { name: "clear" }).click();
    expect(await field.inputValue()).toBe("");
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await stored(page, "customTovrinUrl")).toBeNull();
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(await page.getByTestId("instance-host").textContent()).toBe(" @ 192.168.1.5");
  });

  it("takes over a change made in another page at once", async () => {
    const first = await frame.open("/settings", { shell: SHELL });
    await first.page.getByTestId("instance-name").waitFor();
    const second = await first.context.newPage();
    await second.goto(frame.server.url + "settings");
    await second.locator("#customTovrinUrl").fill("https://other.host:8443/x");
    await first.page.getByText(" @ other.host").waitFor();
    expect(await first.page.locator("#customTovrinUrl").inputValue()).toBe("https://other.host:8443/x");
  });
});
