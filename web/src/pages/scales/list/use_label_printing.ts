import { useAtomValue } from "jotai";
import { useCallback, useMemo } from "react";
import { useClient, useQuery } from "urql";
import { indexLabelsQuery, printLabelMutation, type LabelTemplate } from "../../../graphql/documents/labels";
import { useInstanceName } from "../../../graphql/instance_name";
import { useLabelServiceContext } from "../../../graphql/label_service";
import { instanceUrlAtom } from "../../../settings/derived";
import { labelTokens, scalesTemplates, type LabelEntry } from "./labels";

export interface LabelPrinting {
  /** The label service's templates for scales; empty while it has not answered or is unreachable. */
  templates: LabelTemplate[];
  /** Whether labels can be printed at all: the instance name is known and a template fits. */
  available: boolean;
  /** Sends one print request per entry, in order, without waiting for the answers. */
  print(template: LabelTemplate, entries: readonly LabelEntry[]): void;
}

export function useLabelPrinting(): LabelPrinting {
  const client = useClient();
  const labelService = useLabelServiceContext();
  const [{ data }] = useQuery({ query: indexLabelsQuery, context: labelService });
  const templates = useMemo(() => scalesTemplates(data?.labels), [data]);
  const instanceName = useInstanceName();
  const instanceUrl = useAtomValue(instanceUrlAtom)?.toString();

  const print = useCallback(
    (template: LabelTemplate, entries: readonly LabelEntry[]) => {
      for (const entry of entries) {
        const tokens = labelTokens(entry, instanceName, instanceUrl);
        // The service's answers are not shown; a failed print shows nothing either.
        void client.mutation(printLabelMutation, { templateId: template.id, tokens }, labelService).toPromise();
      }
    },
    [client, labelService, instanceName, instanceUrl],
  );

  return { templates, available: instanceName !== undefined && templates.length > 0, print };
}
