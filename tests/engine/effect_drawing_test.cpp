// Meshes, the loaded matrices and clears on the engine: a mesh made on a wrapper and drawn now
// through the selected pass into the active target, the matrices saved and brought back, the
// camera's projection, clears of the active target's colour, and the mesh filter that holds a
// mesh for its object.
#include <cmath>
#include <numbers>

#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::Color;
using engine::DrawRecord;
using engine::Mat4;
using engine::Vec3;

class EffectDrawingTest : public EngineTest {
 protected:
  engine::Rendering& render() { return eng().render(); }
  // Makes only the managed object. The engine has no record for it until a test adopts it as a
  // mesh or a material.
  uint32_t Wrapper(const char* cls) { return managed::NewObject(managed::FindClass(cls)); }
  // Needs at least one draw in the log, since back() on an empty container is undefined.
  const DrawRecord& LastDraw() const { return engine_->render().draw_log().draws.back(); }
};

TEST_F(EffectDrawingTest, AMeshIsDrawnNowThroughTheSelectedPassIntoTheActiveTarget) {
  const uint32_t wrapper = Wrapper("UnityEngine.Mesh");
  // A managed object alone is not alive to the scene; adopting it below ties an engine mesh to
  // this same wrapper.
  EXPECT_FALSE(eng().scene().IsAlive(wrapper));
  engine::Mesh* mesh = render().AdoptMesh(wrapper);
  ASSERT_EQ(mesh->wrapper, wrapper);
  mesh->vertices = {{0.25f, 0.5f, 0}, {1, 2, 3}};
  mesh->uv = {{0, 1, 0}, {1, 0, 0}};
  // Two entries give the shader two passes, so that pass 1 can be selected below and told apart
  // from the first.
  engine::Shader* shader = render().DefineShader("Tests/Two", {nullptr, nullptr});
  engine::Material* material = render().AdoptMaterial(Wrapper("UnityEngine.Material"), shader);
  engine::RenderTexture* target = render().CreateRenderTexture(8, 4, 0);
  render().SetActiveTarget(target);
  // DrawMeshNow takes neither a material nor a target, so both have to be selected before it is
  // called.
  ASSERT_TRUE(render().SetPass(material, 1));
  Mat4 shift;
  // A Mat4 starts as the identity, so this one entry makes it a pure translation.
  shift.m[0][3] = 10;  // moves x by 10
  render().DrawMeshNow(*mesh, shift);
  const DrawRecord& d = LastDraw();
  EXPECT_EQ(d.call, "Graphics.DrawMeshNow");
  EXPECT_EQ(d.pass, 1);
  EXPECT_EQ(d.material.material, material->wrapper);
  EXPECT_EQ(d.target.texture, target->wrapper);
  EXPECT_EQ(d.target.pixels.width, 8);
  EXPECT_EQ(d.target.pixels.y, 0);
  EXPECT_EQ(d.target.pixels.height, 4);
  ASSERT_EQ(d.vertices.size(), 2u);
  // The record holds the vertices already moved by the matrix: 0.25 + 10 = 10.25 here and 1 + 10 =
  // 11 for the next, with y and z unchanged. The texture coordinates are logged as they were.
  EXPECT_EQ(d.vertices[0], (Vec3{10.25f, 0.5f, 0}));
  EXPECT_EQ(d.vertices[1], (Vec3{11, 2, 3}));
  EXPECT_EQ(d.tex_coords, mesh->uv);
  eng().scene().Destroy(wrapper);
  // Destroy only queues the mesh; this carries the destruction out without running a whole frame.
  eng().scene().DestroyQueued(&script().ctx());
  EXPECT_FALSE(eng().scene().IsAlive(wrapper));
}

TEST_F(EffectDrawingTest, PushMatrixSavesTheLoadedMatricesAndPopMatrixBringsThemBack) {
  Mat4 projection;
  projection.m[0][0] = 2;
  render().LoadProjection(projection);
  render().PushMatrix();
  render().LoadOrtho();
  Mat4 other;
  other.m[1][1] = 5;
  render().LoadProjection(other);
  EXPECT_EQ(render().loaded_projection().m[1][1], 5);
  EXPECT_FALSE(render().orthographic_loaded()) << "a loaded projection replaces the orthographic";
  // Saved while a projection is loaded and then covered by the orthographic one, so the pop has to
  // restore which kind was loaded as well as the matrix.
  render().PushMatrix();
  render().LoadOrtho();
  render().PopMatrix();
  EXPECT_FALSE(render().orthographic_loaded());
  EXPECT_EQ(render().loaded_projection().m[1][1], 5);
  render().PopMatrix();
  EXPECT_EQ(render().loaded_projection().m[0][0], 2);
  // The outer pop returns to the first projection, whose [1][1] is still the identity's 1; the 5
  // belonged to the level just dropped.
  EXPECT_EQ(render().loaded_projection().m[1][1], 1);
  EXPECT_EQ(render().matrix_depth(), 0u);
}

