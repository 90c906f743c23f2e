import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

// The real headless back end on a fresh configuration folder, on the API port the
// front end talks to (54133; CTest runs these tests one at a time).

export const API_URL = "http://localhost:54133/graphql";

export interface Backend {
  /** The configuration file the back end reads and writes. */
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

// A back end that ended before it answered: why, and whether another start may succeed.
class StartFailure extends Error {
  constructor(
    message: string,
    readonly portBusy: boolean,
  ) {
    super(message);
  }
}

/** Starts the back end and waits until it answers; throws a StartFailure when it ends first. */
async function spawnBackend(configHome: string): Promise<{ child: ChildProcess; exited: Promise<void> }> {
  const child = spawn(serverExecutable(), [], {
    env: { ...process.env, XDG_CONFIG_HOME: configHome },
    stdio: ["ignore", "inherit", "pipe"],
  });
  let stderr = "";
  child.stderr?.on("data", (chunk: Buffer) => {
    stderr += chunk.toString();
    process.stderr.write(chunk);
  });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  const deadline = Date.now() + 20_000;
  for (;;) {
    if (child.exitCode !== null) {
      await exited;
      throw new StartFailure(`the back end ended at start with status ${child.exitCode}`, stderr.includes("seems to be in use"));
    }
    try {
      await post("{ name }");
      return { child, exited };
    } catch {
      if (Date.now() > deadline) {
        child.kill("SIGKILL");
        throw new Error("the back end did not answer on port 54133 within 20 s");
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

export async function startBackend(): Promise<Backend> {
  const configHome = await mkdtemp(path.join(tmpdir(), "tovrin-web-e2e-"));
  // The back end of the spec before may have left connections of port 54133 in
  // TIME_WAIT, which its start-up probe counts as the port in use for up to a minute.
  const deadline = Date.now() + 90_000;
  let started: Awaited<ReturnType<typeof spawnBackend>>;
  for (;;) {
    try {
      started = await spawnBackend(configHome);
      break;
    } catch (error) {
      if (!(error instanceof StartFailure && error.portBusy) || Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 1_000));
    }
  }
  const { child, exited } = started;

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
