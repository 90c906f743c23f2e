import { Suspense, lazy } from "react";
import { Navigate, Route, Routes } from "react-router";

// Each screen is its own script chunk; nothing is shown while one loads.
const ScalesRoutes = lazy(() => import("../pages/scales/ScalesRoutes"));
const SettingsPage = lazy(() => import("../pages/settings/SettingsPage"));

export function AppRoutes() {
  return (
    <Suspense fallback={null}>
      <Routes>
        <Route index element={<Navigate to="/scales" replace />} />
        <Route path="scales/*" element={<ScalesRoutes />} />
        <Route path="settings/*" element={<SettingsPage />} />
      </Routes>
    </Suspense>
  );
}
