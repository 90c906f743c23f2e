import { atom, useAtomValue } from "jotai";
import { useQuery } from "urql";
import { tovrinNameQuery } from "./documents/tovrin_name";

/** The name last saved from the top bar in this page load; it wins over the query's answer. */
export const savedInstanceNameAtom = atom<string | undefined>(undefined);

/** The instance name: the last one saved, else the API's answer; `undefined` while unknown. */
export function useInstanceName(): string | undefined {
  const [{ data }] = useQuery({ query: tovrinNameQuery });
  const saved = useAtomValue(savedInstanceNameAtom);
  return saved ?? data?.name;
}
