import { render } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { describe, expect, it, vi } from "vitest";
import { ScalesUpdateRoute } from "./ScalesUpdateRoute";

describe("the edit route", () => {
  it("raises an error when its route has no scales id", () => {
    const quiet = vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() =>
      render(
        <MemoryRouter initialEntries={["/scales/edit"]}>
          <Routes>
            <Route path="/scales/edit" element={<ScalesUpdateRoute />} />
          </Routes>
        </MemoryRouter>,
      ),
    ).toThrow("Missing 'scalesId' route param.");
    quiet.mockRestore();
  });
});
