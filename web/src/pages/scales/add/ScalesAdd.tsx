import { useLingui } from "@lingui/react/macro";
import { Provider, useAtom } from "jotai";
import { useRef } from "react";
import { useNavigate } from "react-router";
import { useMutation } from "urql";
import { PageHeader } from "../../../components/page/PageHeader";
import { createGgScalesMutation, createVirtualScalesMutation } from "../../../graphql/documents/scales_create";
import { scalesFormAtom } from "../form/atoms";
import { DriverSelect } from "../form/DriverSelect";
import { addDefaults, createRequest } from "../form/form_values";
import { ScalesForm } from "../form/ScalesForm";

/** The add form at "/scales/add". */
export function ScalesAdd() {
  return (
    <Provider>
      <AddForm />
    </Provider>
  );
}

function AddForm() {
  const { t } = useLingui();
  const navigate = useNavigate();
  const [values, setValues] = useAtom(scalesFormAtom);
  const [virtual, createVirtual] = useMutation(createVirtualScalesMutation);
  const [gg, createGg] = useMutation(createGgScalesMutation);
  // Set at once, before the next render could show `fetching`, so a second press sends nothing.
  const creating = useRef(false);

  // The create goes on after the screen has moved to the list; its outcome is not shown.
  const submit = () => {
    const request = createRequest(values);
    if (creating.current || !request) return;
    creating.current = true;
    const created = request.driver === "GG" ? createGg(request.variables) : createVirtual(request.variables);
    void created.finally(() => {
      creating.current = false;
    });
    void navigate("/scales");
  };

  return (
    <>
      <PageHeader title={t`Add scales`} breadcrumbs={[{ label: t`Scales`, to: "/scales" }]} />
      <ScalesForm
        leading={
          <DriverSelect
            value={values?.driver}
            onChange={(driver) => setValues(addDefaults(driver))}
            disabled={virtual.fetching || gg.fetching}
          />
        }
        submitLabel={t`Create scales`}
        onSubmit={submit}
      />
    </>
  );
}
