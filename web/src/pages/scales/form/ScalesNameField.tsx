import { useLingui } from "@lingui/react/macro";
import { FormField } from "../../../components/form/FormField";
import { FormGridItem } from "../../../components/form/FormGrid";
import { TextInput } from "../../../components/form/TextInput";

interface Props {
  value: string;
  onChange(value: string): void;
  onEnter(): void;
}

/** The name field, first in both kinds' forms. */
export function ScalesNameField({ value, onChange, onEnter }: Props) {
  const { t } = useLingui();
  return (
    <FormGridItem>
      <FormField label={t`Scales name`} htmlFor="scalesName" required>
        <TextInput id="scalesName" name="scalesName" required value={value} onChange={onChange} onEnter={onEnter} />
      </FormField>
    </FormGridItem>
  );
}
