import { useLingui } from "@lingui/react";
import { UNITS_OF_MASS, type UnitOfMass } from "../../i18n/units";
import { SelectInput } from "./SelectInput";

export interface UnitSelectProps {
  /** The chosen unit; `undefined` shows none chosen. */
  value: UnitOfMass | undefined;
  onChange(value: UnitOfMass): void;
  label?: string;
  id?: string;
  disabled?: boolean;
}

/** The select of a unit of mass, by the units' names in the active language. */
export function UnitSelect({ value, onChange, label, id, disabled }: UnitSelectProps) {
  const { i18n } = useLingui();
  const options = UNITS_OF_MASS.map((unit) => ({ value: unit.value, label: i18n._(unit.name) }));
  return <SelectInput label={label} id={id} name={id} value={value} options={options} onChange={onChange} disabled={disabled} required />;
}
