import { useLingui } from "@lingui/react/macro";
import AddIcon from "@mui/icons-material/Add";
import RefreshIcon from "@mui/icons-material/Refresh";
import Box from "@mui/material/Box";
import Button from "@mui/material/Button";
import IconButton from "@mui/material/IconButton";
import Tooltip from "@mui/material/Tooltip";
import { Link } from "react-router";

/** "Add scales" and the round refresh button. */
export function ScalesToolbar({ refresh }: { refresh(): void }) {
  const { t } = useLingui();
  const refreshLabel = t`Refresh the list`;
  return (
    <Box sx={{ display: "flex", alignItems: "center", gap: 2, mb: 2 }}>
      <Button component={Link} to="/scales/add" variant="outlined" color="primary" startIcon={<AddIcon />}>
        {t`Add scales`}
      </Button>
      <Tooltip title={refreshLabel}>
        <IconButton aria-label={refreshLabel} onClick={refresh} color="primary">
          <RefreshIcon />
        </IconButton>
      </Tooltip>
    </Box>
  );
}
