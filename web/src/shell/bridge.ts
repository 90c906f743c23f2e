// The one place that talks to the desktop shell. The shell injects
// `window.tovrinShell` at document start; a plain browser has none, and then every
// value asked of it stays unknown. Each value is asked for once per page load.

export interface TovrinShell {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  getVersion(): Promise<string>;
}

declare global {
  interface Window {
    tovrinShell?: TovrinShell;
  }
}

/** A value from the shell: `undefined` while unknown (no shell, a rejected or odd answer). */
export type ShellValue<T> = T | undefined;

async function ask<T>(call: (shell: TovrinShell) => Promise<unknown>, accept: (value: unknown) => value is T): Promise<ShellValue<T>> {
  const shell = typeof window === "undefined" ? undefined : window.tovrinShell;
  if (!shell) return undefined;
  try {
    const value = await call(shell);
    return accept(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

const isString = (value: unknown): value is string => typeof value === "string";
const isStringOrNull = (value: unknown): value is string | null => value === null || typeof value === "string";

let localIp: Promise<ShellValue<string | null>> | undefined;
let version: Promise<ShellValue<string>> | undefined;

/** The workstation's local IPv4 address from the shell command `local_ip`: a text or null. */
export function fetchLocalIp(): Promise<ShellValue<string | null>> {
  localIp ??= ask((shell) => shell.invoke("local_ip"), isStringOrNull);
  return localIp;
}

/** The application's version as the shell reports it. */
export function fetchAppVersion(): Promise<ShellValue<string>> {
  version ??= ask((shell) => shell.getVersion(), isString);
  return version;
}

/** Forgets the answers, as a new page load would (tests only). */
export function resetShellAnswers(): void {
  localIp = undefined;
  version = undefined;
}
