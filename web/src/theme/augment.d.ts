import type { TovrinPalette } from "./palette";

declare module "@mui/material/styles" {
  interface Palette {
    tovrin: TovrinPalette;
  }
  interface PaletteOptions {
    tovrin?: TovrinPalette;
  }
  interface Theme {
    tovrin: { appLRPadding: number };
  }
  interface ThemeOptions {
    tovrin?: { appLRPadding: number };
  }
}
