import { useLingui } from "@lingui/react/macro";
import Box from "@mui/material/Box";
import { useAtom } from "jotai";
import { useState } from "react";
import { FormField } from "../../components/form/FormField";
import { FormGrid, FormGridItem } from "../../components/form/FormGrid";
import { TextInput } from "../../components/form/TextInput";
import { PageHeader } from "../../components/page/PageHeader";
import { customTovrinUrlAtom, DEFAULT_OLD_TOVRIN_URL, oldTovrinUrlAtom } from "../../settings/atoms";
import { parseUrl } from "../../settings/instance_url";

/** The settings page at "/settings": the label service's and this instance's addresses. */
export default function SettingsPage() {
  const { t } = useLingui();
  const [oldUrl, setOldUrl] = useAtom(oldTovrinUrlAtom);
  const [oldUrlText, setOldUrlText] = useState(oldUrl);
  const [customUrl, setCustomUrl] = useAtom(customTovrinUrlAtom);

  // The label service's address is stored when its field loses focus; empty stores the default.
  const storeOldUrl = () => {
    const stored = oldUrlText === "" ? DEFAULT_OLD_TOVRIN_URL : oldUrlText;
    setOldUrl(stored);
    setOldUrlText(stored);
  };
  const customUrlInvalid = !!customUrl && parseUrl(customUrl) === null;

  return (
    <>
      <PageHeader title={t`Settings`} />
      <Box sx={{ px: (theme) => theme.spacing(theme.tovrin.appLRPadding) }}>
        <FormGrid>
          <FormGridItem>
            <FormField label={t`Old Tovrin URL`} htmlFor="oldTovrinUrl">
              <TextInput id="oldTovrinUrl" name="oldTovrinUrl" value={oldUrlText} onChange={setOldUrlText} onBlur={storeOldUrl} />
            </FormField>
          </FormGridItem>
          <FormGridItem>
            <FormField
              label={t`Custom Tovrin URL`}
              htmlFor="customTovrinUrl"
              hint={t`Allows to use custom URL for this Tovrin instead of automatically determined while printing labels and in other cases.`}
              error={customUrlInvalid ? t`URL is invalid` : undefined}
            >
              <TextInput
                id="customTovrinUrl"
                name="customTovrinUrl"
                value={customUrl ?? ""}
                onChange={(text) => setCustomUrl(text === "" ? undefined : text)}
              />
            </FormField>
          </FormGridItem>
        </FormGrid>
      </Box>
    </>
  );
}
