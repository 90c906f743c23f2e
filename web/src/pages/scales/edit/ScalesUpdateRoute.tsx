/** The edit form at "/scales/edit/:scalesId". */
export function ScalesUpdateRoute() {
  return null;
}
