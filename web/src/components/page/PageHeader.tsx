import Box from "@mui/material/Box";
import Breadcrumbs from "@mui/material/Breadcrumbs";
import Link from "@mui/material/Link";
import Typography from "@mui/material/Typography";
import type { ReactNode } from "react";
import { Link as RouterLink } from "react-router";
import { tovrinPalette as colors } from "../../theme/palette";

export interface Crumb {
  label: string;
  to: string;
}

interface Props {
  title: string;
  breadcrumbs?: readonly Crumb[];
  /** Controls shown at the right of the title. */
  actions?: ReactNode;
}

/** The header of every screen: breadcrumbs, the title with its controls and a line under them. */
export function PageHeader({ title, breadcrumbs = [], actions }: Props) {
  return (
    <Box component="section" sx={{ px: (theme) => theme.spacing(theme.tovrin.appLRPadding), mb: 4 }}>
      <Box sx={{ height: 28, display: "flex", alignItems: "center" }}>
        <Breadcrumbs>
          {breadcrumbs.map((crumb) => (
            <Link key={crumb.to} component={RouterLink} to={crumb.to} underline="hover" color="inherit">
              {crumb.label}
            </Link>
          ))}
        </Breadcrumbs>
      </Box>
      <Box sx={{ pt: 2, pb: 6, display: "flex", alignItems: "center", gap: 2, borderBottom: `1px solid ${colors.gray200}` }}>
        <Typography component="h1" sx={{ flex: 1, color: colors.gray800, fontWeight: 700, fontSize: 32 }}>
          {title}
        </Typography>
        {actions}
      </Box>
    </Box>
  );
}
