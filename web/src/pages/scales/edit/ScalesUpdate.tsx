import { useLingui } from "@lingui/react/macro";
import { Provider, useAtomValue } from "jotai";
import { useHydrateAtoms } from "jotai/utils";
import { useNavigate } from "react-router";
import { useMutation, useQuery } from "urql";
import { PageHeader } from "../../../components/page/PageHeader";
import {
  getScalesForUpdateQuery,
  updateGgScalesMutation,
  updateVirtualScalesMutation,
  type ScalesForUpdate,
} from "../../../graphql/documents/scales_update";
import { scalesFormAtom } from "../form/atoms";
import { updateRequest, valuesOfEntry } from "../form/form_values";
import { ScalesForm } from "../form/ScalesForm";

/** The edit screen of one entry; only the header until the entry is found. */
export function ScalesUpdate({ scalesId }: { scalesId: string }) {
  const { t } = useLingui();
  const [{ data }] = useQuery({ query: getScalesForUpdateQuery, variables: { id: scalesId } });
  const entry = data?.scales;
  return (
    <>
      <PageHeader title={t`Update scales`} breadcrumbs={[{ label: t`Scales`, to: "/scales" }]} />
      {entry && (
        <Provider>
          <UpdateForm entry={entry} />
        </Provider>
      )}
    </>
  );
}

function UpdateForm({ entry }: { entry: ScalesForUpdate }) {
  const { t } = useLingui();
  const navigate = useNavigate();
  useHydrateAtoms([[scalesFormAtom, valuesOfEntry(entry)]]);
  const values = useAtomValue(scalesFormAtom);
  const [, updateVirtual] = useMutation(updateVirtualScalesMutation);
  const [, updateGg] = useMutation(updateGgScalesMutation);

  // The update goes on after the screen has moved to the list; its outcome is not shown.
  const submit = () => {
    const request = values && updateRequest(entry.id, values);
    if (!request) return;
    void (request.driver === "GG" ? updateGg(request.variables) : updateVirtual(request.variables));
    void navigate("/scales");
  };

  return <ScalesForm submitLabel={t`Update scales`} onSubmit={submit} />;
}
