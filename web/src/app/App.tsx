import { LocaleProvider } from "../i18n/LocaleProvider";
import { Layout } from "../layout/Layout";
import { AppRoutes } from "./AppRoutes";
import { LocalizedThemeProvider } from "../theme/LocalizedThemeProvider";

/** The application module: texts, theme and the frame around the routed screens. */
export default function App() {
  return (
    <LocaleProvider>
      <LocalizedThemeProvider>
        <Layout>
          <AppRoutes />
        </Layout>
      </LocalizedThemeProvider>
    </LocaleProvider>
  );
}
