// PanelContinueWidget: a panel's continue: its panel hidden and the manager told to proceed;
// outside a challenge game the screen fades and the resume count-down opens.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"
#include "menus/menu_widget.h"

struct ResumeCountdownPanel;

struct PanelContinueWidget {
  managed::EngineObject header;
  bref<ResumeCountdownPanel> resumePanel;  // 0x10: scene data
  bref<MenuPanel> owningPanel;             // 0x14: found at start
};
GUEST_FIELD(PanelContinueWidget, resumePanel, 0x10);
GUEST_FIELD(PanelContinueWidget, owningPanel, 0x14);
GUEST_SIZE(PanelContinueWidget, 0x18);

// The manager's challenge flag.
constexpr int32_t kContinueChallengeFlag = 0x80;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/panel_continue_widget.functions.inc"
#include "script/fragment.h"
