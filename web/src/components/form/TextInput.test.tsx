import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { FormField } from "./FormField";
import { TextInput, type TextInputProps } from "./TextInput";

function Controlled(props: Partial<TextInputProps> & { initial?: string }) {
  const [value, setValue] = useState(props.initial ?? "");
  return <TextInput {...props} value={value} onChange={setValue} />;
}

const input = () => screen.getByRole<HTMLInputElement>("textbox");

describe("TextInput", () => {
  it("shows a clear button only while enabled and not empty; it empties and refocuses", () => {
    const { rerender } = render(<Controlled initial="abc" />);
    fireEvent.click(screen.getByRole("button", { name: "clear" }));
    expect(input().value).toBe("");
    expect(input()).toHaveFocus();
    expect(screen.queryByRole("button", { name: "clear" })).toBeNull();
    rerender(<TextInput value="abc" onChange={() => undefined} disabled />);
    expect(screen.queryByRole("button", { name: "clear" })).toBeNull();
  });

  it("cuts text longer than its limit", () => {
    render(<Controlled maxLength={4} />);
    fireEvent.change(input(), { target: { value: "abcdefgh" } });
    expect(input().value).toBe("abcd");
  });

  it.each([
    ["a digit at the end", "12", 2, "3", false],
    ["a letter", "12", 2, "x", true],
    ["a digit before the cursor's text", "12", 0, "9", false],
  ])("asks its filter about the text with the key inserted at the cursor: %s", (_name, initial, cursor, key, refused) => {
    const filter = vi.fn((candidate: string) => /^\d*$/.test(candidate));
    render(<Controlled initial={initial} filter={filter} />);
    input().setSelectionRange(cursor, cursor);
    const allowed = fireEvent.keyDown(input(), { key });
    const expected = initial.slice(0, cursor) + key + initial.slice(cursor);
    expect(filter).toHaveBeenCalledWith(expected);
    expect(allowed).toBe(!refused);
  });

  it("replaces a selection by the typed character before asking its filter", () => {
    const filter = vi.fn((candidate: string) => candidate.length <= 3);
    render(<Controlled initial="abc" filter={filter} />);
    input().setSelectionRange(3, 3);
    expect(fireEvent.keyDown(input(), { key: "z" })).toBe(false);
    input().setSelectionRange(0, 3);
    expect(fireEvent.keyDown(input(), { key: "z" })).toBe(true);
    expect(filter).toHaveBeenLastCalledWith("z");
  });

  it("calls its Enter action when Enter is released", () => {
    const onEnter = vi.fn();
    render(<Controlled onEnter={onEnter} />);
    fireEvent.keyDown(input(), { key: "Enter", keyCode: 13 });
    expect(onEnter).not.toHaveBeenCalled();
    fireEvent.keyUp(input(), { key: "Enter", keyCode: 13 });
    expect(onEnter).toHaveBeenCalledTimes(1);
  });
});

describe("FormField", () => {
  it("labels its control, marks a required field and shows hint and error", () => {
    render(
      <FormField label="Port path" htmlFor="port" required hint="A device path" error="URL is invalid">
        <input id="port" />
      </FormField>,
    );
    expect(screen.getByLabelText(/Port path/)).toBe(document.getElementById("port"));
    expect(screen.getByText("*")).toBeInTheDocument();
    expect(screen.getByText("A device path")).toBeInTheDocument();
    expect(screen.getByRole("alert")).toHaveTextContent("URL is invalid");
  });

  it("shows neither mark nor error box when not asked to", () => {
    render(
      <FormField label="Name">
        <input />
      </FormField>,
    );
    expect(screen.queryByText("*")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
