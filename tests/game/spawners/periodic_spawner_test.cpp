// PeriodicSpawner over engine frames: the countdown in scaled time, a spawn at exactly the
// threshold, the copy in the template's place under the same parent, the settings handed to its
// CountdownBar, MaterialFader (started from the start alpha) and ScaleGrower, and a failing spawn
// that keeps the countdown.
#include <vector>

#include "hud/countdown_bar.h"
#include "level_behaviour_fixture.h"
#include "effects/material_fader.h"
#include "spawners/periodic_spawner.h"
#include "motion/scale_grower.h"

namespace game_test {
namespace {

class PeriodicSpawnerTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    row_ = MakeObject("row");
    row_->transform->local_position = {10, 0, 0};
    template_ = MakeObject("puff", false);
    eng().scene().SetParent(template_->transform, row_->transform, false);
    template_->transform->local_position = {1, 2, 3};
    template_->transform->local_rotation = engine::Quat::Euler(0, 45, 0);
    template_->transform->local_scale = {2, 2, 2};
    AddBehaviour(template_, "CountdownBar");
    AddRenderer(template_);
    AddBehaviour(template_, "MaterialFader");
    AddBehaviour(template_, "ScaleGrower");
    spawner_ = Make<PeriodicSpawner>("PeriodicSpawner", true, "spawner");
    spawner_->templateObject = gref<Object>(template_->wrapper);
  }
  std::vector<engine::GameObject*> Copies() {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "puff(Clone)") out.push_back(go);
    });
    return out;
  }
  template <typename T>
  gref<T> Component(engine::GameObject* go, const char* name) {
    return gref<T>(eng().scene().GetComponentByName(go, name)->wrapper);
  }
  // The copies whose fader has been started: it found its material and runs.
  size_t StartedFaders() {
    size_t started = 0;
    for (engine::GameObject* copy : Copies()) {
      const auto fader = Component<MaterialFader>(copy, "MaterialFader");
      if (fader->material && eng().scene().FindAs<engine::Behaviour>(fader.address)->enabled) {
        ++started;
      }
    }
    return started;
  }
  engine::GameObject* row_ = nullptr;
  engine::GameObject* template_ = nullptr;
  gref<PeriodicSpawner> spawner_;
};

TEST_F(PeriodicSpawnerTest, SpawnsAtTheThresholdAndHandsTheSettingsOn) {
  ASSERT_EQ(SlotFloatValue(kPsFirstDelay), 1.0f);
  ASSERT_EQ(SlotFloatValue(kPsSpawnThreshold), 0.0f);
  EXPECT_EQ(spawner_->interval.get(), SlotFloatValue(kPsDefaultInterval));
  EXPECT_EQ(spawner_->cloneTime.get(), SlotFloatValue(kPsDefaultCloneTime));
  EXPECT_EQ(spawner_->cloneValue.get(), SlotFloatValue(kPsDefaultCloneValue));
  spawner_->cloneTime = 0.75f;
  spawner_->cloneValue = 4.0f;
  Step(0.25f);  // Begin sets the first delay, the first Tick counts
  EXPECT_EQ(spawner_->countdown.get(), 0.75f);
  SetTimeFactor(0.0f);  // holds the countdown
  Step(0.25f);
  EXPECT_EQ(spawner_->countdown.get(), 0.75f);
  SetTimeFactor(1.0f);
  Step(0.25f);
  Step(0.25f);
  EXPECT_TRUE(Copies().empty());
  Step(0.25f);  // exactly 0: spawns and reloads the interval
  EXPECT_EQ(spawner_->countdown.get(), spawner_->interval.get());
  const auto copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  engine::GameObject* copy = copies[0];
  EXPECT_EQ(copy->transform->parent, row_->transform);
  EXPECT_NEAR(copy->transform->local_position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(copy->transform->local_position.z, 3.0f, 1e-5f);
  EXPECT_NEAR(copy->transform->local_rotation.y, template_->transform->local_rotation.y, 1e-6f);
  EXPECT_NEAR(copy->transform->local_scale.y, 2.0f, 1e-5f);
  EXPECT_EQ(Component<CountdownBar>(copy, "CountdownBar")->duration.get(), 0.75f);
  const auto fader = Component<MaterialFader>(copy, "MaterialFader");
  EXPECT_EQ(fader->duration.get(), 0.75f);
  EXPECT_EQ(fader->speed.get(), SlotFloatValue(kPsFadeRate));
  EXPECT_EQ(fader->depth.get(), SlotFloatValue(kPsFadeAmount));
  EXPECT_EQ(script().ReadString(fader->colorProperty.get().address), SlotText(kPsFadeProperty));
  // Started from the start alpha on the copy's own material, the template's left alone.
  ASSERT_EQ(StartedFaders(), 1u);
  EXPECT_EQ(fader->startAlpha.get(), SlotFloatValue(kPsFadeStartAlpha));
  const engine::Renderer* copy_renderer = eng().scene().FindAs<engine::Renderer>(
      eng().scene().GetComponentByName(copy, "Renderer")->wrapper);
  EXPECT_EQ(fader->material.get().address, LookOf(copy_renderer));
  EXPECT_EQ(copy_renderer->materials.front()->colors.at("_Color").a,
            SlotFloatValue(kPsFadeStartAlpha));
  const auto grower = Component<ScaleGrower>(copy, "ScaleGrower");
  EXPECT_EQ(grower->scaleLimit.get(), 4.0f);
  EXPECT_EQ(grower->growthRate.get(), SlotFloatValue(kPsGrowthRate));
}

TEST_F(PeriodicSpawnerTest, ShortIntervalsSpawnEveryFrameAndFailuresKeepTheCountdown) {
  spawner_->interval = 0.0f;  // at the threshold: a spawn every frame
  Step(0.25f);
  spawner_->countdown = 0.25f;
  Step(0.25f);
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(Copies().size(), 3u);
  // A copy without its ScaleGrower: the earlier components are set, the countdown stays.
  eng().scene().Destroy(eng().scene().GetComponentByName(template_, "ScaleGrower")->wrapper);
  Step(0.0f);
  spawner_->countdown = 0.0f;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PeriodicSpawner_Tick, spawner_); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_EQ(spawner_->countdown.get(), 0.0f);
  EXPECT_EQ(Copies().size(), 5u);  // the frame that removed it spawned one more, then this call
  EXPECT_EQ(StartedFaders(), 5u);  // each fader starts before the missing grower is reached
}

}  // namespace
}  // namespace game_test
