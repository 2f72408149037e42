// GameTypeItem: the bound action, the confirm's flags and the nine game-type actions.
#include "menus/items/game_type_item.h"

#include "class_library_stubs.h"
#include "manager/central_manager.h"
#include "player/managed/delegate.h"

namespace {

void Run(Frame& f, const GameTypeSteps& s) {
  if (s.reset_limits) {
    stub::CentralManager_ClearFlag(f, Manager(f), kChallengeFlag);
    stub::CentralManager_SetDefaultTimeAndLives(f, Manager(f));
  }
  if (s.mode != kNoCall) stub::CentralManager_SetMode(f, Manager(f), s.mode);
  if (s.scene != kNoCall) stub::CentralManager_SetSceneIndex(f, Manager(f), s.scene);
  if (s.one_human) {
    stub::CentralManager_SetHumanPlayers(f, Manager(f), 1);
    stub::CentralManager_SetComputerPlayers(f, Manager(f), 0);
  }
  if (s.preset_record) stub::CentralManager_SetScoreUnlock(f, Manager(f), true, 0);
}

}  // namespace

void GameTypeItem_BindAction(Frame& f, gref<GameTypeItem> self) {
  const uint32_t kind = static_cast<uint32_t>(self->kind.get());
  if (kind >= kGameTypeCount) return;
  self->action = managed::NewDelegate(SlotClass(f, kClassCallback), 0,
                                      SlotWord(f, kGtiActionOfKind + kind));
}

// The item's start: the base's build only.
void GameTypeItem_Prepare(Frame& f, gref<GameTypeItem> self) {
  script::CallVirtual(f, gref<MenuItem>(self.address), kSlotItemBuildTexts);
}

// Flag 0x80 is set and the preset record dropped before the action runs, so the action decides
// both in the end. An item whose kind bound no action only sets the flags and drops the record.
void GameTypeItem_Activate(Frame& f, gref<GameTypeItem> self) {
  stub::CentralManager_SetFlag(f, Manager(f), kGameTypeFlag);
  stub::CentralManager_SetFlag(f, Manager(f), kChallengeFlag);
  stub::CentralManager_SetScoreUnlock(f, Manager(f), false, 0);
  if (self->action) managed::InvokeDelegate(f, self->action.get());
}

// The item's own look, with a background whatever noBackground says.
void GameTypeItem_ApplyDefaultStyle(Frame& f, gref<GameTypeItem> self) {
  ApplyItemStyle(f, gref<MenuItem>(self.address), kGtiStyle, true);
}

void GameTypeItem_Action1(Frame& f) { Run(f, kGameTypeSteps[0]); }
void GameTypeItem_Action2(Frame& f) { Run(f, kGameTypeSteps[1]); }
void GameTypeItem_Action3(Frame& f) { Run(f, kGameTypeSteps[2]); }
void GameTypeItem_Action4(Frame& f) { Run(f, kGameTypeSteps[3]); }
void GameTypeItem_Action5(Frame& f) { Run(f, kGameTypeSteps[4]); }
void GameTypeItem_Action6(Frame& f) { Run(f, kGameTypeSteps[5]); }
void GameTypeItem_Action7(Frame& f) { Run(f, kGameTypeSteps[6]); }
void GameTypeItem_Action8(Frame& f) { Run(f, kGameTypeSteps[7]); }
void GameTypeItem_Action9(Frame& f) { Run(f, kGameTypeSteps[8]); }
