// AccumulationBlurFilter: the trail texture's life (first frame, size changes, disable), the
// soften temporaries, the clamp stored back and its start in front of its base's.
#include "accumulation_blur_filter.h"

#include "filters_fixture.h"

namespace filters_test {
namespace {

using Calls = std::vector<scripting::StubCall>;

// The filter's functions are called directly and not through a frame, so a test chooses the source
// size and sees the calls of a single render. The trail texture lives in the filter between
// renders, which makes the order of the Render calls within a test matter: a later one starts from
// the trail that the earlier one left.
class AccumulationBlurTest : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    // An assertion that fails in the base's SetUp returns from that function alone, so it has to
    // be asked for here before the fixture is used.
    if (HasFatalFailure()) return;
    filter_ = gref<AccumulationBlurFilter>(AddFilter("AccumulationBlurFilter"));
    filter_->base.shader = gref<Object>(Shader("Tests/Accumulate"));
  }
  // Clears the draw log before the call, so Blits() afterwards holds the draws of this render
  // alone, and returns the engine calls made in it.
  Calls Render(uint32_t source) {
    ClearDrawLog();
    scripting::StartStubCallRecord();
    script().Call(fn::AccumulationBlurFilter_Render, filter_.address, source, Texture(8, 8));
    return scripting::StopStubCallRecord();
  }
  gref<AccumulationBlurFilter> filter_;
};

TEST_F(AccumulationBlurTest, TheFirstFrameMakesAHiddenTrailOfTheSourceSizeFromACopy) {
  // The sides differ, so a trail made with width and height swapped would fail.
  const uint32_t source = Texture(12, 6);
  const Calls calls = Render(source);
  EXPECT_EQ(CallsOf(calls, kDestroyNow).at(0).arguments[0].word(), 0u) << "none to destroy";
  const uint32_t trail = filter_->trailTexture.raw;
  // The checks below read through the texture, so the test ends here if there is none.
  ASSERT_TRUE(Alive(trail));
  EXPECT_EQ(TextureOf(trail)->width, 12u);
  EXPECT_EQ(TextureOf(trail)->height, 6u);
  EXPECT_EQ(TextureOf(trail)->depth, 0);
  EXPECT_EQ(HideFlags(trail), kFilterHideFlags);
  const auto blits = Blits();
  ASSERT_EQ(blits.size(), 3u);
  EXPECT_EQ(blits[0]->material.material, 0u) << "the copy that starts the trail";
  EXPECT_EQ(blits[0]->blit_source, source);
  EXPECT_EQ(blits[0]->target.texture, trail);
  // The trail is bound as the material's texture and is also the target, so the new source is
  // blended over what the trail already holds.
  EXPECT_EQ(blits[1]->material.textures.at(SlotText(kAbfTextureName)), trail);
  EXPECT_EQ(blits[1]->blit_source, source);
  EXPECT_EQ(blits[1]->target.texture, trail) << "the blend into the trail";
  EXPECT_EQ(blits[2]->blit_source, trail) << "the trail shown";
}

