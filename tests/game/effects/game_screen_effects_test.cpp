// The game's four screen effects on the engine's camera: constructed (defaults, then their base),
// started (the shader by its name only when none is given, the materials, the support check
// without depth), and rendered by the camera's chain: the fade around a point, the switched
// effects' plain copy while inactive, the history of GameScreenEffect7 and the run of
// GameScreenEffect8.
#include <string>
#include <vector>

#include "effects/game_screen_effect5.h"
#include "effects/game_screen_effect6.h"
#include "effects/game_screen_effect7.h"
#include "effects/game_screen_effect8.h"
#include "engine_stubs.h"
#include "game_screen_effects_fixture.h"

namespace game_test {
namespace {

struct EffectCase {
  const char* name;
  uint32_t shader_name;   // the slot of its shader's name
  uint32_t active;        // the offset of its active flag (0: it has none)
};
const EffectCase kEffects[] = {
    {"GameScreenEffect5", kGse5ShaderName, 0},
    {"GameScreenEffect6", kGse6ShaderName, 0x18},
    {"GameScreenEffect7", kGse7ShaderName, 0x29},
    {"GameScreenEffect8", kGse8ShaderName, 0x20},
};

class GameScreenEffectsTest : public GameEffectsFixture {
 protected:
  void SetUp() override {
    GameEffectsFixture::SetUp();
    if (HasFatalFailure()) return;
    target_ = MakeObject("Target");
    target_->transform->local_position = {1, 0.5f, 5};
    for (const EffectCase& c : kEffects) Shader(SlotText(c.shader_name));
    second_shader_ = Shader("Tests/Second");
  }
  // The effect on the camera as a level gives it: GameScreenEffect5 with its target and camera,
  // GameScreenEffect7 with its second shader.
  uint32_t AddEffect(const EffectCase& c) {
    const uint32_t e = AddBehaviour(camera_object_, c.name);
    const std::string name = c.name;
    if (name == "GameScreenEffect5") {
      gref<GameScreenEffect5>(e)->target = gref<Object>(target_->transform->wrapper);
      gref<GameScreenEffect5>(e)->viewCamera = gref<Object>(camera_->wrapper);
    } else if (name == "GameScreenEffect7") {
      gref<GameScreenEffect7>(e)->secondShader = gref<Object>(second_shader_->wrapper);
    }
    return e;
  }
  void SetActive(const EffectCase& c, uint32_t e, bool on) {
    script().Call(scripting::FindFunction(std::string(c.name) + "::SetActive"), e, on);
  }
  bool GetActive(const EffectCase& c, uint32_t e) {
    return script().Call<bool>(scripting::FindFunction(std::string(c.name) + "::GetActive"), e);
  }
  float Slotf(uint32_t slot) { return SlotFloatValue(slot); }
  void Remove(uint32_t e) {
    eng().scene().Destroy(e);
    Step();
  }

