import { useLingui } from "@lingui/react/macro";
import { FormField } from "../../../components/form/FormField";
import { FormGridItem } from "../../../components/form/FormGrid";
import { SelectInput } from "../../../components/form/SelectInput";
import { driverName, type DriverTypename } from "../../../i18n/units";

interface Props {
  value: DriverTypename | undefined;
  onChange(driver: DriverTypename): void;
  disabled?: boolean;
}

const DRIVERS: readonly DriverTypename[] = ["GG", "VirtualScalesDriver"];

/** The add screen's choice of the scales kind. */
export function DriverSelect({ value, onChange, disabled }: Props) {
  const { t, i18n } = useLingui();
  const label = t`Scales driver`;
  const options = DRIVERS.map((driver) => ({ value: driver, label: driverName(driver, i18n) }));
  return (
    <FormGridItem>
      <FormField label={label} htmlFor="driver" required>
        <SelectInput label={label} id="driver" name="driver" required value={value} options={options} onChange={onChange} disabled={disabled} />
      </FormField>
    </FormGridItem>
  );
}
