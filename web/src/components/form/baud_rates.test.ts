import { describe, expect, it } from "vitest";
import { BAUD_RATES, baudRateOptions } from "./baud_rates";

describe("the baud-rate options", () => {
  it("are the eighteen usual rates, in order, for a usual rate or none", () => {
    expect(BAUD_RATES).toHaveLength(18);
    expect(baudRateOptions(9600)).toEqual(BAUD_RATES);
    expect(baudRateOptions(undefined)).toEqual(BAUD_RATES);
  });

  it.each([
    [2000, 1800, 2400],
    [1, undefined, 75],
    [76, 75, 110],
    [127999, 115200, 128000],
    [256000, 128000, undefined],
  ])("list %i at its place, after %s and before %s", (current, before, after) => {
    const options = baudRateOptions(current);
    expect(options).toHaveLength(19);
    const at = options.indexOf(current);
    expect(options[at - 1]).toBe(before);
    expect(options[at + 1]).toBe(after);
    expect(options.filter((rate) => rate !== current)).toEqual(BAUD_RATES);
  });
});
