import Box from "@mui/material/Box";
import Stack from "@mui/material/Stack";
import { alpha } from "@mui/material/styles";
import type { ReactNode } from "react";
import { tovrinPalette as colors } from "../../theme/palette";

export interface FormFieldProps {
  label: string;
  /** The id of the control, so the label names it. */
  htmlFor?: string;
  required?: boolean;
  hint?: string;
  error?: string;
  children: ReactNode;
}

/** The wrapper of every input: the label row, the control and an error box right under it. */
export function FormField({ label, htmlFor, required, hint, error, children }: FormFieldProps) {
  return (
    <Stack spacing={1}>
      <Box sx={{ display: "flex", alignItems: "baseline", flexWrap: "wrap", columnGap: 1 }}>
        <Box component="label" htmlFor={htmlFor} sx={{ fontSize: 16 }}>
          {label}
          {required && (
            <Box component="span" sx={{ color: "red", ml: "0.2em" }}>
              *
            </Box>
          )}
        </Box>
        {hint && (
          <Box component="span" data-testid="form-field-hint" sx={{ fontSize: 14, color: colors.gray400 }}>
            {hint}
          </Box>
        )}
      </Box>
      <Box>
        {children}
        {error && (
          <Box
            role="alert"
            sx={(theme) => ({
              bgcolor: alpha(theme.palette.error.main, 0.75),
              color: theme.palette.common.white,
              fontWeight: 300,
              p: "5px 8px",
              borderRadius: "0 0 3px 3px",
            })}
          >
            {error}
          </Box>
        )}
      </Box>
    </Stack>
  );
}
