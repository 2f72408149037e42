// QuadSplatFocalBlur on the engine: its dividers, the work textures' sizes and release, the
// separable blurs by iteration count, the focal depth, the render's stages (the foreground gate,
// the splat layers), the fields it stores back, the quad splats from the mesh cache, and the
// cache emptied on disable.
#include <cmath>
#include <limits>

#include "focal_blur_single_material.h"
#include "quad_mesh_cache.h"
#include "quad_splat_focal_blur.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Puts the effect on the fixture's camera with its three shaders and a 64 by 32 source. The
// helpers below read the draw log, so what they return belongs to the render made just before.
class QuadSplatFocalBlurTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // lines below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<QuadSplatFocalBlur>(camera_object_, "QuadSplatFocalBlur");
    // The numbers given with the shaders fit the highest passes the tests expect: 4 on the blur
    // material, 11 on the main one and 0 on the splat one. A test for a further pass needs them
    // raised.
    effect_->blurShader = gref<Object>(Shader("Tests/QsfBlur", 5)->wrapper);
    effect_->mainShader = gref<Object>(Shader("Tests/QsfMain", 12)->wrapper);
    splat_shader_ = Shader("Tests/QsfSplat", 1);
    effect_->splatShader = gref<Object>(splat_shader_->wrapper);
    // Near 1 and far 101 make the depth range exactly 100, so a distance of 11 becomes (11 - 1) /
    // 100 = 0.1. The expected focal depths below rest on these two values.
    camera_->near_clip = 1;
    camera_->far_clip = 101;
    source_ = render().CreateRenderTexture(64, 32, 0);
  }
  std::vector<std::string> Render() {
    return RecordRender(fn::QuadSplatFocalBlur_Render, effect_, source_->wrapper);
  }
  size_t MeshDraws() {
    size_t n = 0;
    for (const engine::DrawRecord& d : render().draw_log().draws) {
      n += d.call == "Graphics.DrawMeshNow" ? 1 : 0;
    }
    return n;
  }
  // The targets of the pass-8 blits (the splats brought into their final target).
  std::vector<std::string> SplatFinals() {
    std::vector<std::string> out;
    // The pass number alone is enough here, as only the main material is given a pass 8. The
    // letters in names_ stand for the temporaries, with S for the source and T for the
    // destination.
    for (const engine::DrawRecord* b : Blits()) {
      if (b->pass == 8) out.push_back(names_[b->target.texture]);
    }
    return out;
  }
  engine::RenderTexture* Texture(const bref<Object>& field) {
    return eng().scene().FindAs<engine::RenderTexture>(field.get().address);
  }
  gref<QuadSplatFocalBlur> effect_;
  engine::Shader* splat_shader_ = nullptr;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(QuadSplatFocalBlurTest, TheDividersFollowTheResolutionMode) {
  struct Row {
    int32_t mode, medium, low;
  };
  // The low divider is worked out from the medium one, which is why m is passed on: mode 4 turns 2
  // into 4 and mode 2 turns 1 into 2, while mode 3 leaves 2 as it is. Modes outside 1 to 4 give 1
  // for both.
  for (const Row& row : {Row{1, 1, 1}, Row{2, 1, 2}, Row{3, 2, 2}, Row{4, 2, 4}, Row{0, 1, 1},
                         Row{5, 1, 1}, Row{-1, 1, 1}}) {
    SCOPED_TRACE(row.mode);
    effect_->resolutionMode = row.mode;
    const int32_t m = script().Call<int32_t>(fn::QuadSplatFocalBlur_MediumDivider, effect_);
    EXPECT_EQ(m, row.medium);
    EXPECT_EQ(script().Call<int32_t>(fn::QuadSplatFocalBlur_LowDivider, effect_, m), row.low);
  }
  // Mode 4 doubles the divider it is given. 0x40000000 * 2 is 2^31, one more than an int32 can
  // hold, and the script's multiplication must throw rather than wrap to a negative divider.
  effect_->resolutionMode = 4;
  EXPECT_THROW(script().Call<int32_t>(fn::QuadSplatFocalBlur_LowDivider, effect_, 0x40000000),
               managed::ManagedException);
}