  engine::GameObject* target_ = nullptr;
  engine::Shader* second_shader_ = nullptr;
};

// Each constructor sets its defaults before it runs the base's constructor (which sees them), and
// leaves every other field clear.
TEST_F(GameScreenEffectsTest, ConstructionSetsTheDefaultsThenRunsTheBase) {
  struct Defaults {
    const char* name;
    uint32_t offset;  // a float default (0: none)
    uint32_t slot;
  };
  const Defaults defaults[] = {
      {"GameScreenEffect5", 0x20, kGse5FadeInitial},
      {"GameScreenEffect6", 0, 0},
      {"GameScreenEffect7", 0x24, kGse7BlendInitial},
      {"GameScreenEffect8", 0x18, kGse8ProgressInitial},
  };
  uint32_t made = 0;
  float seen = -1;
  const Defaults* current = nullptr;
  script().BindStub(stub::ScreenEffectBase_ctor, [&](uint32_t self) {
    made = self;
    seen = current->offset ? script().Read<float>(self + current->offset) : 0.0f;
  });
  for (const Defaults& d : defaults) {
    SCOPED_TRACE(d.name);
    current = &d;
    const uint32_t e = AddBehaviour(camera_object_, d.name);
    EXPECT_EQ(made, e);
    if (d.offset) {
      EXPECT_EQ(seen, Slotf(d.slot)) << "set before the base runs";
    }
    EXPECT_EQ(managed::ClassInfoOf(managed::ClassOf(e)).base->handle,
              managed::FindClass("ScreenEffectBase"));
  }
  const auto e7 = gref<GameScreenEffect7>(AddBehaviour(camera_object_, "GameScreenEffect7"));
  EXPECT_TRUE(e7->smoothHistory);
  EXPECT_FALSE(e7->active);
  EXPECT_EQ(e7->historyTexture.get().address, 0u);
  const auto e8 = gref<GameScreenEffect8>(AddBehaviour(camera_object_, "GameScreenEffect8"));
  EXPECT_EQ(e8->secondParameter.get(), Slotf(kGse8SecondInitial));
}

// The start: the switched effects off (set before it or not), GameScreenEffect8's run at its start
// values; the shader by the class's name only when none is live; the material(s) through the
// base; the support check without depth. Frames after it make no further material.
TEST_F(GameScreenEffectsTest, StartFindsTheShaderOnlyWhenMissingAndFramesReuseTheMaterial) {
  engine::Shader* given = Shader("Tests/Given");
  for (const EffectCase& c : kEffects) {
    for (const bool give : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (give ? " given" : " by name"));
      const uint32_t e = AddEffect(c);
      if (give) script().Write<uint32_t>(e + 0x10, given->wrapper);
      if (c.active) script().Write<uint8_t>(e + c.active, 1);
      if (std::string(c.name) == "GameScreenEffect8") {
        gref<GameScreenEffect8>(e)->progress = 7.0f;
        gref<GameScreenEffect8>(e)->secondParameter = 7.0f;
      }
      scripting::StartStubCallRecord();
      Step();
      Step();
      const auto calls = scripting::StopStubCallRecord();
      EXPECT_EQ(CallsTo(calls, kFind), give ? 0u : 1u);
      const uint32_t shader = script().Read<uint32_t>(e + 0x10);
      EXPECT_EQ(shader, give ? given->wrapper : render().FindShader(SlotText(c.shader_name))->wrapper);
      const bool two = std::string(c.name) == "GameScreenEffect7";
      EXPECT_EQ(CallsTo(calls, kNewMaterial), two ? 2u : 1u) << "made once, at start";
      const engine::Material* m = MaterialOf(script().Read<uint32_t>(e + 0x14));
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->shader, give ? "Tests/Given" : SlotText(c.shader_name));
      if (two) {
        const engine::Material* second =
            MaterialOf(gref<GameScreenEffect7>(e)->secondMaterial.get().address);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->shader, "Tests/Second");
      }
      EXPECT_EQ(CallsTo(calls, kImageEffects), 1u) << "the support check, once";
      EXPECT_EQ(CallsTo(calls, kFormat), 0u) << "without depth";
      EXPECT_TRUE(Enabled(e));
      if (c.active) {
        EXPECT_FALSE(GetActive(c, e)) << "off after the start";
      }
      if (std::string(c.name) == "GameScreenEffect8") {
        EXPECT_EQ(gref<GameScreenEffect8>(e)->progress.get(), Slotf(kGse8ProgressStart));
        EXPECT_EQ(gref<GameScreenEffect8>(e)->secondParameter.get(), Slotf(kGse8SecondStart));
      }
      Remove(e);
    }
  }
}

// A shader name that finds nothing, or GameScreenEffect7 without its second shader, or a platform
// without image effects: the effect is off after its start.
TEST_F(GameScreenEffectsTest, AMissingShaderOrCapabilitySwitchesTheEffectOffAtStart) {
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    script().BindSlot("Assembly-CSharp", c.shader_name, script().NewString("Tests/Nowhere"));
    const uint32_t e = AddEffect(c);
    Step();
    EXPECT_FALSE(Enabled(e));
    EXPECT_EQ(script().Read<uint32_t>(e + 0x14), 0u);
    Remove(e);
  }
  const auto e7 = gref<GameScreenEffect7>(AddBehaviour(camera_object_, "GameScreenEffect7"));
  e7->shader = gref<Object>(second_shader_->wrapper);
  Step();
  EXPECT_FALSE(Enabled(e7.address)) << "no second shader";
  Remove(e7.address);
  render().capabilities().image_effects = false;
  const auto e6 = gref<GameScreenEffect6>(AddBehaviour(camera_object_, "GameScreenEffect6"));
  e6->shader = gref<Object>(second_shader_->wrapper);
  Step();
  EXPECT_FALSE(Enabled(e6.address)) << "no image effects";
}

