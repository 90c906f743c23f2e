import Box from "@mui/material/Box";
import { useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { useMutation } from "urql";
import { updateNameMutation } from "../graphql/documents/tovrin_name";
import { tovrinPalette as colors } from "../theme/palette";

export const DEFAULT_INSTANCE_NAME = "Tovrin";

interface Props {
  name: string;
  /** Called with the name sent, once the mutation has ended, whether or not it succeeded. */
  onSaved(name: string): void;
}

/** The instance name in the top bar; a click edits it in place. */
export function NameEditor({ name, onSaved }: Props) {
  const [text, setText] = useState<string>();
  const [, updateName] = useMutation(updateNameMutation);
  // Set once the edit is being saved or cancelled, so that the blur that may follow
  // (Enter, then the input going away) does not save a second time.
  const finished = useRef(false);
  const open = () => {
    finished.current = false;
    setText(name);
  };

  if (text === undefined) {
    return (
      <Box component="span" data-testid="instance-name" onClick={open} sx={{ cursor: "pointer" }}>
        {name}
      </Box>
    );
  }

  const save = async () => {
    if (finished.current) return;
    finished.current = true;
    const newName = text === "" ? DEFAULT_INSTANCE_NAME : text;
    await updateName({ name: newName });
    onSaved(newName);
    setText(undefined);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") void save();
    else if (event.key === "Escape") {
      finished.current = true;
      setText(undefined);
    }
  };

  return <AutoWidthInput value={text} onChange={setText} onKeyDown={onKeyDown} onBlur={() => void save()} />;
}

interface InputProps {
  value: string;
  onChange(value: string): void;
  onKeyDown(event: KeyboardEvent<HTMLInputElement>): void;
  onBlur(): void;
}

/** A borderless input as wide as its text (plus 5 px), focused when it appears. */
function AutoWidthInput({ value, onChange, onKeyDown, onBlur }: InputProps) {
  const input = useRef<HTMLInputElement>(null);
  const measure = useRef<HTMLSpanElement>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => input.current?.focus(), []);
  useLayoutEffect(() => setWidth((measure.current?.getBoundingClientRect().width ?? 0) + 5), [value]);

  const font = { fontFamily: "inherit", fontSize: 16, fontWeight: "inherit", letterSpacing: "inherit" };
  return (
    <>
      <Box component="span" ref={measure} aria-hidden sx={{ ...font, position: "absolute", visibility: "hidden", whiteSpace: "pre" }}>
        {value}
      </Box>
      <Box
        component="input"
        ref={input}
        data-testid="instance-name-input"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={onKeyDown}
        onBlur={onBlur}
        sx={{ ...font, width, border: "none", outline: "none", p: 0, m: 0, bgcolor: "transparent", textAlign: "right", color: colors.gray400 }}
      />
    </>
  );
}
