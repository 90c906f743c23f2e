import { StrictMode, Suspense, lazy } from "react";
import { createRoot } from "react-dom/client";
import { BrowserRouter } from "react-router";
import { Provider as GraphqlProvider } from "urql";
import { createGraphqlClient } from "./graphql/client";
import { LabelServiceProvider } from "./graphql/label_service";
import "./styles/global.css";

const App = lazy(() => import("./app/App"));

const client = createGraphqlClient();

const root = document.getElementById("root");
if (!root) throw new Error("The page has no element with id 'root'.");

createRoot(root).render(
  <StrictMode>
    <GraphqlProvider value={client}>
      <LabelServiceProvider>
        <Suspense fallback={null}>
          <BrowserRouter>
            <App />
          </BrowserRouter>
        </Suspense>
      </LabelServiceProvider>
    </GraphqlProvider>
  </StrictMode>,
);
