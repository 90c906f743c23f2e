import { setupI18n } from "@lingui/core";
import { msg } from "@lingui/core/macro";
// Lingui's id of a message without context (what the macro puts in the code).
import { generateMessageId as generateId } from "@lingui/message-utils/generateMessageId";
import { describe, expect, it } from "vitest";
import { LOCALES } from "../settings/atoms";
import { loadCatalogue } from "./catalogues";
import ids from "./message_ids.json";
import { UNITS_OF_MASS, driverName } from "./units";

// Every message id of the front end, with the text each language shows for it, taken
// through the same macro path the screens use (hashed ids, message kept).
const descriptorOf = (id: string) => ({ id: generateId(id), message: id });

async function i18nFor(locale: (typeof LOCALES)[number]) {
  return setupI18n({ locale, messages: { [locale]: await loadCatalogue(locale) } });
}

describe("catalogues", () => {
  it("list 41 ids", () => expect(ids).toHaveLength(41));

  it.each(LOCALES)("%s has a text for every id", async (locale) => {
    const catalogue = await loadCatalogue(locale);
    const missing = ids.filter((id) => !(generateId(id) in catalogue));
    expect(missing).toEqual([]);
    expect(Object.keys(catalogue)).toHaveLength(ids.length);
  });

  it.each([
    ["ru", "Scales", "Весы"],
    ["en", "Custom Tovrin URL", "Custom URL for Tovrin"],
    ["az", "Settings", "Parametrlər"],
    ["ru", "kg", "кг"],
    ["az", "kg", "kq"],
    ["en", "Troy Ounce", "Troy ounce"],
  ] as const)("%s shows %s as %s", async (locale, id, text) => {
    expect((await i18nFor(locale))._(descriptorOf(id))).toBe(text);
  });

  it("shows an id missing from the catalogue as the id", async () => {
    const i18n = await i18nFor("ru");
    expect(i18n._(msg`A text no catalogue has`)).toBe("A text no catalogue has");
  });

  it("name every unit of mass and its abbreviation in every language", async () => {
    for (const locale of LOCALES) {
      const i18n = await i18nFor(locale);
      for (const unit of UNITS_OF_MASS) {
        for (const descriptor of [unit.name, unit.abbreviation]) {
          expect(ids).toContain(descriptor.message);
          expect(i18n._(descriptor)).not.toBe("");
        }
      }
    }
  });

  it.each([
    ["ru", "Виртуальные весы"],
    ["az", "Virtual tərəzi"],
  ] as const)("name the drivers in %s", async (locale, virtual) => {
    const i18n = await i18nFor(locale);
    expect(driverName("GG", i18n)).toBe("G&G");
    expect(driverName("VirtualScalesDriver", i18n)).toBe(virtual);
  });
});
