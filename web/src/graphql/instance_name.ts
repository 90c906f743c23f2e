import { atom, useAtomValue, useSetAtom } from "jotai";
import { useEffect } from "react";
import { useClient, type Client } from "urql";
import { tovrinNameQuery } from "./documents/tovrin_name";

/** The name last saved from the top bar in this page load; it wins over the query's answer. */
export const savedInstanceNameAtom = atom<string | undefined>(undefined);

/** The API's answer to the one name query of this page load. */
const apiInstanceNameAtom = atom<string | undefined>(undefined);

// One name query per client (that is, per page load), however often the users mount,
// suspend or remount; a failed query is not sent again.
const asked = new WeakMap<Client, Promise<string | undefined>>();

function askName(client: Client): Promise<string | undefined> {
  let answer = asked.get(client);
  if (!answer) {
    answer = client
      .query(tovrinNameQuery, {})
      .toPromise()
      .then((result) => result.data?.name);
    asked.set(client, answer);
  }
  return answer;
}

/** The instance name: the last one saved, else the API's answer; `undefined` while unknown. */
export function useInstanceName(): string | undefined {
  const client = useClient();
  const setApiName = useSetAtom(apiInstanceNameAtom);
  useEffect(() => {
    let current = true;
    void askName(client).then((name) => {
      if (current) setApiName(name);
    });
    return () => {
      current = false;
    };
  }, [client, setApiName]);
  const saved = useAtomValue(savedInstanceNameAtom);
  const apiName = useAtomValue(apiInstanceNameAtom);
  return saved ?? apiName;
}
