// LevelStartSetup started by the engine's frame loop: the manager's time factor, start effect and
// game state, its level-start operations in order and left out by mode and scene, the camera's
// picture adjustment from the settings (the named camera, the main camera, missing parts), the
// level's extra object and the preload of the named objects.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "match/level_start_setup.h"
#include "manager/mode_cues.h"
#include "rows/named_lookup_table.h"
#include "sound/sound_manager.h"
#include "three_float_filter.h"

namespace game_test {
namespace {

class LevelStartSetupTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    // The screen effect is the first-pass library's class, which the game's slot binds.
    filter_class_ = managed::FindClass("ThreeFloatFilter");
    ASSERT_NE(filter_class_, 0u);
    ASSERT_EQ(Slot(kClassThreeFloatFilter), filter_class_);
    RedirectShowEffectAt();
    // The mode cues are not built yet: their two cues are noted.
    script().BindStub(stub::ModeCues_PlayCueA,
                      [this](int32_t n) { Note(fmt::format("CueA({})", n)); });
    script().BindStub(stub::ModeCues_PlayCueB,
                      [this](int32_t n) { Note(fmt::format("CueB({})", n)); });
    // Every load by name is noted and answered by the engine's resource store.
    script().BindStub(stub::Resources_Load, [this](uint32_t name) {
      const std::string text = script().ReadString(name);
      Note("Load(" + text + ")");
      return eng().scenes().LoadResource(text);
    });
    // The sound manager's object, which the manager's sound set-up makes from the game's data.
    engine::GameObject* sound = MakeObject("SoundObject", false);
    eng().audio().AddSource(sound);
    eng().scenes().RegisterResource(SlotText(kSmPrefabPath), sound->wrapper);
    m_ = Manager();
    ASSERT_TRUE(m_);
  }

  // The behaviour on a new object; it starts on the next frame.
  gref<LevelStartSetup> Place(bool defer_play = true) {
    engine::GameObject* go = MakeObject("LevelStart");
    const gref<LevelStartSetup> s(AddBehaviour(go, "LevelStartSetup"));
    if (!defer_play) s->deferPlay = false;
    return s;
  }
  void SetModeAndScene(int32_t mode, int32_t scene) {
    m_->mode = mode;
    script().Call(fn::CentralManager_SetSceneIndex, m_, scene);
  }
  // The manager's scene title, noted instead of shown.
  void NoteSceneTitle() {
    Redirect(fn::CentralManager_ShowSceneTitle, [this](uint32_t) { Note("SceneTitle"); });
  }
  // The manager's three level-start operations that always run, noted instead of run.
  void NoteFirstSteps() {
    Redirect(fn::CentralManager_EnsureSettingsDefaults, [this](uint32_t) { Note("Defaults"); });
    Redirect(fn::CentralManager_EnsureLoadedComponent, [this](uint32_t) { Note("Assets"); });
    Redirect(fn::CentralManager_RefreshSoundManager, [this](uint32_t) { Note("Sound"); });
  }
  // A camera object of the name, with a camera and (when asked) the adjustment effect, whose
  // parameters start at 7, 8 and 9.
  struct CameraParts {
    engine::GameObject* object = nullptr;
    gref<ThreeFloatFilter> effect;
  };
  CameraParts Camera(const std::string& name, bool with_camera = true, bool with_effect = true) {
    CameraParts parts;
    parts.object = MakeObject(name);
    if (with_camera) eng().render().AddCamera(parts.object);
    if (with_effect) {
      parts.effect = gref<ThreeFloatFilter>(
          eng().scene().AddScript(parts.object, filter_class_, &script().ctx())->wrapper);
      parts.effect->firstValue = 7.0f;
      parts.effect->secondValue = 8.0f;
      parts.effect->thirdValue = 9.0f;
    }
    return parts;
  }
  CameraParts MainCamera(bool with_effect = true) {
    CameraParts parts = Camera("Main", true, with_effect);
    parts.object->tag = "MainCamera";
    return parts;
  }
  // The camera object goes away at the end of the next frame.
  void Remove(const CameraParts& parts) {
    eng().scene().Destroy(parts.object->wrapper);
    Step();
  }
  // The saved picture setting (the settings record already made, so that its defaults keep it).
  void SetPicture(float x, float y, float z) {
    m_->settingsInitialised = true;
    m_->settings.valueX = x;
    m_->settings.valueY = y;
    m_->settings.valueZ = z;
  }
  static void ExpectValues(gref<ThreeFloatFilter> e, float a, float b, float c) {
    EXPECT_EQ(e->firstValue.get(), a);
    EXPECT_EQ(e->secondValue.get(), b);
    EXPECT_EQ(e->thirdValue.get(), c);
  }

