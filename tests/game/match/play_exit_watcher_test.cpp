// PlayExitWatcher with its outside exit operations doubled and the real manager: nothing runs
// while both exit tests fail, the second test is skipped when the first holds, the busy query
// is waited out, and the leave sequence runs in order to level selection 8, whose scene the
// manager's set-up before a scene load loads once its effect's delay has run.
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "manager/mode_cues.h"
#include "match/play_exit.h"
#include "match/play_exit_watcher.h"
#include "effects/material_fader.h"
#include "manager/scene_events.h"

namespace game_test {
namespace {

class PlayExitWatcherTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    watcher_ = Make<PlayExitWatcher>("PlayExitWatcher");
    auto& s = script();
    SetButtons(0, 0x1234);  // the registry's watched value: the first controller's word
    s.BindStub(stub::PlayExit_FirstExitTest, [this](int32_t v) {
      Note("first:" + std::to_string(v));
      return first_;
    });
    s.BindStub(stub::PlayExit_SecondExitTest, [this] {
      Note("second");
      return second_;
    });
    s.BindStub(stub::PlayExit_IsBusy, [this] {
      Note("busy");
      return busy_-- > 0;
    });
    s.BindStub(stub::PlayExit_RequestExit,
               [this](uint32_t text) { Note("exit:" + script().ReadString(text)); });
    s.BindStub(stub::PlayExit_CloseFirst, [this] {
      Note("close1:" + std::to_string(script().Call<int32_t>(fn::CentralManager_GetSceneIndex,
                                                              Manager())));
    });
    s.BindStub(stub::PlayExit_CloseSecond, [this] { Note("close2"); });
    // The scene events are not built yet.
    s.BindStub(stub::SceneEvents_Notify, [](uint32_t, int32_t) {});
    s.BindStub(stub::Application_LoadLevel,
               [this](uint32_t name) { Note("load:" + script().ReadString(name)); });
    // The manager's set-up effect: a prefab with the fader on a renderer whose material has the
    // colour property. The mode cues are not built yet.
    engine::GameObject* effect = eng().scene().CreateGameObject("FaderPrefab");
    engine::Material* overlay = eng().render().CreateMaterial("overlay");
    overlay->colors["_Color"] = engine::Color{0, 0, 0, 1};
    eng().render().AddRenderer(effect, overlay);
    eng().scene().AddScript(effect, Slot(kClassMaterialFader), &script().ctx());
    eng().scene().DontDestroyOnLoad(effect->wrapper);
    eng().scenes().RegisterResource(SlotText(kCmEffectPrefabName), effect->wrapper);
    s.BindStub(stub::MaterialFader_Begin, [this](uint32_t fader) {
      Note("effect");
      script().Call(fn::MaterialFader_Begin, fader);
    });
    s.BindStub(stub::ModeCues_PlayCueA, [this](int32_t) { Note("cue"); });
  }
  void Check() { script().Call(fn::PlayExitWatcher_Check, watcher_); }
  gref<PlayExitWatcher> watcher_;
  bool first_ = false, second_ = false;
  int busy_ = 0;
};

TEST_F(PlayExitWatcherTest, BothTestsFalseDoesNothing) {
  Manager()->settingsInitialised = true;
  Check();
  EXPECT_EQ(calls_, (std::vector<std::string>{"first:4660", "second"}));
  EXPECT_TRUE(Manager()->settingsInitialised);
}

TEST_F(PlayExitWatcherTest, AnExitWaitsOutTheBusyQueryAndLeavesToLevelEight) {
  first_ = true;
  busy_ = 2;
  Manager()->settingsInitialised = true;
  Manager()->gameState = 1;
  Manager()->collectibleCount = 5;
  Check();
  EXPECT_EQ(Manager()->collectibleCount.get(), 0u);  // the leave start emptied the registries
  const std::string exit = "exit:" + SlotText(kPewExitText);
  const std::string load = "load:" + script().ReadString(
                                         Manager()->sceneNames.get()->at(8).address);
  EXPECT_EQ(calls_, (std::vector<std::string>{"first:4660", "busy", "busy", "busy", exit,
                                              "effect", "cue", "close1:8", "close2"}));
  EXPECT_FALSE(Manager()->settingsInitialised);
  EXPECT_EQ(Manager()->gameState.get(), 0);  // out of play at once
  // The scene of level 8 loads after the effect's delay, once.
  for (int frame = 0; frame < 100 && CallsOf(load).empty(); ++frame) Step(0.1f);
  EXPECT_EQ(CallsOf(load).size(), 1u);
  for (int frame = 0; frame < 20; ++frame) Step(0.1f);
  EXPECT_EQ(CallsOf(load).size(), 1u);
}

TEST_F(PlayExitWatcherTest, SecondTestAloneAlsoExits) {
  second_ = true;
  Check();
  EXPECT_EQ(CallsOf("second").size(), 1u);
  EXPECT_EQ(CallsOf("close2").size(), 1u);
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager()), 8);
}

TEST_F(PlayExitWatcherTest, BeginHandsItsNameToTheRegistry) {
  EXPECT_EQ(script().ReadString(watcher_->inputName.raw), SlotText(kPewInputName));
  std::vector<uint32_t> seen;
  script().BindStub(stub::InputSourceRegistry_RemapAllNames,
                    [&](uint32_t registry, uint32_t setting) { seen = {registry, setting}; });
  script().Call(fn::PlayExitWatcher_Begin, watcher_);
  EXPECT_EQ(seen, (std::vector<uint32_t>{Registry().address, watcher_->inputName.raw.get()}));
}

}  // namespace
}  // namespace game_test
