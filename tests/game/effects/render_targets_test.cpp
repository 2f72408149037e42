// The render targets on the engine's render textures and FullScreenQuad on its immediate
// drawing: the replacement target's texture, materials, camera target and shader; the screen
// target made once at the screen's size; a three-pass quad draw in the draw log.
#include <vector>

#include "effects/full_screen_quad.h"
#include "level_behaviour_fixture.h"
#include "effects/replacement_render_target.h"
#include "effects/screen_render_target.h"

namespace game_test {
namespace {

// Calls the guest's SetUp and Draw methods through the script runtime, then checks what they left
// in the engine. The guest fields hold wrappers, so the target tests resolve those to engine
// textures and compare them with what the cameras and materials received. The quad test instead
// counts records in the draw log, which keeps growing through the test, so its later checks are
// relative to an earlier count.
class RenderTargetsTest : public LevelBehaviourFixture {
 protected:
  // Looks a wrapper from a guest field up in the scene; callers check the result for null before
  // reading through it.
  engine::RenderTexture* Texture(uint32_t wrapper) {
    return eng().scene().FindAs<engine::RenderTexture>(wrapper);
  }
};

TEST_F(RenderTargetsTest, ReplacementTargetFeedsTheMaterialsAndTheCamera) {
  const auto target = Make<ReplacementRenderTarget>("ReplacementRenderTarget", false);
  engine::GameObject* eye = MakeObject("eye");
  engine::Camera* camera = eng().render().AddCamera(eye);
  engine::Material* a = eng().render().CreateMaterial("a");
  engine::Material* b = eng().render().CreateMaterial("b");
  const uint32_t shader = eng().render().AddShader("Hidden/Depth")->wrapper;
  // The camera sits on its own object, "eye", so the target can reach it only through this field.
  target->renderCamera = gref<Object>(camera->wrapper);
  target->replacementShader = gref<Object>(shader);
  target->materials = gref<ArrayOf<gref<Object>>>(
      script().NewReferenceArray("UnityEngine.Material", {a->wrapper, b->wrapper}));
  script().Call(fn::ReplacementRenderTarget_SetUp, target);
  engine::RenderTexture* made = Texture(target->renderTexture.raw.get());
  ASSERT_NE(made, nullptr);
  // The size is fixed and does not follow the test engine's 64 by 36 screen.
  EXPECT_EQ(made->width, 1280u);
  EXPECT_EQ(made->height, 720u);
  EXPECT_EQ(made->depth, 0);
  EXPECT_EQ(made->format, 7);
  // The property name comes from the library's own table slot, so the check uses the same text as
  // the guest code.
  const std::string property = SlotText(kRrtTextureProperty);
  EXPECT_EQ(a->textures.at(property), made->wrapper);
  EXPECT_EQ(b->textures.at(property), made->wrapper);
  EXPECT_EQ(camera->target_texture, made->wrapper);
  EXPECT_EQ(camera->replacement_shader, "Hidden/Depth");
  EXPECT_EQ(camera->replacement_tag, SlotText(kRrtReplacementTag));
  // A second SetUp makes a new texture; an empty list still targets the camera.
  target->materials =
      gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Material", {}));
  script().Call(fn::ReplacementRenderTarget_SetUp, target);
  EXPECT_NE(target->renderTexture.raw.get(), made->wrapper);
  EXPECT_EQ(camera->target_texture, target->renderTexture.raw.get());
}

TEST_F(RenderTargetsTest, ScreenTargetIsMadeOnce) {
  const auto target = Make<ScreenRenderTarget>("ScreenRenderTarget", false);
  // No camera field is set here: SetUp takes the camera from the target's own object, so it must
  // be added before the call.
  engine::Camera* camera = eng().render().AddCamera(holder_);
  script().Call(fn::ScreenRenderTarget_SetUp, target);
  const uint32_t first = target->renderTexture.raw.get();
  engine::RenderTexture* made = Texture(first);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->width, eng().render().screen_width());
  EXPECT_EQ(made->height, eng().render().screen_height());
  EXPECT_EQ(made->depth, kScreenTargetSetting);
  EXPECT_TRUE(made->created);
  EXPECT_EQ(camera->target_texture, first);
  EXPECT_EQ(camera->depth, SlotFloatValue(kSrtCameraDepth));
  script().Call(fn::ScreenRenderTarget_SetUp, target);
  EXPECT_EQ(target->renderTexture.raw.get(), first);
  // Without a camera on its object the set-up fails after making the texture.
  const auto bare = Make<ScreenRenderTarget>("ScreenRenderTarget", false, "bare");
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::ScreenRenderTarget_SetUp, bare); }),
            managed::ExceptionKind::kNullReference);
  // The field is already filled when the exception is raised, which shows that the texture is
  // stored before the camera is used.
  EXPECT_NE(Texture(bare->renderTexture.raw.get()), nullptr);
}

TEST_F(RenderTargetsTest, QuadDrawnOncePerPass) {
  const auto quad = gref<FullScreenQuad>(script().NewObject("FullScreenQuad"));
  script().Call(fn::FullScreenQuad_Draw, quad);  // makes the material: one pass
  ASSERT_TRUE(quad->material);
  engine::Material* material = eng().scene().FindAs<engine::Material>(quad->material.raw.get());
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(eng().render().draw_log().draws.size(), 1u);
  // Changed on the existing material, so three records also prove that Draw reused it; a new one
  // would give a single pass again.
  material->pass_count = 3;
  const size_t before = eng().render().draw_log().draws.size();
  script().Call(fn::FullScreenQuad_Draw, quad);
  EXPECT_EQ(quad->material.raw.get(), material->wrapper);  // kept
  const auto& draws = eng().render().draw_log().draws;
  // With one earlier draw, before is 1, so the log holds 4 records and passes 0 to 2 are records 1
  // to 3.
  ASSERT_EQ(draws.size(), before + 3);
  for (int32_t pass = 0; pass < 3; ++pass) {
    const engine::DrawRecord& d = draws[before + static_cast<size_t>(pass)];
    EXPECT_EQ(d.call, "GL.Quads");
    EXPECT_EQ(d.pass, pass);
    ASSERT_EQ(d.vertices.size(), 4u);
    // Each corner takes three slots, so corner 2 starts at 2 * 3 = 6, with x there and y at 7.
    EXPECT_EQ(d.vertices[2].x, SlotFloatValue(kFsqCorners + 6));
    EXPECT_EQ(d.vertices[2].y, SlotFloatValue(kFsqCorners + 7));
  }
  material->pass_count = 0;  // no passes: nothing drawn
  script().Call(fn::FullScreenQuad_Draw, quad);
  EXPECT_EQ(draws.size(), before + 3);
}

}  // namespace
}  // namespace game_test
