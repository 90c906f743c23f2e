import { useCallback, useEffect, useMemo } from "react";
import { useQuery } from "urql";
import {
  indexScalesForGrid,
  indexScalesStateForGrid,
  type IndexScalesStateForGridData,
} from "../../../graphql/documents/scales_list";
import { joinRows, type ScalesRow } from "./rows";

/** The weights are asked for again this long after each answer. */
export const POLL_DELAY_MS = 1000;

// The client keeps no cache; the last state answer is kept here, so that coming back to
// the screen shows the last known weights until the first new answer.
let lastStates: IndexScalesStateForGridData | undefined;

export interface ScalesGrid {
  rows: ScalesRow[];
  /** Runs the list and the state query again at once. */
  refresh(): void;
}

/**
 * The rows of the scales list: the list query once (network-only), and the state query
 * (cache-and-network) again `pollDelayMs` after each of its answers, success or not. A
 * slow device delays only the next poll; requests never pile up.
 */
export function useScalesGrid(pollDelayMs: number = POLL_DELAY_MS): ScalesGrid {
  const [list, runList] = useQuery({ query: indexScalesForGrid, requestPolicy: "network-only" });
  const [states, runStates] = useQuery({ query: indexScalesStateForGrid, requestPolicy: "cache-and-network" });

  const answered = states.data !== undefined || states.error !== undefined;
  useEffect(() => {
    if (states.data) lastStates = states.data;
  }, [states.data]);
  // No timer while a request is out: a re-executed query may keep or drop its last answer
  // while it waits, and only a new answer may start the delay.
  const waiting = states.fetching || !answered;
  useEffect(() => {
    if (waiting) return;
    const timer = setTimeout(() => runStates({ requestPolicy: "network-only" }), pollDelayMs);
    return () => clearTimeout(timer);
  }, [waiting, states.data, states.error, runStates, pollDelayMs]);

  const refresh = useCallback(() => {
    runList({ requestPolicy: "network-only" });
    runStates({ requestPolicy: "network-only" });
  }, [runList, runStates]);

  const stateData = answered ? states.data : lastStates;
  const rows = useMemo(() => joinRows(list.data, stateData), [list.data, stateData]);
  return { rows, refresh };
}
