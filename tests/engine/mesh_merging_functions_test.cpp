// What the mesh merging needs of the engine: a mesh's counts, its further vertex arrays (absent
// ones empty), its sub-meshes' strips and lists, a renderer's shared materials, the smaller of
// two integers, and the renderer's draw naming the mesh its object's mesh filter holds.
#include <vector>

#include "engine_fixture.h"
#include "player/managed/array.h"
#include "player/managed/exception.h"
#include "script/value_types.h"
#include "unity_engine.h"

namespace engine_test {
namespace {

// Each test starts with one empty mesh held from both sides: `mesh_` is the address scripts use
// and `m_` is the engine object adopted for it. A test changes the mesh through one side and
// checks it through the other, so a value has to cross the script boundary to pass. The helpers
// find a script function by its signature, call it on `mesh_`, and turn script arrays into host
// vectors or back so that they compare directly.
class MeshMergingFunctionsTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base fixture has to be up before a class can be looked up. A fatal failure in it only
    // returns from that function, so it is tested for here before anything uses the engine.
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    mesh_ = managed::NewObject(managed::FindClass("UnityEngine.Mesh"));
    m_ = eng().render().AdoptMesh(mesh_);
  }
  uint32_t Get(const char* symbol) { return script().Call<uint32_t>(Function(symbol), mesh_); }
  int32_t Count(const char* symbol) { return script().Call<int32_t>(Function(symbol), mesh_); }
  // Copies the script array element by element into host memory, so a failed comparison prints
  // both lists. An array of length zero gives an empty vector.
  std::vector<int32_t> Ints(uint32_t array) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < managed::ArrayLength(array); ++i) {
      out.push_back(script().Read<int32_t>(managed::ArrayElementAddress(array, i)));
    }
    return out;
  }
  // Builds a script array of the same length and returns its address, the form in which the
  // setters take an array argument.
  uint32_t IntArray(const std::vector<int32_t>& values) {
    const managed::Array<int32_t> a = managed::NewArray<int32_t>(static_cast<int32_t>(values.size()));
    for (uint32_t i = 0; i < values.size(); ++i) a->set(i, values[i]);
    return a.address;
  }
  std::vector<int32_t> Strip(int32_t sub) {
    return Ints(script().Call<uint32_t>(Function("UnityEngine.Mesh::GetTriangleStrip(int)"), mesh_, sub));
  }
  std::vector<int32_t> List(int32_t sub) {
    return Ints(script().Call<uint32_t>(Function("UnityEngine.Mesh::GetTriangles(int)"), mesh_, sub));
  }
  // Makes a new script array for each call, so no two calls share one.
  void SetStrip(const std::vector<int32_t>& strip, int32_t sub) {
    script().Call(Function("UnityEngine.Mesh::SetTriangleStrip(int[],int)"), mesh_, IntArray(strip),
                  sub);
  }
  uint32_t mesh_ = 0;
  engine::Mesh* m_ = nullptr;
};

using Indices = std::vector<int32_t>;