TEST_F(QuadSplatFocalBlurTest, TheWorkTexturesSizesAndTheirRelease) {
  struct Row {
    uint32_t width;
    bool full_size;
    uint32_t medium_width, low_width;
  };
  // The integer division drops the remainder: 1279 / 2 gives 639 and 1279 / 4 gives 319. The
  // height of 720 gives 360 and 180 in both rows.
  for (const Row& row : {Row{1280, true, 640, 320}, Row{1279, false, 639, 319}}) {
    SCOPED_TRACE(row.width);
    engine::RenderTexture* source = render().CreateRenderTexture(row.width, 720, 0);
    script().Call(fn::QuadSplatFocalBlur_PrepareWorkTextures, effect_,
                  static_cast<uint8_t>(row.full_size), source->wrapper, 2, 4);
    EXPECT_EQ(Texture(effect_->mediumTexture)->width, row.medium_width);
    EXPECT_EQ(Texture(effect_->mediumTexture)->height, 360u);
    EXPECT_EQ(Texture(effect_->mediumResultTexture)->width, row.medium_width);
    EXPECT_EQ(Texture(effect_->lowTexture)->width, row.low_width);
    EXPECT_EQ(Texture(effect_->lowTexture)->height, 180u);
    EXPECT_EQ(effect_->fullSizeTexture.get().address != 0, row.full_size);
    EXPECT_EQ(effect_->splatSourceTexture.get().address, 0u) << "no quad splats";
    // The preparation also sets the filter mode of the source, a texture that the caller owns and
    // that the release does not give back.
    EXPECT_EQ(source->filter_mode, 1);
    script().Call(fn::QuadSplatFocalBlur_FreeWorkTextures, effect_);
    EXPECT_TRUE(render().TakenTemporaries().empty());
    EXPECT_NE(effect_->mediumTexture.get().address, 0u) << "the fields keep their references";
  }
  effect_->quadSplat = true;
  effect_->splatDivider = 2;
  script().Call(fn::QuadSplatFocalBlur_PrepareWorkTextures, effect_, uint8_t{0},
                source_->wrapper, 2, 4);
  // A quarter of the 64 by 32 source on each side, 16 by 8, is expected for the splat textures
  // with these dividers.
  EXPECT_EQ(Texture(effect_->splatSourceTexture)->width, 16u);
  EXPECT_EQ(Texture(effect_->splatTargetTexture)->height, 8u);
  script().Call(fn::QuadSplatFocalBlur_FreeWorkTextures, effect_);
  EXPECT_TRUE(render().TakenTemporaries().empty());
  // The exception is caught by hand because its kind matters: a medium divider of 0 must surface
  // as the managed division error, not merely as some exception.
  try {
    script().Call(fn::QuadSplatFocalBlur_PrepareWorkTextures, effect_, uint8_t{0},
                  source_->wrapper, 0, 4);
    FAIL() << "no division error";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kDivideByZero);
  }
}

TEST_F(QuadSplatFocalBlurTest, TheSeparableBlursByIterationCount) {
  // The blur is called without a render here, so the materials it draws with have to be made
  // first.
  script().Call(fn::QuadSplatFocalBlur_CreateMaterials, effect_);
  engine::RenderTexture* work = render().CreateRenderTexture(8, 8, 0);
  struct Row {
    int32_t iterations;
    size_t blits;
  };
  // Each iteration makes two blits and there is at least one iteration, so -1, 0 and 1 all give 2
  // blits, and 3 gives 6.
  for (const Row& row : {Row{-1, 2}, Row{0, 2}, Row{1, 2}, Row{2, 4}, Row{3, 6}}) {
    SCOPED_TRACE(row.iterations);
    // Starts the draw log afresh, so that the exact counts below cover this row's blits alone.
    render().BeginFrame(1);
    // Both texture arguments are the same texture, so a blur that skipped its scratch texture
    // would show up as a blit whose source is also its target.
    script().Call(fn::QuadSplatFocalBlur_SeparableBlurWithTap, effect_, work->wrapper,
                  work->wrapper, row.iterations, 2, 1.0f);
    const auto blits = Blits();
    ASSERT_EQ(blits.size(), row.blits);
    for (const engine::DrawRecord* b : blits) {
      EXPECT_NE(b->blit_source, b->target.texture) << "always through the scratch texture";
      EXPECT_EQ(b->pass, 2);
      EXPECT_EQ(b->material.textures.at(SlotText(kQsfTapName)), work->wrapper);
    }
    const engine::Vec4 first = blits[0]->material.vectors.at(SlotText(kFxOffsetsName));
    EXPECT_EQ(first.x, 0.0f) << "vertical first";
    EXPECT_NE(first.y, 0.0f);
    if (row.blits >= 4) {
      // From two iterations on, the directions come in fours. The fourth blit runs vertically like
      // the first but with the opposite sign, so a single iteration never reaches it.
      const engine::Vec4 last = blits[3]->material.vectors.at(SlotText(kFxOffsetsName));
      EXPECT_EQ(last.y, -first.y) << "the fourth direction";
    }
    EXPECT_TRUE(render().TakenTemporaries().empty());
  }
}

