// PanelReturnBehaviour: the behaviour of a page a menu panel opened. Every frame it merges the
// buttons of all players; a new confirm runs the menus' system-wide action, a new back fades,
// shows the panel the page was opened from and closes the page. Confirm is taken as held when
// the page opens, so the press that opened it is not seen again.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"

struct PanelReturnBehaviour {
  managed::EngineObject header;
  bref<MenuPanel> panel;         // 0x10: shown again on back
  be<int32_t> buttons;           // 0x14: every player's buttons this frame
  be<int32_t> previousButtons;   // 0x18
};
GUEST_FIELD(PanelReturnBehaviour, panel, 0x10);
GUEST_FIELD(PanelReturnBehaviour, buttons, 0x14);
GUEST_FIELD(PanelReturnBehaviour, previousButtons, 0x18);
GUEST_SIZE(PanelReturnBehaviour, 0x1C);

// The two words of a page or the settings screen: one frame on (unless the input gate blocks,
// when both keep their values) with the buttons of every player slot of the manager's player
// count merged (the count asked again before every slot); confirm taken as held; a new press of
// a mask.
void ReadAllPlayersWords(Frame& f, be<int32_t>& buttons, be<int32_t>& previous);
void HoldConfirmWords(be<int32_t>& buttons, be<int32_t>& previous);
inline int32_t NewPress(int32_t buttons, int32_t previous, int32_t mask) {
  return (buttons & mask) & ~(previous & mask);
}
// The way back of a page that closes: when the panel is a live engine object, the manager's fade
// with the three floats from fade_slot on and the panel shown; then the page's own object
// (behaviour's) made inactive, also without a panel.
void ReturnToPanel(Frame& f, uint32_t behaviour, uint32_t panel, uint32_t fade_slot);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/panel_return_behaviour.functions.inc"
#include "script/fragment.h"
