import Grid from "@mui/material/Grid";
import type { ReactNode } from "react";

/** A form's grid: spacing 2; each field in a `FormGridItem`. */
export function FormGrid({ children }: { children: ReactNode }) {
  return (
    <Grid container spacing={2}>
      {children}
    </Grid>
  );
}

/** One field of a form grid: 12 columns on small screens, 6 on medium, 4 on large ones. */
export function FormGridItem({ children }: { children: ReactNode }) {
  return <Grid size={{ xs: 12, md: 6, lg: 4 }}>{children}</Grid>;
}
