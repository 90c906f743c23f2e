import { useMemo } from "react";
import { baudRateOptions } from "./baud_rates";
import { SelectInput } from "./SelectInput";

export interface BaudRateSelectProps {
  value: number | undefined;
  onChange(value: number): void;
  label?: string;
  id?: string;
  disabled?: boolean;
}

/** The baud-rate select; a stored rate outside the usual ones is listed at its place. */
export function BaudRateSelect({ value, onChange, label, id, disabled }: BaudRateSelectProps) {
  const options = useMemo(() => baudRateOptions(value).map((rate) => ({ value: rate, label: String(rate) })), [value]);
  return <SelectInput label={label} id={id} name={id} value={value} options={options} onChange={onChange} disabled={disabled} required />;
}
