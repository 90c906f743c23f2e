export const API_PORT = "54133";

/**
 * The address under which other programs reach this instance's API: the custom URL
 * when one is set (port 54133 when it names none or its scheme's default), else the
 * workstation's local address on port 54133. `null` when the custom URL does not parse.
 */
export function instanceUrl(customUrl: string | undefined, localIp: string | null | undefined): URL | null {
  if (customUrl) {
    const url = parseUrl(customUrl);
    if (url && url.port === "") url.port = API_PORT;
    return url;
  }
  // An unknown or null local address gives the host name "null", as the shell would.
  return parseUrl(`http://${localIp ?? null}:${API_PORT}`);
}

export function parseUrl(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}