// Inactive, GameScreenEffect6, 7 and 8 copy the image exactly and set no parameter; active, they
// draw through their material.
TEST_F(GameScreenEffectsTest, InactiveTheSwitchedEffectsCopyExactlyAndSetNothing) {
  render().set_cpu_pixels(true);
  camera_->clear_color = {0.2f, 0.4f, 0.6f, 1};
  Step();
  const std::vector<uint8_t> without = render().framebuffer().pixels;
  for (const EffectCase& c : kEffects) {
    if (!c.active) continue;
    SCOPED_TRACE(c.name);
    // The effect's shader turns everything black, so drawing through it shows.
    render().DefineShader(SlotText(c.shader_name),
                          {[](const engine::ShaderPixel&) { return engine::Color{0, 0, 0, 1}; }});
    const uint32_t e = AddEffect(c);
    Step();
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    EXPECT_EQ(CallsAmong(calls, {kCopy, kBlit, kSetFloat, kSetVector, kSetTexture, kNewTexture,
                                 kTemporary}),
              (std::vector<std::string>{kCopy}));
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_EQ(Blits()[0]->material.material, 0u);
    EXPECT_EQ(render().framebuffer().pixels, without) << "an exact copy";
    SetActive(c, e, true);
    EXPECT_TRUE(GetActive(c, e));
    Step();
    EXPECT_NE(render().framebuffer().pixels, without) << "drawn through the material";
    // GameScreenEffect7's first active frame: the seed, the smoothing there and back, the blend
    // and the copy out.
    EXPECT_EQ(Blits().size(), std::string(c.name) == "GameScreenEffect7" ? 5u : 1u);
    Remove(e);
  }
}

// A shader changed while running: GameScreenEffect5, 6 and 8 refresh their material every drawn
// frame, so the next frame draws through a new material on it; GameScreenEffect7 makes its
// materials only at start and keeps drawing through the first.
TEST_F(GameScreenEffectsTest, AChangedShaderGetsANewMaterialAtTheNextFrameExceptForTheTrail) {
  engine::Shader* other = Shader("Tests/Other");
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    const uint32_t e = AddEffect(c);
    Step();
    if (c.active) SetActive(c, e, true);
    Step();
    const uint32_t first = script().Read<uint32_t>(e + 0x14);
    script().Write<uint32_t>(e + 0x10, other->wrapper);
    Step();
    const bool refreshes = std::string(c.name) != "GameScreenEffect7";
    const uint32_t now = script().Read<uint32_t>(e + 0x14);
    EXPECT_EQ(now != first, refreshes);
    const engine::DrawRecord* drawn =
        refreshes ? Blits().back() : Blits()[Blits().size() - 2];  // the trail ends in a copy
    EXPECT_EQ(drawn->material.material, now);
    EXPECT_EQ(MaterialOf(now)->shader, refreshes ? "Tests/Other" : SlotText(c.shader_name));
    Remove(e);
  }
}

