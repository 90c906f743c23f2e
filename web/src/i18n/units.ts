import type { I18n, MessageDescriptor } from "@lingui/core";
import { msg } from "@lingui/core/macro";

/** The GraphQL `UnitOfMass` values. */
export type UnitOfMass = "CT" | "DWT" | "G" | "GN" | "KG" | "LB" | "MG" | "OZ" | "OZT";

export interface UnitTexts {
  value: UnitOfMass;
  name: MessageDescriptor;
  abbreviation: MessageDescriptor;
}

/** Every unit with its name and abbreviation, in the order of the unit select. */
export const UNITS_OF_MASS: readonly UnitTexts[] = [
  { value: "CT", name: msg`Carat`, abbreviation: msg`ct` },
  { value: "DWT", name: msg`Pennyweight`, abbreviation: msg`dwt` },
  { value: "G", name: msg`Gram`, abbreviation: msg`g` },
  { value: "GN", name: msg`Grain`, abbreviation: msg`gn` },
  { value: "KG", name: msg`Kilogram`, abbreviation: msg`kg` },
  { value: "LB", name: msg`Pound`, abbreviation: msg`lb` },
  { value: "MG", name: msg`Milligram`, abbreviation: msg`mg` },
  { value: "OZ", name: msg`Ounce`, abbreviation: msg`oz` },
  { value: "OZT", name: msg`Troy Ounce`, abbreviation: msg`ozt` },
];

const byValue = new Map(UNITS_OF_MASS.map((unit) => [unit.value, unit]));

export function unitTexts(value: UnitOfMass): UnitTexts {
  const unit = byValue.get(value);
  if (!unit) throw new Error(`unknown unit of mass ${String(value)}`);
  return unit;
}

/** The GraphQL driver type names. */
export type DriverTypename = "GG" | "VirtualScalesDriver";

const virtualScales = msg`Virtual scales`;

/** The name of a driver kind: "G&G" in every language, else its message. */
export function driverName(typename: DriverTypename, i18n: I18n): string {
  return typename === "GG" ? "G&G" : i18n._(virtualScales);
}