TEST_F(QuadSplatFocalBlurTest, TheFocalDepthIsAFractionOfTheDepthRange) {
  EXPECT_NEAR(script().Call<float>(fn::QuadSplatFocalBlur_DistanceToViewportDepth, effect_, 11.0f),
              0.1f, 1e-6f);
  // With equal clip planes the range is 0. The float division raises nothing and its result,
  // infinite or not a number, is passed on to the caller.
  camera_->far_clip = camera_->near_clip;
  EXPECT_FALSE(std::isfinite(
      script().Call<float>(fn::QuadSplatFocalBlur_DistanceToViewportDepth, effect_, 11.0f)));
}

TEST_F(QuadSplatFocalBlurTest, TheForegroundStageRunsOnlyWhenAskedForAndFarEnoughOut) {
  struct Row {
    int32_t layers;
    float distance;
    bool simple, foreground;
  };
  const float margin = SlotFloatValue(kQsfSimpleForegroundMargin);
  // The foreground needs blurLayers above 1 and a distance beyond the near clip plus the margin.
  // The fourth row lies exactly on that limit, 1 + margin, and expects no foreground, so the
  // comparison is strict.
  for (const Row& row : {Row{1, 50, true, false}, Row{0, 50, true, false},
                         Row{2, 50, true, true}, Row{2, 1 + margin, true, false},
                         Row{2, 50, false, true}}) {
    SCOPED_TRACE(testing::Message() << row.layers << " " << row.distance << row.simple);
    effect_->blurLayers = row.layers;
    effect_->focalDistance = row.distance;
    effect_->manualFocalDistance = 1.0f;  // the gate reads focalDistance under both settings
    effect_->simpleFocus = row.simple;
    const auto blits = Render();
    // Each entry reads pass:source>target. With a foreground, A is the full-size texture and pass
    // 5 writes it back into the source S, which the closing pass 4 then reads. Without one, no
    // full-size texture is taken and pass 0 goes straight to the destination.
    EXPECT_EQ(std::count(blits.begin(), blits.end(), "5:A>S"), row.foreground ? 1 : 0);
    EXPECT_EQ(blits.back(), row.foreground ? "4:S>T" : "0:S>T");
    EXPECT_EQ(effect_->fullSizeTexture.get().address != 0, row.foreground);
    EXPECT_TRUE(render().TakenTemporaries().empty());
  }
  // The alternate composite exchanges passes, not stages: the last blit uses pass 1 where the
  // foreground rows above ended with 4, and the full-size texture is filled through pass 2.
  effect_->alternateComposite = true;
  effect_->blurLayers = 2;
  effect_->focalDistance = 50;
  const auto blits = Render();
  EXPECT_EQ(std::count(blits.begin(), blits.end(), "2:S>A"), 1);
  EXPECT_EQ(blits.back(), "1:S>T");
}

