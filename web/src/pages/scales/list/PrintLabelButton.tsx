import { useLingui } from "@lingui/react/macro";
import ArrowDropDownIcon from "@mui/icons-material/ArrowDropDown";
import Button, { type ButtonProps } from "@mui/material/Button";
import Menu from "@mui/material/Menu";
import MenuItem from "@mui/material/MenuItem";
import { useState } from "react";
import type { LabelTemplate } from "../../../graphql/documents/labels";

interface Props extends Omit<ButtonProps, "onClick"> {
  templates: readonly LabelTemplate[];
  onPrint(template: LabelTemplate): void;
}

/** "Print label": a drop-down of the templates; choosing one prints and closes it. */
export function PrintLabelButton({ templates, onPrint, ...buttonProps }: Props) {
  const { t } = useLingui();
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const choose = (template: LabelTemplate) => {
    setAnchor(null);
    onPrint(template);
  };
  return (
    <>
      <Button
        {...buttonProps}
        aria-haspopup="menu"
        aria-expanded={anchor !== null}
        endIcon={<ArrowDropDownIcon />}
        onClick={(event) => setAnchor(event.currentTarget)}
      >
        {t`Print label`}
      </Button>
      <Menu anchorEl={anchor} open={anchor !== null} onClose={() => setAnchor(null)}>
        {templates.map((template) => (
          <MenuItem key={template.id} onClick={() => choose(template)}>
            {template.name}
          </MenuItem>
        ))}
      </Menu>
    </>
  );
}
