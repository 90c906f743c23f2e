import { useEffect, useRef, useState } from "react";
import { decimalText, normalizeNumberText, numberPattern, parseNumberText } from "./number_text";
import { TextInput } from "./TextInput";

/** How long a value given from outside counts as the echo of the input's own report. */
export const ECHO_WINDOW_MS = 50;

export interface NumberInputProps {
  /** The number shown; `undefined` shows the empty text. */
  value: number | undefined;
  /** The number the text stands for, or `undefined` while it stands for none. */
  onChange(value: number | undefined): void;
  id?: string;
  name?: string;
  disabled?: boolean;
  required?: boolean;
  integer?: boolean;
  positive?: boolean;
  /** A further rule every candidate text must pass. */
  filter?(candidate: string): boolean;
  /** Reports only when the input loses focus, not on every change. */
  changeOnBlur?: boolean;
  onEnter?(): void;
  echoWindowMs?: number;
}

const textOf = (value: number | undefined) => (value === undefined ? "" : decimalText(value));

/**
 * A text input for a number. It keeps its own text, so that "-" and "1." can be typed, and
 * reports the number that text stands for.
 */
export function NumberInput({
  value,
  onChange,
  integer,
  positive,
  filter,
  changeOnBlur = false,
  echoWindowMs = ECHO_WINDOW_MS,
  ...inputProps
}: NumberInputProps) {
  const [text, setText] = useState(() => textOf(value));
  const shownValue = useRef(value);
  const lastReport = useRef<{ value: number | undefined; at: number } | null>(null);
  const replacedAt = useRef(Number.NEGATIVE_INFINITY);

  // A new value from outside replaces the text, unless it only echoes what this input just
  // reported (replacing then would eat a trailing "." or a lone "-" while the user types).
  useEffect(() => {
    if (Object.is(value, shownValue.current)) return;
    shownValue.current = value;
    const now = Date.now();
    const report = lastReport.current;
    if (report && Object.is(report.value, value) && now - report.at <= echoWindowMs) return;
    setText(textOf(value));
    replacedAt.current = now;
  }, [value, echoWindowMs]);

  const pattern = numberPattern({ integer, positive });
  const accepts = (candidate: string) => pattern.test(candidate) && (filter?.(candidate) ?? true);

  const report = (reported: string) => {
    const now = Date.now();
    if (now - replacedAt.current < echoWindowMs) return;
    const number = parseNumberText(reported);
    lastReport.current = { value: number, at: now };
    onChange(number);
  };
  const change = (candidate: string) => {
    if (candidate !== "" && !accepts(candidate)) return;
    setText(candidate);
    if (!changeOnBlur) report(candidate);
  };
  const blur = () => {
    const normalized = normalizeNumberText(text);
    setText(normalized);
    if (changeOnBlur) report(normalized);
  };

  return <TextInput {...inputProps} value={text} onChange={change} filter={accepts} onBlur={blur} />;
}
