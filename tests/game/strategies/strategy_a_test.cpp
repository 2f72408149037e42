// Strategy A (the rush and prop rules) on a started player character, through its class table
// and the character's two casting entries: the rush start and end, bonuses under both names, the
// row and death that end a rush, the goal's prop and its removals, and the restart.
#include <string>
#include <vector>

#include "character/aura_index.h"
#include "player/engine/physics.h"
#include "strategies/player_character_strategy_a.h"
#include "strategy_fixture.h"
#include "trackers/tracker_a.h"

namespace game_test {
namespace {

constexpr int32_t kModeA = 2;

class StrategyATest : public StrategyFixture {
 protected:
  // The character's aura: its index component, its volume and one renderer of a child; on the
  // character's own object, or (`on`) on an object of its own below it.
  void StartA(int32_t index, engine::GameObject* on = nullptr) {
    engine::GameObject* aura = on ? on : player_;
    aura_index_ = gref<AuraIndex>(AddBehaviour(aura, "AuraIndex"));
    volume_ = eng().physics().AddSphereCollider(aura);
    glow_ = Child("Glow", on);
    glow_->active_self = false;
    glow_renderer_ = AddRenderer(glow_);
    glow_renderer_->enabled = true;
    pc_->linkedObject = gref<Object>(MakeObject("Linked")->transform->wrapper);
    marker_ = MakeObject("RushMarker", false)->wrapper;
    eng().scenes().RegisterResource(Text(kStrategyARushMarkerName), marker_);
    eng().scenes().RegisterResource(Text(kStrategyAPropName), MakeObject("Prop", false)->wrapper);
    // The engine's own clone, noted.
    script().BindStub(stub::Object_Instantiate, [this](uint32_t original) {
      const uint32_t copy = eng().scene().Instantiate(original, &script().ctx());
      if (original == marker_) clones_.push_back(copy);
      return copy;
    });
    StartIn(kModeA, index, false);
  }
  void FreshA(int32_t index) {
    Fresh();
    clones_.clear();
    StartA(index);
  }
  std::string Text(uint32_t slot) { return script().ReadString(Slot(slot)); }
  float Const(uint32_t slot) { return SlotFloatValue(slot); }
  gref<PlayerCharacterStrategyA> A() { return gref<PlayerCharacterStrategyA>(S().address); }
  engine::GameObject* Item() { return Handed(Text(kStrategyItemName)); }
  bool AuraShown() { return volume_->enabled && glow_renderer_->enabled; }

  gref<AuraIndex> aura_index_;
  uint32_t marker_ = 0;
  std::vector<uint32_t> clones_;  // the rush marker's
  engine::Collider* volume_ = nullptr;
  engine::GameObject* glow_ = nullptr;
  engine::Renderer* glow_renderer_ = nullptr;
};

// The round start finds the aura, gives it the player index and hides it (its children active).
TEST_F(StrategyATest, RoundStartHidesTheAura) {
  StartA(3);
  EXPECT_EQ(managed::ClassOf(S().address), Slot(kClassPlayerCharacterStrategyA));
  EXPECT_EQ(A()->aura.get().address, player_->wrapper);
  EXPECT_EQ(aura_index_->playerIndex.get(), 3);
  EXPECT_FALSE(volume_->enabled);
  EXPECT_FALSE(glow_renderer_->enabled);
  EXPECT_TRUE(glow_->active_self);
}

// An aura on a child of the character: the round start finds it there and the renderer walk
// reaches only the aura's own renderers, so the character's body stays drawn; a rush shows the
// aura.
TEST_F(StrategyATest, AnAuraOnAChildOfItsOwnLeavesTheBodyDrawn) {
  engine::GameObject* body = Child("Model");
  engine::Renderer* body_renderer = AddRenderer(body);
  body_renderer->enabled = true;
  engine::GameObject* aura = Child("Aura");
  StartA(2, aura);
  EXPECT_EQ(A()->aura.get().address, aura->wrapper);
  EXPECT_EQ(aura_index_->playerIndex.get(), 2);
  EXPECT_FALSE(AuraShown());
  EXPECT_TRUE(glow_->active_self);
  EXPECT_TRUE(body_renderer->enabled);
  script().Call(fn::PlayerCharacterStrategyA_SetAuraShown, A(), true);
  EXPECT_TRUE(AuraShown());
  EXPECT_TRUE(body_renderer->enabled);
}

// An item starts the rush; the end of the rush, through the character's entry, puts back the
// player's own hop sound (16 to 19), the hop rate and the sound level, and hides the aura.
TEST_F(StrategyATest, RushStartAndEnd) {
  for (int32_t index : {0, 3}) {
    SCOPED_TRACE(index);
    FreshA(index);
    pic_->playerIndex = index;
    const float rate = pic_->hopRate.get();
    engine::GameObject* item = Item();
    HandOver(item);
    EXPECT_EQ(Events(1), 1);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{2}));
    EXPECT_EQ(levels_, (std::vector<float>{Const(kStrategyARushSound)}));
    EXPECT_EQ(pic_->hopRate.get(), rate + Const(kStrategyARushFactor));
    EXPECT_EQ(pic_->hopSoundId.get(), 20);
    EXPECT_TRUE(AuraShown());
    EXPECT_TRUE(item->destroy_pending);
    ASSERT_EQ(clones_.size(), 1u);
    engine::GameObject* marker = eng().scene().FindGameObject(clones_[0]);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(eng().scene().WorldPosition(marker->transform).z,
              Const(kStrategyARushMarkerPosition + 2));
    EXPECT_EQ(eng().scene().WorldPosition(marker->transform).y,
              Const(kStrategyARushMarkerPosition + 1));
    EXPECT_EQ(Timers(), (std::vector<std::pair<float, uint32_t>>{
                            {Const(kStrategyARushDuration), Slot(kStrategyAEndRushMethod)}}));

