import { lingui } from "@lingui/vite-plugin";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// Output shape the desktop shell embeds: index.html, hashed scripts, one stylesheet,
// the two Circe WOFF files and the page icon. The asterisk fonts are small enough to
// live inside the stylesheet; SVGs always stay files.
const inlinedAssets = /circe-extras-[a-z]+\.woff$/;

export default defineConfig({
  plugins: [
    react({
      babel: {
        // Keeping the message lets an id missing from a catalogue show as the id.
        plugins: [["@lingui/babel-plugin-lingui-macro", { stripMessageField: false }]],
      },
    }),
    lingui(),
  ],
  // No environment value reaches the bundle beyond Vite's own MODE/DEV/PROD.
  envPrefix: "TOVRIN_PUBLIC_",
  build: {
    target: "es2022",
    sourcemap: false,
    assetsInlineLimit: (file) => inlinedAssets.test(file),
    rolldownOptions: {
      output: {
        hashCharacters: "hex",
        entryFileNames: "assets/[name].[hash:8].js",
        chunkFileNames: "assets/[name].[hash:8].js",
        assetFileNames: "assets/[name].[hash:8][extname]",
      },
    },
  },
});
