import ClearIcon from "@mui/icons-material/Clear";
import IconButton from "@mui/material/IconButton";
import InputAdornment from "@mui/material/InputAdornment";
import TextField from "@mui/material/TextField";
import { useRef, type KeyboardEvent } from "react";

export interface TextInputProps {
  value: string;
  onChange(value: string): void;
  id?: string;
  name?: string;
  type?: "text" | "number";
  disabled?: boolean;
  required?: boolean;
  /** Longer text is cut to this many characters. */
  maxLength?: number;
  /** Refuses a key press whose resulting text (the character inserted at the cursor) fails. */
  filter?(candidate: string): boolean;
  /** Called when Enter is released in the input. */
  onEnter?(): void;
  onBlur?(): void;
}

/** An outlined, full-width text input with a clear button while it holds text. */
export function TextInput({ value, onChange, id, name, type = "text", disabled, required, maxLength, filter, onEnter, onBlur }: TextInputProps) {
  const input = useRef<HTMLInputElement>(null);

  const change = (text: string) => onChange(maxLength === undefined ? text : text.slice(0, maxLength));
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!filter || event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey) return;
    // The handler sits on the field's root element; the text and the cursor are the input's.
    const target = input.current;
    if (!target) return;
    const start = target.selectionStart ?? target.value.length;
    const end = target.selectionEnd ?? start;
    const candidate = target.value.slice(0, start) + event.key + target.value.slice(end);
    if (!filter(candidate)) event.preventDefault();
  };
  const onKeyUp = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Enter") onEnter?.();
  };
  const clear = () => {
    onChange("");
    input.current?.focus();
  };

  return (
    <TextField
      variant="outlined"
      fullWidth
      id={id}
      name={name}
      type={type}
      value={value}
      disabled={disabled}
      required={required}
      inputRef={input}
      onChange={(event) => change(event.target.value)}
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
      onBlur={onBlur}
      slotProps={{
        input: {
          endAdornment:
            !disabled && value !== "" ? (
              <InputAdornment position="end">
                <IconButton aria-label="clear" edge="end" onClick={clear}>
                  <ClearIcon />
                </IconButton>
              </InputAdornment>
            ) : undefined,
        },
      }}
      sx={{
        "& input[type=number]": { MozAppearance: "textfield" },
        "& input::-webkit-outer-spin-button, & input::-webkit-inner-spin-button": { WebkitAppearance: "none", margin: 0 },
      }}
    />
  );
}