    script().Call(fn::PlayerCharacter_StepStrategyA, pc_);
    EXPECT_EQ(pic_->hopSoundId.get(), index + 16);
    EXPECT_EQ(pic_->hopRate.get(), rate);
    EXPECT_EQ(levels_, (std::vector<float>{Const(kStrategyARushSound),
                                           Const(kStrategyANormalSound)}));
    EXPECT_FALSE(AuraShown());
    // Ending again with no rush: the sound and level come back, the hop rate stays.
    script().Call(fn::PlayerCharacter_StepStrategyA, pc_);
    EXPECT_EQ(pic_->hopRate.get(), rate);
    EXPECT_EQ(pic_->hopSoundId.get(), index + 16);
    EXPECT_EQ(Score(), 0u);
  }
}

// Both bonus names give the bonus value and the two bonus events, and start no rush.
TEST_F(StrategyATest, BonusUnderEitherName) {
  for (uint32_t name : {kStrategyBonusName, kStrategySecondBonusName}) {
    SCOPED_TRACE(name);
    FreshA(0);
    eng().scenes().RegisterResource(script().ReadString(Slot(kPcIndicatorNames + 1)),
                                    MakeObject("Indicator", false)->wrapper);
    engine::GameObject* bonus = Handed(Text(name));
    gref<TrackerA>(AddBehaviour(bonus, "TrackerA"))->Index = 1;
    const int32_t sound = pic_->hopSoundId.get();
    HandOver(bonus);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{7}));
    EXPECT_TRUE(bonus->destroy_pending);
    EXPECT_EQ(pc_->pendingAction.get(), 2);
    EXPECT_EQ(Events(4), 1);
    EXPECT_EQ(Events(8), 1);
    EXPECT_EQ(Events(1), 0);
    EXPECT_EQ(pic_->hopSoundId.get(), sound);
    EXPECT_FALSE(AuraShown());
  }
}

// Two goals within the prop's time: one prop under the character, two removals scheduled; the
// first removal destroys it and restores the hop rate, the second finds nothing.
TEST_F(StrategyATest, GoalPropAndItsRemovals) {
  StartA(1);
  const float rate = pic_->hopRate.get();
  Op(kSlotStrategyHandleGoalReached, player_->wrapper);
  const uint32_t prop = A()->prop.get().address;
  ASSERT_NE(prop, 0u);
  Op(kSlotStrategyHandleGoalReached, player_->wrapper);
  EXPECT_EQ(A()->prop.get().address, prop);
  engine::GameObject* p = eng().scene().FindGameObject(prop);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->transform->parent, player_->transform);
  EXPECT_EQ(pic_->hopRate.get(), rate + 2 * Const(kStrategyAPropFactor));
  const std::pair<float, uint32_t> goal{Const(kStrategyAGoalDelay), Slot(kPcPostRespawnMethod)};
  const std::pair<float, uint32_t> removal{Const(kStrategyAPropDuration),
                                           Slot(kStrategyARemovePropMethod)};
  EXPECT_EQ(Timers(), (std::vector<std::pair<float, uint32_t>>{goal, removal, goal, removal}));
  script().Call(fn::PlayerCharacterStrategyA_RemoveProp, A());
  EXPECT_TRUE(p->destroy_pending);
  const float after = pic_->hopRate.get();
  EXPECT_EQ(after, rate + 2 * Const(kStrategyAPropFactor) + Const(kStrategyAPropEndFactor));
  eng().Step(script().ctx(), 0.0f);  // the destroy happens at the end of the frame
  script().Call(fn::PlayerCharacterStrategyA_RemoveProp, A());
  EXPECT_EQ(pic_->hopRate.get(), after);
}

