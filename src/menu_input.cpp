// The menu traces: wrappers bound over the input reads and the back operations of the menus'
// screens. While ZANDREL_MENU_TRACE is set, an input trace writes a line when the screen's
// input state changed and a back trace writes one before the screen goes back; with the switch
// off each wrapper only runs the method it wraps. Every trace is one function of its own over one
// method, reading the screen's fields through the base pointer it is called with; the switch and
// the "core" category are those of every patch (patch_support.h).
//
// The settings screen: SettingsInputTrace over SettingsScreen.HandleInput (0x880CFD70; its twin
// 0x880CFD68 runs the read untraced), SettingsBackTrace over SettingsScreen.GoBack (0x880D09B0).
#include <cstddef>

#include "library.h"
#include "menus/settings_screen.h"
#include "patch_support.h"

ZANDREL_PATCHES_FOR(kAssemblyCSharp);

namespace {

using zandrel::patch::GuestU32;
using zandrel::patch::Low32;
using zandrel::patch::MenuTraceOn;

// The settings screen's fields the traces read (its header asserts their offsets).
constexpr uint32_t kSettingsMenuOffset = offsetof(SettingsScreen, owningPanel);
constexpr uint32_t kSettingsButtonsOffset = offsetof(SettingsScreen, buttons);
constexpr uint32_t kSettingsPreviousOffset = offsetof(SettingsScreen, previousButtons);

}  // namespace

// SettingsInputTrace: the read first; then a line when the two words differ (a press or a
// release in this frame).
void sub_880CFD70(PPCContext& ctx, uint8_t* base) {
  const uint32_t screen = Low32(ctx.r3);
  __imp__sub_880CFD70(ctx, base);
  if (!MenuTraceOn() || screen == 0) return;
  const uint32_t buttons = GuestU32(base, screen + kSettingsButtonsOffset);
  const uint32_t previous = GuestU32(base, screen + kSettingsPreviousOffset);
  if (buttons == previous) return;
  ZANDREL_LOG_INFO("SETTINGS_INPUT object={:08X} buttons={:08X} previous={:08X} menu={:08X}",
                   screen, buttons, previous, GuestU32(base, screen + kSettingsMenuOffset));
}

// SettingsBackTrace: the line first, with the panel the screen is about to show; then the close.
void sub_880D09B0(PPCContext& ctx, uint8_t* base) {
  const uint32_t screen = Low32(ctx.r3);
  if (MenuTraceOn() && screen != 0) {
    ZANDREL_LOG_INFO("SETTINGS_BACK object={:08X} menu={:08X}", screen,
                     GuestU32(base, screen + kSettingsMenuOffset));
  }
  __imp__sub_880D09B0(ctx, base);
}
