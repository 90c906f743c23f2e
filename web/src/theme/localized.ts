import { azAZ, enUS, ruRU } from "@mui/material/locale";
import { createTheme, type Theme } from "@mui/material/styles";
import { enUS as gridEnUS, ruRU as gridRuRU } from "@mui/x-data-grid/locales";
import type { Locale } from "../settings/atoms";
import { baseTheme } from "./theme";

// The toolkit's own texts per language; the data grid has no Azerbaijani texts, so
// "az" takes its English ones.
const toolkitTexts: Record<Locale, readonly object[]> = {
  ru: [ruRU, gridRuRU],
  en: [enUS, gridEnUS],
  az: [azAZ, gridEnUS],
};

const themes = new Map<Locale, Theme>();

export function localizedTheme(locale: Locale): Theme {
  let theme = themes.get(locale);
  if (!theme) {
    theme = createTheme(baseTheme, ...toolkitTexts[locale]);
    themes.set(locale, theme);
  }
  return theme;
}
