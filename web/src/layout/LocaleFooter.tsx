import ButtonBase from "@mui/material/ButtonBase";
import { useAtom } from "jotai";
import { ensureCatalogue } from "../i18n/LocaleProvider";
import { localeAtom, nextLocale } from "../settings/atoms";
import { tovrinPalette as colors } from "../theme/palette";

/** The current locale code; a click moves to the next language once its texts are loaded. */
export function LocaleFooter() {
  const [locale, setLocale] = useAtom(localeAtom);
  const cycle = () => {
    const next = nextLocale(locale);
    void ensureCatalogue(next).then(() => setLocale(next));
  };
  return (
    <ButtonBase
      data-testid="locale-footer"
      onClick={cycle}
      sx={{ mt: "auto", py: 1, width: "100%", justifyContent: "center", color: colors.gray400, fontSize: 18 }}
    >
      {locale}
    </ButtonBase>
  );
}
