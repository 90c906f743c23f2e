import { useLingui } from "@lingui/react/macro";
import Box from "@mui/material/Box";
import Button from "@mui/material/Button";
import Grid from "@mui/material/Grid";
import { useAtom, useAtomValue } from "jotai";
import type { ReactNode } from "react";
import { CheckBox } from "../../../components/form/CheckBox";
import { FormGrid } from "../../../components/form/FormGrid";
import { isFormValidAtom, scalesFormAtom } from "./atoms";
import { GgFields } from "./GgFields";
import { VirtualFields } from "./VirtualFields";

interface Props {
  /** What stands before the kind's fields (the add screen's driver select). */
  leading?: ReactNode;
  submitLabel: string;
  /** Called by the button, and by Enter in a text field, while the form is valid. */
  onSubmit(): void;
}

/** The form of both scales screens: the kind's fields, the absolute-value option and the submit button. */
export function ScalesForm({ leading, submitLabel, onSubmit }: Props) {
  const { t } = useLingui();
  const [values, setValues] = useAtom(scalesFormAtom);
  const valid = useAtomValue(isFormValidAtom);
  const submitIfValid = () => {
    if (valid) onSubmit();
  };

  return (
    <Box sx={{ px: (theme) => theme.spacing(theme.tovrin.appLRPadding) }}>
      <FormGrid>
        {leading}
        {values && (
          <>
            {values.driver === "GG" ? (
              <GgFields values={values} onChange={setValues} onEnter={submitIfValid} />
            ) : (
              <VirtualFields values={values} onChange={setValues} onEnter={submitIfValid} />
            )}
            <Grid size={12} sx={{ mt: 2 }}>
              <CheckBox
                id="useAbsoluteValue"
                label={t`Use absolute weight value`}
                checked={values.useAbsoluteValue}
                onChange={(useAbsoluteValue) => setValues({ ...values, useAbsoluteValue })}
              />
            </Grid>
            <Grid size={12}>
              <Button variant="contained" disabled={!valid} onClick={submitIfValid}>
                {submitLabel}
              </Button>
            </Grid>
          </>
        )}
      </FormGrid>
    </Box>
  );
}