// GameScreenEffect5's fade, once a frame: fading out it drops by a step while above the floor
// (just above: one full step, below the floor); fading in it rises by a step, snapped to the cap
// from the threshold on, and from the ceiling on it is the at-ceiling value.
TEST_F(GameScreenEffectsTest, TheFadeStepsByItsDirectionWithTheFloorCeilingAndCap) {
  const auto e = gref<GameScreenEffect5>(AddEffect(kEffects[0]));
  Step();
  const float floor = Slotf(kGse5FadeFloor), out = Slotf(kGse5FadeOutStep);
  const float ceiling = Slotf(kGse5FadeCeiling), in = Slotf(kGse5FadeInStep);
  const float threshold = Slotf(kGse5CapThreshold), cap = Slotf(kGse5CapValue);
  struct Case {
    bool fading_out;
    float before, after;
  };
  const float just_above = floor + out / 4;
  const Case cases[] = {
      {true, floor, floor},
      {true, floor - 0.5f, floor - 0.5f},
      {true, just_above, just_above - out},
      {true, 0.5f, 0.5f - out},
      {false, 0.2f, 0.2f + in},
      {false, threshold - in - 0.0625f, threshold - 0.0625f},
      {false, threshold - in, cap},
      {false, ceiling - 0.03125f, cap},
      {false, ceiling, Slotf(kGse5AtCeiling)},
      {false, ceiling + 3, Slotf(kGse5AtCeiling)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.fading_out << " " << k.before);
    script().Call(fn::GameScreenEffect5_SetFadingOut, e, k.fading_out);
    EXPECT_EQ(script().Call<bool>(fn::GameScreenEffect5_GetFadingOut, e), k.fading_out);
    e->fadeAmount = k.before;
    Step();
    EXPECT_FLOAT_EQ(e->fadeAmount.get(), k.after);
    const engine::Vec4 v = Blits().back()->material.vectors.at(SlotText(kGse5PointName));
    EXPECT_EQ(v.w, e->fadeAmount.get()) << "the frame's amount is the vector's fourth value";
  }
}

// GameScreenEffect5's vector: the target's position of the frame in its camera's viewport, set
// before the one blit through the material.
TEST_F(GameScreenEffectsTest, TheFadeCentreIsTheTargetsViewportPointSetBeforeTheBlit) {
  const auto e = gref<GameScreenEffect5>(AddEffect(kEffects[0]));
  Step();
  for (const engine::Vec3 at : {engine::Vec3{0, 0, 5}, engine::Vec3{-2, -1, 8}}) {
    target_->transform->local_position = at;
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    const std::vector<std::string> order{"UnityEngine.Camera::WorldToViewportPoint(Vector3)",
                                         kSetVector, kBlit};
    EXPECT_EQ(CallsAmong(calls, {order[0], kSetVector, kBlit, kCopy}), order);
    const engine::Vec3 expected = render().WorldToViewportPoint(camera_, at);
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_EQ(Blits()[0]->material.material, e->material.get().address);
    const engine::Vec4 v = Blits()[0]->material.vectors.at(SlotText(kGse5PointName));
    EXPECT_FLOAT_EQ(v.x, expected.x);
    EXPECT_FLOAT_EQ(v.y, expected.y);
    EXPECT_FLOAT_EQ(v.z, expected.z);
  }
}

// GameScreenEffect5 as a level that gives no target (or no camera) leaves it: every render raises
// the null-reference exception before its blit, which the engine logs and survives, the frame's
// temporaries taken back; the effect stays on.
TEST_F(GameScreenEffectsTest, TheFadeWithoutItsTargetOrCameraFailsEveryRenderAndStaysOn) {
  for (const bool camera : {false, true}) {
    SCOPED_TRACE(camera ? "no target" : "no camera");
    const auto e = gref<GameScreenEffect5>(AddEffect(kEffects[0]));
    if (camera) {
      e->target = nullptr;
    } else {
      e->viewCamera = nullptr;
    }
    Step();
    script().logs().clear();
    Step();
    EXPECT_TRUE(script().logs().contains(
        "System.NullReferenceException in GameScreenEffect5.OnRenderImage"));
    EXPECT_TRUE(Enabled(e.address));
    for (const engine::DrawRecord* d : Blits()) {
      EXPECT_NE(d->material.material, e->material.get().address) << "no blit through it";
    }
    ExpectNoTemporaryKept();
    Remove(e.address);
  }
}

