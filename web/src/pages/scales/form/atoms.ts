import { atom } from "jotai";
import { isFormValid, type ScalesFormValues } from "./form_values";

// Each form screen holds these in a store of its own (a Jotai provider), so they start
// afresh when the screen opens and are gone when it closes.

/** The form's values; nothing while the add screen has no driver chosen. */
export const scalesFormAtom = atom<ScalesFormValues | undefined>(undefined);

/** Whether the form may be submitted. */
export const isFormValidAtom = atom((get) => isFormValid(get(scalesFormAtom)));
