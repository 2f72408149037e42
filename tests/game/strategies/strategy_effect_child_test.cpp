// The rules' effect component is the character's carry indicator, which sits on a child object
// of the character (its own box collider must stay apart from the character's). The common round
// start finds it there when the character's own object has none, and strategy D, which stops its
// effect without a test, then stops it at every row instead of raising.
#include <string>
#include <vector>

#include "character/carry_indicator.h"
#include "carry_indicator_parts.h"
#include "player/managed/exception.h"
#include "strategies/player_character_strategy_b.h"
#include "strategies/player_character_strategy_d.h"
#include "strategy_fixture.h"

namespace game_test {
namespace {

constexpr int32_t kModeD = 0, kModeB = 1;

class StrategyEffectChildTest : public StrategyFixture {
 protected:
  // A fitted carry indicator on a child of the character, below one more object.
  gref<CarryIndicator> IndicatorBelow() {
    engine::GameObject* holder = Child("Holder");
    engine::GameObject* carry = Child("CarryIndicator", holder);
    const gref<CarryIndicator> indicator(AddBehaviour(carry, "CarryIndicator"));
    FitCarryIndicator(eng(), script(), indicator, "carry");
    return indicator;
  }
  uint32_t EffectOf(int32_t mode) {
    return mode == kModeD ? gref<PlayerCharacterStrategyD>(S().address)->effect.get().address
                          : gref<PlayerCharacterStrategyB>(S().address)->effect.get().address;
  }
};

TEST_F(StrategyEffectChildTest, TheRoundStartFindsTheIndicatorOnAChildAndStopsIt) {
  for (int32_t mode : {kModeD, kModeB}) {
    SCOPED_TRACE(mode);
    Fresh();
    StartIn(mode, 0, false);
    ASSERT_EQ(EffectOf(mode), 0u);
    const gref<CarryIndicator> indicator = IndicatorBelow();
    indicator->Count = 2;
    script().Call(fn::PlayerCharacter_StrategyTick, pc_);
    EXPECT_EQ(EffectOf(mode), indicator.address);
    EXPECT_EQ(indicator->Count.get(), 0) << "stopped";
    // Moved under the holder (the input controller's object, the character's own).
    const engine::Transform* t = eng().scene().FindAs<engine::Component>(indicator.address)
                                     ->game_object->transform;
    EXPECT_EQ(t->parent, player_->transform);
  }
}

// One on the character's own object is taken first.
TEST_F(StrategyEffectChildTest, AnIndicatorOnTheCharactersOwnObjectComesFirst) {
  StartIn(kModeD, 0, true);
  IndicatorBelow();
  script().Call(fn::PlayerCharacter_StrategyTick, pc_);
  EXPECT_EQ(EffectOf(kModeD), effect_.address);
}

// Strategy D with its indicator on a child stops it at a row and at a finish; without any
// indicator there is nothing to stop (the turn still ends).
TEST_F(StrategyEffectChildTest, StrategyDStopsAChildIndicatorAtRowsAndNothingWithoutOne) {
  StartIn(kModeD, 0, false);
  pc_->pendingAction = 1;
  Op(kSlotStrategyHandleRowReached);
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  const gref<CarryIndicator> indicator = IndicatorBelow();
  script().Call(fn::PlayerCharacter_StrategyTick, pc_);
  for (uint32_t slot : {kSlotStrategyHandleRowReached, kSlotStrategyHandleFinish}) {
    SCOPED_TRACE(slot);
    indicator->Count = 1;
    Op(slot);
    EXPECT_EQ(indicator->Count.get(), 0);
  }
}

}  // namespace
}  // namespace game_test
