import Checkbox from "@mui/material/Checkbox";
import FormControlLabel from "@mui/material/FormControlLabel";
import SvgIcon, { type SvgIconProps } from "@mui/material/SvgIcon";

// Square icons of their own; the theme gives them their colours (clear, ticked, under the pointer).
function EmptySquare(props: SvgIconProps) {
  return (
    <SvgIcon {...props}>
      <rect x="3" y="3" width="18" height="18" rx="3" fill="none" stroke="currentColor" strokeWidth="2" />
    </SvgIcon>
  );
}

function TickedSquare(props: SvgIconProps) {
  return (
    <SvgIcon {...props}>
      <rect x="2" y="2" width="20" height="20" rx="3" />
      <path d="M7 12.5l3.2 3.2L17 9" fill="none" stroke="#FFFFFF" strokeWidth="2.2" strokeLinecap="round" strokeLinejoin="round" />
    </SvgIcon>
  );
}

function DashSquare(props: SvgIconProps) {
  return (
    <SvgIcon {...props}>
      <rect x="2" y="2" width="20" height="20" rx="3" />
      <path d="M7 12h10" fill="none" stroke="#FFFFFF" strokeWidth="2.2" strokeLinecap="round" />
    </SvgIcon>
  );
}

export interface CheckBoxProps {
  label: string;
  checked: boolean;
  onChange(checked: boolean): void;
  /** Shows the dash of the mixed state. */
  indeterminate?: boolean;
  id?: string;
  disabled?: boolean;
}

/** A check box with its label, without a ripple. */
export function CheckBox({ label, checked, onChange, indeterminate, id, disabled }: CheckBoxProps) {
  return (
    <FormControlLabel
      label={label}
      disabled={disabled}
      control={
        <Checkbox
          id={id}
          name={id}
          checked={checked}
          indeterminate={indeterminate}
          onChange={(event) => onChange(event.target.checked)}
          disableRipple
          icon={<EmptySquare />}
          checkedIcon={<TickedSquare />}
          indeterminateIcon={<DashSquare />}
        />
      }
    />
  );
}
