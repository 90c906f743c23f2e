import { describe, expect, it } from "vitest";
import { labelPayload, labelTokens, scalesTemplates } from "./labels";

describe("label templates for scales", () => {
  it("keep those tagged scales or universal, exactly, in the service's order, without empty entries", () => {
    const labels = [
      { id: "1", name: "Pallet", tags: ["pallet"] },
      null,
      { id: "2", name: "Any", tags: ["universal"] },
      { id: "3", name: "Capital", tags: ["Scales"] },
      { id: "4", name: "Scales", tags: ["box", "scales"] },
      { id: "5", name: "Padded", tags: [" scales"] },
      { id: "6", name: "No tags", tags: null },
      { id: "7", name: "Universal upper", tags: ["UNIVERSAL"] },
    ];
    expect(scalesTemplates(labels).map((t) => t.name)).toEqual(["Any", "Scales"]);
  });

  it.each([null, undefined, []])("are none when the service gives %s", (labels) => {
    expect(scalesTemplates(labels)).toEqual([]);
  });
});

const id = "4f8a7c1e-2b3d-4e5f-8a9b-0c1d2e3f4a5b";

describe("label payload", () => {
  it("is the compact JSON of version, kind, id and URL with every double quote escaped", () => {
    expect(labelPayload(id, "http://192.168.1.5:54133/")).toBe(
      `{\\"v\\":\\"2\\",\\"t\\":\\"scl\\",\\"id\\":\\"${id}\\",\\"url\\":\\"http://192.168.1.5:54133/\\"}`,
    );
  });

  it("leaves the URL out when it is unknown", () => {
    expect(labelPayload(id, undefined)).toBe(`{\\"v\\":\\"2\\",\\"t\\":\\"scl\\",\\"id\\":\\"${id}\\"}`);
  });
});

describe("label tokens", () => {
  const entry = { id, name: "Scales 1" };

  it("name the URL, the entry, the instance and the payload, in order", () => {
    const url = "http://192.168.1.5:54133/";
    expect(labelTokens(entry, "Packing", url)).toEqual([
      { name: "url", value: url },
      { name: "uuid", value: id },
      { name: "name", value: "Scales 1" },
      { name: "tovrinName", value: "Packing" },
      { name: "line1", value: "Scales 1" },
      { name: "line2", value: "Packing" },
      { name: "line3", value: url },
      { name: "data", value: labelPayload(id, url) },
    ]);
  });

  it("leave out url and line3 when the instance URL is unknown", () => {
    expect(labelTokens(entry, "Packing", undefined).map((t) => t.name)).toEqual(["uuid", "name", "tovrinName", "line1", "line2", "data"]);
  });

  it("give an unknown instance name as an empty tovrinName and no line2", () => {
    const tokens = labelTokens(entry, undefined, undefined);
    expect(tokens.find((t) => t.name === "tovrinName")?.value).toBe("");
    expect(tokens.map((t) => t.name)).not.toContain("line2");
  });

  it("keep an empty instance name as line2", () => {
    expect(labelTokens(entry, "", undefined).find((t) => t.name === "line2")?.value).toBe("");
  });
});
