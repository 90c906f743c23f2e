import { atom } from "jotai";
import { unwrap } from "jotai/utils";
import { fetchAppVersion, fetchLocalIp } from "../shell/bridge";
import { customTovrinUrlAtom } from "./atoms";
import { instanceUrl } from "./instance_url";

// Values derived from the shell and the settings; `undefined` while unknown.

export const localIpAtom = unwrap(atom(() => fetchLocalIp()), () => undefined);

export const appVersionAtom = unwrap(atom(() => fetchAppVersion()), () => undefined);

export const instanceUrlAtom = atom((get) => instanceUrl(get(customTovrinUrlAtom), get(localIpAtom)));
