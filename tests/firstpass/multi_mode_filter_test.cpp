// MultiModeFilter on the engine: the draw of every mode (negative as 0, 6 and above a plain copy),
// the source's anisotropic level around mode 1's draw and before modes 3 and 5, mode 3's
// parameters and pass, mode 5's temporary, and one missing shader switching the effect off.
#include "multi_mode_filter.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Renders the filter from a 64 x 32 source and checks the recorded draws, engine calls and
// material fields against a table with a row for each mode. The set-up gives every mode a shader
// of its own, so the material found on a draw tells which mode made it. Rendering comes first in
// each table check, since the draws and the levels set on the source are read from what that
// render recorded. The remaining tests call the start directly or render twice, to follow how the
// six materials are made and replaced.
class MultiModeFilterTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // A fatal failure in the base set-up returns only from that function, so without this check
    // the lines below would go on with a fixture that is not ready.
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<MultiModeFilter>(camera_object_, "MultiModeFilter");
    for (int m = 0; m < 6; ++m) {
      Pair(m).shader = gref<Object>(Shader("Tests/Mode" + std::to_string(m), 3)->wrapper);
    }
    source_ = render().CreateRenderTexture(64, 32, 0);
  }
  // Holds references to the effect's own fields, so assigning through a pair changes the effect
  // itself, as the set-up does with the shaders.
  struct PairRef {
    bref<Object>& shader;
    bref<Object>& material;
  };
  // Callers pass 0 to 5; any other number would land on mode 5's pair through the default.
  PairRef Pair(int m) {
    MultiModeFilter& e = *effect_;
    switch (m) {
      case 0: return {e.mode0Shader, e.mode0Material};
      case 1: return {e.mode1Shader, e.mode1Material};
      case 2: return {e.mode2Shader, e.mode2Material};
      case 3: return {e.mode3Shader, e.mode3Material};
      case 4: return {e.mode4Shader, e.mode4Material};
      default: return {e.mode5Shader, e.mode5Material};
    }
  }
  // The mode whose material drew (-1: none, a plain copy).
  int MaterialMode(uint32_t material) {
    for (int m = 0; m < 6; ++m) {
      // The test for 0 matters: a draw without a material would otherwise match the first mode
      // whose material is not made yet and be reported as that mode.
      if (material && Pair(m).material.get().address == material) return m;
    }
    return -1;
  }
  std::vector<std::string> Render() {
    return RecordRender(fn::MultiModeFilter_Render, effect_, source_->wrapper);
  }
  // The levels the render set on the source, in order.
  std::vector<int32_t> LevelsSet() const {
    std::vector<int32_t> out;
    for (const scripting::StubCall& c : calls_) {
      // In the recorded setter call, argument 0 is the texture and argument 1 the new level. A
      // level set on any texture but the source fails the test here.
      if (c.symbol == "UnityEngine.Texture::set_anisoLevel") {
        EXPECT_EQ(c.arguments[0].word(), source_->wrapper);
        out.push_back(static_cast<int32_t>(c.arguments[1].word()));
      }
    }
    return out;
  }
  gref<MultiModeFilter> effect_;
  engine::RenderTexture* source_ = nullptr;
};

// A blit is written as pass:from>to, with S the source, T the target and A the first temporary;
// pass -1 means no pass number was given. So "0:S>A" then "1:A>T" is a draw with pass 0 into the
// temporary, followed by pass 1 into the target.
struct ModeCase {
  const char* name;
  int32_t mode;
  bool second_pass, third_pass;
  std::vector<std::string> blits;   // by the fixture's names
  std::vector<int> material_modes;  // the mode whose material drew each blit (-1: none)
  std::vector<int32_t> levels;      // the levels set on the source, in order
  int32_t level_after;              // the source's level after the render (it starts at 7)
};

class MultiModeFilterModes : public MultiModeFilterTest,
                             public testing::WithParamInterface<ModeCase> {};

TEST_P(MultiModeFilterModes, DrawsTheModesRow) {
  const ModeCase& c = GetParam();
  effect_->mode = c.mode;
  effect_->mode3SecondPass = c.second_pass;
  effect_->mode5ThirdPass = c.third_pass;
  effect_->mode3ParameterA = 0.25f;
  effect_->mode3ParameterB = 3.0f;
  // 7 is a level that no row expects the filter to set, so finding it afterwards shows that the
  // source was left untouched.
  source_->aniso_level = 7;
  EXPECT_EQ(Render(), c.blits);
  std::vector<int> drew;
  for (const engine::DrawRecord* b : Blits()) drew.push_back(MaterialMode(b->material.material));
  EXPECT_EQ(drew, c.material_modes);
  EXPECT_EQ(LevelsSet(), c.levels);
  EXPECT_EQ(source_->aniso_level, c.level_after);
  // Every render makes the materials of all modes, not just of the one it draws with.
  for (int m = 0; m < 6; ++m) EXPECT_NE(Pair(m).material.get().address, 0u) << "all six made";
  if (c.mode == 3) {
    const engine::DrawRecord* b = Blits()[0];
    EXPECT_EQ(b->material.floats.at(SlotText(kMmfParameterAName)), 0.25f);
    EXPECT_EQ(b->material.floats.at(SlotText(kMmfParameterBName)), 3.0f);
  }
  // The temporary has the source's size, and it must be handed back before the render ends.
  if (c.mode == 5) {
    EXPECT_EQ(Named("A")->width, 64u);
    EXPECT_EQ(Named("A")->height, 32u);
    EXPECT_EQ(Released(calls_, names_), std::vector<std::string>{"A"});
  }
  EXPECT_TRUE(render().TakenTemporaries().empty());
  EXPECT_TRUE(Enabled(effect_.address));
}

