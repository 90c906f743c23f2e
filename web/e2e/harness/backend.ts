import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

// The real headless back end on a fresh configuration folder, on the API port the
// front end talks to (54133; CTest runs these tests one at a time).

export const API_URL = "http://localhost:54133/graphql";

export interface Backend {
  /** The configuration file the back end keeps its scales in. */
  configFile: string;
  /** Sends one operation to the API, as another client would. */
  graphql<T = Record<string, unknown>>(query: string, variables?: Record<string, unknown>): Promise<T>;
  stop(): Promise<void>;
}

function serverExecutable(): string {
  const executable = process.env.TOVRIN_SERVER_EXECUTABLE;
  if (!executable) throw new Error("TOVRIN_SERVER_EXECUTABLE names no back end to test against");
  return executable;
}

async function post<T>(query: string, variables?: Record<string, unknown>): Promise<T> {
  const response = await fetch(API_URL, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ query, variables }),
  });
  const body = (await response.json()) as { data?: T; errors?: { message: string }[] };
  if (body.errors?.length) throw new Error(body.errors.map((e) => e.message).join("; "));
  return body.data as T;
}

export async function startBackend(): Promise<Backend> {
  const configHome = await mkdtemp(path.join(tmpdir(), "tovrin-web-e2e-"));
  const child: ChildProcess = spawn(serverExecutable(), [], {
    env: { ...process.env, XDG_CONFIG_HOME: configHome },
    stdio: ["ignore", "inherit", "inherit"],
  });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));

  const deadline = Date.now() + 20_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`the back end ended at start with status ${child.exitCode}`);
    try {
      await post("{ name }");
      break;
    } catch {
      if (Date.now() > deadline) {
        child.kill("SIGKILL");
        throw new Error("the back end did not answer on port 54133 within 20 s");
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  return {
    configFile: path.join(configHome, "tovrin", "config.json"),
    graphql: post,
    async stop() {
      if (child.exitCode === null) {
        child.kill("SIGTERM");
        const timer = setTimeout(() => child.kill("SIGKILL"), 5_000);
        await exited;
        clearTimeout(timer);
      }
      await rm(configHome, { recursive: true, force: true });
    },
  };
}
