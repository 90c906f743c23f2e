import { useLingui } from "@lingui/react/macro";
import Box from "@mui/material/Box";
import { DataGrid, type GridRowSelectionModel } from "@mui/x-data-grid";
import { useMemo, useState } from "react";
import { PageHeader } from "../../../components/page/PageHeader";
import { ActionBar } from "./ActionBar";
import { scalesColumns } from "./columns";
import { ScalesToolbar } from "./ScalesToolbar";
import { nextSelectionOrder, selectedRows } from "./selection";
import { useRefreshKey } from "./use_refresh_key";
import { useScalesGrid } from "./use_scales_grid";

/** The scales list at "/scales": every entry with its driver and live weight. */
export function ScalesList() {
  const { t, i18n } = useLingui();
  const { rows, refresh } = useScalesGrid();
  useRefreshKey(refresh);

  // The grid says which rows are selected; the order they were selected in is kept here.
  const [selection, setSelection] = useState<string[]>([]);
  const selectionModel = useMemo<GridRowSelectionModel>(() => ({ type: "include", ids: new Set(selection) }), [selection]);
  const onSelectionChange = (model: GridRowSelectionModel) =>
    setSelection((previous) => nextSelectionOrder(previous, [...model.ids].map(String)));
  const selected = useMemo(() => selectedRows(selection, rows), [selection, rows]);

  // `t` changes with the language, and the columns' texts with it.
  const columns = useMemo(() => scalesColumns(i18n), [i18n, t]);

  return (
    <Box sx={{ height: "100%", display: "flex", flexDirection: "column" }}>
      <PageHeader title={t`Scales`} breadcrumbs={[{ label: t`Scales`, to: "/scales" }]} />
      <Box sx={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column", px: (theme) => theme.spacing(theme.tovrin.appLRPadding), pb: 2 }}>
        <ScalesToolbar refresh={refresh} />
        <ActionBar selected={selected} refresh={refresh} />
        <Box sx={{ flex: 1, minHeight: 0 }}>
          <DataGrid
            rows={rows}
            columns={columns}
            checkboxSelection
            disableRowSelectionExcludeModel
            rowSelectionModel={selectionModel}
            onRowSelectionModelChange={onSelectionChange}
          />
        </Box>
      </Box>
    </Box>
  );
}
