import { msg } from "@lingui/core/macro";
import type { MessageDescriptor } from "@lingui/core";
import ScaleIcon from "@mui/icons-material/Scale";

export interface LeftBarItem {
  /** The first route segment the item goes to and is selected on. */
  key: string;
  title: MessageDescriptor;
  icon: typeof ScaleIcon;
}

export const LEFT_BAR_ITEMS: readonly LeftBarItem[] = [{ key: "scales", title: msg`Scales`, icon: ScaleIcon }];
