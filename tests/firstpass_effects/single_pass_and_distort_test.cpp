// The single-pass filters' values and order, and the distortion blit's orientation test, call
// order and untouched settings, each through a filter's render.
#include <cmath>

#include "distort_filter_a.h"
#include "distort_filter_b.h"
#include "filters_fixture.h"
#include "plain_shader_filter.h"
#include "screen_filter_helpers.h"
#include "single_float_filter.h"
#include "single_texture_filter.h"
#include "texture_float_filter.h"

namespace filters_test {
namespace {

using Calls = std::vector<scripting::StubCall>;

// Renders one filter at a time and checks which material properties it set, in what order and with
// which values, before its blit. Render hands back the recorded calls and keeps its two textures
// in the fixture, so a test can compare them with the logged blit. Properties then reduces the
// calls to setter and name pairs. The distortion tests make their own sources instead, because the
// sign of the texel height has to be arranged before the render.
class SinglePassTest : public FiltersFixture {
 protected:
  // A filter of the class on a shader, rendered once from a 16 x 8 source into a texture; the
  // calls of that render.
  Calls Render(uint32_t filter) {
    // The base's fields sit at the start of every filter, so the same address serves for any class
    // handed in.
    gref<ScreenFilterBase>(filter)->shader = gref<Object>(Shader("Tests/Filter"));
    source_ = Texture(16, 8);
    destination_ = Texture(16, 8);
    // The log is emptied first, so that Blits afterwards holds this render's blits alone.
    ClearDrawLog();
    scripting::StartStubCallRecord();
    // The method is looked up from the object's own class, so each filter runs its own
    // OnRenderImage. No frame is stepped, so Start does not run here.
    script().Call(managed::MessageMethodOf(managed::ClassOf(filter), "OnRenderImage"), filter,
                  source_, destination_);
    return scripting::StopStubCallRecord();
  }
  // The material property setters of a record, each "<setter>:<name>".
  std::vector<std::string> Properties(const Calls& calls) {
    std::vector<std::string> out;
    for (const scripting::StubCall& c : calls) {
      if (c.symbol == kSetFloat || c.symbol == kSetTexture || c.symbol == kSetVector ||
          c.symbol == "UnityEngine.Material::SetMatrix(string,Matrix4x4)") {
        // The prefix "UnityEngine.Material::" is 22 characters long. For SetMatrix the bracket
        // stands at index 31, so 31 - 22 = 9 characters are taken, giving "SetMatrix". Argument 0
        // is the material itself, 1 the property name and 2 the value.
        out.push_back(c.symbol.substr(22, c.symbol.find('(') - 22) + ":" +
                      script().ReadString(c.arguments[1].word()));
      }
    }
    return out;
  }
  uint32_t source_ = 0, destination_ = 0;
};

// An amount of -2 tells squaring (4) from passing on (-2) and from taking the absolute value (2).
// All the amounts and results are exact in binary, so they can be compared without a tolerance.
TEST_F(SinglePassTest, TheFloatFiltersHandTheirAmountSquaredOrAsItIs) {
  struct Case {
    const char* cls;
    float amount, expected;
  };
  for (const Case& c :
       {Case{"SingleFloatFilter", -2.0f, 4.0f}, Case{"SingleFloatFilter", 0.5f, 0.25f},
        Case{"SingleFloatFilter", 0.0f, 0.0f}, Case{"TextureFloatFilter", -2.0f, -2.0f}}) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.amount));
    const uint32_t filter = AddFilter(c.cls);
    // The two classes each declare their own amount, so the field has to be reached through the
    // matching type.
    if (std::string(c.cls) == "SingleFloatFilter") {
      gref<SingleFloatFilter>(filter)->amount = c.amount;
    } else {
      gref<TextureFloatFilter>(filter)->amount = c.amount;
    }
    const Calls calls = Render(filter);
    const Calls floats = CallsOf(calls, kSetFloat);
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(static_cast<float>(floats[0].arguments[2].number), c.expected);
    const auto blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->blit_source, source_);
    EXPECT_EQ(blits[0]->target.texture, destination_);
  }
}

TEST_F(SinglePassTest, EachFilterSetsItsPropertiesTextureFirstAndThenBlits) {
  const uint32_t overlay = Texture(4, 4);
  const uint32_t tex = AddFilter("SingleTextureFilter");
  gref<SingleTextureFilter>(tex)->texture = gref<Object>(overlay);
  const uint32_t both = AddFilter("TextureFloatFilter");
  gref<TextureFloatFilter>(both)->texture = gref<Object>(overlay);
  const uint32_t plain = AddFilter("PlainShaderFilter");
  const uint32_t single = AddFilter("SingleFloatFilter");
  const std::string texture_name = SlotText(kStfTextureName);
  EXPECT_EQ(texture_name, SlotText(kTffTextureName)) << "one texture property";
  // The amount names must differ, or the SetFloat checks below could not tell the two filters
  // apart.
  EXPECT_NE(SlotText(kSffAmountName), SlotText(kTffAmountName));

  Calls calls = Render(tex);
  EXPECT_EQ(Properties(calls), (std::vector<std::string>{"SetTexture:" + texture_name}));
  EXPECT_EQ(CallsOf(calls, kSetTexture)[0].arguments[2].word(), overlay);
  // The blit has to come last, since it draws with the values the material holds at that moment.
  EXPECT_EQ(Symbols(calls).back(), "Graphics::Blit(Texture,RenderTexture,Material)");
  calls = Render(both);
  EXPECT_EQ(Properties(calls), (std::vector<std::string>{"SetTexture:" + texture_name,
                                                         "SetFloat:" + SlotText(kTffAmountName)}));
  EXPECT_EQ(Symbols(calls).back(), "Graphics::Blit(Texture,RenderTexture,Material)");
  EXPECT_TRUE(Properties(Render(plain)).empty());
  EXPECT_EQ(Properties(Render(single)),
            (std::vector<std::string>{"SetFloat:" + SlotText(kSffAmountName)}));
}

