import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

// The project's G&G scale simulator (tests/simulator) on a pseudo-terminal: its device
// path serves as a scales entry's port path.

export interface GgSimulator {
  /** The device path to use as the port path. */
  path: string;
  stop(): Promise<void>;
}

export async function startGgSimulator(args: readonly string[] = []): Promise<GgSimulator> {
  const executable = process.env.TOVRIN_GG_SIMULATOR;
  if (!executable) throw new Error("TOVRIN_GG_SIMULATOR names no G&G scale simulator");
  const child = spawn(executable, args, { stdio: ["ignore", "pipe", "inherit"] });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  const devicePath = await new Promise<string>((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => {
      lines.close();
      resolve(line.trim());
    });
    child.once("exit", (code) => reject(new Error(`the G&G simulator ended at start with status ${code}`)));
    child.once("error", reject);
  });
  return {
    path: devicePath,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill("SIGTERM");
        await exited;
      }
    },
  };
}
