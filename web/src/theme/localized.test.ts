import { describe, expect, it } from "vitest";
import { localizedTheme } from "./localized";

// The toolkit's own texts follow the language; the data grid has no Azerbaijani texts.
interface LocalizedComponents {
  MuiTablePagination?: { defaultProps?: { labelRowsPerPage?: string } };
  MuiDataGrid?: { defaultProps?: { localeText?: { noRowsLabel?: string } } };
}
const texts = (locale: "ru" | "en" | "az") => {
  const components = localizedTheme(locale).components as LocalizedComponents;
  return {
    pagination: components.MuiTablePagination?.defaultProps?.labelRowsPerPage,
    grid: components.MuiDataGrid?.defaultProps?.localeText?.noRowsLabel,
  };
};

describe("localizedTheme", () => {
  it.each([
    ["ru", "Строк на странице:", "Нет строк"],
    // English is the toolkit's own default: no core override.
    ["en", undefined, "No rows"],
    ["az", "Səhifəyə düşən sətrlər:", "No rows"],
  ] as const)("%s: core texts %s, grid texts %s", (locale, pagination, grid) => {
    expect(texts(locale)).toEqual({ pagination, grid });
  });

  it("keeps the product theme in every language", () => {
    for (const locale of ["ru", "en", "az"] as const) {
      const theme = localizedTheme(locale);
      expect(theme.palette.primary.main).toBe("#06007F");
      expect(theme.palette.tovrin.emerald300).toBe("#10E19E");
      expect(theme.tovrin.appLRPadding).toBe(5);
      expect(theme.typography.fontFamily).toBe("'Circe-Extras', 'Circe', sans-serif");
      expect(theme.typography.fontSize).toBe(16);
    }
  });
});