// GameScreenEffect7 rendered by hand with sources of its choosing: the first active frame makes
// the history at the source's size (hidden), seeds it with the source, smooths it through a
// quarter-size temporary, sets the texture and the keep, blends the source into it and copies it
// out; the next frame of that size makes none; another size destroys the old one at once first.
TEST_F(GameScreenEffectsTest, TheHistoryIsMadeAtTheSourceSizeSeededSmoothedAndBlended) {
  const auto e = gref<GameScreenEffect7>(AddEffect(kEffects[2]));
  Step();
  script().Call(fn::GameScreenEffect7_SetActive, e, true);
  engine::RenderTexture* big = render().CreateRenderTexture(40, 24, 0);
  engine::RenderTexture* small = render().CreateRenderTexture(21, 9, 0);
  engine::RenderTexture* out = render().CreateRenderTexture(40, 24, 0);
  struct Frame {
    engine::RenderTexture* source;
    bool makes;
  };
  const Frame frames[] = {{big, true}, {big, false}, {small, true}};
  uint32_t before = 0;
  for (const Frame& k : frames) {
    SCOPED_TRACE(testing::Message() << k.source->width << " " << k.makes);
    scripting::StartStubCallRecord();
    script().Call(fn::GameScreenEffect7_RenderImage, e, k.source->wrapper, out->wrapper);
    const auto calls = scripting::StopStubCallRecord();
    const uint32_t history = e->historyTexture.get().address;
    std::vector<std::string> expected;
    if (k.makes) {
      if (before) expected.push_back(kDestroyNow);
      expected.insert(expected.end(), {kNewTexture, kHide, kCopy});
    }
    expected.insert(expected.end(), {kTemporary, kCopy, kCopy, kRelease, kSetTexture, kSetFloat,
                                     kBlit, kCopy});
    EXPECT_EQ(CallsAmong(calls, {kDestroyNow, kNewTexture, kHide, kCopy, kTemporary, kRelease,
                                 kSetTexture, kSetFloat, kBlit}),
              expected);
    if (k.makes) {
      EXPECT_NE(history, before);
      if (before) {
        EXPECT_FALSE(eng().scene().IsAlive(before)) << "destroyed at once";
      }
      const auto made = CallsOf(calls, kNewTexture);
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(made[0]->arguments[2].word(), 0u) << "depth 0";
      EXPECT_EQ(CallsOf(calls, kHide)[0]->arguments[1].word(), 13u);
      const auto copies = CallsOf(calls, kCopy);
      EXPECT_EQ(copies[0]->arguments[0].word(), k.source->wrapper) << "seeded with the source";
      EXPECT_EQ(copies[0]->arguments[1].word(), history);
    } else {
      EXPECT_EQ(history, before);
    }
    EXPECT_EQ(Texture(history)->width, k.source->width);
    EXPECT_EQ(Texture(history)->height, k.source->height);
    const auto temporary = CallsOf(calls, kTemporary);
    EXPECT_EQ(temporary[0]->arguments[0].word(), k.source->width / 4);
    EXPECT_EQ(temporary[0]->arguments[1].word(), k.source->height / 4);
    EXPECT_EQ(temporary[0]->arguments[2].word(), 0u);
    const auto blend = CallsOf(calls, kBlit);
    EXPECT_EQ(blend[0]->arguments[0].word(), k.source->wrapper);
    EXPECT_EQ(blend[0]->arguments[1].word(), history) << "blended into the history";
    EXPECT_EQ(CallsOf(calls, kCopy).back()->arguments[0].word(), history);
    EXPECT_EQ(CallsOf(calls, kCopy).back()->arguments[1].word(), out->wrapper);
    const engine::DrawRecord* drawn = Blits()[Blits().size() - 2];
    EXPECT_EQ(drawn->material.textures.at(SlotText(kGse7HistoryName)), history);
    ExpectNoTemporaryKept();
    before = history;
  }
}

// The blend clamped and stored back every active frame, the keep its base minus it; without
// smoothing no temporary is asked for.
TEST_F(GameScreenEffectsTest, TheBlendIsClampedAndWithoutSmoothingNoTemporaryIsTaken) {
  const auto e = gref<GameScreenEffect7>(AddEffect(kEffects[2]));
  Step();
  script().Call(fn::GameScreenEffect7_SetActive, e, true);
  const float lo = Slotf(kGse7BlendMin), hi = Slotf(kGse7BlendMax);
  struct Case {
    float blend, stored;
  };
  const Case cases[] = {{lo - 1, lo}, {(lo + hi) / 2, (lo + hi) / 2}, {hi + 1, hi}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.blend);
    e->blend = k.blend;
    Step();
    EXPECT_EQ(e->blend.get(), k.stored);
    const engine::DrawRecord* drawn = Blits()[Blits().size() - 2];
    EXPECT_FLOAT_EQ(drawn->material.floats.at(SlotText(kGse7BlendName)),
                    Slotf(kGse7BlendBase) - k.stored);
  }
  e->smoothHistory = false;
  scripting::StartStubCallRecord();
  Step();
  const auto calls = scripting::StopStubCallRecord();
  EXPECT_EQ(CallsTo(calls, kTemporary), 0u);
  EXPECT_EQ(CallsAmong(calls, {kCopy, kBlit}), (std::vector<std::string>{kBlit, kCopy}));
}