// A new row during a rush with a prop ends both at once and changes no score or state.
TEST_F(StrategyATest, RowEndsTheRushAndTheProp) {
  StartA(0);
  const float rate = pic_->hopRate.get();
  const int32_t state = Manager()->gameState.get();
  Op(kSlotStrategyHandleGoalReached, player_->wrapper);
  HandOver(Item());
  pc_->pendingAction = 1;
  Op(kSlotStrategyHandleRowReached);
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  EXPECT_FALSE(AuraShown());
  EXPECT_EQ(pic_->hopSoundId.get(), 16);
  EXPECT_TRUE(eng().scene().FindGameObject(A()->prop.get().address)->destroy_pending);
  EXPECT_EQ(pic_->hopRate.get(),
            rate + Const(kStrategyAPropFactor) + Const(kStrategyAPropEndFactor));
  EXPECT_EQ(Score(), 0u);
  EXPECT_EQ(Manager()->gameState.get(), state);
}

// A death puts the linked object at the drawn column (drawn first) and depth, keeping its height.
TEST_F(StrategyATest, DeathMovesTheLinkedObject) {
  struct Case {
    int32_t column, depth_draw;
    uint32_t depth_slot;
  };
  for (const Case& c : {Case{-5, 0, kStrategyADepths}, Case{4, 1, kStrategyADepths + 1}}) {
    SCOPED_TRACE(c.column);
    FreshA(0);
    std::vector<std::pair<int32_t, int32_t>> draws;
    script().BindStub(stub::Random_Range, [&, c](int32_t lo, int32_t hi) {
      draws.emplace_back(lo, hi);
      return draws.size() == 1 ? c.column : c.depth_draw;
    });
    engine::GameObject* linked =
        eng().scene().FindGameObject(pc_->linkedObject.get().address);
    ASSERT_NE(linked, nullptr);
    eng().scene().SetWorldPosition(linked->transform, {9, 2.5f, 9});
    HandOver(Item());
    Op(kSlotStrategyHandleDeath);
    EXPECT_EQ(draws, (std::vector<std::pair<int32_t, int32_t>>{{-5, 5}, {0, 2}}));
    const auto p = eng().scene().WorldPosition(linked->transform);
    EXPECT_EQ(p.x, static_cast<float>(c.column));
    EXPECT_EQ(p.y, 2.5f);
    EXPECT_EQ(p.z, Const(c.depth_slot));
    EXPECT_FALSE(AuraShown());
    EXPECT_EQ(pic_->hopSoundId.get(), 16);
  }
}

// A character that never showed a value pop-up has no linked object: its death still draws the
// two numbers, moves nothing, ends the rush and removes the prop, and raises nothing (the
// character's outcome of the death follows the strategy's call).
TEST_F(StrategyATest, DeathWithoutALinkedObjectStillEndsTheRushAndTheProp) {
  StartA(1);
  pic_->playerIndex = 1;
  pc_->linkedObject = gref<Object>();
  std::vector<std::pair<int32_t, int32_t>> draws;
  script().BindStub(stub::Random_Range, [&](int32_t lo, int32_t hi) {
    draws.emplace_back(lo, hi);
    return lo;
  });
  HandOver(Item());
  Op(kSlotStrategyHandleGoalReached, player_->wrapper);
  ASSERT_TRUE(AuraShown());
  ASSERT_NE(A()->prop.get().address, 0u);
  Op(kSlotStrategyHandleDeath);
  EXPECT_EQ(draws, (std::vector<std::pair<int32_t, int32_t>>{{-5, 5}, {0, 2}}));
  EXPECT_FALSE(AuraShown());
  EXPECT_EQ(pic_->hopSoundId.get(), 17);
  EXPECT_TRUE(eng().scene().FindGameObject(A()->prop.get().address)->destroy_pending);
}

TEST_F(StrategyATest, RestartIsTheCommonOne) {
  StartA(0);
  engine::Renderer* mesh = AddRenderer(Child(Text(kPcStateMeshName)));
  mesh->enabled = true;
  pc_->pendingAction = 2;
  Op(kSlotStrategyHandleRestart);
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  EXPECT_FALSE(mesh->enabled);
}

}  // namespace
}  // namespace game_test