  ClassHandle filter_class_ = 0;
  gref<CentralManager> m_;
};

TEST_F(LevelStartSetupTest, TheConstructorDefersPlay) {
  EXPECT_TRUE(Place()->deferPlay);
}

TEST_F(LevelStartSetupTest, StartSetsTheTimeFactorTheStartEffectAndTheGameStateByDeferPlay) {
  struct Case {
    bool defer_play;
    int32_t state;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.defer_play);
    calls_.clear();
    m_->gameState = 5;
    m_->timeFactor = 0.25f;
    Place(c.defer_play);
    Step();
    EXPECT_EQ(m_->gameState.get(), c.state);
    EXPECT_EQ(m_->timeFactor.get(), SlotFloatValue(kLssTimeFactor));
    EXPECT_EQ(CallsOf("ShowEffectAt"),
              std::vector<std::string>{fmt::format(
                  "ShowEffectAt({},{},{},{})", SlotFloatValue(kLssStartEffect),
                  SlotFloatValue(kLssStartEffect + 1), SlotFloatValue(kLssStartEffect + 2),
                  SlotFloatValue(kLssStartEffect + 3))});
  }
}

TEST_F(LevelStartSetupTest, TheManagersLevelStartOperationsRunInOrderBeforeTheCameraAndTheLoads) {
  SetModeAndScene(1, 3);
  NoteFirstSteps();
  NoteSceneTitle();
  engine::GameObject* extra = MakeObject("Extras", false);
  eng().scenes().RegisterResource(SlotText(kLssExtraResource), extra->wrapper);
  Place();
  Step();
  // The settings' defaults, the level's asset component, the sound manager, the scene title,
  // the mode's cue, then the extra object and the preload's seventeen loads.
  const size_t effect = IndexOf(CallsOf("ShowEffectAt").at(0));
  ASSERT_EQ(calls_.size(), effect + 6 + 1 + kNltPreloadCount);
  EXPECT_EQ(std::vector<std::string>(calls_.begin() + effect + 1, calls_.begin() + effect + 6),
            (std::vector<std::string>{"Defaults", "Assets", "Sound", "SceneTitle", "CueA(5)"}));
  const size_t cue = IndexOf("CueA(5)");
  const size_t extras = IndexOf("Load(" + SlotText(kLssExtraResource) + ")");
  EXPECT_LT(cue, extras);
  EXPECT_EQ(calls_.size() - extras - 1, static_cast<size_t>(kNltPreloadCount));
  EXPECT_EQ(calls_[extras + 1], "Load(" + SlotText(kNltPreloadNames) + ")");
  EXPECT_EQ(calls_.back(), "Load(" + SlotText(kNltPreloadNames + kNltPreloadCount - 1) + ")");
  // The extra object is cloned into the scene (the prefab itself stays inactive).
  int clones = 0;
  for (const engine::GameObject* go : eng().scene().RootObjects()) {
    if (go != extra && go->name.rfind("Extras", 0) == 0) ++clones;
  }
  EXPECT_EQ(clones, 1);
}

