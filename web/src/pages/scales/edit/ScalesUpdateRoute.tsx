import { useParams } from "react-router";
import { ScalesUpdate } from "./ScalesUpdate";

/** The edit form at "/scales/edit/:scalesId". */
export function ScalesUpdateRoute() {
  const { scalesId } = useParams();
  if (!scalesId) throw new Error("Missing 'scalesId' route param.");
  return <ScalesUpdate key={scalesId} scalesId={scalesId} />;
}
