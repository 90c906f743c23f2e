// The product's own colours (the theme's palette entry `tovrin`).
export const tovrinPalette = {
  blueGray400: "#AFB2C8",
  blueGray700: "#6E7191",
  blueGray200: "#C8C2D6",
  blueGray200_15: "#C1C8D626",
  blueGray100: "#F7F9FB",
  white: "#FFFFFF",
  blue800: "#06007F",
  blue500: "#2501A9",
  blue900: "#06007F",
  emerald300: "#10E19E",
  emerald400: "#00B57B",
  gray400: "#A0A3BD",
  gray800: "#2B2A41",
  gray200: "#D6D8E7",
  gray300: "#B3B3B3",
  gray100: "#E1E1E1",
} as const;

export type TovrinPalette = typeof tovrinPalette;
