// ScreenEffectDraw on the engine: the quad and the camera plane once per pass of the material,
// their corners and texture rows, the calls of a material without passes, the edge strips the
// same as the base's, and the class initialiser's shared object.
#include <bit>
#include <cmath>

#include "screen_effect_draw.h"
#include "screen_effect_fixture.h"
#include "screen_effect_stubs.h"

namespace firstpass_test {
namespace {

using engine::Vec3;

// Calls the static drawing operations of ScreenEffectDraw with a source texture, a target and a
// material, then compares the draw log or the recorded engine calls with what they should produce.
// Each test makes its own material with a chosen number of passes, since every pass yields one
// draw. Beginning a frame empties the draw log, so each drawing is counted from there and records
// needed later are copied first. Expected constants are read from slots, and one test rebinds a
// slot to show which operation reads it.
class ScreenEffectDrawTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    target_ = render().CreateRenderTexture(64, 32, 0);
    texture_ = render().CreateRenderTexture(4, 4, 0);
  }
  // The pass count is part of the shader's name, so materials with different counts do not share a
  // shader definition.
  engine::Material* MaterialWith(size_t passes) {
    const uint32_t wrapper = managed::NewObject(managed::FindClass("UnityEngine.Material"));
    return render().AdoptMaterial(wrapper, Shader("Tests/Passes" + std::to_string(passes), passes));
  }
  // The pointers lead into the live draw log and do not outlast the next BeginFrame.
  std::vector<const engine::DrawRecord*> Quads() const {
    std::vector<const engine::DrawRecord*> out;
    for (const engine::DrawRecord& d : engine_->render().draw_log().draws) {
      if (d.call == "GL.Quads") out.push_back(&d);
    }
    return out;
  }
  // Both textures belong to the engine; the fixture only borrows them.
  engine::RenderTexture* target_ = nullptr;
  engine::RenderTexture* texture_ = nullptr;
};

// The arguments run x1, x2, y1, y2, and the corners go (x1,y1), (x2,y1), (x2,y2), (x1,y2). With
// 0.75, 0.25, 1.0 and 0.5 the first corner is (0.75, 1.0) and the third (0.25, 0.5), so any
// sorting of the bounds would show.
TEST_F(ScreenEffectDrawTest, TheQuadIsDrawnOncePerPassWithItsCoordinatesAsGiven) {
  engine::Material* m = MaterialWith(3);
  render().BeginFrame(1);
  // Mirrored on purpose: x1 > x2, y1 > y2 stay as they are.
  script().Call(fn::ScreenEffectDraw_DrawQuad, 0.75f, 0.25f, 1.0f, 0.5f, texture_->wrapper,
                target_->wrapper, m->wrapper);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 3u);
  for (int32_t pass = 0; pass < 3; ++pass) {
    const engine::DrawRecord& q = *quads[static_cast<size_t>(pass)];
    EXPECT_EQ(q.pass, pass);
    EXPECT_EQ(q.target.texture, target_->wrapper);
    EXPECT_EQ(q.material.textures.at(SlotText(kSedTextureName)), texture_->wrapper);
    // Each corner's z comes from a slot of its own, so the four are compared separately.
    EXPECT_EQ(q.vertices, (std::vector<Vec3>{{0.75f, 1.0f, SlotFloatValue(kSedQuadZ1)},
                                             {0.25f, 1.0f, SlotFloatValue(kSedQuadZ2)},
                                             {0.25f, 0.5f, SlotFloatValue(kSedQuadZ3)},
                                             {0.75f, 0.5f, SlotFloatValue(kSedQuadZ4)}}));
    // The first two corners share this one row constant; the last two use row 0.
    const float va = SlotFloatValue(kSedQuadVA);
    EXPECT_EQ(q.tex_coords, (std::vector<Vec3>{{0, va, 0},
                                               {SlotFloatValue(kSedQuadUA), va, 0},
                                               {SlotFloatValue(kSedQuadUB), 0, 0},
                                               {0, 0, 0}}));
  }
  EXPECT_EQ(render().active_target(), target_->wrapper) << "the destination stays active";
  EXPECT_EQ(render().matrix_depth(), 0u);
}

