import type { Messages } from "@lingui/core";
import type { Locale } from "../settings/atoms";

// One script chunk per language, compiled from its .po catalogue by the Lingui plugin.
const loaders: Record<Locale, () => Promise<{ messages: Messages }>> = {
  ru: () => import("./locales/ru.po"),
  en: () => import("./locales/en.po"),
  az: () => import("./locales/az.po"),
};

export async function loadCatalogue(locale: Locale): Promise<Messages> {
  return (await loaders[locale]()).messages;
}
