// FrustumRayDepthEffect on the engine: the camera's values copied at each render, the rays to
// the far plane's corners as the matrix rows (equal lengths, no position, the aspect only in x),
// the parameter vectors with their divisions, and the corner quad with each vertex's row as z.
#include <cmath>

#include "frustum_ray_depth_effect.h"
#include "screen_effect_draw.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

using engine::Vec3;

// The tests render through a camera whose numbers make the geometry easy to check by hand, then
// read the one quad the effect draws. Render returns that draw with the matrix, vectors and
// textures its material held, and keeps the stub calls in calls_ for the test of their order. The
// matrix and the quad belong together: each vertex carries in z the number of the row that holds
// the ray for its corner.
class FrustumRayDepthTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<FrustumRayDepthEffect>(camera_object_, "FrustumRayDepthEffect");
    effect_->shader = gref<Object>(Shader("Tests/Rays", 2)->wrapper);
    source_ = render().CreateRenderTexture(32, 16, 0);
    // Half of 90 degrees has a tangent of 1, so at the far distance of 10 the plane reaches 10 up
    // and 10 down.
    camera_->field_of_view = 90;
    camera_->near_clip = 1;
    camera_->far_clip = 10;
    // A camera away from the origin makes it visible if its position slips into the rays.
    eng().scene().SetWorldPosition(camera_object_->transform, {1, 2, 3});
  }
  // Gives null when no quad was drawn, so callers assert on it first. The result points into the
  // draw log and should be read before the next render.
  const engine::DrawRecord* Render() {
    render().BeginFrame(1);
    scripting::StartStubCallRecord();
    // The destination 0 stands for the screen, which the quad test later finds as the draw's
    // target.
    script().Call(fn::FrustumRayDepthEffect_Render, effect_, source_->wrapper, 0u);
    calls_ = scripting::StopStubCallRecord();
    for (const engine::DrawRecord& d : render().draw_log().draws) {
      if (d.call == "GL.Quads") return &d;
    }
    return nullptr;
  }
  gref<FrustumRayDepthEffect> effect_;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(FrustumRayDepthTest, TheCameraFieldsHoldTheConstantsUntilTheFirstRender) {
  EXPECT_EQ(effect_->cameraNear.get(), SlotFloatValue(kFrdNearDefault));
  EXPECT_EQ(effect_->cameraFar.get(), SlotFloatValue(kFrdFarDefault));
  EXPECT_EQ(effect_->cameraFieldOfView.get(), SlotFloatValue(kFrdFieldOfViewDefault));
  EXPECT_EQ(effect_->cameraAspect.get(), SlotFloatValue(kFrdAspectDefault));
  EXPECT_EQ(effect_->quadPass.get(), 0);
  EXPECT_EQ(effect_->effectColour.a.get(), 1.0f);
  // One render replaces all four stored values with those of the camera.
  Render();
  EXPECT_EQ(effect_->cameraNear.get(), 1.0f);
  EXPECT_EQ(effect_->cameraFar.get(), 10.0f);
  EXPECT_EQ(effect_->cameraFieldOfView.get(), 90.0f);
  EXPECT_EQ(effect_->cameraAspect.get(), render().Aspect(camera_));
}

TEST_F(FrustumRayDepthTest, TheRowsAreTheRaysToTheFarPlanesCorners) {
  for (const float aspect : {1.0f, 2.0f}) {
    SCOPED_TRACE(aspect);
    // The rectangle is reset to the full screen first, so only the width set next changes the
    // aspect.
    camera_->viewport = {0, 0, 1, 1};
    // The aspect follows the camera's pixel rectangle.
    camera_->viewport.width = aspect * static_cast<float>(render().screen_height()) /
                              static_cast<float>(render().screen_width());
    // The aspect is read back from the camera and used for all expected values, so they follow
    // what the effect itself sees.
    const float a = render().Aspect(camera_);
    const engine::DrawRecord* quad = Render();
    ASSERT_NE(quad, nullptr);
    const engine::Mat4& rays = quad->material.matrices.at(SlotText(kFrdRaysName));
    // Top-left, top-right, bottom-right, bottom-left, each through the far plane at distance 10.
    const float x[4] = {-a, a, a, -a}, y[4] = {1, 1, -1, -1};
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE(row);
      EXPECT_NEAR(rays.m[row][0], 10 * x[row], 1e-3f);
      EXPECT_NEAR(rays.m[row][1], 10 * y[row], 1e-3f);
      EXPECT_NEAR(rays.m[row][2], 10, 1e-3f);
      EXPECT_EQ(rays.m[row][3], 0.0f) << "no position in the rows";
    }
    // The length of a corner ray, the same for all four: at an aspect of 2 it is the square root
    // of 6 times 10, about 24.5. The offset is subtracted from it to give the y component.
    const float s = std::sqrt(a * a + 2) * 10;
    const engine::Vec4 distance = quad->material.vectors.at(SlotText(kFrdDistanceName));
    EXPECT_FLOAT_EQ(distance.x, SlotFloatValue(kFrdDistanceNumerator) / effect_->distanceOffset);
    EXPECT_NEAR(distance.y, s - effect_->distanceOffset, 1e-3f);
    EXPECT_EQ(distance.z, 0.0f);
    const engine::Vec4 position = quad->material.vectors.at(SlotText(kFrdPositionName));
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
  }
}

