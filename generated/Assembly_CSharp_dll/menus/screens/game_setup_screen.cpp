// GameSetupScreen: the items' shown values follow every change, because each step and each pass
// of the window layout applies and refreshes all of them. Confirm opens the target first, tests
// neither the item's disabled flag nor its label, and chains into the target's own confirm for a
// human-count item when the shared computer-player count is 0. A chained confirm of an item
// without a live target raises the null-reference exception.
#include "menus/screens/game_setup_screen.h"

#include "engine_stubs.h"
#include "menus/items/player_count_base_item.h"
#include "player/managed/class.h"
#include "script/calls.h"

namespace {

void RefreshAllPass(Frame& f, gref<MenuScreen> screen) {
  fn::GameSetupScreen_RefreshAllItems(f, screen.as<GameSetupScreen>());
}

// The current item counts humans and no computer player is left to place.
bool ConfirmsOnward(Frame& f, gref<MenuScreen> screen) {
  const uint32_t item = managed::AsInstance(ScreenItem(f, screen, screen->current).address,
                                            SlotClass(f, kClassPlayerCountBaseItem));
  if (!stub::Object_op_Inequality(f, item, 0)) return false;
  if (gref<PlayerCountBaseItem>(item)->countKind != kCountKindHumans) return false;
  const gref<PlayerCountBaseItemStatics> counts = script::Statics<PlayerCountBaseItemStatics>(
      f, SlotClass(f, kClassPlayerCountBaseItem));
  return counts->computerCount == 0;
}

}  // namespace

void GameSetupScreen_RefreshAllItems(Frame& f, gref<GameSetupScreen> self) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  for (int32_t i = 0; i < ScreenItemCount(f, screen); ++i) {
    script::CallVirtual(f, ScreenItem(f, screen, i), kSlotItemApply);
    fn::MenuItem_RefreshTexts(f, ScreenItem(f, screen, i));
  }
}

void GameSetupScreen_StepItemForward(Frame& f, gref<GameSetupScreen> self) {
  fn::MenuScreen_StepItemForward(f, self.as<MenuScreen>());
  fn::GameSetupScreen_RefreshAllItems(f, self);
}

void GameSetupScreen_StepItemBack(Frame& f, gref<GameSetupScreen> self) {
  fn::MenuScreen_StepItemBack(f, self.as<MenuScreen>());
  fn::GameSetupScreen_RefreshAllItems(f, self);
}

void GameSetupScreen_Confirm(Frame& f, gref<GameSetupScreen> self) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  OpenTargetThenActivate(f, screen);
  if (!ConfirmsOnward(f, screen)) return;
  const gref<MenuScreen> target = ScreenItem(f, screen, screen->current)->targetScreen;
  script::CallVirtual(f, target, kSlotScreenConfirm);
}

// No previous screen, no sound, no manager value: the set-up is left for the menus' scene.
void GameSetupScreen_GoBack(Frame& f, gref<GameSetupScreen> self) {
  script::CallVirtual(f, self, kSlotScreenHide);
  stub::Application_LoadLevel(f, SlotString(f, kScrSceneLoadName));
}

void GameSetupScreen_LayoutWindow(Frame& f, gref<GameSetupScreen> self, unity::Vector2 size,
                                  unity::Vector2 scale, unity::Vector2 offset) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  if (!screen->shown || ScreenItemCount(f, screen) == 0) return;
  LayoutWindowSlots(f, screen, size, scale, offset, RefreshAllPass);
}
