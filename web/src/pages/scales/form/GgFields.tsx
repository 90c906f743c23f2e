import { useLingui } from "@lingui/react/macro";
import { BaudRateSelect } from "../../../components/form/BaudRateSelect";
import { FormField } from "../../../components/form/FormField";
import { FormGridItem } from "../../../components/form/FormGrid";
import { TextInput } from "../../../components/form/TextInput";
import { ScalesNameField } from "./ScalesNameField";
import type { GgFormValues } from "./form_values";

interface Props {
  values: GgFormValues;
  onChange(values: GgFormValues): void;
  onEnter(): void;
}

/** G&G serial scales: name, port path and baud rate. */
export function GgFields({ values, onChange, onEnter }: Props) {
  const { t } = useLingui();
  return (
    <>
      <ScalesNameField value={values.scalesName} onChange={(scalesName) => onChange({ ...values, scalesName })} onEnter={onEnter} />
      <FormGridItem>
        <FormField label={t`Port path`} htmlFor="portPath" required>
          <TextInput
            id="portPath"
            name="portPath"
            required
            value={values.portPath}
            onChange={(portPath) => onChange({ ...values, portPath })}
            onEnter={onEnter}
          />
        </FormField>
      </FormGridItem>
      <FormGridItem>
        <FormField label={t`Baud rate`} htmlFor="baudRate" required>
          <BaudRateSelect label={t`Baud rate`} id="baudRate" value={values.baudRate} onChange={(baudRate) => onChange({ ...values, baudRate })} />
        </FormField>
      </FormGridItem>
    </>
  );
}
