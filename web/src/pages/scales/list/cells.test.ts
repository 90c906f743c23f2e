import { setupI18n, type I18n } from "@lingui/core";
import { describe, expect, it } from "vitest";
import { loadCatalogue } from "../../../i18n/catalogues";
import { LOCALES, type Locale } from "../../../settings/atoms";
import { shortestDecimal, unitText, weightText } from "./cells";

async function i18nFor(locale: Locale): Promise<I18n> {
  return setupI18n({ locale, messages: { [locale]: await loadCatalogue(locale) } });
}

describe("weight cell", () => {
  it.each([
    ["en", 1.234, "1.234 kg"],
    ["ru", 1.234, "1.234 кг"],
    ["az", 1.234, "1.234 kq"],
    ["en", 0.045359237, "0.045359237 kg"],
    ["en", -2.5, "-2.5 kg"],
    ["en", 12, "12 kg"],
    ["en", 0.1 + 0.2, "0.30000000000000004 kg"],
    ["en", 5e-7, "0.0000005 kg"],
    ["en", 0.0000647989, "0.0000647989 kg"],
  ] as const)("%s: %d kg reads %s", async (locale, weight, text) => {
    expect(weightText(weight, await i18nFor(locale))).toBe(text);
  });

  it.each([0, -0, null, undefined])("is empty for %s", async (weight) => {
    expect(weightText(weight, await i18nFor("en"))).toBe("");
  });

  it.each([
    [1.5e-7, "0.00000015"],
    [-1.25e-10, "-0.000000000125"],
    [1e21, "1000000000000000000000"],
    [1.5e22, "15000000000000000000000"],
    [123.456, "123.456"],
  ])("writes %d out in place as %s", (value, text) => {
    expect(shortestDecimal(value)).toBe(text);
    expect(Number(text)).toBe(value);
  });
});

describe("unit cell", () => {
  it.each([
    ["ru", "KG", "Килограмм (кг)"],
    ["en", "KG", "Kilogram (kg)"],
    ["az", "KG", "Kiloqram (kq)"],
    ["ru", "OZT", "Тройская унция (тр. унция)"],
    ["en", "OZT", "Troy ounce (ozt)"],
    ["az", "G", "Qram (q)"],
    ["en", "GN", "Grain (gr)"],
    ["ru", "DWT", "Пеннивейт (П)"],
  ] as const)("%s: %s reads %s", async (locale, unit, text) => {
    expect(unitText(unit, await i18nFor(locale))).toBe(text);
  });

  it.each(LOCALES)("is empty without a unit in %s", async (locale) => {
    const i18n = await i18nFor(locale);
    expect(unitText(null, i18n)).toBe("");
    expect(unitText(undefined, i18n)).toBe("");
  });
});
