import type { IndexLabelsData, LabelTemplate, ReplacementToken } from "../../../graphql/documents/labels";

// What a label for scales carries: which templates fit, and the tokens sent for each entry.

/** Tags of the templates that print scales labels (compared exactly, case and all). */
const SCALES_TAGS = ["scales", "universal"];

/** The label service's templates for scales, in the service's order; empty entries are left out. */
export function scalesTemplates(labels: IndexLabelsData["labels"] | undefined): LabelTemplate[] {
  return (labels ?? []).filter(
    (template): template is LabelTemplate => !!template && !!template.tags?.some((tag) => SCALES_TAGS.includes(tag)),
  );
}

export interface LabelEntry {
  id: string;
  name: string;
}

/**
 * The text that a label's code carries: compact JSON of the version, the kind, the
 * entry's id and, when known, the instance URL; every double quote then escaped with a
 * backslash, as the label service's templates take it.
 */
export function labelPayload(id: string, instanceUrl: string | undefined): string {
  const payload = { v: "2", t: "scl", id, url: instanceUrl };
  return JSON.stringify(payload).replaceAll('"', '\\"');
}

/** The tokens of one entry's label, in order; a token without a value is left out. */
export function labelTokens(entry: LabelEntry, instanceName: string | undefined, instanceUrl: string | undefined): ReplacementToken[] {
  const tokens: [string, string | undefined][] = [
    ["url", instanceUrl],
    ["uuid", entry.id],
    ["name", entry.name],
    ["tovrinName", instanceName ?? ""],
    ["line1", entry.name],
    ["line2", instanceName],
    ["line3", instanceUrl],
    ["data", labelPayload(entry.id, instanceUrl)],
  ];
  return tokens.flatMap(([name, value]) => (value === undefined ? [] : [{ name, value }]));
}