TEST_F(QuadSplatFocalBlurTest, TheSplatLayersChooseTheStagesWithSplats) {
  effect_->quadSplat = true;
  // These two settings open the foreground gate. Without them there would be no foreground stage
  // to bring splats into T, and the rows for 2 and 3 would fail.
  effect_->blurLayers = 2;
  effect_->focalDistance = 50;
  struct Row {
    int32_t layers;
    std::vector<std::string> finals;
  };
  // The values act like two bits: 1 asks for splats in the background stage, which end in a medium
  // texture, 2 for splats in the foreground stage, which end in the destination, and 3 for both. 4
  // has neither bit and draws none.
  for (const Row& row : {Row{0, {}}, Row{1, {"C"}}, Row{2, {"T"}}, Row{3, {"C", "T"}},
                         Row{4, {}}}) {
    SCOPED_TRACE(row.layers);
    effect_->splatLayers = row.layers;
    Render();
    // A full size, B and C medium, D low, E and F the splat textures.
    EXPECT_EQ(SplatFinals(), row.finals);
    EXPECT_EQ(MeshDraws(), row.finals.size()) << "one mesh for the small splat target";
    EXPECT_TRUE(render().TakenTemporaries().empty());
  }
  // Checked first because the comparison with the mesh's material further down would mean nothing
  // if both were 0.
  ASSERT_NE(effect_->splatMaterial.get().address, 0u);
  // The last row above left a value that draws no splats, so one stage is turned on again to get a
  // single mesh to inspect.
  effect_->splatLayers = 1;
  Render();
  const engine::DrawRecord* mesh = nullptr;
  for (const engine::DrawRecord& d : render().draw_log().draws) {
    if (d.call == "Graphics.DrawMeshNow") mesh = &d;
  }
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->material.material, effect_->splatMaterial.get().address);
  EXPECT_EQ(mesh->pass, 0);
  const engine::Vec4 size = mesh->material.vectors.at(SlotText(kQsfSplatSizeName));
  EXPECT_EQ(size.z, SlotFloatValue(kQsfSplatSizeZ));
  EXPECT_FLOAT_EQ(size.y, size.x * 2.0f) << "times the splat source's aspect";
  // The splat target cleared to clear colour first; the splat source sampled in mode 0 while the
  // quads are drawn and in mode 1 afterwards.
  const engine::DrawRecord* clear = nullptr;
  for (const engine::DrawRecord& d : render().draw_log().draws) {
    if (d.call == "GL.Clear") clear = &d;
  }
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->target.texture, effect_->splatTargetTexture.get().address);
  EXPECT_EQ(clear->material.colors.at("_Color"), (engine::Color{0, 0, 0, 0}));
  std::vector<uint32_t> modes;
  // Only settings on the splat source are collected: the first argument is the texture and the
  // second the mode. The other work textures have their modes set in the same render and would mix
  // into the list.
  for (const scripting::StubCall& c : calls_) {
    if (c.symbol == "UnityEngine.Texture::set_filterMode" &&
        c.arguments[0].word() == effect_->splatSourceTexture.get().address) {
      modes.push_back(c.arguments[1].word());
    }
  }
  EXPECT_EQ(modes, (std::vector<uint32_t>{0, 1}));
}

TEST_F(QuadSplatFocalBlurTest, BothStagesWithSplatsDrawTheirPassesInOrder) {
  effect_->quadSplat = true;
  effect_->splatLayers = 3;
  effect_->blurLayers = 2;
  effect_->focalDistance = 50;
  Render();
  std::vector<std::string> passes;
  // The letter names the material: m for the main one, b for the blur one and a dash for neither.
  // A copy without either material has pass -1, so it reads "--1".
  for (const engine::DrawRecord* b : Blits()) {
    const uint32_t m = b->material.material;
    passes.push_back((m == effect_->mainMaterial.get().address   ? "m"
                      : m == effect_->blurMaterial.get().address ? "b"
                                                                 : "-") +
                     std::to_string(b->pass));
  }
  // The background stage runs up to the first m8, m0 composites it, and m5 opens the foreground
  // stage, which closes with m4 and its own m8. The four b0 and four b1 blits fit the default of
  // two iterations at two blits each.
  EXPECT_EQ(passes, (std::vector<std::string>{
                        "m3", "m6", "b4", "b4", "m11", "m10", "b0", "b0", "b0", "b0", "b3", "m8",
                        "m0", "m5", "m6", "b2", "b2", "m11", "m10", "b1", "b1", "b1", "b1", "--1",
                        "m4", "m8"}));
  EXPECT_EQ(Blits()[10]->blit_source, 0u) << "the pass-3 blit has no source";
  EXPECT_EQ(Blits()[10]->target.texture, effect_->mediumResultTexture.get().address);
  // The sampling mode of every work texture, the full-size one too.
  EXPECT_EQ(Symbols(calls_, "UnityEngine.Texture::set_filterMode").size(), 5u + 2 * 2);
}

TEST_F(QuadSplatFocalBlurTest, AnUnsupportedSplatShaderClearsQuadSplatsForGood) {
  effect_->quadSplat = true;
  splat_shader_->supported = false;
  Render();
  EXPECT_FALSE(effect_->quadSplat);
  EXPECT_EQ(effect_->splatMaterial.get().address, 0u);
  EXPECT_EQ(MeshDraws(), 0u);
  // Support alone does not bring the splats back, because the first render wrote false into the
  // effect's own field.
  splat_shader_->supported = true;
  Render();
  EXPECT_FALSE(effect_->quadSplat) << "stays clear";
}

