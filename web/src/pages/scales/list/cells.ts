import type { I18n } from "@lingui/core";
import { msg } from "@lingui/core/macro";
import { unitTexts, type UnitOfMass } from "../../../i18n/units";

// The texts of the grid's cells.

const kilogramAbbreviation = msg`kg`;

/**
 * A weight in kilograms as its shortest decimal text and the active language's "kg";
 * empty for 0 and for no weight. The digits are those of the shortest text that reads
 * back as the same number, always written out in place (0.0000005, not 5e-7).
 */
export function weightText(weight: number | null | undefined, i18n: I18n): string {
  if (weight == null || weight === 0) return "";
  return `${shortestDecimal(weight)} ${i18n._(kilogramAbbreviation)}`;
}

/** The unit's name and, in brackets, its abbreviation; empty for no unit. */
export function unitText(unit: UnitOfMass | null | undefined, i18n: I18n): string {
  if (!unit) return "";
  const texts = unitTexts(unit);
  return `${i18n._(texts.name)} (${i18n._(texts.abbreviation)})`;
}

/** The shortest round-trip text of a finite number, without an exponent. */
export function shortestDecimal(value: number): string {
  const text = String(value);
  const match = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!match) return text;
  const [, sign, lead, rest = "", exponentText] = match;
  const digits = lead + rest;
  const point = 1 + Number(exponentText); // digits before the decimal point
  if (point <= 0) return `${sign}0.${"0".repeat(-point)}${digits}`;
  return `${sign}${digits.padEnd(point, "0")}`;
}