TEST_F(MeshMergingFunctionsTest, SubMeshesKeepAStripAndAListAndCountAsTheMeshHasThem) {
  // Six vertices cover the indices 0 to 5 used below. The count is read from this array, with no
  // separate number to keep in step.
  m_->vertices.resize(6);
  EXPECT_EQ(Count("UnityEngine.Mesh::get_vertexCount"), 6);
  EXPECT_EQ(Count("UnityEngine.Mesh::get_subMeshCount"), 0);  // a new mesh has none
  // The windows of three are 0 1 2, 1 2 3, 2 3 3, 3 3 4, 3 4 4 and 4 4 5. The last four repeat an
  // index and give no triangle, and the second is turned to 2 1 3.
  SetStrip({0, 1, 2, 3, 3, 4, 4, 5}, 1);  // sub-mesh 0 made empty before it
  EXPECT_EQ(Count("UnityEngine.Mesh::get_subMeshCount"), 2);
  EXPECT_EQ(Strip(0), Indices{});
  EXPECT_EQ(Strip(1), (Indices{0, 1, 2, 3, 3, 4, 4, 5}));
  // Every other triangle turned to keep the winding; the joins' degenerate ones left out.
  EXPECT_EQ(List(1), (Indices{0, 1, 2, 2, 1, 3}));
  // The mesh's overall list equals sub-mesh 1's, because the empty sub-mesh 0 adds nothing to it.
  EXPECT_EQ(m_->triangles, (Indices{0, 1, 2, 2, 1, 3}));

  // Setting the whole list replaces both sub-meshes, strip included, so the count falls from 2 to
  // 1.
  script().Call(Function("UnityEngine.Mesh::set_triangles"), mesh_, IntArray({5, 4, 3}));
  EXPECT_EQ(Count("UnityEngine.Mesh::get_subMeshCount"), 1);  // the whole mesh as one list
  EXPECT_EQ(List(0), (Indices{5, 4, 3}));
  EXPECT_EQ(Strip(0), Indices{});
  SetStrip({2, 1, 0}, 0);  // the list's sub-mesh given as a strip instead
  EXPECT_EQ(Strip(0), (Indices{2, 1, 0}));
  EXPECT_EQ(List(0), (Indices{2, 1, 0}));

  // One sub-mesh is left, so 0 is the only valid index, and these are its neighbours on either
  // side. Reading past the end throws, whereas setting a strip past the end added sub-meshes
  // above.
  for (int32_t outside : {-1, 1}) {
    SCOPED_TRACE(outside);
    EXPECT_THROW(Strip(outside), managed::ManagedException);
    EXPECT_THROW(List(outside), managed::ManagedException);
  }
  EXPECT_THROW(SetStrip({0, 1, 2}, -1), managed::ManagedException);
  // A null mesh must surface as a managed exception that a script can catch.
  EXPECT_THROW(script().Call<int32_t>(Function("UnityEngine.Mesh::get_vertexCount"), 0u),
               managed::ManagedException);
}

TEST_F(MeshMergingFunctionsTest, FurtherVertexArraysAreNewArraysAndAbsentOnesAreEmpty) {
  for (const char* getter : {"UnityEngine.Mesh::get_tangents", "UnityEngine.Mesh::get_uv",
                             "UnityEngine.Mesh::get_uv2", "UnityEngine.Mesh::get_colors"}) {
    SCOPED_TRACE(getter);
    EXPECT_EQ(managed::ArrayLength(Get(getter)), 0u);
  }
  // One element per array is enough, with different numbers in each so that a getter reading the
  // wrong array shows up.
  m_->tangents = {{1, 2, 3, -1}};
  m_->uv = {{0.25f, 0.5f, 0}};
  m_->uv2 = {{0.75f, 1, 0}};
  m_->colors = {{0.1f, 0.2f, 0.3f, 0.4f}};
  const uint32_t tangents = Get("UnityEngine.Mesh::get_tangents");
  const uint32_t uv = Get("UnityEngine.Mesh::get_uv");
  const uint32_t uv2 = Get("UnityEngine.Mesh::get_uv2");
  const uint32_t colors = Get("UnityEngine.Mesh::get_colors");
  // The engine's arrays are emptied before the script arrays are read, so the values below can
  // only come from the script arrays' own storage.
  m_->tangents.clear();
  m_->uv.clear();
  m_->colors.clear();
  // The offsets are bytes within the first element, four per float: 12 is a tangent's fourth
  // number, 4 is the second coordinate and 8 is the third colour channel.
  EXPECT_EQ(script().Read<float>(managed::ArrayElementAddress(tangents, 0) + 12), -1.0f);
  EXPECT_EQ(script().Read<float>(managed::ArrayElementAddress(uv, 0) + 4), 0.5f);
  EXPECT_EQ(script().Read<float>(managed::ArrayElementAddress(uv2, 0)), 0.75f);
  EXPECT_EQ(script().Read<float>(managed::ArrayElementAddress(colors, 0) + 8), 0.3f);

  // Set back from the arrays (the uv2 setter takes the first coordinates), then cleared by null.
  script().Call(Function("UnityEngine.Mesh::set_tangents"), mesh_, tangents);
  // `uv2` still holds 0.75 and 1 here, so a setter that did nothing would not pass the check for
  // 0.25 and 0.5. The third coordinate comes back as 0.
  script().Call(Function("UnityEngine.Mesh::set_uv2"), mesh_, uv);
  script().Call(Function("UnityEngine.Mesh::set_colors"), mesh_, colors);
  EXPECT_EQ(m_->tangents, (std::vector<engine::Vec4>{{1, 2, 3, -1}}));
  EXPECT_EQ(m_->uv2, (std::vector<engine::Vec3>{{0.25f, 0.5f, 0}}));
  EXPECT_EQ(m_->colors, (std::vector<engine::Color>{{0.1f, 0.2f, 0.3f, 0.4f}}));
  for (const char* setter : {"UnityEngine.Mesh::set_tangents", "UnityEngine.Mesh::set_uv2",
                             "UnityEngine.Mesh::set_colors"}) {
    script().Call(Function(setter), mesh_, 0u);
  }
  EXPECT_TRUE(m_->tangents.empty());
  EXPECT_TRUE(m_->uv2.empty());
  EXPECT_TRUE(m_->colors.empty());
}

