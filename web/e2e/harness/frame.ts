import { mkdir } from "node:fs/promises";
import path from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { startBackend, type Backend } from "./backend";
import { launchChromium } from "./browser";
import { startStaticServer, type StaticServer } from "./static_server";

/**
 * What the stand-in for the desktop shell answers (leave it out for a plain browser);
 * a value left out makes its call reject, as a failing shell would.
 */
export interface ShellStandIn {
  localIp?: string | null;
  version?: string;
}

export interface RecordedRequest {
  method: string;
  url: string;
  body: string | null;
}

export interface OpenedPage {
  page: Page;
  context: BrowserContext;
  /** Every request the page sent to a GraphQL endpoint, in order. */
  graphqlRequests: RecordedRequest[];
}

export interface Frame {
  backend: Backend;
  server: StaticServer;
  browser: Browser;
  /** A fresh browser context (its own local storage) with the front end at `route`. */
  open(route?: string, options?: { shell?: ShellStandIn; storage?: Record<string, string> }): Promise<OpenedPage>;
  /** Saves a PNG of the page among the test artefacts and returns its path. */
  screenshot(page: Page, name: string): Promise<string>;
  stop(): Promise<void>;
}

export const artefactsDir = () => process.env.TOVRIN_WEB_ARTIFACTS ?? path.resolve(import.meta.dirname, "../../e2e-artifacts");

/** The back end, the built front end on a loopback server and chromium, for one spec file. */
export async function startFrame(): Promise<Frame> {
  const backend = await startBackend();
  const server = await startStaticServer();
  const browser = await launchChromium();
  const contexts: BrowserContext[] = [];

  return {
    backend,
    server,
    browser,
    async open(route = "/", { shell, storage } = {}) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
      contexts.push(context);
      if (shell) {
        await context.addInitScript((answers: ShellStandIn) => {
          window.tovrinShell = {
            invoke: (command: string) =>
              command === "local_ip" && "localIp" in answers
                ? Promise.resolve(answers.localIp)
                : Promise.reject(new Error(`command ${command} not found`)),
            getVersion: () => (answers.version === undefined ? Promise.reject(new Error("no version")) : Promise.resolve(answers.version)),
          };
        }, shell);
      }
      if (storage) {
        await context.addInitScript((items: Record<string, string>) => {
          if (sessionStorage.getItem("storage-seeded")) return;
          sessionStorage.setItem("storage-seeded", "1");
          for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
        }, storage);
      }
      const graphqlRequests: RecordedRequest[] = [];
      context.on("request", (request) => {
        if (new URL(request.url()).pathname.endsWith("graphql"))
          graphqlRequests.push({ method: request.method(), url: request.url(), body: request.postData() });
      });
      const page = await context.newPage();
      await page.goto(new URL(route, server.url).toString());
      return { page, context, graphqlRequests };
    },
    async screenshot(page, name) {
      await mkdir(artefactsDir(), { recursive: true });
      const file = path.join(artefactsDir(), `${name}.png`);
      await page.screenshot({ path: file });
      return file;
    },
    async stop() {
      for (const context of contexts) await context.close().catch(() => undefined);
      await browser.close().catch(() => undefined);
      await server.stop().catch(() => undefined);
      await backend.stop();
    },
  };
}
