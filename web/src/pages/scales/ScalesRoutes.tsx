import { Suspense, lazy } from "react";
import { Route, Routes } from "react-router";

// Each scales screen is a chunk of its own, loaded on first use.
const ScalesList = lazy(() => import("./list/ScalesList").then((m) => ({ default: m.ScalesList })));
const ScalesAdd = lazy(() => import("./add/ScalesAdd").then((m) => ({ default: m.ScalesAdd })));
const ScalesUpdateRoute = lazy(() => import("./edit/ScalesUpdateRoute").then((m) => ({ default: m.ScalesUpdateRoute })));

/** The scales screens under "/scales". */
export default function ScalesRoutes() {
  return (
    <Suspense fallback={null}>
      <Routes>
        <Route index element={<ScalesList />} />
        <Route path="add" element={<ScalesAdd />} />
        <Route path="edit/:scalesId" element={<ScalesUpdateRoute />} />
      </Routes>
    </Suspense>
  );
}
