import MenuItem from "@mui/material/MenuItem";
import TextField from "@mui/material/TextField";

export interface SelectOption<T extends string | number> {
  value: T;
  label: string;
}

export interface SelectInputProps<T extends string | number> {
  /** The chosen value; `undefined` shows none chosen. */
  value: T | undefined;
  options: readonly SelectOption<T>[];
  onChange(value: T): void;
  /** The accessible name of the select (its visible label stands in the form field). */
  label?: string;
  id?: string;
  name?: string;
  disabled?: boolean;
  required?: boolean;
}

/** An outlined, full-width select of one value among its options. */
export function SelectInput<T extends string | number>({ value, options, onChange, label, id, name, disabled, required }: SelectInputProps<T>) {
  const choose = (chosen: string) => {
    const option = options.find((candidate) => String(candidate.value) === chosen);
    if (option) onChange(option.value);
  };
  return (
    <TextField
      select
      variant="outlined"
      fullWidth
      id={id}
      name={name}
      value={value === undefined ? "" : String(value)}
      disabled={disabled}
      required={required}
      onChange={(event) => choose(event.target.value)}
      slotProps={{ select: { SelectDisplayProps: { "aria-label": label } } }}
    >
      {options.map((option) => (
        <MenuItem key={option.value} value={String(option.value)}>
          {option.label}
        </MenuItem>
      ))}
    </TextField>
  );
}