TEST_F(EffectDrawingTest, TheCamerasPerspectiveProjection) {
  engine::Camera* camera = render().AddCamera(eng().scene().CreateGameObject("Camera"));
  camera->field_of_view = 90;
  camera->near_clip = 1;
  camera->far_clip = 3;
  const Mat4 p = render().ProjectionMatrix(camera);
  const float aspect = render().Aspect(camera);
  // Half of 90 degrees is 45, whose cotangent is 1. The x scale is this divided by the aspect.
  EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f) << "cot of half the field of view";
  EXPECT_NEAR(p.m[0][0], 1.0f / aspect, 1e-6f);
  // With near 1 and far 3, -(3 + 1) / (3 - 1) = -2, and the entry beside it is -2 * 3 * 1 / (3 -
  // 1) = -3.
  EXPECT_FLOAT_EQ(p.m[2][2], -2.0f);
  EXPECT_FLOAT_EQ(p.m[2][3], -3.0f);
  // This row makes w equal to -z, for a camera looking down its negative z axis.
  EXPECT_EQ(p.m[3][2], -1.0f);
  EXPECT_EQ(p.m[3][3], 0.0f);
  camera->orthographic = true;
  camera->orthographic_size = 2;
  const Mat4 o = render().ProjectionMatrix(camera);
  // The orthographic size is half the height of the view, so the y scale is 1 / 2 = 0.5; w stays 1
  // and nothing shrinks with distance.
  EXPECT_FLOAT_EQ(o.m[1][1], 0.5f);
  EXPECT_EQ(o.m[3][3], 1.0f);
}

