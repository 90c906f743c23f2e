import { useLingui } from "@lingui/react/macro";
import { FormField } from "../../../components/form/FormField";
import { FormGridItem } from "../../../components/form/FormGrid";
import { NumberInput } from "../../../components/form/NumberInput";
import { UnitSelect } from "../../../components/form/UnitSelect";
import { ScalesNameField } from "./ScalesNameField";
import type { VirtualFormValues } from "./form_values";

interface Props {
  values: VirtualFormValues;
  onChange(values: VirtualFormValues): void;
  onEnter(): void;
}

/** Virtual scales: name, unit and weight. */
export function VirtualFields({ values, onChange, onEnter }: Props) {
  const { t } = useLingui();
  return (
    <>
      <ScalesNameField value={values.scalesName} onChange={(scalesName) => onChange({ ...values, scalesName })} onEnter={onEnter} />
      <FormGridItem>
        <FormField label={t`Current unit`} htmlFor="uom" required>
          <UnitSelect label={t`Current unit`} id="uom" value={values.uom} onChange={(uom) => onChange({ ...values, uom })} />
        </FormField>
      </FormGridItem>
      <FormGridItem>
        <FormField label={t`Current weight`} htmlFor="weight" required>
          <NumberInput
            id="weight"
            name="weight"
            required
            value={values.weight}
            onChange={(weight) => onChange({ ...values, weight })}
            onEnter={onEnter}
          />
        </FormField>
      </FormGridItem>
    </>
  );
}
