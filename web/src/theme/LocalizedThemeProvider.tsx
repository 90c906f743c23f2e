import { ThemeProvider } from "@mui/material/styles";
import { useAtomValue } from "jotai";
import type { ReactNode } from "react";
import { localeAtom } from "../settings/atoms";
import { localizedTheme } from "./localized";

export function LocalizedThemeProvider({ children }: { children: ReactNode }) {
  const locale = useAtomValue(localeAtom);
  return <ThemeProvider theme={localizedTheme(locale)}>{children}</ThemeProvider>;
}
