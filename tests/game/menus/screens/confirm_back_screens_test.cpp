// The four screens that differ from the base only in confirm and back: a table of each one's
// confirm and back (the sounds, the screen shown afterwards, the item's action, the manager's
// flag 8, the relay and the scene load), the gate, and the one-shot screen spent across a return.
#include <string>
#include <vector>

#include "menus/menu_return_record.h"
#include "menus/press_start_behaviour.h"
#include "menus/screens/flagged_submenu_screen.h"
#include "menus/screens/scene_load_screen.h"
#include "menus/screens/screens_fixture.h"

namespace game_test {
namespace {

// The tests press confirm or back on one screen and then read the outcome from the screens' active
// states, the recorded sounds, activations and loads, and the relay.
class ConfirmBackScreensTest : public ScreensFixture {
 protected:
  // Fetched through the game's own instance getter on each call, so a test resets and reads the
  // same record that a screen's confirm fills.
  gref<MenuReturnRecord> Relay() {
    return script().Call<gref<MenuReturnRecord>>(fn::MenuReturnRecord_get_Instance);
  }
};

// Which of a case's three screens is active after the press. With kNone all three are inactive:
// the confirm that loads a scene closes its own screen but does not show the target.
enum class Shown { kSelf, kPrevious, kTarget, kNone };

// The defaults describe a press that is ignored: no sound, no activation, and the screen still
// shown. A case therefore names only its setup and what changes. Designated initializers must
// follow the order of declaration, so a new field's position matters to every case that sets it.
struct ScreenCase {
  const char* name;
  const char* cls;
  bool confirm;  // else back
  // Only the link depends on this. The previous screen is created in every case, so its inactive
  // state can be checked even when nothing points to it.
  bool previous = true;
  bool target = true;
  bool disabled = false;
  bool suspended = false;
  // For FlaggedSubmenuScreen cases only, because the loop sets the flag by viewing the screen as
  // that class.
  bool spent = false;
  // The exact sequence, so a repeated sound counts: {38, 38} fails if 38 is played once.
  std::vector<int32_t> sounds = {};
  Shown shown = Shown::kSelf;
  int activations = 0;
  bool flag8_cleared = false;
  bool loads = false;  // relay set, scene load asked for
};

TEST_F(ConfirmBackScreensTest, ConfirmAndBackTable) {
  CountActivations();
  NoteLoads();
  // Captured by reference, so each case switches the gate by assigning this variable, without
  // redirecting the function again.
  bool suspended = false;
  Redirect(fn::PressStartBehaviour_IsInputSuspended, [&] { return suspended; });
  const std::vector<ScreenCase> cases = {
      {.name = "simple: confirm goes back, 38 twice", .cls = "SimpleBackScreen", .confirm = true,
       .sounds = {38, 38}, .shown = Shown::kPrevious},
      {.name = "simple: confirm without previous, 38 once", .cls = "SimpleBackScreen",
       .confirm = true, .previous = false, .sounds = {38}},
      {.name = "simple: a disabled item changes nothing", .cls = "SimpleBackScreen",
       .confirm = true, .disabled = true, .sounds = {38, 38}, .shown = Shown::kPrevious},
      {.name = "gated: suspended confirm", .cls = "GatedSubmenuScreen", .confirm = true,
       .suspended = true},
      {.name = "gated: suspended back", .cls = "GatedSubmenuScreen", .confirm = false,
       .suspended = true},
      {.name = "gated: confirm without target", .cls = "GatedSubmenuScreen", .confirm = true,
       .target = false, .sounds = {28}, .activations = 1},
      {.name = "gated: a disabled item opens", .cls = "GatedSubmenuScreen", .confirm = true,
       .disabled = true, .sounds = {28}, .shown = Shown::kTarget, .activations = 1},
      {.name = "gated: back", .cls = "GatedSubmenuScreen", .confirm = false, .sounds = {38},
       .shown = Shown::kPrevious},
      {.name = "gated: back without previous", .cls = "GatedSubmenuScreen", .confirm = false,
       .previous = false},
      {.name = "scene: disabled confirm", .cls = "SceneLoadScreen", .confirm = true,
       .disabled = true},
      {.name = "scene: confirm without target", .cls = "SceneLoadScreen", .confirm = true,
       .target = false, .sounds = {28}, .activations = 1},
      {.name = "scene: confirm loads", .cls = "SceneLoadScreen", .confirm = true, .sounds = {28},
       .shown = Shown::kNone, .activations = 1, .loads = true},
      {.name = "scene: back", .cls = "SceneLoadScreen", .confirm = false, .sounds = {38},
       .shown = Shown::kPrevious, .flag8_cleared = true},
      {.name = "scene: back without previous", .cls = "SceneLoadScreen", .confirm = false,
       .previous = false, .flag8_cleared = true},
      {.name = "flagged: a disabled item opens", .cls = "FlaggedSubmenuScreen", .confirm = true,
       .disabled = true, .sounds = {28}, .shown = Shown::kTarget, .activations = 1},
      {.name = "flagged: confirm without target", .cls = "FlaggedSubmenuScreen", .confirm = true,
       .target = false, .sounds = {28}, .activations = 1},
      {.name = "flagged: spent confirm", .cls = "FlaggedSubmenuScreen", .confirm = true,
       .spent = true},
      {.name = "flagged: back", .cls = "FlaggedSubmenuScreen", .confirm = false, .sounds = {38},
       .shown = Shown::kPrevious},
      {.name = "flagged: spent back", .cls = "FlaggedSubmenuScreen", .confirm = false,
       .spent = true},
  };
  // Every case gets new screens, since a press changes links and may spend a screen for good.
  for (const ScreenCase& c : cases) {
    const gref<MenuScreen> self = MakeScreenOf(c.cls, c.name, 1);
    const gref<MenuScreen> previous = MakeScreenOf("MenuScreen", "previous", 1);
    const gref<MenuScreen> target = MakeScreenOf("MenuScreen", "target", 1);
    ShowNow(self);
    if (c.previous) self->previous = previous;
    const gref<MenuItem> item = ItemOf(self, 0);
    if (c.target) item->targetScreen = target;
    item->disabled = c.disabled;
    if (c.spent) gref<FlaggedSubmenuScreen>(self.address)->confirmed = true;
    suspended = c.suspended;
    // Both bits start set, giving 0x88. A back on the scene screen must leave 0x80, which shows
    // that it clears bit 8 alone and does not reset the whole word.
    Manager()->flags = 0x8 | 0x80;
    // Emptied after the setup and just before the press, so the checks below see only what this
    // press caused.
    sounds_.clear();
    activated_.clear();
    loads_.clear();
    // The relay outlives a case. Without this reset, the screens stored by "scene: confirm loads"
    // would still be there for "scene: back", which expects both fields to be null.
    script().Call(fn::MenuReturnRecord_SetFirst, Relay(), gref<MenuScreen>());
    script().Call(fn::MenuReturnRecord_SetSecond, Relay(), gref<MenuScreen>());

    Press(self, c.confirm ? kMenuConfirm : kMenuBack);

    EXPECT_EQ(sounds_, c.sounds) << c.name;
    EXPECT_EQ(Active(self), c.shown == Shown::kSelf) << c.name;
    EXPECT_EQ(static_cast<bool>(self->shown), c.shown == Shown::kSelf) << c.name;
    EXPECT_EQ(Active(previous), c.shown == Shown::kPrevious) << c.name;
    EXPECT_EQ(Active(target), c.shown == Shown::kTarget) << c.name;
    EXPECT_EQ(activated_.size(), static_cast<size_t>(c.activations)) << c.name;
    if (c.activations > 0) {
      EXPECT_EQ(activated_.front(), item.address) << c.name;
    }
    EXPECT_EQ((Manager()->flags.get() & 8) == 0, c.flag8_cleared) << c.name;
    EXPECT_EQ(Manager()->flags.get() & 0x80, 0x80) << c.name;
    EXPECT_EQ(loads_, (c.loads ? std::vector<std::string>{"MainMenu"} : std::vector<std::string>{}))
        << c.name;
    // A loading confirm stores the pressed screen first and the item's target second. Any other
    // press must leave both as the reset left them.
    EXPECT_EQ(Relay()->first.raw.get(), c.loads ? self.address : 0u) << c.name;
    EXPECT_EQ(Relay()->second.raw.get(), c.loads ? target.address : 0u) << c.name;
    // The target is linked back to the pressed screen even when a scene load takes the place of
    // showing it.
    if (c.shown == Shown::kTarget || c.loads) {
      EXPECT_EQ(target->previous.raw.get(), self.address) << c.name;
    }
    // A confirm spends the screen even if its item has no target, while a back on an unspent
    // screen leaves the flag false.
    if (std::string(c.cls) == "FlaggedSubmenuScreen") {
      EXPECT_EQ(static_cast<bool>(gref<FlaggedSubmenuScreen>(self.address)->confirmed),
                c.spent || c.confirm)
          << c.name;
    }
  }
}

// A spent one-shot screen shown again through the back of the screen it opened ignores confirm
// and back; its selection still moves.
TEST_F(ConfirmBackScreensTest, ASpentOneShotScreenStaysSpentWhenShownAgain) {
  CountActivations();
  // Two items, so that the move at the end has somewhere to go, from selection 0 to 1.
  const gref<MenuScreen> self = MakeScreenOf("FlaggedSubmenuScreen", "oneshot", 2);
  const gref<MenuScreen> previous = MakeScreenOf("MenuScreen", "previous", 1);
  const gref<MenuScreen> target = MakeScreenOf("MenuScreen", "target", 1);
  ShowNow(self);
  self->previous = previous;
  ItemOf(self, 0)->targetScreen = target;
  // This confirm both spends the screen and links the target back to it, which the target's back
  // relies on.
  Press(self, kMenuConfirm);
  ASSERT_TRUE(Active(target));
  Press(target, kMenuBack);  // the target's base back shows the one-shot screen again
  ASSERT_TRUE(Active(self));
  // Only the sounds are emptied. The activation list keeps the entry of the first confirm, so a
  // size of 1 below means that the second confirm added none.
  sounds_.clear();
  Press(self, kMenuConfirm);
  Press(self, kMenuBack);
  EXPECT_TRUE(Active(self));
  EXPECT_FALSE(Active(previous));
  EXPECT_EQ(activated_.size(), 1u);
  EXPECT_TRUE(sounds_.empty());
  ItemOf(self, 0)->moving = false;  // the show's slide is over
  Press(self, kMenuNext);
  EXPECT_EQ(self->selection.get(), 1);
  EXPECT_EQ(sounds_, (std::vector<int32_t>{29}));
}

// The gate is asked at each confirm and back: once it lets go, the same screen acts.
TEST_F(ConfirmBackScreensTest, TheGatedScreenActsOnceTheNoticeLetsGo) {
  bool suspended = true;
  Redirect(fn::PressStartBehaviour_IsInputSuspended, [&] { return suspended; });
  const gref<MenuScreen> self = MakeScreenOf("GatedSubmenuScreen", "gated", 1);
  const gref<MenuScreen> target = MakeScreenOf("MenuScreen", "target", 1);
  ShowNow(self);
  ItemOf(self, 0)->targetScreen = target;
  Press(self, kMenuConfirm);
  EXPECT_TRUE(Active(self));
  suspended = false;
  Press(self, kMenuConfirm);
  EXPECT_TRUE(Active(target));
  // The sounds are not cleared between the two presses, so a single 28 also proves that the
  // suspended confirm was silent.
  EXPECT_EQ(sounds_, (std::vector<int32_t>{28}));
}

}  // namespace
}  // namespace game_test
