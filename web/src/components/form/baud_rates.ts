/** The baud rates a G&G scale can be set to, in the order of the select. */
export const BAUD_RATES: readonly number[] = [
  75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200, 128000,
];

/** The options of the select: a current value that is none of them stands before the first larger one. */
export function baudRateOptions(current: number | undefined): readonly number[] {
  if (current === undefined || BAUD_RATES.includes(current)) return BAUD_RATES;
  const larger = BAUD_RATES.findIndex((rate) => rate > current);
  const at = larger === -1 ? BAUD_RATES.length : larger;
  return [...BAUD_RATES.slice(0, at), current, ...BAUD_RATES.slice(at)];
}
