// LivesController over engine frames with the engine's physics: a probe hit on a carrier-tagged
// collider makes it the carrier, any other hit costs a life (the death effect, the player back
// on the start, an icon hidden) down to the repeated end of the game; the nudge band's strict
// limits; LoseLife's moved icon and its own end offset; the goals counted down to one ending.
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "level/lives_controller.h"
#include "player/engine/physics.h"
#include "player/engine/text.h"
#include "player/scripting/stub_calls.h"

namespace game_test {
namespace {

class LivesControllerTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SlotFloatValue(kLcProbeA + 1), -1.0f);  // probe A looks down
    lives_ = Make<LivesController>("LivesController", false, "lives");
    holder_->transform->local_position = {0, 1, 0};
    floor_ = MakeObject("floor");
    eng().physics().AddBoxCollider(floor_, {}, {1, 1, 1});
    player_ = MakeObject("player");
    player_->transform->local_position = {5, 0, 5};
    start_ = MakeObject("start");
    start_->transform->local_position = {-3, 0, 0};
    engine::GameObject* text = MakeObject("text");
    text_ = eng().text().Add(text);
    std::vector<uint32_t> icons;
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* icon = MakeObject("icon" + std::to_string(i));
      icon_renderers_.push_back(AddRenderer(icon));
      icons_.push_back(icon);
      icons.push_back(icon->wrapper);
    }
    lives_->lifeIcons = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.GameObject", icons));
    lives_->player = gref<Object>(player_->transform->wrapper);
    lives_->startPoint = gref<Object>(start_->transform->wrapper);
    lives_->messageText = gref<Object>(text_->wrapper);
    lives_->probeDistance = 2.0f;
  }
  engine::Vec3 PlayerAt() const { return player_->transform->local_position; }
  size_t Effects() {
    size_t n = 0;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "boom(Clone)") ++n;
    });
    return n;
  }
  void Frame() { script().Call(fn::LivesController_Probe, lives_); }

  gref<LivesController> lives_;
  engine::GameObject* floor_ = nullptr;
  engine::GameObject* player_ = nullptr;
  engine::GameObject* start_ = nullptr;
  engine::TextMesh* text_ = nullptr;
  std::vector<engine::GameObject*> icons_;
  std::vector<engine::Renderer*> icon_renderers_;
};

TEST_F(LivesControllerTest, ConstructorDefaults) {
  const auto fresh = Make<LivesController>("LivesController", false, "fresh");
  EXPECT_EQ(fresh->lives.get(), 4);
  EXPECT_EQ(fresh->goalsLeft.get(), 5);
  EXPECT_EQ(fresh->lifeIcons.get()->length(), 4u);
  EXPECT_FALSE(fresh->lifeIcons.get()->at(0));
  EXPECT_EQ(fresh->probeDistance.get(), SlotFloatValue(kLcDefaultProbeDistance));
}

TEST_F(LivesControllerTest, CarrierHitsRecordTheCarrierOnlyWithAPlayer) {
  floor_->tag = SlotText(kLcCarrierTag);
  lives_->player = gref<Object>();
  Frame();
  EXPECT_FALSE(lives_->carrier);  // no player: nothing at all
  lives_->player = gref<Object>(player_->transform->wrapper);
  Frame();
  EXPECT_EQ(lives_->carrier.raw.get(), floor_->wrapper);
  EXPECT_EQ(lives_->lives.get(), 4);
  floor_->transform->local_position = {100, 0, 0};
  Frame();  // no hit: the carrier is kept
  EXPECT_EQ(lives_->carrier.raw.get(), floor_->wrapper);
}

TEST_F(LivesControllerTest, DeadlyHitsCostLivesDownToTheRepeatedEnd) {
  engine::GameObject* boom = MakeObject("boom", false);
  lives_->deathEffect = gref<Object>(boom->wrapper);
  lives_->carrier = gref<Object>(floor_->wrapper);
  eng().scene().SetActive(holder_, true);
  for (int lost = 1; lost <= 4; ++lost) {
    player_->transform->local_position = {5, 0, 5};
    Step();
    EXPECT_EQ(lives_->lives.get(), 4 - lost);
    EXPECT_FALSE(lives_->carrier);
    EXPECT_EQ(PlayerAt().x, -3.0f);
    EXPECT_FALSE(icon_renderers_[static_cast<size_t>(4 - lost)]->enabled);
    EXPECT_EQ(Effects(), static_cast<size_t>(lost));
  }
  EXPECT_TRUE(text_->text.empty());
  for (int again = 0; again < 2; ++again) {
    Step();  // no life left: back to the start, then the end offset, every time
    EXPECT_EQ(lives_->lives.get(), 0);
    EXPECT_EQ(PlayerAt().x, -3.0f);
    EXPECT_EQ(PlayerAt().y, SlotFloatValue(kLcHitEndOffset + 1));
    EXPECT_EQ(text_->text, SlotText(kLcEndText));
  }
  // Without the death effect a hit still costs the same.
  lives_->deathEffect = gref<Object>();
  lives_->lives = 1;
  Step();
  EXPECT_EQ(lives_->lives.get(), 0);
  EXPECT_EQ(Effects(), 6u);
}

