import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NumberInput, type NumberInputProps } from "./NumberInput";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

type Options = Pick<NumberInputProps, "integer" | "positive" | "filter" | "changeOnBlur">;

function renderInput(options: Options = {}, value: number | undefined = undefined) {
  const onChange = vi.fn<(value: number | undefined) => void>();
  const view = render(<NumberInput {...options} value={value} onChange={onChange} />);
  const input = screen.getByRole<HTMLInputElement>("textbox");
  return { input, onChange, rerender: (next: number | undefined) => view.rerender(<NumberInput {...options} value={next} onChange={onChange} />) };
}

/** Whether pressing `key` with the caret after `before` goes through. */
function pressAfter(options: Options, before: string, key: string): boolean {
  const { input } = renderInput(options);
  if (before !== "") fireEvent.change(input, { target: { value: before } });
  const accepted = fireEvent.keyDown(input, { key });
  cleanup();
  return accepted;
}

describe("the number input's key presses", () => {
  const cases: [string, Options, string, string, boolean][] = [
    ["decimal: a digit", {}, "", "7", true],
    ["decimal: a leading minus", {}, "", "-", true],
    ["decimal: a digit after the minus", {}, "-", "3", true],
    ["decimal: a point after digits", {}, "12", ".", true],
    ["decimal: a second point", {}, "1.5", ".", false],
    ["decimal: a point right after the minus", {}, "-", ".", false],
    ["decimal: a leading point", {}, "", ".", false],
    ["decimal: a second minus", {}, "-", "-", false],
    ["decimal: a letter", {}, "1", "e", false],
    ["decimal: a blank", {}, "1", " ", false],
    ["integer: a digit after the minus", { integer: true }, "-", "4", true],
    ["integer: a point", { integer: true }, "12", ".", false],
    ["positive: a point after digits", { positive: true }, "3", ".", true],
    ["positive: a minus", { positive: true }, "", "-", false],
    ["integer and positive: a digit", { integer: true, positive: true }, "9", "0", true],
    ["integer and positive: a point", { integer: true, positive: true }, "9", ".", false],
    ["integer and positive: a minus", { integer: true, positive: true }, "", "-", false],
    ["an extra filter refuses a fourth digit", { filter: (text) => text.length <= 3 }, "123", "4", false],
    ["an extra filter lets a third digit through", { filter: (text) => text.length <= 3 }, "12", "3", true],
  ];
  it.each(cases)("%s", (_, options, before, key, accepted) => {
    expect(pressAfter(options, before, key)).toBe(accepted);
  });

  it("lets keys that type nothing through", () => {
    expect(pressAfter({ integer: true, positive: true }, "12", "Backspace")).toBe(true);
    expect(pressAfter({ integer: true, positive: true }, "12", "ArrowLeft")).toBe(true);
  });
});

describe("the number input's changes and reports", () => {
  it("drops a pasted text that breaks the pattern and reports nothing for it", () => {
    const { input, onChange } = renderInput({}, 5);
    fireEvent.change(input, { target: { value: "5x" } });
    expect(input.value).toBe("5");
    expect(onChange).not.toHaveBeenCalled();
  });

  it("always allows emptying the input, and reports nothing then", () => {
    const { input, onChange } = renderInput({ integer: true, positive: true, filter: () => false }, 42);
    fireEvent.change(input, { target: { value: "" } });
    expect(input.value).toBe("");
    expect(onChange).toHaveBeenLastCalledWith(undefined);
  });

  it("accepts a lone minus while typing, reports nothing and empties it on blur", () => {
    const { input, onChange } = renderInput();
    fireEvent.change(input, { target: { value: "-" } });
    expect(input.value).toBe("-");
    expect(onChange).toHaveBeenLastCalledWith(undefined);
    fireEvent.change(input, { target: { value: "-2.5" } });
    expect(onChange).toHaveBeenLastCalledWith(-2.5);
    fireEvent.change(input, { target: { value: "-" } });
    fireEvent.blur(input);
    expect(input.value).toBe("");
  });

  it.each([
    ["1.", "1"],
    ["-1.", "-1"],
    ["007", "7"],
    ["-0.50", "-0.5"],
    ["0.0000001", "0.0000001"],
    ["-0", "0"],
    ["12.34", "12.34"],
  ])("rewrites %s as %s when it loses focus", (typed, shown) => {
    const { input, onChange } = renderInput();
    fireEvent.change(input, { target: { value: typed } });
    expect(input.value).toBe(typed);
    expect(onChange).toHaveBeenLastCalledWith(Number(typed));
    fireEvent.blur(input);
    expect(input.value).toBe(shown);
  });

  it("with changeOnBlur reports only when it loses focus", () => {
    const { input, onChange } = renderInput({ changeOnBlur: true });
    fireEvent.change(input, { target: { value: "12." } });
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.blur(input);
    expect(onChange).toHaveBeenCalledExactlyOnceWith(12);
    expect(input.value).toBe("12");
  });

  it("shows a value given from outside as its decimal text", () => {
    const { input, rerender } = renderInput({}, 1e-7);
    expect(input.value).toBe("0.0000001");
    rerender(-3.25);
    expect(input.value).toBe("-3.25");
    rerender(undefined);
    expect(input.value).toBe("");
  });
});

describe("the number input's echo rule", () => {
  // A parent that passes the reported value back after `delay` milliseconds.
  function Echoing({ delay, onChange }: { delay: number; onChange(value: number | undefined): void }) {
    const [value, setValue] = useState<number | undefined>(0);
    const report = (next: number | undefined) => {
      onChange(next);
      if (delay === 0) setValue(next);
      else setTimeout(() => setValue(next), delay);
    };
    return <NumberInput value={value} onChange={report} />;
  }

  it("keeps the typed text when its own report comes back within 50 ms", () => {
    vi.useFakeTimers();
    const onChange = vi.fn();
    render(<Echoing delay={40} onChange={onChange} />);
    const input = screen.getByRole<HTMLInputElement>("textbox");
    fireEvent.change(input, { target: { value: "1." } });
    act(() => vi.advanceTimersByTime(40));
    expect(input.value).toBe("1.");
    fireEvent.change(input, { target: { value: "-" } });
    act(() => vi.advanceTimersByTime(40));
    expect(input.value).toBe("-");
  });

  it("replaces the text with its own report when that comes back later than 50 ms", () => {
    vi.useFakeTimers();
    render(<Echoing delay={60} onChange={() => undefined} />);
    const input = screen.getByRole<HTMLInputElement>("textbox");
    fireEvent.change(input, { target: { value: "1." } });
    act(() => vi.advanceTimersByTime(60));
    expect(input.value).toBe("1");
  });

  it("reports nothing for 50 ms after a value from outside replaced the text", () => {
    vi.useFakeTimers();
    const { input, onChange, rerender } = renderInput({}, 1);
    rerender(7);
    expect(input.value).toBe("7");
    act(() => vi.advanceTimersByTime(49));
    fireEvent.change(input, { target: { value: "78" } });
    expect(input.value).toBe("78");
    expect(onChange).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    fireEvent.change(input, { target: { value: "789" } });
    expect(onChange).toHaveBeenCalledExactlyOnceWith(789);
  });
});