TEST_F(LevelStartSetupTest, TheSceneTitleAndTheModeCueAreLeftOutByModeAndScene) {
  struct Case {
    int32_t mode;
    int32_t scene;
    bool title;
    bool cue;
  };
  NoteSceneTitle();
  for (const Case c : {Case{0, 3, true, true}, Case{1, 0, true, true}, Case{5, 3, false, true},
                       Case{6, 3, false, false}, Case{0, 7, false, false},
                       Case{0, 9, false, true}, Case{0, 8, true, false},
                       Case{4, 2, true, true}}) {
    SCOPED_TRACE(fmt::format("mode {} scene {}", c.mode, c.scene));
    calls_.clear();
    SetModeAndScene(c.mode, c.scene);
    Place();
    Step();
    EXPECT_EQ(CallsOf("SceneTitle").size(), c.title ? 1u : 0u);
    EXPECT_EQ(CallsOf("Cue").size(), c.cue ? 1u : 0u);
  }
}

TEST_F(LevelStartSetupTest, TheNamedCameraTakesThePictureSettingOrIsSwitchedOff) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x;
    bool on;
  };
  const float off = SlotFloatValue(kLssAdjustmentOff);
  for (const Case c : {Case{0.75f, true}, Case{off, false}, Case{nan, true}}) {
    SCOPED_TRACE(c.x);
    const CameraParts camera = Camera(SlotText(kLssCameraName));
    const gref<ThreeFloatFilter> effect = camera.effect;
    effect->applyMaterial = !c.on;
    SetPicture(c.x, 0.25f, 0.125f);
    Place();
    Step();
    EXPECT_EQ(static_cast<bool>(effect->applyMaterial), c.on);
    if (c.on) {
      EXPECT_TRUE(std::isnan(c.x) ? std::isnan(effect->firstValue.get())
                                  : effect->firstValue.get() == c.x);
      EXPECT_EQ(effect->secondValue.get(), 0.25f);
      EXPECT_EQ(effect->thirdValue.get(), 0.125f);
    } else {
      ExpectValues(effect, 7.0f, 8.0f, 9.0f);
    }
    Remove(camera);
  }
}

TEST_F(LevelStartSetupTest, WithoutTheNamedCameraTheMainCameraTakesTheValuesAndKeepsItsSwitch) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    const CameraParts camera = MainCamera();
    const gref<ThreeFloatFilter> effect = camera.effect;
    effect->applyMaterial = on;
    // Even at the off value the main camera's effect is given the values.
    SetPicture(SlotFloatValue(kLssAdjustmentOff), 1.5f, 2.5f);
    Place();
    Step();
    EXPECT_EQ(static_cast<bool>(effect->applyMaterial), on);
    ExpectValues(effect, SlotFloatValue(kLssAdjustmentOff), 1.5f, 2.5f);
    Remove(camera);
  }
}

TEST_F(LevelStartSetupTest, AMissingCameraOrEffectChangesNothingAndTheStartGoesOn) {
  struct Case {
    bool named;
    bool camera;
    bool effect;
  };
  // The named object without a camera, with a camera but no effect; a main camera without the
  // effect; no camera at all.
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, true, false},
                       Case{false, false, false}}) {
    SCOPED_TRACE(fmt::format("{} {} {}", c.named, c.camera, c.effect));
    calls_.clear();
    CameraParts camera;
    if (c.named) {
      camera = Camera(SlotText(kLssCameraName), c.camera, c.effect);
    } else if (c.camera) {
      camera = MainCamera(c.effect);
    }
    if (camera.effect) camera.effect->applyMaterial = false;
    SetPicture(0.75f, 1.5f, 2.5f);
    Place();
    Step();
    if (camera.effect) {
      EXPECT_FALSE(camera.effect->applyMaterial);
      ExpectValues(camera.effect, 7.0f, 8.0f, 9.0f);
    }
    // The extra object and the preload still come (the preload loads its first name twice).
    EXPECT_EQ(CallsOf("Load(" + SlotText(kLssExtraResource) + ")").size(), 1u);
    EXPECT_EQ(CallsOf("Load(" + SlotText(kNltPreloadNames) + ")").size(), 2u);
    if (camera.object) Remove(camera);
  }
}

}  // namespace
}  // namespace game_test