TEST_F(AccumulationBlurTest, ASizeChangeOfEitherSideRemakesTheTrailAndTheSameSizeKeepsIt) {
  Render(Texture(12, 6));
  struct Case {
    uint32_t w, h;
    bool remade;
  };
  // A row is compared with the size left by the one before: 12x6 is kept, 13x6 changes the width
  // alone, 13x7 the height alone, and the second 13x7 is kept again.
  for (const Case& c :
       {Case{12, 6, false}, Case{13, 6, true}, Case{13, 7, true}, Case{13, 7, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const uint32_t before = filter_->trailTexture.raw;
    const Calls calls = Render(Texture(c.w, c.h));
    const uint32_t after = filter_->trailTexture.raw;
    EXPECT_EQ(after != before, c.remade);
    // A remade trail destroys its predecessor, with a single destroy call; otherwise a texture
    // would leak at a size change.
    EXPECT_EQ(Alive(before), !c.remade);
    EXPECT_EQ(CallsOf(calls, kDestroyNow).size(), c.remade ? 1u : 0u);
    EXPECT_EQ(TextureOf(after)->width, c.w);
    EXPECT_EQ(TextureOf(after)->height, c.h);
  }
}

TEST_F(AccumulationBlurTest, SofteningUsesAQuarterSizeTemporaryWithinTheRender) {
  filter_->softenTrail = true;
  // The sides are divided by 4 and cut down to whole pixels: 1919 / 4 = 479.75 gives 479 and 1081
  // / 4 = 270.25 gives 270.
  for (const auto& [w, h, qw, qh] :
       {std::tuple{1280u, 720u, 320, 180}, std::tuple{1919u, 1081u, 479, 270}}) {
    SCOPED_TRACE(std::to_string(w));
    const Calls calls = Render(Texture(w, h));
    const Calls temporaries = CallsOf(calls, kGetTemporary);
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(temporaries[0].arguments[0].word()), qw);
    EXPECT_EQ(static_cast<int32_t>(temporaries[0].arguments[1].word()), qh);
    EXPECT_EQ(temporaries[0].arguments[2].word(), 0u);
    const uint32_t soft = temporaries[0].result.word();
    const auto blits = Blits();
    // The second size differs from the first, so the trail is remade and the starting copy is
    // drawn in both rounds.
    ASSERT_EQ(blits.size(), 5u) << "copy, two soften copies, blend, final copy";
    EXPECT_EQ(blits[1]->target.texture, soft);
    EXPECT_EQ(blits[2]->blit_source, soft);
    EXPECT_EQ(blits[2]->target.texture, filter_->trailTexture.raw.get());
    EXPECT_EQ(CallsOf(calls, kRelease).at(0).arguments[0].word(), soft);
    // The temporary is handed back within the same render; one still taken here would be lost at
    // the next frame.
    EXPECT_TRUE(render().TakenTemporaries().empty());
  }
}

TEST_F(AccumulationBlurTest, TheBlendIsClampedStoredBackAndHandedAsItsComplement) {
  const float lo = SlotFloatValue(kAbfBlendMin), hi = SlotFloatValue(kAbfBlendMax);
  const float minuend = SlotFloatValue(kAbfBlendMinuend);
  // A value above the range is stored as its upper limit, one below as its lower limit, and 0.5
  // lies between them and passes unchanged. The shader receives the minuend less the stored value,
  // so hi + 1 is handed over as minuend - hi.
  for (const auto& [set, stored] :
       {std::pair{hi + 1.0f, hi}, std::pair{lo - 1.0f, lo}, std::pair{0.5f, 0.5f}}) {
    filter_->blendAmount = set;
    const Calls calls = Render(Texture(8, 8));
    EXPECT_EQ(filter_->blendAmount.get(), stored);
    const Calls floats = CallsOf(calls, kSetFloat);
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(script().ReadString(floats[0].arguments[1].word()), SlotText(kAbfAmountName));
    EXPECT_FLOAT_EQ(static_cast<float>(floats[0].arguments[2].number), minuend - stored);
  }
}

TEST_F(AccumulationBlurTest, StartAsksForRenderTexturesFirstAndDisableRunsTheBaseFirst) {
  // The unsupported case comes first and stops the start after one question; being switched off
  // then runs the disable within the same recording.
  render().capabilities().render_textures = false;
  scripting::StartStubCallRecord();
  script().Call(fn::AccumulationBlurFilter_Start, filter_.address);
  EXPECT_EQ(
      Symbols(scripting::StopStubCallRecord()),
      (std::vector<std::string>{"SystemInfo::get_supportsRenderTextures", "Behaviour::set_enabled",
                                "Object::op_Implicit", "Object::DestroyImmediate(Object)"}))
      << "the base's checks are not made; switched off, its disable runs";
  EXPECT_FALSE(Enabled(filter_.address));

  render().capabilities().render_textures = true;
  // The failed start left the filter off, so it is switched on before the passing one.
  SetEnabled(filter_.address, true);
  scripting::StartStubCallRecord();
  script().Call(fn::AccumulationBlurFilter_Start, filter_.address);
  EXPECT_EQ(Symbols(scripting::StopStubCallRecord()),
            (std::vector<std::string>{"SystemInfo::get_supportsRenderTextures",
                                      "SystemInfo::get_supportsImageEffects", "Object::op_Implicit",
                                      "Shader::get_isSupported"}));

  // A disable before any render: the base's, then the trail's destruction of nothing.
  scripting::StartStubCallRecord();
  SetEnabled(filter_.address, false);
  EXPECT_EQ(Symbols(scripting::StopStubCallRecord()),
            (std::vector<std::string>{"Object::op_Implicit", "Object::DestroyImmediate(Object)"}));
  SetEnabled(filter_.address, true);
  Render(Texture(8, 8));
  // Both addresses are taken before the disable, so that the destroyed objects can be asked for
  // afterwards.
  const uint32_t trail = filter_->trailTexture.raw, material = filter_->base.material.raw;
  SetEnabled(filter_.address, false);
  EXPECT_FALSE(Alive(trail));
  EXPECT_FALSE(Alive(material));
  // The field still holds the address of a destroyed texture. A render must therefore test whether
  // the object is alive, not whether the field is zero.
  EXPECT_EQ(filter_->trailTexture.raw.get(), trail) << "kept";
  SetEnabled(filter_.address, true);
  // The size is 8x8 as before, so the remake comes from the destroyed trail and not from a size
  // change.
  Render(Texture(8, 8));
  EXPECT_NE(filter_->trailTexture.raw.get(), trail) << "remade by the first render after";
  EXPECT_TRUE(Alive(filter_->trailTexture.raw));
}

}  // namespace
}  // namespace filters_test
