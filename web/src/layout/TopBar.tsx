import SettingsIcon from "@mui/icons-material/Settings";
import Box from "@mui/material/Box";
import IconButton from "@mui/material/IconButton";
import { useAtomValue, useSetAtom } from "jotai";
import { Link } from "react-router";
import { savedInstanceNameAtom, useInstanceName } from "../graphql/instance_name";
import { appVersionAtom, instanceUrlAtom } from "../settings/derived";
import { tovrinPalette as colors } from "../theme/palette";
import { NameEditor } from "./NameEditor";

export function TopBar() {
  const version = useAtomValue(appVersionAtom);
  const url = useAtomValue(instanceUrlAtom);
  const name = useInstanceName();
  const setSavedName = useSetAtom(savedInstanceNameAtom);

  return (
    <Box
      component="header"
      data-testid="top-bar"
      sx={{
        height: 66,
        flexShrink: 0,
        boxSizing: "border-box",
        px: (theme) => theme.spacing(theme.tovrin.appLRPadding),
        bgcolor: colors.blueGray100,
        fontSize: 16,
        display: "flex",
        alignItems: "center",
        justifyContent: "space-between",
        gap: 2,
      }}
    >
      <span data-testid="app-version">Tovrin One v{version ?? ""}</span>
      {name !== undefined && (
        <Box sx={{ display: "flex", alignItems: "center", minWidth: 0, whiteSpace: "pre" }}>
          <NameEditor name={name} onSaved={setSavedName} />
          {url && <span data-testid="instance-host">{" @ " + url.hostname}</span>}
          <IconButton component={Link} to="/settings" aria-label="settings" sx={{ ml: 1, color: colors.blueGray200 }}>
            <SettingsIcon sx={{ height: 20, width: "auto" }} />
          </IconButton>
        </Box>
      )}
    </Box>
  );
}