// Each Step starts a new draw log, so at(0) is the latest frame's blit: 3 squared gives 9, then 2
// squared gives 4. A filter that set its amount only when making the material would still show 9.
TEST_F(SinglePassTest, ASettingChangedBetweenFramesTakesEffectAtTheNextRender) {
  const gref<SingleFloatFilter> f(AddFilter("SingleFloatFilter"));
  f->base.shader = gref<Object>(Shader("Tests/Filter"));
  f->amount = 3.0f;
  Step();
  EXPECT_EQ(Blits().at(0)->material.floats.at(SlotText(kSffAmountName)), 9.0f);
  f->amount = 2.0f;
  Step();
  EXPECT_EQ(Blits().at(0)->material.floats.at(SlotText(kSffAmountName)), 4.0f);
}

// The distortion: a source whose texel height is below, at or above the threshold (0).
class DistortTest : public SinglePassTest {};

// A flipped source turns centre y 0.125 into 1 - 0.125 = 0.875 and the angle 30 into -30, while
// centre x and the radius stay as they are.
TEST_F(DistortTest, AFlippedSourceMirrorsTheCentreAndReversesTheAngleOnCopies) {
  struct Case {
    const char* name;
    bool rows_top_down;
    bool flipped;
  };
  for (const char* cls : {"DistortFilterA", "DistortFilterB"}) {
    for (const Case& c : {Case{"upright", false, false}, Case{"flipped", true, true}}) {
      SCOPED_TRACE(std::string(cls) + " " + c.name);
      const gref<DistortFilterA> d(AddFilter(cls));
      d->angle = 30.0f;
      d->centre = Vector2{0.25f, 0.125f};
      d->radius = Vector2{0.5f, 0.75f};
      d->base.shader = gref<Object>(Shader("Tests/Filter"));
      const uint32_t source = Texture(16, 8);
      // Rows stored from the top down make the source report a negative texel height, which is
      // what the filter tests.
      TextureOf(source)->rows_top_down = c.rows_top_down;
      const uint32_t destination = Texture(16, 8);
      ClearDrawLog();
      scripting::StartStubCallRecord();
      script().Call(managed::MessageMethodOf(managed::ClassOf(d.address), "OnRenderImage"),
                    d.address, source, destination);
      const Calls calls = scripting::StopStubCallRecord();
      EXPECT_EQ(Properties(calls),
                (std::vector<std::string>{"SetMatrix:" + SlotText(kSfhMatrixName),
                                          "SetVector:" + SlotText(kSfhCentreRadiusName),
                                          "SetFloat:" + SlotText(kSfhAngleName)}));
      EXPECT_EQ(Symbols(calls).back(), "Graphics::Blit(Texture,RenderTexture,Material)");
      const float angle = c.flipped ? -30.0f : 30.0f;
      const engine::MaterialSnapshot& m = Blits().back()->material;
      const engine::Vec4 v = m.vectors.at(SlotText(kSfhCentreRadiusName));
      // The vector packs centre x and y first, then radius x and y.
      EXPECT_EQ(v, (engine::Vec4{0.25f, c.flipped ? 0.875f : 0.125f, 0.5f, 0.75f}));
      // The shader's angle is in radians, so 30 degrees becomes about 0.5236, whereas the matrix
      // below is built from degrees.
      EXPECT_FLOAT_EQ(m.floats.at(SlotText(kSfhAngleName)), angle * 0.0174532924f);
      const engine::Mat4 expected =
          engine::Mat4::TRS({0, 0, 0}, engine::Quat::Euler({0, 0, angle}), {1, 1, 1});
      const engine::Mat4& matrix = m.matrices.at(SlotText(kSfhMatrixName));
      for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(matrix.m[r][col], expected.m[r][col]);
      }
      // If the filter wrote the mirrored values back, the next frame would mirror them again:
      // 0.875 would return to 0.125 and the picture would alternate.
      EXPECT_EQ(d->angle.get(), 30.0f) << "the settings stay";
      EXPECT_EQ(d->centre.y.get(), 0.125f);
    }
  }
}

// The comparison is strict: only a height below 0 flips. At exactly 0 the centre y stays 0.25,
// where a flip would give 0.75, and the angle stays positive.
TEST_F(DistortTest, ATexelHeightAtTheThresholdDoesNotFlip) {
  const gref<DistortFilterA> d(AddFilter("DistortFilterA"));
  d->angle = 10.0f;
  d->centre = Vector2{0.5f, 0.25f};
  // A source of no rows reports a texel height of 0 (the threshold).
  const uint32_t source = render().CreateRenderTexture(4, 0, 0)->wrapper;
  d->base.shader = gref<Object>(Shader("Tests/Filter"));
  script().Call(fn::DistortFilterA_Render, d.address, source, Texture(4, 4));
  const engine::MaterialSnapshot& m = Blits().back()->material;
  EXPECT_EQ(m.vectors.at(SlotText(kSfhCentreRadiusName)).y, 0.25f);
  EXPECT_FLOAT_EQ(m.floats.at(SlotText(kSfhAngleName)), 10.0f * 0.0174532924f);
}

}  // namespace
}  // namespace filters_test
