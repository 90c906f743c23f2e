import Box from "@mui/material/Box";
import type { ReactNode } from "react";
import { LeftBar } from "./LeftBar";
import { TopBar } from "./TopBar";

/** The frame: the left bar, then a column of the top bar and the routed screen. */
export function Layout({ children }: { children: ReactNode }) {
  return (
    <Box sx={{ height: "100%", display: "flex", flexDirection: "row" }}>
      <LeftBar />
      <Box sx={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column" }}>
        <TopBar />
        <Box component="main" sx={{ flex: 1, minHeight: 0, overflow: "auto" }}>
          {children}
        </Box>
      </Box>
    </Box>
  );
}
