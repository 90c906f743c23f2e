import type { CreateGgScalesVariables, CreateVirtualScalesVariables } from "../../../graphql/documents/scales_create";
import type {
  ScalesForUpdate,
  UpdateGgScalesVariables,
  UpdateVirtualScalesVariables,
} from "../../../graphql/documents/scales_update";
import type { DriverTypename, UnitOfMass } from "../../../i18n/units";

export interface VirtualFormValues {
  driver: "VirtualScalesDriver";
  scalesName: string;
  uom: UnitOfMass | undefined;
  weight: number | undefined;
  useAbsoluteValue: boolean;
}

export interface GgFormValues {
  driver: "GG";
  scalesName: string;
  portPath: string;
  baudRate: number;
  useAbsoluteValue: boolean;
}

/** What a scales form holds: the fields of one driver kind. */
export type ScalesFormValues = VirtualFormValues | GgFormValues;

/** A kind's fields as the add screen shows them first. */
export function addDefaults(driver: DriverTypename): ScalesFormValues {
  return driver === "GG"
    ? { driver, scalesName: "", portPath: "", baudRate: 600, useAbsoluteValue: false }
    : { driver, scalesName: "", uom: "KG", weight: 0, useAbsoluteValue: false };
}

/** An entry's fields as the edit screen shows them first. */
export function valuesOfEntry({ name, useAbsoluteValue, driver }: ScalesForUpdate): ScalesFormValues {
  return driver.__typename === "GG"
    ? { driver: "GG", scalesName: name, portPath: driver.portPath, baudRate: driver.baudRate, useAbsoluteValue }
    : {
        driver: "VirtualScalesDriver",
        scalesName: name,
        uom: driver.currentUom ?? undefined,
        weight: driver.currentWeight ?? undefined,
        useAbsoluteValue,
      };
}

/** Virtual scales need a name and a weight; G&G scales a name and a port path. No driver chosen is invalid. */
export function isFormValid(values: ScalesFormValues | undefined): boolean {
  if (!values) return false;
  if (values.driver === "GG") return values.scalesName !== "" && values.portPath !== "";
  return values.scalesName !== "" && values.weight !== undefined;
}

export type CreateRequest =
  | { driver: "VirtualScalesDriver"; variables: CreateVirtualScalesVariables }
  | { driver: "GG"; variables: CreateGgScalesVariables };

/** The create mutation's variables, or nothing while a value the server needs is missing. */
export function createRequest(values: ScalesFormValues | undefined): CreateRequest | undefined {
  if (!isFormValid(values) || !values) return undefined;
  const { scalesName: name, useAbsoluteValue } = values;
  if (values.driver === "GG")
    return { driver: "GG", variables: { name, portPath: values.portPath, baudRate: values.baudRate, useAbsoluteValue } };
  const { uom: currentUom, weight: currentWeight } = values;
  if (currentUom === undefined || currentWeight === undefined) return undefined;
  return { driver: "VirtualScalesDriver", variables: { name, currentWeight, currentUom, useAbsoluteValue } };
}

export type UpdateRequest =
  | { driver: "VirtualScalesDriver"; variables: UpdateVirtualScalesVariables }
  | { driver: "GG"; variables: UpdateGgScalesVariables };

/** The update mutation's variables: every field of the form, an absent one left `undefined`. */
export function updateRequest(id: string, values: ScalesFormValues): UpdateRequest | undefined {
  if (!isFormValid(values)) return undefined;
  const { scalesName: name, useAbsoluteValue } = values;
  if (values.driver === "GG")
    return { driver: "GG", variables: { id, name, portPath: values.portPath, baudRate: values.baudRate, useAbsoluteValue } };
  return {
    driver: "VirtualScalesDriver",
    variables: { id, name, currentUom: values.uom, currentWeight: values.weight, useAbsoluteValue },
  };
}