TEST_F(LivesControllerTest, NudgeOnlyStrictlyInsideTheBand) {
  ASSERT_EQ(SlotFloatValue(kLcBandAbove), 0.5f);
  ASSERT_EQ(SlotFloatValue(kLcBandBelow), 0.5f);
  floor_->transform->local_position = {2, 0, 10};
  lives_->carrier = gref<Object>(floor_->wrapper);
  struct Case {
    float x, z;
    bool nudged;
  };
  const Case cases[] = {{1, 10, true},   {1, 10.5f, false}, {1, 9.5f, false},
                        {2, 10, false},  {1, 10.4f, true},  {3, 10, false}};
  const float step = SlotFloatValue(kLcNudge);
  for (const Case& c : cases) {
    player_->transform->local_position = {c.x, 0, c.z};
    script().Call(fn::LivesController_NudgePlayerOnCarrier, lives_);
    EXPECT_FLOAT_EQ(PlayerAt().x, c.nudged ? c.x + step : c.x) << c.x << " " << c.z;
  }
}

TEST_F(LivesControllerTest, LoseLifeMovesTheIconAndUsesItsOwnEndOffset) {
  lives_->lives = 1;
  lives_->carrier = gref<Object>(floor_->wrapper);
  script().Call(fn::LivesController_LoseLife, lives_);
  EXPECT_EQ(lives_->lives.get(), 0);
  EXPECT_FALSE(lives_->carrier);
  EXPECT_EQ(PlayerAt().x, -3.0f);
  EXPECT_TRUE(icon_renderers_[0]->enabled);  // moved away, not hidden
  EXPECT_EQ(icons_[0]->transform->local_position.y, SlotFloatValue(kLcIconOffset + 1));
  script().Call(fn::LivesController_LoseLife, lives_);
  EXPECT_EQ(PlayerAt().y, SlotFloatValue(kLcLoseEndOffset + 1));
  EXPECT_EQ(text_->text, SlotText(kLcEndText));
  // More lives than icons: the index fails after lives fell.
  lives_->lives = 6;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::LivesController_LoseLife, lives_); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(lives_->lives.get(), 5);
}

// The player is sent its message after it is back on the start point by a deadly hit, and before
// by LoseLife.
TEST_F(LivesControllerTest, MessageAndReturnToTheStartInEachOrder) {
  auto order = [&](auto&& run) {
    scripting::StartStubCallRecord();
    run();
    std::string seen;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      if (c.symbol == "UnityEngine.Component::SendMessage(string,SendMessageOptions)") {
        seen += "message ";
      }
      if (c.symbol == "UnityEngine.Transform::set_position" &&
          c.arguments.at(0).word() == player_->transform->wrapper) {
        seen += "start ";
      }
    }
    return seen;
  };
  EXPECT_EQ(order([&] { script().Call(fn::LivesController_LoseLife, lives_); }), "message start ");
  EXPECT_EQ(order([&] {
              player_->transform->local_position = {5, 0, 5};
              Frame();
            }),
            "start message ");
}

TEST_F(LivesControllerTest, GoalsEndOnceOnTheStepToZero) {
  for (int i = 0; i < 4; ++i) script().Call(fn::LivesController_GoalReached, lives_);
  EXPECT_TRUE(text_->text.empty());
  script().Call(fn::LivesController_GoalReached, lives_);
  EXPECT_EQ(lives_->goalsLeft.get(), 0);
  EXPECT_EQ(text_->text, SlotText(kLcAllGoalsText));
  EXPECT_EQ(PlayerAt().y, SlotFloatValue(kLcAllGoalsOffset + 1));
  script().Call(fn::LivesController_GoalReached, lives_);  // a sixth: -1 and nothing else
  EXPECT_EQ(lives_->goalsLeft.get(), -1);
  EXPECT_EQ(PlayerAt().y, SlotFloatValue(kLcAllGoalsOffset + 1));
}

}  // namespace
}  // namespace game_test
