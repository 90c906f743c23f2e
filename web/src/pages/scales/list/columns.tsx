import type { I18n } from "@lingui/core";
import { msg } from "@lingui/core/macro";
import Box from "@mui/material/Box";
import type { GridColDef } from "@mui/x-data-grid";
import { driverName } from "../../../i18n/units";
import { unitText, weightText } from "./cells";
import type { ScalesRow } from "./rows";

const headers = {
  name: msg`Scales name`,
  driverName: msg`Scales driver`,
  currentWeight: msg`Current weight`,
  currentUom: msg`Current unit`,
};

/** Green when the row has a state, red when it has none. */
function StateDot({ hasState }: { hasState: boolean }) {
  return (
    <Box
      component="span"
      data-testid={hasState ? "state-dot-on" : "state-dot-off"}
      sx={{
        display: "inline-block",
        width: "1em",
        height: "1em",
        mr: "10px",
        borderRadius: "50%",
        verticalAlign: "middle",
        bgcolor: hasState ? "success.main" : "error.main",
      }}
    />
  );
}

/** The grid's four columns, with their texts in the language of `i18n`. */
export function scalesColumns(i18n: I18n): GridColDef<ScalesRow>[] {
  return [
    {
      field: "name",
      headerName: i18n._(headers.name),
      width: 300,
      renderCell: ({ row }) => (
        <>
          <StateDot hasState={row.state !== undefined} /> {row.name}
        </>
      ),
    },
    {
      field: "driverName",
      headerName: i18n._(headers.driverName),
      width: 200,
      sortable: false,
      filterable: false,
      valueGetter: (_value, row) => driverName(row.driver, i18n),
    },
    {
      field: "currentWeight",
      headerName: i18n._(headers.currentWeight),
      width: 200,
      type: "number",
      align: "left",
      headerAlign: "left",
      valueGetter: (_value, row) => row.state?.weight ?? 0,
      valueFormatter: (_value, row) => weightText(row.state?.weight, i18n),
    },
    {
      field: "currentUom",
      headerName: i18n._(headers.currentUom),
      width: 200,
      sortable: false,
      filterable: false,
      valueGetter: (_value, row) => unitText(row.state?.unit, i18n),
    },
  ];
}