TEST_F(ScreenEffectDrawTest, AMaterialWithoutPassesDrawsNothingButStillSetsUp) {
  engine::Material* m = MaterialWith(1);
  // Overwrites the count on the material, as its shader was defined with one pass.
  m->pass_count = 0;
  scripting::StartStubCallRecord();
  script().Call(fn::ScreenEffectDraw_DrawQuad, 0.0f, 1.0f, 0.0f, 1.0f, texture_->wrapper,
                target_->wrapper, m->wrapper);
  EXPECT_EQ(Symbols(scripting::StopStubCallRecord(), "UnityEngine."),
            (std::vector<std::string>{"RenderTexture::set_active",
                                      "Material::SetTexture(string,Texture)", "GL::PushMatrix",
                                      "GL::LoadOrtho", "Material::get_passCount",
                                      "GL::PopMatrix"}));
  camera_->field_of_view = 60;
  scripting::StartStubCallRecord();
  script().Call(fn::ScreenEffectDraw_DrawCameraPlane, 2.0f, texture_->wrapper, target_->wrapper,
                m->wrapper, camera_->wrapper);
  // The camera plane loads the camera's own projection where the quad uses LoadOrtho. Field of
  // view, cosine, sine and aspect are asked for before the pass count, so they appear even though
  // nothing is drawn.
  EXPECT_EQ(Symbols(scripting::StopStubCallRecord(), "UnityEngine."),
            (std::vector<std::string>{
                "RenderTexture::set_active", "Material::SetTexture(string,Texture)",
                "GL::PushMatrix", "GL::LoadIdentity", "Camera::get_projectionMatrix",
                "GL::LoadProjectionMatrix(Matrix4x4)", "Camera::get_fieldOfView",
                "Mathf::Cos(float)", "Mathf::Sin(float)", "Camera::get_aspect",
                "Material::get_passCount", "GL::PopMatrix"}));
  EXPECT_TRUE(Quads().empty());
  // A perspective projection has a nonzero entry here, so 0 shows that the camera's matrix is no
  // longer loaded.
  EXPECT_EQ(render().loaded_projection().m[3][2], 0.0f) << "brought back by the pop";
}

// At 90 degrees the half height is the distance times tan 45, which is the distance itself. For
// distance 2 the first corner is (-2 * aspect, -2, -2) and the third (2 * aspect, 2, -2).
TEST_F(ScreenEffectDrawTest, TheCameraPlaneSpansTheViewAtTheDistance) {
  engine::Material* m = MaterialWith(2);
  camera_->field_of_view = 90;  // half height = distance
  const float aspect = render().Aspect(camera_);
  // A negative distance is not rejected: -2 mirrors the corners and puts the plane at z = 2.
  // Distance 0 collapses it to a point.
  for (const float d : {2.0f, 4.0f, -2.0f, 0.0f}) {
    SCOPED_TRACE(d);
    // Clears the previous distance's draws; otherwise the count of two would fail from the second
    // round on.
    render().BeginFrame(1);
    script().Call(fn::ScreenEffectDraw_DrawCameraPlane, d, texture_->wrapper, target_->wrapper,
                  m->wrapper, camera_->wrapper);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1]->pass, 1);
    const std::vector<Vec3>& v = quads[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].x, -aspect * d, 1e-4f);
    EXPECT_NEAR(v[0].y, -d, 1e-4f);
    EXPECT_NEAR(v[2].x, aspect * d, 1e-4f);
    EXPECT_NEAR(v[2].y, d, 1e-4f);
    // Compared exactly, unlike the tolerant checks above: neighbouring corners must share the same
    // computed value, with no gap from rounding.
    EXPECT_EQ(v[1].x, v[2].x);
    EXPECT_EQ(v[1].y, v[0].y);
    EXPECT_EQ(v[3].x, v[0].x);
    for (const Vec3& p : v) {
      EXPECT_EQ(p.z, -d);
      // Equality treats -0 and 0 as the same, so only the sign bit shows that z is the negated
      // distance.
      EXPECT_EQ(std::signbit(p.z), d >= 0) << "-0 at distance 0";
    }
    EXPECT_EQ(quads[0]->tex_coords[0].y, SlotFloatValue(kSedPlaneVA));
    EXPECT_EQ(quads[0]->tex_coords[3].y, 0.0f);
  }
}

