import { describe, expect, it } from "vitest";
import { nextSelectionOrder, selectedRows } from "./selection";

describe("selection order", () => {
  it.each([
    ["a first row", [], ["b"], ["b"]],
    ["a row selected later comes later, whatever the grid's order", ["c"], ["a", "c"], ["c", "a"]],
    ["a row unselected drops out, the others keep their places", ["c", "a", "b"], ["a", "b"], ["a", "b"]],
    ["rows selected together keep the grid's order", ["b"], ["a", "b", "c"], ["b", "a", "c"]],
    ["everything unselected", ["a", "b"], [], []],
  ] as [string, string[], string[], string[]][])("%s", (_name, previous, selected, expected) => {
    expect(nextSelectionOrder(previous, selected)).toEqual(expected);
  });

  it("follows a sequence of clicks", () => {
    let order: string[] = [];
    const click = (grid: string[]) => (order = nextSelectionOrder(order, grid));
    click(["c"]);
    click(["a", "c"]);
    click(["a", "b", "c"]);
    expect(order).toEqual(["c", "a", "b"]);
    click(["b", "c"]);
    click(["a", "b", "c"]);
    expect(order).toEqual(["c", "b", "a"]);
  });

  it("gives the rows in selection order and skips ids no longer listed", () => {
    const rows = [{ id: "a" }, { id: "b" }, { id: "c" }];
    expect(selectedRows(["c", "gone", "a"], rows)).toEqual([{ id: "c" }, { id: "a" }]);
  });
});
