import { createTheme, type Theme } from "@mui/material/styles";
import { grey } from "@mui/material/colors";
import { tovrinPalette } from "./palette";

/** The theme shared by every language; `localizedTheme` adds the toolkit's texts. */
export const baseTheme: Theme = createTheme({
  typography: {
    fontFamily: "'Circe-Extras', 'Circe', sans-serif",
    fontSize: 16,
  },
  palette: {
    primary: { main: tovrinPalette.blue900 },
    tovrin: tovrinPalette,
  },
  tovrin: { appLRPadding: 5 },
  components: {
    MuiButton: {
      styleOverrides: {
        root: ({ theme }) => ({
          color: theme.palette.text.primary,
          textTransform: "none",
          padding: "13px 20px",
          lineHeight: "24px",
          whiteSpace: "nowrap",
          flexShrink: 0,
          "&.Mui-disabled": { color: tovrinPalette.white },
          variants: [
            {
              props: { variant: "outlined", color: "primary" },
              style: {
                borderColor: theme.palette.primary.main,
                color: theme.palette.primary.main,
                "& .MuiButton-startIcon": { color: theme.palette.primary.main },
                "&:hover": {
                  backgroundColor: theme.palette.primary.main,
                  color: tovrinPalette.white,
                  "& .MuiButton-startIcon": { color: tovrinPalette.white },
                },
              },
            },
            { props: { variant: "outlined", size: "small" }, style: { padding: "7px 14px" } },
          ],
        }),
        outlined: {
          padding: "12px 19px",
          borderColor: grey[600],
          transition: "color 0.4s, background-color 0.4s, border-color 0.4s",
        },
        startIcon: {
          width: 27,
          height: 27,
          margin: "-1px 3px -2px -2px",
          "& svg": { transition: "fill 0.4s" },
        },
        sizeSmall: { padding: "8px 15px", fontSize: 16 },
        contained: ({ theme }) => ({
          backgroundColor: grey[300],
          color: theme.palette.text.primary,
          boxShadow: "none",
          "&:hover, &:focus, &:active, &.Mui-focusVisible": { backgroundColor: grey[400], boxShadow: "none" },
        }),
      },
    },
    MuiSvgIcon: {
      styleOverrides: {
        root: { fill: "currentColor", fontSize: 24 },
        fontSizeSmall: { fontSize: 18 },
      },
    },
    MuiIconButton: {
      styleOverrides: {
        root: { "&:hover": { backgroundColor: "transparent" } },
        sizeSmall: { fontSize: 18, padding: 6 },
      },
    },
    MuiInputBase: { styleOverrides: { root: { fontSize: 16, lineHeight: "23px" } } },
    MuiMenuItem: { styleOverrides: { root: { fontSize: 16, minHeight: 50 } } },
    MuiFormControlLabel: {
      styleOverrides: {
        label: ({ theme }) => ({ fontSize: 16, color: theme.palette.text.primary, userSelect: "none" }),
      },
    },
    MuiTextField: { defaultProps: { fullWidth: true } },
    MuiCheckbox: {
      defaultProps: { disableRipple: true },
      styleOverrides: {
        root: {
          color: tovrinPalette.gray100,
          "&:hover": { color: tovrinPalette.gray300 },
          "&.Mui-checked, &.MuiCheckbox-indeterminate": { color: tovrinPalette.emerald300 },
          "&.Mui-checked:hover, &.MuiCheckbox-indeterminate:hover": { color: tovrinPalette.emerald400 },
        },
      },
    },
  },
});