// A reset: off, the history handed to the ordinary destruction (gone at the frame's end, the field
// kept); plain copies until it is switched on again, whose first frame makes a new history from
// that frame's source.
TEST_F(GameScreenEffectsTest, AResetDestroysTheHistoryAndTheNextActiveFrameStartsANewOne) {
  const auto e = gref<GameScreenEffect7>(AddEffect(kEffects[2]));
  Step();
  script().Call(fn::GameScreenEffect7_SetActive, e, true);
  Step();
  const uint32_t first = e->historyTexture.get().address;
  ASSERT_TRUE(eng().scene().IsAlive(first));
  scripting::StartStubCallRecord();
  script().Call(fn::GameScreenEffect7_ResetHistory, e);
  const auto calls = scripting::StopStubCallRecord();
  ASSERT_EQ(CallsOf(calls, kDestroy).size(), 1u);
  EXPECT_EQ(CallsOf(calls, kDestroy)[0]->arguments[0].word(), first);
  EXPECT_FALSE(e->active);
  EXPECT_TRUE(eng().scene().IsAlive(first)) << "until the frame's end";
  Step();
  EXPECT_FALSE(eng().scene().IsAlive(first));
  EXPECT_EQ(e->historyTexture.get().address, first) << "the field keeps the reference";
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0]->material.material, 0u) << "a plain copy";
  script().Call(fn::GameScreenEffect7_SetActive, e, true);
  scripting::StartStubCallRecord();
  Step();
  EXPECT_EQ(CallsTo(scripting::StopStubCallRecord(), kNewTexture), 1u);
  EXPECT_NE(e->historyTexture.get().address, first);
  EXPECT_EQ(Texture(e->historyTexture.get().address)->width, render().framebuffer().width);
  // A reset with no history at all hands the engine nothing to destroy and raises nothing.
  const auto fresh = gref<GameScreenEffect7>(AddEffect(kEffects[2]));
  script().Call(fn::GameScreenEffect7_ResetHistory, fresh);
  EXPECT_FALSE(fresh->active);
}

// GameScreenEffect8's run: the progress grows by the frame time at its rate with both parameters
// set before the blit; the frame that reaches the end is drawn with the effect, which is then off
// at the reset value, and the next frame is a plain copy.
TEST_F(GameScreenEffectsTest, TheRunAdvancesByTheFrameTimeAndEndsAfterDrawingItsLastFrame) {
  const auto e = gref<GameScreenEffect8>(AddEffect(kEffects[3]));
  Step();
  script().Call(fn::GameScreenEffect8_SetActive, e, true);
  const float rate = Slotf(kGse8ProgressRate), end = Slotf(kGse8ProgressEnd);
  const float dt = 0.25f;
  float progress = Slotf(kGse8ProgressStart);
  int frames = 0;
  while (e->active && frames < 100) {
    Step(dt);
    ++frames;
    const float drawn = progress + dt * rate;
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_EQ(Blits()[0]->material.material, e->material.get().address) << "drawn with the effect";
    EXPECT_FLOAT_EQ(Blits()[0]->material.floats.at(SlotText(kGse8ProgressName)), drawn);
    EXPECT_EQ(Blits()[0]->material.floats.at(SlotText(kGse8SecondName)),
              e->secondParameter.get());
    progress = drawn;
  }
  EXPECT_EQ(frames, static_cast<int>((end - Slotf(kGse8ProgressStart)) / (dt * rate) + 0.5f));
  EXPECT_FALSE(script().Call<bool>(fn::GameScreenEffect8_GetActive, e));
  EXPECT_EQ(e->progress.get(), Slotf(kGse8ProgressReset));
  Step(dt);
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0]->material.material, 0u) << "a plain copy";
  EXPECT_EQ(e->progress.get(), Slotf(kGse8ProgressReset));
}

}  // namespace
}  // namespace game_test