TEST_F(MeshMergingFunctionsTest, SharedMaterialsAreTheRenderersOwnObjectsNotCopies) {
  engine::GameObject* go = eng().scene().CreateGameObject("Crate");
  engine::Material* stone = eng().render().CreateMaterial("Stone");
  engine::Renderer* r = eng().render().AddRenderer(go, stone);
  // The empty slot must keep its place in the script array as a null, so that material indices
  // still match the renderer's slots.
  r->materials.push_back(nullptr);  // a slot without a material
  const uint32_t array =
      script().Call<uint32_t>(Function("UnityEngine.Renderer::get_sharedMaterials"), r->wrapper);
  ASSERT_EQ(managed::ArrayLength(array), 2u);
  EXPECT_EQ(script().Read<uint32_t>(managed::ArrayElementAddress(array, 0)), stone->wrapper);
  EXPECT_EQ(script().Read<uint32_t>(managed::ArrayElementAddress(array, 1)), 0u);
  // Reading the shared materials must not create copies for this renderer, and its first slot must
  // still point to the same material.
  EXPECT_TRUE(r->own_materials.empty());
  EXPECT_EQ(r->materials.front(), stone);
}

TEST_F(MeshMergingFunctionsTest, TheSmallerOfTwoIntegers) {
  // The first entry names the tuple type and the others take it from there. The pair 0 and -1
  // needs a signed comparison: as unsigned numbers, 0 would be the smaller.
  for (const auto& [a, b, min] : {std::tuple{3, 5, 3}, {5, 3, 3}, {-2, -2, -2}, {0, -1, -1}}) {
    EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Mathf::Min(int,int)"), a, b), min);
  }
}

TEST_F(MeshMergingFunctionsTest, ARenderersDrawNamesTheMeshOfItsObjectsFilter) {
  engine::GameObject* eye = eng().scene().CreateGameObject("Eye");
  eng().render().AddCamera(eye);
  // Moves the camera ten units back along z, away from the two objects, which keep the position
  // they were created with.
  eye->transform->local_position = {0, 0, -10};
  engine::GameObject* with = eng().scene().CreateGameObject("With");
  engine::GameObject* without = eng().scene().CreateGameObject("Without");
  const engine::Renderer* drawn_with = eng().render().AddRenderer(with);
  const engine::Renderer* drawn_without = eng().render().AddRenderer(without);
  engine::AddMeshFilter(eng(), with)->mesh = mesh_;
  Step();
  std::vector<std::pair<uint32_t, uint32_t>> draws;
  // The log can hold draws from other sources, so only those made for renderers are compared.
  for (const engine::DrawRecord& d : eng().render().draw_log().draws) {
    if (d.source == engine::DrawSource::kRenderer) draws.emplace_back(d.renderer, d.mesh);
  }
  // The draws are expected in the order the renderers were added. The object without a filter is
  // still drawn, with 0 as its mesh.
  EXPECT_EQ(draws, (std::vector<std::pair<uint32_t, uint32_t>>{
                       {drawn_with->wrapper, mesh_}, {drawn_without->wrapper, 0u}}));
}

}  // namespace
}  // namespace engine_test
