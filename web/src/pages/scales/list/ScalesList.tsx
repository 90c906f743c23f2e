/** The scales list at "/scales". */
export function ScalesList() {
  return null;
}
