import { useAtomValue } from "jotai";
import { createContext, useContext, useMemo, type ReactNode } from "react";
import type { OperationContext } from "urql";
import { oldTovrinUrlAtom } from "../settings/atoms";

// The label service is reached through the same client; its address travels in each
// request's context, so a changed setting applies to the next request at once.

const LabelServiceContext = createContext<Partial<OperationContext>>({});

export function LabelServiceProvider({ children }: { children: ReactNode }) {
  const url = useAtomValue(oldTovrinUrlAtom);
  const context = useMemo(() => ({ url, requestPolicy: "network-only" as const }), [url]);
  return <LabelServiceContext value={context}>{children}</LabelServiceContext>;
}

/** The operation context that sends a query or mutation to the label service. */
export function useLabelServiceContext(): Partial<OperationContext> {
  return useContext(LabelServiceContext);
}
