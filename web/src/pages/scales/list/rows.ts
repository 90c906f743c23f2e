import type { IndexScalesForGridData, IndexScalesStateForGridData, ScalesState } from "../../../graphql/documents/scales_list";
import type { DriverTypename } from "../../../i18n/units";

/** One row of the grid: an entry of the list answer with the state answer's entry of the same id. */
export interface ScalesRow {
  id: string;
  name: string;
  driver: DriverTypename;
  /** Absent when the state answer has no entry for the id, or its state is null. */
  state?: ScalesState;
}

/** The list answer's entries in the server's order, each with its state; no rows before the list answers. */
export function joinRows(list: IndexScalesForGridData | undefined, states: IndexScalesStateForGridData | undefined): ScalesRow[] {
  const stateById = new Map<string, ScalesState>();
  for (const entry of states?.scales ?? []) if (entry.state) stateById.set(entry.id, entry.state);
  return (list?.scales ?? []).map(({ id, name, driver }) => ({ id, name, driver: driver.__typename, state: stateById.get(id) }));
}