TEST_F(QuadSplatFocalBlurTest, TheRenderStoresItsFieldsBack) {
  // NaN fails every ordered comparison, so it would slip through a plain test for less than 0.
  // Both sizes must end as a stored 0.
  for (const float size : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    effect_->focalSize = size;
    Render();
    EXPECT_EQ(effect_->focalSize.get(), 0.0f);
    EXPECT_TRUE(std::isinf(Blits().back()->material.vectors.at(SlotText(kQsfFocalVectorName)).x))
        << "a near range of 0 sent as it is";
  }
  // The depth is (11 - 1) / 100 = 0.1, and the expected near range equals the focal size of 2
  // times that depth. The aspect ratio is 64 / 32 = 2.
  effect_->focalSize = 2.0f;
  effect_->focalDistance = 11.0f;
  Render();
  EXPECT_NEAR(effect_->focalDepth.get(), 0.1f, 1e-6f);
  EXPECT_NEAR(effect_->nearRange.get(), 0.2f, 1e-6f);
  EXPECT_EQ(effect_->farRange.get(), effect_->nearRange.get());
  EXPECT_FLOAT_EQ(effect_->aspectRatio.get(), 2.0f);
  EXPECT_EQ(effect_->offsetScale.get(), SlotFloatValue(kQsfOffsetScale));
  // Without simple focus the manual range is used, and it reaches the shader's x unchanged as 3,
  // whereas under simple focus a range of 0 went out as infinity.
  effect_->simpleFocus = false;
  effect_->manualNearRange = 3.0f;
  Render();
  EXPECT_EQ(effect_->nearRange.get(), 3.0f);
  EXPECT_EQ(Blits().back()->material.vectors.at(SlotText(kQsfFocalVectorName)).x, 3.0f);
  // A live focal transform decides the depth; a destroyed one is as none.
  engine::GameObject* focus = MakeObject("Focus");
  // The transform's depth is divided by the far clip alone: 50.5 / 101 = 0.5. Subtracting the near
  // clip, as DistanceToViewportDepth does, would give 0.495, so the two ways of focusing do not
  // agree exactly.
  eng().scene().SetWorldPosition(focus->transform, {0, 0, 50.5f});
  effect_->focalTransform = gref<Object>(focus->transform->wrapper);
  Render();
  EXPECT_NEAR(effect_->focalDepth.get(), 0.5f, 1e-6f);
  eng().scene().Destroy(focus->wrapper);
  eng().scene().DestroyQueued(&script().ctx());
  // With the transform gone and simple focus still off, the depth comes from this manual distance,
  // again (11 - 1) / 100 = 0.1.
  effect_->manualFocalDistance = 11.0f;
  Render();
  EXPECT_NEAR(effect_->focalDepth.get(), 0.1f, 1e-6f);
}

TEST_F(QuadSplatFocalBlurTest, TheClassItsStartEnableAndDisable) {
  EXPECT_EQ(effect_->blurLayers.get(), 1);
  EXPECT_EQ(effect_->resolutionMode.get(), 4);
  EXPECT_TRUE(effect_->simpleFocus);
  EXPECT_EQ(effect_->blurIterations.get(), 2);
  EXPECT_EQ(effect_->splatLayers.get(), 1);
  EXPECT_TRUE(effect_->quadSplatSupported);
  EXPECT_EQ(effect_->splatDivider.get(), 1);
  EXPECT_EQ(effect_->focalDistance.get(), SlotFloatValue(kQsfFocalDistanceDefault));
  // The statics hold their values only once the class initializer has run, so it is forced before
  // they are read. The shrink pass of 6 is the m6 of the pass order test.
  managed::EnsureClassInitialized(script().ctx(), Slot(kFpClassQuadSplatFocalBlur));
  const auto statics =
      gref<QuadSplatFocalBlurStatics>(managed::StaticFields(Slot(kFpClassQuadSplatFocalBlur)));
  EXPECT_EQ(statics->shrinkPass.get(), 6);
  EXPECT_EQ(statics->splatSpreadFactor.get(), SlotFloatValue(kQsfSplatSpreadFactor));
  EXPECT_EQ(camera_->depth_texture_mode, 1);
  // Without the depth format Start returns false and disables the behaviour, yet the materials
  // exist afterwards, so a failed check does not keep them from being made.
  render().capabilities().depth_format = false;
  EXPECT_FALSE(script().Call<bool>(fn::QuadSplatFocalBlur_Start, effect_));
  EXPECT_NE(effect_->mainMaterial.get().address, 0u);
  EXPECT_FALSE(Enabled(effect_.address));
  // Disable empties the quad mesh cache.
  script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 2, 2);
  script().Call(fn::QuadSplatFocalBlur_Disable, effect_);
  EXPECT_FALSE(script().Call<bool>(fn::QuadMeshCache_HasMeshes));
}

}  // namespace
}  // namespace firstpass_test
