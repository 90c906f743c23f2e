import { describe, expect, it } from "vitest";
import { joinRows } from "./rows";

const list = {
  scales: [
    { id: "b", name: "Second", driver: { __typename: "GG" as const } },
    { id: "a", name: "First", driver: { __typename: "VirtualScalesDriver" as const } },
    { id: "c", name: "Third", driver: { __typename: "GG" as const } },
  ],
};

describe("grid rows", () => {
  it("keep the list's order and join each state by id", () => {
    const states = {
      scales: [
        { id: "a", state: { unit: "KG" as const, weight: 1.5 } },
        { id: "c", state: null },
        { id: "gone", state: { unit: "G" as const, weight: 0.001 } },
      ],
    };
    expect(joinRows(list, states)).toEqual([
      { id: "b", name: "Second", driver: "GG", state: undefined },
      { id: "a", name: "First", driver: "VirtualScalesDriver", state: { unit: "KG", weight: 1.5 } },
      { id: "c", name: "Third", driver: "GG", state: undefined },
    ]);
  });

  it("have no states while the state query has not answered or failed", () => {
    expect(joinRows(list, undefined).map((row) => row.state)).toEqual([undefined, undefined, undefined]);
  });

  it("are none before the list answers, or when it failed", () => {
    expect(joinRows(undefined, { scales: [{ id: "a", state: { unit: "KG", weight: 1 } }] })).toEqual([]);
  });
});
