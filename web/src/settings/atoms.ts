import { atom } from "jotai";
import { atomWithStorage } from "jotai/utils";
import { jsonLocalStorage } from "./storage";

// The front end's own settings, kept in the web view's local storage.

function setting<T>(key: string, initialValue: T) {
  return atomWithStorage<T>(key, initialValue, jsonLocalStorage<T>(), { getOnInit: true });
}

export const LOCALES = ["ru", "en", "az"] as const;
export type Locale = (typeof LOCALES)[number];
export const DEFAULT_LOCALE: Locale = "ru";
export const DEFAULT_OLD_TOVRIN_URL = "http://localhost:54132";

const storedLocaleAtom = setting<string>("locale", DEFAULT_LOCALE);

export function toLocale(code: unknown): Locale {
  return LOCALES.find((locale) => locale === code) ?? DEFAULT_LOCALE;
}

/** The next locale of the footer's cycle ru → en → az → ru. */
export function nextLocale(locale: Locale): Locale {
  return LOCALES[(LOCALES.indexOf(locale) + 1) % LOCALES.length] ?? DEFAULT_LOCALE;
}

/** The active locale; a stored code that is not one of ours reads as "ru". */
export const localeAtom = atom(
  (get) => toLocale(get(storedLocaleAtom)),
  (_get, set, locale: Locale) => set(storedLocaleAtom, locale),
);

/** The user's own address of this instance; unset (`undefined`) when the field is empty. */
export const customTovrinUrlAtom = setting<string | undefined>("customTovrinUrl", undefined);

/** The label service's address. */
export const oldTovrinUrlAtom = setting<string>("oldTovrinUrl", DEFAULT_OLD_TOVRIN_URL);

export const isLeftBarExpandedAtom = setting<boolean>("isLeftBarExpanded", true);
