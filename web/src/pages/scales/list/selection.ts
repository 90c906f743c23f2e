// The grid hands over which rows are selected; the order in which they were selected is
// kept here, since labels print in that order.

/** The ids still selected, in the order they were selected, then the newly selected ones. */
export function nextSelectionOrder(previous: readonly string[], selected: Iterable<string>): string[] {
  const now = new Set(selected);
  const kept = previous.filter((id) => now.has(id));
  const keptSet = new Set(kept);
  return [...kept, ...[...now].filter((id) => !keptSet.has(id))];
}

/** The rows of these ids, in the order of the ids; ids no longer among the rows are skipped. */
export function selectedRows<Row extends { id: string }>(order: readonly string[], rows: readonly Row[]): Row[] {
  const byId = new Map(rows.map((row) => [row.id, row]));
  return order.flatMap((id) => byId.get(id) ?? []);
}
