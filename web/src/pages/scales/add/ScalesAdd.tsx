/** The add form at "/scales/add". */
export function ScalesAdd() {
  return null;
}
