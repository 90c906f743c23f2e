import { describe, expect, it } from "vitest";
import { instanceUrl } from "./instance_url";

describe("instanceUrl", () => {
  it.each([
    ["a host alone gains port 54133 and the path /", "http://scales.local", "10.0.0.2", "http://scales.local:54133/"],
    ["the scheme's explicit default port moves to 54133", "http://scales.local:80", "10.0.0.2", "http://scales.local:54133/"],
    ["https with its own port and a path keeps both", "https://scales.local:8443/api/x", null, "https://scales.local:8443/api/x"],
    ["https's default port moves to 54133", "https://scales.local:443/", null, "https://scales.local:54133/"],
    ["another explicit port is kept", "http://10.1.1.1:8080", null, "http://10.1.1.1:8080/"],
    ["no custom URL takes the local address", undefined, "192.168.1.5", "http://192.168.1.5:54133/"],
    ["an empty custom URL counts as unset", "", "192.168.1.5", "http://192.168.1.5:54133/"],
    ["a null local address gives the host null", undefined, null, "http://null:54133/"],
    ["an unknown local address reads as null", undefined, undefined, "http://null:54133/"],
  ])("%s", (_name, custom, localIp, expected) => {
    expect(instanceUrl(custom, localIp)?.toString()).toBe(expected);
  });

  it.each(["scales.local", "http://", "not a url", "http://exa mple.com"])("a custom URL that does not parse (%s) gives none", (custom) => {
    expect(instanceUrl(custom, "10.0.0.2")).toBeNull();
  });
});
