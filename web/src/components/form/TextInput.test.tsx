import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TextInput, type TextInputProps } from "./TextInput";

afterEach(cleanup);

function Controlled(props: Omit<TextInputProps, "value" | "onChange"> & { initial?: string; onChange?(value: string): void }) {
  const { initial = "", onChange, ...rest } = props;
  const [value, setValue] = useState(initial);
  return (
    <TextInput
      {...rest}
      value={value}
      onChange={(next) => {
        setValue(next);
        onChange?.(next);
      }}
    />
  );
}

const textbox = () => screen.getByRole<HTMLInputElement>("textbox");

describe("the text input", () => {
  it("shows the clear button only while it holds text and is enabled", () => {
    const { rerender } = render(<TextInput value="" onChange={() => undefined} />);
    expect(screen.queryByRole("button", { name: "clear" })).toBeNull();
    rerender(<TextInput value="abc" onChange={() => undefined} />);
    expect(screen.getByRole("button", { name: "clear" })).toBeInTheDocument();
    rerender(<TextInput value="abc" disabled onChange={() => undefined} />);
    expect(screen.queryByRole("button", { name: "clear" })).toBeNull();
  });

  it("empties the value with the clear button and puts the focus back into the input", () => {
    const onChange = vi.fn();
    render(<Controlled initial="COM3" onChange={onChange} />);
    fireEvent.click(screen.getByRole("button", { name: "clear" }));
    expect(onChange).toHaveBeenCalledExactlyOnceWith("");
    expect(textbox().value).toBe("");
    expect(textbox()).toHaveFocus();
  });

  it("refuses a key press whose text, with the character at the cursor, fails the filter", () => {
    render(<Controlled initial="ab" filter={(candidate) => /^[a-z]*$/.test(candidate) && candidate.length <= 3} />);
    const input = textbox();
    input.setSelectionRange(1, 1);
    expect(fireEvent.keyDown(input, { key: "x" })).toBe(true);
    expect(fireEvent.keyDown(input, { key: "1" })).toBe(false);
    // A selection is replaced by the typed character.
    fireEvent.change(input, { target: { value: "abc" } });
    expect(fireEvent.keyDown(input, { key: "z" })).toBe(false);
    input.setSelectionRange(0, 3);
    expect(fireEvent.keyDown(input, { key: "z" })).toBe(true);
  });

  it("cuts a longer text to its character limit", () => {
    const onChange = vi.fn();
    render(<Controlled maxLength={4} onChange={onChange} />);
    fireEvent.change(textbox(), { target: { value: "abcdef" } });
    expect(onChange).toHaveBeenLastCalledWith("abcd");
    expect(textbox().value).toBe("abcd");
  });

  it("calls its Enter action when Enter is released", () => {
    const onEnter = vi.fn();
    render(<Controlled onEnter={onEnter} />);
    fireEvent.keyDown(textbox(), { key: "Enter", keyCode: 13 });
    expect(onEnter).not.toHaveBeenCalled();
    fireEvent.keyUp(textbox(), { key: "Enter", keyCode: 13 });
    expect(onEnter).toHaveBeenCalledTimes(1);
  });
});
