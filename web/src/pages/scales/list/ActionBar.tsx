import { useLingui } from "@lingui/react/macro";
import Box from "@mui/material/Box";
import Button from "@mui/material/Button";
import ButtonGroup from "@mui/material/ButtonGroup";
import { useNavigate } from "react-router";
import { useMutation } from "urql";
import { removeScalesMutation } from "../../../graphql/documents/scales_list";
import { PrintLabelButton } from "./PrintLabelButton";
import type { ScalesRow } from "./rows";
import { useLabelPrinting } from "./use_label_printing";

interface Props {
  /** The selected rows, in the order they were selected. */
  selected: readonly ScalesRow[];
  /** Runs both queries again (after a removal, whether it succeeded or not). */
  refresh(): void;
}

/** The actions that apply to the selection, as one group of adjoining buttons. */
export function ActionBar({ selected, refresh }: Props) {
  const { t } = useLingui();
  const navigate = useNavigate();
  const [, removeScales] = useMutation(removeScalesMutation);
  const labels = useLabelPrinting();

  const single = selected.length === 1 ? selected[0] : undefined;
  const canPrint = selected.length > 0 && labels.available;

  const remove = async (id: string) => {
    await removeScales({ id });
    refresh();
  };

  return (
    // Keeps its height when empty, so the grid does not move as the selection changes.
    <Box data-testid="action-bar" sx={{ minHeight: 50, mb: 2, display: "flex", alignItems: "center" }}>
      {(single || canPrint) && (
        <ButtonGroup variant="outlined">
          {single && <Button onClick={() => void navigate(`/scales/edit/${single.id}`)}>{t`Edit scales`}</Button>}
          {single && <Button onClick={() => void remove(single.id)}>{t`Remove scales`}</Button>}
          {canPrint && <PrintLabelButton templates={labels.templates} onPrint={(template) => labels.print(template, selected)} />}
        </ButtonGroup>
      )}
    </Box>
  );
}
