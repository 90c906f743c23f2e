import { defineConfig } from "vitest/config";

// Browser tests: one spec file per run (CTest runs each on its own), in Node, driving
// Debian's chromium against the real back end and the built front end.
export default defineConfig({
  test: {
    environment: "node",
    include: ["e2e/specs/**/*.spec.ts"],
    fileParallelism: false,
    testTimeout: 30_000,
    hookTimeout: 150_000,
  },
});
