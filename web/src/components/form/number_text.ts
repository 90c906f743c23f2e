// The text rules of the number input: what may be typed, what a text reports and how it
// reads once the input loses focus.

const PATTERNS = {
  decimal: /^(-(\d+\.?\d*)?|-?(\d+\.?\d*))$/,
  integer: /^(-(\d+)?|-?(\d+))$/,
  positiveDecimal: /^(\d+\.?\d*)$/,
  positiveInteger: /^(\d+)$/,
} as const;

/** The pattern a whole candidate text must match; a lone "-" passes while negatives are allowed. */
export function numberPattern({ integer = false, positive = false }: { integer?: boolean; positive?: boolean }): RegExp {
  if (integer) return positive ? PATTERNS.positiveInteger : PATTERNS.integer;
  return positive ? PATTERNS.positiveDecimal : PATTERNS.decimal;
}

/** The number a text stands for: nothing for the empty text and for what is no finite number. */
export function parseNumberText(text: string): number | undefined {
  if (text === "") return undefined;
  const value = Number(text);
  return Number.isFinite(value) ? value : undefined;
}

/** The shortest decimal text of a number, without an exponent (1e-7 reads "0.0000001"). */
export function decimalText(value: number): string {
  const text = String(value);
  const exponential = /^(-?)(\d+)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!exponential) return text;
  const [, sign = "", whole = "", fraction = "", exponent = "0"] = exponential;
  const digits = whole + fraction;
  const point = whole.length + Number(exponent);
  if (point <= 0) return `${sign}0.${"0".repeat(-point)}${digits}`;
  if (point >= digits.length) return sign + digits + "0".repeat(point - digits.length);
  return `${sign}${digits.slice(0, point)}.${digits.slice(point)}`;
}

/** The text once the input loses focus: "1." reads "1", a lone "-" and what is no number read empty. */
export function normalizeNumberText(text: string): string {
  const value = parseNumberText(text);
  return value === undefined ? "" : decimalText(value);
}
