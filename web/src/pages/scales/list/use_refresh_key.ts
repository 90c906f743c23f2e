import { useEffect } from "react";

/** Calls `refresh` when F5 goes down anywhere in the window, instead of reloading the page. */
export function useRefreshKey(refresh: () => void): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.code !== "F5") return;
      event.preventDefault();
      refresh();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [refresh]);
}
