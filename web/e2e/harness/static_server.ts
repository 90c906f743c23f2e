import { readFile, stat } from "node:fs/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import path from "node:path";

// Serves the built front end on loopback the way the desktop shell does: the file
// named by the path ("/" and a trailing "/" mean index.html), else the path with
// ".html", else index.html, so that every route reloads as the single page.

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".json": "application/json",
};

export interface StaticServer {
  /** The page address, "http://localhost:PORT/". */
  url: string;
  stop(): Promise<void>;
}

export function distDir(): string {
  return process.env.TOVRIN_WEB_DIST ?? path.resolve(import.meta.dirname, "../../dist");
}

async function isFile(file: string): Promise<boolean> {
  return (await stat(file).catch(() => null))?.isFile() ?? false;
}

export async function resolveAsset(root: string, urlPath: string): Promise<string> {
  let key = decodeURIComponent(urlPath.split("?")[0] ?? "/").replace(/^\/+/, "").replace(/\/$/, "");
  if (key === "") key = "index.html";
  const candidates = [key, key + ".html"].map((name) => path.join(root, name)).filter((file) => file.startsWith(root + path.sep));
  for (const file of candidates) if (await isFile(file)) return file;
  return path.join(root, "index.html");
}

export async function startStaticServer(root: string = distDir()): Promise<StaticServer> {
  const server = createServer((request, response) => {
    resolveAsset(root, request.url ?? "/")
      .then(async (file) => {
        const body = await readFile(file);
        response.writeHead(200, { "content-type": CONTENT_TYPES[path.extname(file)] ?? "application/octet-stream" });
        response.end(body);
      })
      .catch(() => {
        response.writeHead(500);
        response.end();
      });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://localhost:${port}/`,
    stop: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