// The base's operation takes an effect object and this one takes none; with equal constants both
// must give identical draws pass by pass.
TEST_F(ScreenEffectDrawTest, TheStaticEdgeStripsAreTheBasesWithTheirOwnConstants) {
  engine::Material* m = MaterialWith(2);
  const uint32_t base = AddEffect("ScreenEffectBase");
  render().BeginFrame(1);
  script().Call(fn::ScreenEffectBase_DrawEdgeQuads, gref<ScreenEffectBase>(base), target_->wrapper,
                m->wrapper);
  // A copy, because the next BeginFrame clears the log. The reference taken for the second drawing
  // is valid only until the frame after it.
  const std::vector<engine::DrawRecord> from_base = render().draw_log().draws;
  render().BeginFrame(2);
  script().Call(fn::ScreenEffectDraw_DrawEdgeQuads, target_->wrapper, m->wrapper);
  const std::vector<engine::DrawRecord>& from_draw = render().draw_log().draws;
  ASSERT_EQ(from_base.size(), 2u);
  ASSERT_EQ(from_draw.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(from_draw[i].vertices, from_base[i].vertices);
    EXPECT_EQ(from_draw[i].tex_coords, from_base[i].tex_coords);
    EXPECT_EQ(from_draw[i].pass, from_base[i].pass);
  }
  // Its constants are its own: a changed one moves only its strips.
  const uint32_t shifted = kSebEdgeLeftY2 + kSedEdgeShift;
  // Slots hold raw 32-bit words, so the float is bound by its bit pattern.
  script().BindSlot(kAssemblyUnityScriptFirstpass.name, shifted, std::bit_cast<uint32_t>(0.5f));
  render().BeginFrame(3);
  script().Call(fn::ScreenEffectDraw_DrawEdgeQuads, target_->wrapper, m->wrapper);
  // Vertex 2 is the upper corner on the inner side of the left strip, the one this constant
  // places.
  EXPECT_EQ(render().draw_log().draws[0].vertices[2].y, 0.5f);
  // The base's slot still holds the value its strips were drawn with, so the rebinding did not
  // reach it.
  EXPECT_EQ(from_base[0].vertices[2].y, SlotFloatValue(kSebEdgeLeftY2));
}

TEST_F(ScreenEffectDrawTest, TheInitialiserKeepsASharedObjectAndTheNoticeIsLogged) {
  // The initialiser has to run before the static fields are read, as it is what fills the shared
  // object.
  managed::EnsureClassInitialized(script().ctx(), Slot(kFpClassScreenEffectDraw));
  const auto statics =
      gref<ScreenEffectDrawStatics>(managed::StaticFields(Slot(kFpClassScreenEffectDraw)));
  EXPECT_NE(statics->sharedObject.get().address, 0u);
  scripting::StartStubCallRecord();
  // The three arguments are arbitrary: the expected message is the slot's text alone.
  script().Call(fn::ScreenEffectDraw_LogNotice, 1u, 2u, 3u);
  EXPECT_EQ(Messages(scripting::StopStubCallRecord()),
            (std::vector<std::string>{"log: " + SlotText(kSedNotice)}));
}

}  // namespace
}  // namespace firstpass_test