// Mode 1 sets level 4 and then 0, so the source ends at 0 and does not get its 7 back. The flags
// pick one pass: mode 3 uses 1 instead of 0, and mode 5's second draw uses 2 instead of 1. The row
// for 1000 sets both flags to show that they do nothing outside their modes.
INSTANTIATE_TEST_SUITE_P(
    , MultiModeFilterModes,
    testing::Values(
        ModeCase{"Zero", 0, false, false, {"-1:S>T"}, {0}, {}, 7},
        ModeCase{"NegativeAsZero", -1, false, false, {"-1:S>T"}, {0}, {}, 7},
        ModeCase{"OneRaisesTheLevelForItsDraw", 1, false, false, {"-1:S>T"}, {1}, {4, 0}, 0},
        ModeCase{"Two", 2, false, false, {"-1:S>T"}, {2}, {}, 7},
        ModeCase{"ThreeFirstPass", 3, false, false, {"0:S>T"}, {3}, {0}, 0},
        ModeCase{"ThreeSecondPass", 3, true, false, {"1:S>T"}, {3}, {0}, 0},
        ModeCase{"Four", 4, false, false, {"-1:S>T"}, {4}, {}, 7},
        ModeCase{"FiveThroughATemporary", 5, false, false, {"0:S>A", "1:A>T"}, {5, 5}, {0}, 0},
        ModeCase{"FiveThirdPass", 5, false, true, {"0:S>A", "2:A>T"}, {5, 5}, {0}, 0},
        ModeCase{"SixCopies", 6, false, false, {"-1:S>T"}, {-1}, {}, 7},
        ModeCase{"ThousandCopies", 1000, true, true, {"-1:S>T"}, {-1}, {}, 7}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(MultiModeFilterTest, TheDefaultsAndTheChecksOrder) {
  EXPECT_EQ(effect_->mode.get(), 0);
  EXPECT_EQ(effect_->mode3ParameterA.get(), SlotFloatValue(kMmfParameterADefault));
  EXPECT_EQ(effect_->mode3ParameterB.get(), SlotFloatValue(kMmfParameterBDefault));
  EXPECT_FALSE(effect_->mode3SecondPass);
  EXPECT_FALSE(effect_->mode5ThirdPass);
  scripting::StartStubCallRecord();
  script().Call(fn::MultiModeFilter_Start, effect_);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  std::vector<std::string> shaders;
  for (const scripting::StubCall& c : calls) {
    if (c.symbol == "UnityEngine.Material::.ctor(Shader)") {
      // The placeholder stays when a constructor received a shader of no mode, so such a call
      // shows up in the compared list instead of vanishing from it.
      shaders.push_back("?");
      for (int m = 0; m < 6; ++m) {
        if (Pair(m).shader.get().address == c.arguments[1].word()) shaders.back() = std::to_string(m);
      }
    }
  }
  // Mode 0's material comes third, after those of modes 1 and 2; the others follow in number
  // order.
  EXPECT_EQ(shaders, (std::vector<std::string>{"1", "2", "0", "3", "4", "5"}));
  EXPECT_EQ(Symbols(calls, "UnityEngine.SystemInfo::").size(), 2u) << "no depth asked";
  EXPECT_TRUE(Enabled(effect_.address));
}

// The mode is still 0 here, so a shader that would not be drawn with is enough to disable the
// effect. The failed check does not cut the start short: mode 5, checked after mode 4, still gets
// its material.
TEST_F(MultiModeFilterTest, AnUnusedModesMissingShaderSwitchesTheEffectOffAndTheOthersAreMade) {
  effect_->mode4Shader = gref<Object>(0u);
  script().Call(fn::MultiModeFilter_Start, effect_);
  EXPECT_FALSE(Enabled(effect_.address));
  EXPECT_EQ(effect_->mode4Material.get().address, 0u);
  EXPECT_NE(effect_->mode5Material.get().address, 0u) << "the pair after it too";
}

// Both renders run in mode 0, so mode 2's material is replaced although nothing is drawn with it.
// Mode 0's unchanged address shows that a material is reused while its shader stays the same.
TEST_F(MultiModeFilterTest, AChangedShaderGetsANewMaterialAtTheNextRenderAndTheOthersStay) {
  Render();
  const uint32_t zero = effect_->mode0Material.get().address;
  const uint32_t two = effect_->mode2Material.get().address;
  effect_->mode2Shader = gref<Object>(Shader("Tests/Other")->wrapper);
  Render();
  EXPECT_EQ(effect_->mode0Material.get().address, zero);
  EXPECT_NE(effect_->mode2Material.get().address, two);
  EXPECT_EQ(MaterialOf(effect_->mode2Material.get().address)->shader, "Tests/Other");
}

}  // namespace
}  // namespace firstpass_test
