// The menu traces: wrappers bound over the input reads and the back operations of the menus'
// screens. While ZANDREL_MENU_TRACE is set, an input trace writes a line when the screen's
// input state changed and a back trace writes one before the screen goes back; with the switch
// off each wrapper only runs the method it wraps. Every trace is one function of its own over one
// method, reading the screen's fields through the base pointer it is called with; the switch and
// the "core" category are those of every patch (patch_support.h).
//
// The menu screens: MenuInputTrace over MenuScreen.HandleInput (0x880C24C0), MenuBackTrace over
// MenuScreen.GoBack (0x880C3360), the base back that every screen without a back of its own runs.
//
// The settings screen: SettingsInputTrace over SettingsScreen.HandleInput (0x880CFD70; its twin
// 0x880CFD68 runs the read untraced), SettingsBackTrace over SettingsScreen.GoBack (0x880D09B0).
#include <cstddef>
#include <map>

#include "library.h"
#include "menus/menu_screen.h"
#include "menus/settings_screen.h"
#include "patch_support.h"

ZANDREL_PATCHES_FOR(kAssemblyCSharp);

namespace {

using zandrel::patch::GuestU32;
using zandrel::patch::GuestU8;
using zandrel::patch::Low32;
using zandrel::patch::MenuTraceOn;

// The settings screen's fields the traces read (its header asserts their offsets).
constexpr uint32_t kSettingsMenuOffset = offsetof(SettingsScreen, owningPanel);
constexpr uint32_t kSettingsButtonsOffset = offsetof(SettingsScreen, buttons);
constexpr uint32_t kSettingsPreviousOffset = offsetof(SettingsScreen, previousButtons);

// The menu screen's fields the traces read (its header asserts their offsets), and the class
// table's word of the back operation.
constexpr uint32_t kScreenPreviousOffset = offsetof(MenuScreen, previous);
constexpr uint32_t kScreenBackOffset = offsetof(MenuScreen, back);
constexpr uint32_t kScreenDirectionOffset = offsetof(MenuScreen, direction);
constexpr uint32_t kScreenButtonsOffset = offsetof(MenuScreen, buttons);
constexpr uint32_t kScreenWaitOffset = offsetof(MenuScreen, wait);
constexpr uint32_t kScreenBackMethodOffset = kSlotScreenGoBack;

// A menu screen's input state as its last change left it.
struct MenuInputState {
  uint32_t buttons;
  uint8_t wait;
  uint8_t back;
  uint8_t direction;
  bool operator==(const MenuInputState&) const = default;
};

// The last input state of each screen traced, by the screen's address: made at its first use,
// never pruned. Used only while the switch is on, from the engine's script thread.
std::map<uint32_t, MenuInputState>& MenuInputStates() {
  static std::map<uint32_t, MenuInputState> states;
  return states;
}

}  // namespace

// MenuInputTrace: the read first; then, when the buttons or one of the three flags differ from the
// screen's last state (or the screen has none yet), the new state is kept and a line written. The
// state is kept whether or not the logger takes the line.
void sub_880C24C0(PPCContext& ctx, uint8_t* base) {
  const uint32_t screen = Low32(ctx.r3);
  __imp__sub_880C24C0(ctx, base);
  if (!MenuTraceOn() || screen == 0) return;
  const MenuInputState state{GuestU32(base, screen + kScreenButtonsOffset),
                             GuestU8(base, screen + kScreenWaitOffset),
                             GuestU8(base, screen + kScreenBackOffset),
                             GuestU8(base, screen + kScreenDirectionOffset)};
  const auto [entry, made] = MenuInputStates().try_emplace(screen, state);
  if (!made) {
    if (entry->second == state) return;
    entry->second = state;
  }
  const uint32_t table = GuestU32(base, screen);
  if (table == 0) return;
  ZANDREL_LOG_INFO(
      "MENU_INPUT object={:08X} back_method={:08X} buttons={:08X} wait={} back={} direction={} "
      "previous={:08X}",
      screen, GuestU32(base, table + kScreenBackMethodOffset), state.buttons, state.wait,
      state.back, state.direction, GuestU32(base, screen + kScreenPreviousOffset));
}

// MenuBackTrace: the line first, with the screen the back is about to show; then the back.
void sub_880C3360(PPCContext& ctx, uint8_t* base) {
  const uint32_t screen = Low32(ctx.r3);
  if (MenuTraceOn() && screen != 0) {
    ZANDREL_LOG_INFO("MENU_BACK object={:08X} previous={:08X}", screen,
                     GuestU32(base, screen + kScreenPreviousOffset));
  }
  __imp__sub_880C3360(ctx, base);
}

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
