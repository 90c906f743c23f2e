import { useLingui } from "@lingui/react";
import ChevronRightIcon from "@mui/icons-material/ChevronRight";
import Box from "@mui/material/Box";
import ButtonBase from "@mui/material/ButtonBase";
import { useAtom } from "jotai";
import { Fragment } from "react";
import { useLocation, useNavigate } from "react-router";
import { tovrinPalette as colors } from "../theme/palette";
import { isLeftBarExpandedAtom } from "../settings/atoms";
import { LEFT_BAR_ITEMS } from "./left_bar_items";
import { LocaleFooter } from "./LocaleFooter";
import { Logo } from "./Logo";

const ITEM_HEIGHT = 56;

export function LeftBar() {
  const [expanded, setExpanded] = useAtom(isLeftBarExpandedAtom);
  const { _ } = useLingui();
  const navigate = useNavigate();
  const segment = useLocation().pathname.split("/")[1] ?? "";
  const selected = LEFT_BAR_ITEMS.findIndex((item) => item.key === segment);

  return (
    <Box
      component="nav"
      data-testid="left-bar"
      sx={{
        position: "relative",
        flexShrink: 0,
        width: expanded ? 283 : 50,
        transition: "width 0.3s",
        bgcolor: colors.blue800,
        display: "flex",
        flexDirection: "column",
      }}
    >
      <Box sx={{ height: 100, mt: "20px", pl: expanded ? "18px" : "10px", overflow: "hidden" }}>
        <Logo width={expanded ? 145 : 75.74} />
      </Box>
      <ButtonBase
        aria-label="toggle"
        aria-expanded={expanded}
        onClick={() => setExpanded(!expanded)}
        sx={{
          position: "absolute",
          top: 20,
          right: -20,
          width: 20,
          height: 30,
          bgcolor: colors.blueGray700,
          color: colors.white,
          borderRadius: "0 3px 3px 0",
          zIndex: 1,
        }}
      >
        <ChevronRightIcon
          fontSize="small"
          sx={{ transform: expanded ? "rotate(180deg)" : "none", transition: "transform 0.3s" }}
        />
      </ButtonBase>
      <Box sx={{ position: "relative", overflow: "hidden" }}>
        {selected >= 0 && (
          <Box
            data-testid="selection-marker"
            sx={{
              position: "absolute",
              left: 0,
              top: selected * (expanded ? 57 : 65),
              width: "100%",
              height: ITEM_HEIGHT,
              boxSizing: "border-box",
              bgcolor: colors.blue500,
              borderLeft: `4px solid ${colors.emerald300}`,
            }}
          />
        )}
        {LEFT_BAR_ITEMS.map((item, index) => (
          <Fragment key={item.key}>
            {index > 0 && (
              <Box
                sx={{ height: "1px", width: 30, bgcolor: colors.white, opacity: expanded ? 0 : 0.6, my: expanded ? 0 : "4px", mx: "auto" }}
              />
            )}
            <ButtonBase
              onClick={() => navigate("/" + item.key)}
              sx={{
                position: "relative",
                display: "flex",
                justifyContent: "flex-start",
                gap: "14px",
                width: "100%",
                height: ITEM_HEIGHT,
                pl: "14px",
                color: colors.white,
                opacity: index === selected ? 1 : 0.6,
                whiteSpace: "nowrap",
                overflow: "hidden",
                fontSize: 16,
              }}
            >
              <item.icon />
              {expanded && <span>{_(item.title)}</span>}
            </ButtonBase>
          </Fragment>
        ))}
      </Box>
      <LocaleFooter />
    </Box>
  );
}
