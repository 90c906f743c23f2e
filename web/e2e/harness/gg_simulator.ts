import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

// The project's G&G scale simulator (tests/simulator) on a pseudo-terminal: the back
// end opens `path` as it opens a real serial port.

export interface GgSimulatorOptions {
  weight?: string;
  unit?: string;
  /** Never answer, as a scale that is switched off. */
  silent?: boolean;
}

export interface GgSimulator {
  /** The device path to give as `portPath`. */
  path: string;
  stop(): Promise<void>;
}

function simulatorExecutable(): string {
  const executable = process.env.TOVRIN_GG_SIMULATOR;
  if (!executable) throw new Error("TOVRIN_GG_SIMULATOR names no G&G simulator to run");
  return executable;
}

export async function startGgSimulator({ weight, unit, silent }: GgSimulatorOptions = {}): Promise<GgSimulator> {
  const args = [...(weight ? ["--weight", weight] : []), ...(unit ? ["--unit", unit] : []), ...(silent ? ["--silent"] : [])];
  const child = spawn(simulatorExecutable(), args, { stdio: ["ignore", "pipe", "ignore"] });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  const lines = createInterface({ input: child.stdout });
  const path = await new Promise<string>((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`the G&G simulator ended at start with status ${code}`)));
  });
  lines.close();
  return {
    path,
    async stop() {
      if (child.exitCode === null) child.kill("SIGTERM");
      await exited;
    },
  };
}
