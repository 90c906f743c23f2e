import { i18n } from "@lingui/core";
import { I18nProvider } from "@lingui/react";
import { getDefaultStore, useAtomValue } from "jotai";
import { use, useLayoutEffect, type ReactNode } from "react";
import { DEFAULT_LOCALE, localeAtom, type Locale } from "../settings/atoms";
import { loadCatalogue } from "./catalogues";

// Each catalogue is fetched once (its own script chunk) and kept.
const loaded = new Map<Locale, Promise<void>>();

export function ensureCatalogue(locale: Locale): Promise<void> {
  let promise = loaded.get(locale);
  if (!promise) {
    promise = loadCatalogue(locale).then((messages) => i18n.load(locale, messages));
    loaded.set(locale, promise);
  }
  return promise;
}

// At start the default language is active before the stored one is read; the first
// frame already shows the stored language.
let started: Promise<void> | undefined;
function start(): Promise<void> {
  started ??= (async () => {
    await ensureCatalogue(DEFAULT_LOCALE);
    i18n.activate(DEFAULT_LOCALE);
    const stored = getDefaultStore().get(localeAtom);
    await ensureCatalogue(stored);
    i18n.activate(stored);
  })();
  return started;
}

/** Lingui's provider, following the "locale" setting without a reload. */
export function LocaleProvider({ children }: { children: ReactNode }) {
  const locale = useAtomValue(localeAtom);
  use(start());
  use(ensureCatalogue(locale));
  // Before paint, so no frame shows the old language's texts.
  useLayoutEffect(() => {
    if (i18n.locale !== locale) i18n.activate(locale);
  }, [locale]);
  return <I18nProvider i18n={i18n}>{children}</I18nProvider>;
}
