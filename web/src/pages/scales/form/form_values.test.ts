import { createStore } from "jotai";
import { describe, expect, it } from "vitest";
import { isFormValidAtom, scalesFormAtom } from "./atoms";
import { addDefaults, createRequest, isFormValid, updateRequest, valuesOfEntry, type ScalesFormValues } from "./form_values";

const virtual = (patch: Partial<Extract<ScalesFormValues, { driver: "VirtualScalesDriver" }>> = {}): ScalesFormValues => ({
  driver: "VirtualScalesDriver",
  scalesName: "Bench",
  uom: "G",
  weight: -1.5,
  useAbsoluteValue: true,
  ...patch,
});
const gg = (patch: Partial<Extract<ScalesFormValues, { driver: "GG" }>> = {}): ScalesFormValues => ({
  driver: "GG",
  scalesName: "Counter",
  portPath: "/dev/ttyUSB0",
  baudRate: 9600,
  useAbsoluteValue: false,
  ...patch,
});

describe("form validity", () => {
  it.each<[string, ScalesFormValues | undefined, boolean]>([
    ["no driver chosen", undefined, false],
    ["virtual with name and weight", virtual(), true],
    ["virtual with weight 0", virtual({ weight: 0 }), true],
    ["virtual without a name", virtual({ scalesName: "" }), false],
    ["virtual without a weight", virtual({ weight: undefined }), false],
    ["virtual without a unit", virtual({ uom: undefined }), true],
    ["G&G with name and port path", gg(), true],
    ["G&G without a name", gg({ scalesName: "" }), false],
    ["G&G without a port path", gg({ portPath: "" }), false],
    ["the add defaults of virtual scales", addDefaults("VirtualScalesDriver"), false],
    ["the add defaults of G&G scales", addDefaults("GG"), false],
  ])("%s: %s", (_, values, valid) => {
    expect(isFormValid(values)).toBe(valid);
    const store = createStore();
    store.set(scalesFormAtom, values);
    expect(store.get(isFormValidAtom)).toBe(valid);
  });

  it("is false in a fresh screen's store", () => {
    expect(createStore().get(isFormValidAtom)).toBe(false);
  });
});

describe("the add defaults", () => {
  it("are an empty name, kilograms and weight 0, or an empty port path and 600 baud", () => {
    expect(addDefaults("VirtualScalesDriver")).toEqual(virtual({ scalesName: "", uom: "KG", weight: 0, useAbsoluteValue: false }));
    expect(addDefaults("GG")).toEqual(gg({ scalesName: "", portPath: "", baudRate: 600 }));
  });
});

describe("the create request", () => {
  it("carries the form's values", () => {
    expect(createRequest(virtual())).toEqual({
      driver: "VirtualScalesDriver",
      variables: { name: "Bench", currentWeight: -1.5, currentUom: "G", useAbsoluteValue: true },
    });
    expect(createRequest(gg())).toEqual({
      driver: "GG",
      variables: { name: "Counter", portPath: "/dev/ttyUSB0", baudRate: 9600, useAbsoluteValue: false },
    });
  });

  it.each<[string, ScalesFormValues | undefined]>([
    ["no driver", undefined],
    ["virtual without a unit", virtual({ uom: undefined })],
    ["virtual without a weight", virtual({ weight: undefined })],
    ["virtual without a name", virtual({ scalesName: "" })],
    ["G&G without a port path", gg({ portPath: "" })],
  ])("is not made for %s", (_, values) => {
    expect(createRequest(values)).toBeUndefined();
  });
});

describe("the update request", () => {
  const id = "7f1c2a8e-0b7d-4a53-9a43-5d1c1e2f3a4b";

  it("starts from the entry and leaves an unset unit out of the request body", () => {
    const values = valuesOfEntry({
      id,
      name: "Shelf",
      useAbsoluteValue: false,
      driver: { __typename: "VirtualScalesDriver", currentUom: null, currentWeight: 2 },
    });
    expect(values).toEqual(virtual({ scalesName: "Shelf", uom: undefined, weight: 2, useAbsoluteValue: false }));
    const request = updateRequest(id, values);
    expect(request?.driver).toBe("VirtualScalesDriver");
    expect(JSON.parse(JSON.stringify(request?.variables))).toEqual({ id, name: "Shelf", currentWeight: 2, useAbsoluteValue: false });
  });

  it("carries every field of a G&G entry", () => {
    const values = valuesOfEntry({
      id,
      name: "Dock",
      useAbsoluteValue: true,
      driver: { __typename: "GG", portPath: "/dev/ttyS1", baudRate: 2000 },
    });
    expect(updateRequest(id, values)).toEqual({
      driver: "GG",
      variables: { id, name: "Dock", portPath: "/dev/ttyS1", baudRate: 2000, useAbsoluteValue: true },
    });
  });

  it("is not made while the form is invalid", () => {
    expect(updateRequest(id, virtual({ weight: undefined }))).toBeUndefined();
    expect(updateRequest(id, gg({ scalesName: "" }))).toBeUndefined();
  });
});