TEST_F(EffectDrawingTest, ClearsFillTheActiveTargetsColourAndAreDraws) {
  // Set before any clear, because the test reads the filled pixels back from the target's surface.
  render().set_cpu_pixels(true);
  engine::Camera* camera = render().AddCamera(eng().scene().CreateGameObject("Camera"));
  camera->clear_color = {0, 1, 0, 1};
  engine::RenderTexture* target = render().CreateRenderTexture(2, 2, 0);
  render().SetActiveTarget(target);
  render().Clear(false, true, {1, 0, 0, 1});
  EXPECT_EQ(LastDraw().call, "GL.Clear");
  EXPECT_EQ(LastDraw().target.texture, target->wrapper);
  EXPECT_EQ(target->surface.Pixel(1, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  // The second flag is the one for colour. Blue is passed but must be ignored, leaving the red of
  // the clear before.
  render().Clear(true, false, {0, 0, 1, 1});
  EXPECT_EQ(target->surface.Pixel(0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}))
      << "without the colour nothing is filled";
  EXPECT_EQ(LastDraw().material.colors.count("_Color"), 0u);
  // No colour is passed here: the green comes from the camera's clear_color.
  render().ClearWithBackground(camera);
  EXPECT_EQ(LastDraw().call, "GL.ClearWithSkybox");
  EXPECT_EQ(LastDraw().camera, camera->wrapper);
  EXPECT_EQ(target->surface.Pixel(0, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

// A mesh filter added by script code holds the mesh it is given under both names; Instantiate's
// copy holds the same mesh; a destroyed mesh reads back as a dead object.
TEST_F(EffectDrawingTest, AMeshFilterHoldsItsMeshAndItsCopyTheSameOne) {
  const uint32_t holder = eng().scene().CreateGameObject("holder")->wrapper;
  const uint32_t filter = script().Call<uint32_t>(
      Function("UnityEngine.GameObject::AddComponent(string)"), holder,
      script().NewString("MeshFilter"));
  ASSERT_NE(eng().scene().FindAs<engine::MeshFilter>(filter), nullptr);
  const uint32_t get_mesh = Function("UnityEngine.MeshFilter::get_mesh");
  const uint32_t get_shared = Function("UnityEngine.MeshFilter::get_sharedMesh");
  EXPECT_EQ(script().Call<uint32_t>(get_mesh, filter), 0u) << "a new filter holds no mesh";
  const uint32_t mesh = Wrapper("UnityEngine.Mesh");
  render().AdoptMesh(mesh);
  script().Call(Function("UnityEngine.MeshFilter::set_sharedMesh"), filter, mesh);
  // Set through one property and read through both: get_mesh hands out the very mesh it was given,
  // not a copy made for this filter.
  EXPECT_EQ(script().Call<uint32_t>(get_mesh, filter), mesh);
  EXPECT_EQ(script().Call<uint32_t>(get_shared, filter), mesh);

  const uint32_t copy = eng().scene().Instantiate(holder);
  engine::GameObject* copy_go = eng().scene().FindGameObject(copy);
  ASSERT_NE(copy_go, nullptr);
  const engine::MeshFilter* copied = nullptr;
  // Instantiate returns only the new object's wrapper, so its filter has to be looked for among
  // the components.
  for (const engine::Component* c : copy_go->components) {
    if (auto* f = dynamic_cast<const engine::MeshFilter*>(c)) copied = f;
  }
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied->wrapper, filter);
  EXPECT_EQ(copied->mesh, mesh);

  eng().scene().Destroy(mesh);
  Step();
  const uint32_t read = script().Call<uint32_t>(get_mesh, filter);
  // The test does not fix which value the getter returns, only that it is not a living object.
  EXPECT_FALSE(eng().scene().IsAlive(read));
}

TEST_F(EffectDrawingTest, AMeshDrawQueuedForOneCameraIsDrawnByThatCamerasViewOfTheFrameOnly) {
  engine::Camera* first = render().AddCamera(eng().scene().CreateGameObject("First"));
  engine::Camera* second = render().AddCamera(eng().scene().CreateGameObject("Second"));
  second->depth = 1;
  const uint32_t wrapper = Wrapper("UnityEngine.Mesh");
  engine::Mesh* mesh = render().AdoptMesh(wrapper);
  mesh->vertices = {{1, 2, 3}};
  mesh->uv = {{0.5f, 1, 0}};
  engine::Material* material =
      render().AdoptMaterial(Wrapper("UnityEngine.Material"), render().FindShader("Diffuse"));
  Mat4 shift;
  shift.m[1][3] = 4;  // moves y by 4
  // Picks the queued mesh draws out of the whole log by their call name. The pointers lead into
  // the log, so the list is fetched again after each later frame.
  const auto mesh_draws = [&] {
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& d : render().draw_log().draws) {
      if (d.call == "Graphics.DrawMesh") out.push_back(&d);
    }
    return out;
  };

  render().BeginFrame(1);
  render().DrawMeshForCamera(wrapper, shift, material->wrapper, 0, second->wrapper);
  EXPECT_TRUE(mesh_draws().empty()) << "queued, not drawn at once";
  render().Render();
  auto draws = mesh_draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->camera, second->wrapper);
  EXPECT_EQ(draws[0]->material.material, material->wrapper);
  // No single pass was selected for a queued draw, hence -1, and the texture 0 below means no
  // render texture is the target.
  EXPECT_EQ(draws[0]->pass, -1);
  EXPECT_EQ(draws[0]->target.texture, 0u);
  // The matrix is applied to queued draws as well: y becomes 2 + 4 = 6.
  EXPECT_EQ(draws[0]->vertices, (std::vector<Vec3>{{1, 6, 3}}));
  EXPECT_EQ(draws[0]->tex_coords, mesh->uv);
  EXPECT_EQ(render().queued_mesh_draws(), 0u) << "the frame's end empties the queue";
  render().BeginFrame(2);
  render().Render();
  EXPECT_TRUE(mesh_draws().empty()) << "a queued draw lasts one frame";

  // A layer the camera does not see is not drawn, and still leaves the queue at the frame's end.
  second->culling_mask = ~(1u << 5);
  render().BeginFrame(3);
  // The fourth argument is the layer. The mask set above lacks only bit 5, so this draw is passed
  // over while the next, on layer 4 for the other camera, is drawn.
  render().DrawMeshForCamera(wrapper, shift, material->wrapper, 5, second->wrapper);
  render().DrawMeshForCamera(wrapper, shift, material->wrapper, 4, first->wrapper);
  render().Render();
  draws = mesh_draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->camera, first->wrapper);
  EXPECT_EQ(render().queued_mesh_draws(), 0u);

  // A mesh gone by the time the camera draws is drawn with no vertices.
  render().BeginFrame(4);
  render().DrawMeshForCamera(wrapper, shift, material->wrapper, 0, first->wrapper);
  eng().scene().Destroy(wrapper);
  // Carries out the destruction between queueing and rendering. The queue holds the mesh by its
  // wrapper, so its loss shows only when the camera draws, and the draw is still logged.
  eng().scene().DestroyQueued(&script().ctx());
  render().Render();
  draws = mesh_draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0]->vertices.empty());
}

}  // namespace
}  // namespace engine_test
