// A player character started in a game mode, so that it holds that mode's strategy, with its
// player record, optionally its effect component (a fitted carry indicator), and helpers to call
// the strategy's eight operations through its class table and to read what they changed: points,
// event counts, the items taken, sounds, awards, the round timer and the timer the strategy
// scheduled.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "carry_indicator_parts.h"
#include "manager/central_manager.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "player_character_fixture.h"
#include "strategies/player_character_strategy.h"
#include "manager/player_record.h"
#include "utility/timed_component.h"

namespace game_test {

class StrategyFixture : public PlayerCharacterFixture {
 protected:
  // The character started in `mode` as player `index`, with an effect component when asked, and
  // its first round started.
  void StartIn(int32_t mode, int32_t index, bool with_effect) {
    pic_->playerIndex = index;
    // The controller's hop animation: what the character shows when it is put back in place.
    pic_->hopAnimation = gref<Object>(AddBehaviour(model_, "Tests.Animation"));
    SetMode(mode);
    if (with_effect) {
      effect_ = gref<CarryIndicator>(AddBehaviour(player_, "CarryIndicator"));
      FitCarryIndicator(eng(), script(), effect_, "carry");
    }
    Start();
    ASSERT_TRUE(pc_->strategy.get());
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), index,
                  gref<Object>(player_->wrapper));
    // No extra lives in the way of the points.
    Manager()->playerRecords->at(static_cast<uint32_t>(index))->bonusThreshold = 100000000u;
    script().Call(fn::PlayerCharacter_StrategyTick, pc_);
  }

  // A fresh runtime, engine and character for the next case of a table.
  void Fresh() {
    TearDown();
    sounds_.clear();
    awards_.clear();
    levels_.clear();
    finished_.clear();
    instantiated_at_.clear();
    clips_.clear();
    effect_ = {};
    SetUp();
  }

  gref<PlayerCharacterStrategy> S() { return pc_->strategy.get(); }
  void Op(uint32_t slot) { script().Call<void>(managed::VirtualTarget(S().address, slot), S()); }
  void Op(uint32_t slot, uint32_t argument) {
    script().Call<void>(managed::VirtualTarget(S().address, slot), S(), argument);
  }
  // A handed-over object of that name (a game object of the scene).
  engine::GameObject* Handed(const std::string& name) { return MakeObject(name); }
  void HandOver(engine::GameObject* object) {
    Op(kSlotStrategyHandleHandover, object->wrapper);
  }

  int32_t Index() { return pc_->playerIndex.get(); }
  uint32_t Score() { return script().Call<uint32_t>(fn::CentralManager_GetScore, Manager(), Index()); }
  int32_t Events(int32_t kind) {
    return script().Call<int32_t>(fn::CentralManager_GetPlayerCounter, Manager(), kind, Index());
  }
  int32_t ItemsTaken() { return Manager()->settings.counterA.get(); }
  int32_t Carried() { return effect_ ? effect_->Count.get() : -1; }
  std::vector<int32_t> Sounds() {
    std::vector<int32_t> ids;
    for (const auto& s : sounds_) ids.push_back(s.first);
    return ids;
  }

  // An item handed to the started character that carries `carried` (with an effect): the sounds,
  // whether the item was taken (destroyed and counted), the items carried afterwards, no points.
  void ExpectItemHandOver(bool with_effect, int32_t carried, const std::vector<int32_t>& sounds,
                          bool taken, const std::string& item_name) {
    if (with_effect) effect_->Count = carried;
    engine::GameObject* item = Handed(item_name);
    HandOver(item);
    EXPECT_EQ(Sounds(), sounds);
    EXPECT_EQ(item->destroy_pending, taken);
    EXPECT_EQ(ItemsTaken(), taken ? 1 : 0);
    if (with_effect) {
      EXPECT_EQ(Carried(), carried + (taken ? 1 : 0));
    }
    EXPECT_EQ(Score(), 0u);
  }

  // The timers on the character's object: their delays and the methods they run.
  std::vector<std::pair<float, uint32_t>> Timers() {
    std::vector<std::pair<float, uint32_t>> timers;
    for (engine::Component* c : player_->components) {
      auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
      if (b && managed::ClassOf(b->wrapper) == Slot(kClassTimedComponent)) {
        const gref<TimedComponent> t(b->wrapper);
        timers.emplace_back(t->TimeLeft.get(), t->OnDone.get() ? t->OnDone->method.get() : 0u);
      }
    }
    return timers;
  }

  gref<CarryIndicator> effect_;
};

}  // namespace game_test