TEST_F(FrustumRayDepthTest, TheScalarsRangeAndColourAndTheirZeroDivisors) {
  effect_->rangeBase = 4.0f;
  // The range size and the distance offset are both divisors. Floating-point division by zero
  // gives infinity, which is handed to the material as it is, and the quad is still drawn.
  effect_->rangeSize = 0.0f;
  effect_->distanceOffset = 0.0f;
  effect_->amount = 3.0f;
  effect_->effectColour = Colour{0.1f, 0.2f, 0.3f, 0.4f};
  const engine::DrawRecord* quad = Render();
  ASSERT_NE(quad, nullptr) << "drawn all the same";
  const engine::Vec4 range = quad->material.vectors.at(SlotText(kFrdRangeName));
  EXPECT_EQ(range.x, 4.0f);
  EXPECT_TRUE(std::isinf(range.y));
  EXPECT_TRUE(std::isinf(quad->material.vectors.at(SlotText(kFrdDistanceName)).x));
  // The amount reaches the shader multiplied by a constant, not as stored.
  EXPECT_FLOAT_EQ(quad->material.floats.at(SlotText(kFrdAmountName)),
                  3.0f * SlotFloatValue(kFrdAmountFactor));
  EXPECT_EQ(quad->material.colors.at(SlotText(kFrdColourName)).g, 0.2f);
}

TEST_F(FrustumRayDepthTest, TheCornerQuadCarriesEachCornersRowAsZ) {
  // Pass -1 is tried beside an ordinary one to show that the number is neither clamped nor
  // replaced.
  for (const int32_t pass : {1, -1}) {
    SCOPED_TRACE(pass);
    effect_->quadPass = pass;
    const engine::DrawRecord* quad = Render();
    ASSERT_NE(quad, nullptr);
    // The quad starts at the bottom left and runs anticlockwise, while the rows start at the top
    // left and run clockwise. That is why z counts down from 3 to 0: the bottom left corner is row
    // 3 and the top left is row 0.
    EXPECT_EQ(quad->vertices, (std::vector<Vec3>{{0, 0, 3}, {1, 0, 2}, {1, 1, 1}, {0, 1, 0}}));
    EXPECT_EQ(quad->tex_coords, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(quad->material.textures.at(SlotText(kSedTextureName)), source_->wrapper);
    EXPECT_EQ(quad->target.texture, 0u);
    for (const scripting::StubCall& c : calls_) {
      if (c.symbol == "UnityEngine.Material::SetPass(int)") {
        // The first argument is the material itself, so the pass is the second. The word is
        // unsigned and needs the cast for -1 to compare equal.
        EXPECT_EQ(static_cast<int32_t>(c.arguments[1].word()), pass) << "handed on unchanged";
      }
    }
    EXPECT_EQ(Symbols(calls_, "FrustumRayDepthEffect::").size(), 1u) << "through its stub";
    const auto all = Symbols(calls_, "");
    // Only the calls after the quad's own stub are compared, which leaves out the setting of the
    // material's values before it.
    const auto at = std::find(all.begin(), all.end(), "FrustumRayDepthEffect::DrawCornerQuad");
    // The order carries meaning: the matrix is pushed before LoadOrtho replaces it so that
    // PopMatrix can restore it, the pass is set before Begin, and each texture coordinate comes
    // before its vertex because a vertex takes the coordinate current at that moment.
    EXPECT_EQ(std::vector<std::string>(at + 1, all.end()),
              (std::vector<std::string>{
                  "UnityEngine.RenderTexture::set_active",
                  "UnityEngine.Material::SetTexture(string,Texture)", "UnityEngine.GL::PushMatrix",
                  "UnityEngine.GL::LoadOrtho", "UnityEngine.Material::SetPass(int)",
                  "UnityEngine.GL::Begin(int)", "UnityEngine.GL::MultiTexCoord2(int,float,float)",
                  "UnityEngine.GL::Vertex3(float,float,float)",
                  "UnityEngine.GL::MultiTexCoord2(int,float,float)",
                  "UnityEngine.GL::Vertex3(float,float,float)",
                  "UnityEngine.GL::MultiTexCoord2(int,float,float)",
                  "UnityEngine.GL::Vertex3(float,float,float)",
                  "UnityEngine.GL::MultiTexCoord2(int,float,float)",
                  "UnityEngine.GL::Vertex3(float,float,float)", "UnityEngine.GL::End",
                  "UnityEngine.GL::PopMatrix"}));
  }
}

TEST_F(FrustumRayDepthTest, EnableSetsBitOneOnceAndStartNeedsDepth) {
  EXPECT_EQ(camera_->depth_texture_mode, 1);
  // Starting from 2, two enables must give 3, which shows that bit one is set and not added.
  camera_->depth_texture_mode = 2;
  script().Call(fn::FrustumRayDepthEffect_Enable, effect_);
  script().Call(fn::FrustumRayDepthEffect_Enable, effect_);
  EXPECT_EQ(camera_->depth_texture_mode, 3);
  // Start still creates the material without the depth format, yet leaves the effect disabled.
  render().capabilities().depth_format = false;
  script().Call(fn::FrustumRayDepthEffect_Start, effect_);
  EXPECT_NE(MaterialOf(effect_->material.get().address), nullptr);
  EXPECT_FALSE(Enabled(effect_.address));
}

}  // namespace
}  // namespace firstpass_test
