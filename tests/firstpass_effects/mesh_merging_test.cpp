// The mesh merging: the merger's counting, vertex and index passes (strips joined by repeated
// indices, one empty strip turning the merge to a list, absent meshes skipped, each vertex kind
// placed or copied), and the batcher grouping its object's meshes by material, switching off the
// renderers that took part and drawing each group's merged mesh in their place.
#include <cmath>
#include <string>
#include <vector>

#include "filters_fixture.h"
#include "mesh_merge_batcher.h"
#include "mesh_merge_record.h"
#include "mesh_merger.h"
#include "player/managed/array.h"
#include "player/scripting/stub_calls.h"

namespace filters_test {
namespace {

using Indices = std::vector<int32_t>;

class MeshMergingTest : public FiltersFixture {
 protected:
  // The guest form of a matrix: column after column.
  static Matrix4x4 Guest(const engine::Mat4& m) {
    Matrix4x4 g;
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) g.m[c][r] = m.m[r][c];
    }
    return g;
  }
  // A mesh of n vertices at (base + i, i, 0), normals (0, 0, -1), first texture coordinates
  // (i, base), and one sub-mesh per strip or list given.
  engine::Mesh* MakeMesh(int n, float base, const std::vector<Indices>& strips,
                         const std::vector<Indices>& lists = {}) {
    auto* mesh = eng().scene().Make<engine::Mesh>(engine::RequireClass(engine::class_name::kMesh));
    for (int i = 0; i < n; ++i) {
      const float fi = static_cast<float>(i);
      mesh->vertices.push_back({base + fi, fi, 0});
      mesh->normals.push_back({0, 0, -1});
      mesh->uv.push_back({fi, base, 0});
    }
    size_t sub = 0;
    for (const Indices& s : strips) engine::SetTriangleStrip(*mesh, sub++, s);
    for (const Indices& l : lists) engine::SetTriangleList(*mesh, sub++, l);
    return mesh;
  }
  // A mesh of one strip through its n vertices, and a list of its first triangle.
  engine::Mesh* StripMesh(int n, float base = 0) {
    Indices strip;
    for (int i = 0; i < n; ++i) strip.push_back(i);
    return MakeMesh(n, base, {strip});
  }
  struct Record {
    uint32_t mesh;  // 0: an empty record
    int32_t slot = 0;
    engine::Mat4 placement{};
  };
  uint32_t Records(const std::vector<Record>& records) {
    const Array<MeshMergeRecord> array = managed::NewArray<MeshMergeRecord>(
        managed::FindClass("MeshMergeRecord"), static_cast<int32_t>(records.size()));
    for (uint32_t i = 0; i < records.size(); ++i) {
      MeshMergeRecord r{};
      r.sourceMesh = gref<Object>(records[i].mesh);
      r.subMeshSlot = records[i].slot;
      r.placementMatrix = Guest(records[i].placement);
      array->set(i, r);
    }
    return array.address;
  }
  engine::Mesh& Merge(const std::vector<Record>& records, bool strips = true) {
    const uint32_t merged =
        script().Call<uint32_t>(fn::MeshMerger_MergeMeshes, Records(records), strips);
    engine::Mesh* mesh = eng().scene().FindAs<engine::Mesh>(merged);
    EXPECT_NE(mesh, nullptr);
    return *mesh;
  }
  static std::vector<float> Xs(const std::vector<engine::Vec3>& vs) {
    std::vector<float> out;
    for (const engine::Vec3& v : vs) out.push_back(v.x);
    return out;
  }
};

TEST_F(MeshMergingTest, StripsAreJoinedSoThatEachStartsAtAnEvenPlace) {
  struct Case {
    std::vector<int> lengths;
    Indices strip;
  };
  for (const Case& c : {
           // 4, then 4 + 2 + 5 = 11, then 11 + 3 + 3 = 17.
           Case{{4, 5, 3}, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 8, 9, 9, 9, 10, 11}},
           Case{{3, 4}, {0, 1, 2, 2, 3, 3, 3, 4, 5, 6}},
           Case{{5}, {0, 1, 2, 3, 4}},
       }) {
    SCOPED_TRACE(c.lengths.size());
    std::vector<Record> records;
    int vertices = 0;
    for (int n : c.lengths) {
      records.push_back({StripMesh(n, static_cast<float>(vertices))->wrapper, 0, engine::Mat4{}});
      vertices += n;
    }
    engine::Mesh& merged = Merge(records);
    EXPECT_EQ(merged.name, "Merged Mesh");
    ASSERT_EQ(merged.sub_meshes.size(), 1u);
    EXPECT_EQ(merged.sub_meshes[0].strip, c.strip);
    EXPECT_EQ(merged.vertices.size(), static_cast<size_t>(vertices));
    for (int i = 0; i < vertices; ++i) EXPECT_EQ(merged.vertices[i].x, static_cast<float>(i));
  }
}

TEST_F(MeshMergingTest, OneEmptyStripTurnsTheWholeMergeIntoAList) {
  const uint32_t a = MakeMesh(4, 0, {{0, 1, 2, 3}})->wrapper;  // its list {0 1 2, 2 1 3}
  const uint32_t b = MakeMesh(3, 0, {}, {{2, 1, 0}})->wrapper;  // a list, its strip empty
  const uint32_t c = MakeMesh(3, 0, {{0, 1, 2}})->wrapper;
  scripting::StartStubCallRecord();
  engine::Mesh& merged = Merge({{a}, {b}, {c}});
  const auto calls = scripting::StopStubCallRecord();
  ASSERT_EQ(merged.sub_meshes.size(), 1u);
  EXPECT_TRUE(merged.sub_meshes[0].strip.empty());
  EXPECT_EQ(merged.triangles, (Indices{0, 1, 2, 2, 1, 3, 6, 5, 4, 7, 8, 9}));
  // The counting pass stops asking for strips at the empty one; no later pass asks again.
  EXPECT_EQ(CallsTo(calls, "UnityEngine.Mesh::GetTriangleStrip(int)"), 2u);

  scripting::StartStubCallRecord();
  engine::Mesh& listed = Merge({{a}, {c}}, false);  // lists asked for: no strip is read
  EXPECT_EQ(CallsTo(scripting::StopStubCallRecord(), "UnityEngine.Mesh::GetTriangleStrip(int)"), 0u);
  EXPECT_EQ(listed.triangles, (Indices{0, 1, 2, 2, 1, 3, 4, 5, 6}));
  EXPECT_TRUE(listed.sub_meshes[0].strip.empty());
}

TEST_F(MeshMergingTest, AbsentMeshesAddNothingAndMoveNoVertexBase) {
  const uint32_t a = StripMesh(3, 0)->wrapper;
  const uint32_t gone = StripMesh(5, 100)->wrapper;
  const uint32_t c = StripMesh(4, 3)->wrapper;
  eng().scene().DestroyImmediate(gone, &script().ctx());
  engine::Mesh& merged = Merge({{0}, {a}, {gone}, {c}});
  EXPECT_EQ(Xs(merged.vertices), (std::vector<float>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(merged.sub_meshes[0].strip, (Indices{0, 1, 2, 2, 3, 3, 3, 4, 5, 6}));

  engine::Mesh& with_gone = Merge({{a}, {gone}, {c}}, false);
  EXPECT_EQ(with_gone.triangles, (Indices{0, 1, 2, 3, 4, 5, 5, 4, 6}));

  // Nothing present: the named mesh with empty arrays, an empty strip or an empty list.
  for (bool strips : {true, false}) {
    SCOPED_TRACE(strips);
    engine::Mesh& empty = Merge({{0}}, strips);
    EXPECT_EQ(empty.name, "Merged Mesh");
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_TRUE(empty.normals.empty());
    ASSERT_EQ(empty.sub_meshes.size(), 1u);
    EXPECT_TRUE(empty.sub_meshes[0].strip.empty());
    EXPECT_TRUE(empty.triangles.empty());
  }
  EXPECT_TRUE(Merge({}).vertices.empty());
}

TEST_F(MeshMergingTest, EachVertexKindIsPlacedOrCopiedAndMissingOnesStayZero) {
  engine::Mesh* a = StripMesh(2, 0);
  a->normals = {{0, 0, -2}};  // fewer normals than vertices
  a->tangents = {{3, 0, 0, -1}, {0, 2, 0, 1}};
  a->uv2 = {{0.5f, 0.25f, 0}, {1, 1, 0}};
  a->colors = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}};
  engine::Mesh* b = StripMesh(1, 10);  // no tangents, second coordinates or colours
  const engine::Mat4 moved = engine::Mat4::TRS({5, 6, 7}, engine::Quat{0, 0, 0, 1}, {1, 1, 1});
  engine::Mesh& merged = Merge({{a->wrapper, 0, moved}, {b->wrapper, 0, moved}});
  EXPECT_EQ(merged.vertices, (std::vector<engine::Vec3>{{5, 6, 7}, {6, 7, 7}, {15, 6, 7}}));
  // Moved only: the directions keep their way, renormalised; the missing normal stays zero and
  // the next record's lands at its own vertex.
  EXPECT_EQ(merged.normals,
            (std::vector<engine::Vec3>{{0, 0, -1}, {0, 0, 0}, {0, 0, -1}}));
  EXPECT_EQ(merged.tangents,
            (std::vector<engine::Vec4>{{1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 0, 0}}));
  EXPECT_EQ(merged.uv, (std::vector<engine::Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 10, 0}}));
  EXPECT_EQ(merged.uv2,
            (std::vector<engine::Vec3>{{0.5f, 0.25f, 0}, {1, 1, 0}, {0, 0, 0}}));
  EXPECT_EQ(merged.colors, (std::vector<engine::Color>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 0, 0}}));
}

// Under an uneven scale the normals follow the inverse transpose and the tangents the placement
// itself, so that each tangent stays on its surface, square to its normal.
TEST_F(MeshMergingTest, TangentsStaySquareToTheirNormalsUnderAnUnevenScale) {
  const float h = std::sqrt(0.5f);
  engine::Mesh* a = StripMesh(1, 0);
  a->normals = {{h, -h, 0}};
  a->tangents = {{h, h, 0, 1}};
  const engine::Mat4 stretched = engine::Mat4::TRS({}, engine::Quat{0, 0, 0, 1}, {2, 1, 1});
  engine::Mesh& merged = Merge({{a->wrapper, 0, stretched}});
  const engine::Vec3 n = merged.normals[0];
  const engine::Vec4 t = merged.tangents[0];
  EXPECT_NEAR(n.x * t.x + n.y * t.y + n.z * t.z, 0.0f, 1e-6f);
  const float k = 1.0f / std::sqrt(5.0f);  // (2, 1, 0) normalised
  EXPECT_NEAR(t.x, 2 * k, 1e-6f);
  EXPECT_NEAR(t.y, k, 1e-6f);
  EXPECT_EQ(t.w, 1.0f);
  EXPECT_NEAR(n.x, k, 1e-6f);  // (0.5, -1, 0) normalised
  EXPECT_NEAR(n.y, -2 * k, 1e-6f);
}

// --- The batcher ---

class MeshBatcherTest : public MeshMergingTest {
 protected:
  void SetUp() override {
    MeshMergingTest::SetUp();
    if (HasFatalFailure()) return;
    root_ = MakeObject("Props");
    root_->transform->local_position = {10, 0, 0};
    for (const char* name : {"Stone", "Glass", "Moss"}) {
      materials_.push_back(render().CreateMaterial(name));
    }
  }
  // A child of the root at a place, with a filter holding the mesh and a renderer of the
  // materials.
  engine::GameObject* Child(const char* name, engine::Vec3 at, engine::Mesh* mesh,
                            const std::vector<engine::Material*>& materials) {
    engine::GameObject* go = MakeObject(name);
    eng().scene().SetParent(go->transform, root_->transform, false);
    go->transform->local_position = at;
    engine::AddMeshFilter(eng(), go)->mesh = mesh ? mesh->wrapper : 0u;
    engine::Renderer* r = render().AddRenderer(go, materials.empty() ? nullptr : materials[0]);
    r->materials = materials;
    return go;
  }
  gref<MeshMergeBatcher> Batch() {
    const auto batcher = AddBehaviourOf<MeshMergeBatcher>(root_, "MeshMergeBatcher");
    script().Call(fn::MeshMergeBatcher_BuildMergedMeshes, batcher);
    return batcher;
  }
  engine::Renderer* RendererOf(engine::GameObject* go) {
    for (engine::Component* c : go->components) {
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) return r;
    }
    return nullptr;
  }
  engine::Mesh* MeshOn(engine::GameObject* go) {
    for (engine::Component* c : go->components) {
      if (auto* m = dynamic_cast<engine::MeshFilter*>(c)) return eng().scene().FindAs<engine::Mesh>(m->mesh);
    }
    return nullptr;
  }
  std::vector<engine::GameObject*> Made() {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : root_->transform->children) {
      if (t->game_object->name == "Merged Group") out.push_back(t->game_object);
    }
    return out;
  }
  engine::GameObject* root_ = nullptr;
  std::vector<engine::Material*> materials_;
};

TEST_F(MeshBatcherTest, TheConstructorAsksForStrips) {
  const auto batcher = AddBehaviourOf<MeshMergeBatcher>(root_, "MeshMergeBatcher");
  EXPECT_TRUE(static_cast<bool>(batcher->buildStrips));
}

TEST_F(MeshBatcherTest, OneMaterialDrawsTheMergedMeshOnTheBatchersOwnObject) {
  engine::GameObject* a = Child("A", {1, 0, 0}, StripMesh(3), {materials_[0]});
  engine::GameObject* b = Child("B", {0, 2, 0}, StripMesh(4), {materials_[0]});
  Batch();
  EXPECT_TRUE(Made().empty());
  engine::Renderer* own = RendererOf(root_);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->enabled);
  EXPECT_EQ(own->materials.front(), materials_[0]);
  engine::Mesh* merged = MeshOn(root_);
  ASSERT_NE(merged, nullptr);
  // In the batcher's space: each child's vertices where the child is.
  EXPECT_EQ(merged->vertices, (std::vector<engine::Vec3>{
                                  {1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {0, 2, 0}, {1, 3, 0}, {2, 4, 0}, {3, 5, 0}}));
  EXPECT_EQ(merged->sub_meshes[0].strip, (Indices{0, 1, 2, 2, 3, 3, 3, 4, 5, 6}));
  for (engine::GameObject* child : {a, b}) {
    EXPECT_FALSE(RendererOf(child)->enabled);
    EXPECT_NE(MeshOn(child), nullptr);  // the sources keep their meshes
  }
}

TEST_F(MeshBatcherTest, ThreeMaterialsMakeAChildObjectEach) {
  // A turned and scaled batcher: the new children still sit exactly on it.
  root_->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  root_->transform->local_scale = {2, 2, 2};
  Child("A", {1, 0, 0}, StripMesh(3), {materials_[1]});
  Child("B", {2, 0, 0}, StripMesh(3), {materials_[0]});
  Child("C", {3, 0, 0}, StripMesh(3), {materials_[1]});
  Child("D", {4, 0, 0}, StripMesh(3), {materials_[2]});
  Batch();
  const std::vector<engine::GameObject*> made = Made();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(MeshOn(root_), nullptr);  // the batcher's own object gets nothing
  // Groups in the order their material was first met; each placed where the batcher is.
  const std::vector<engine::Material*> order{materials_[1], materials_[0], materials_[2]};
  const std::vector<std::vector<float>> xs{{1, 2, 3, 3, 4, 5}, {2, 3, 4}, {4, 5, 6}};
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    const engine::Transform* t = made[i]->transform;
    EXPECT_EQ(t->local_position, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(t->local_scale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(t->local_rotation, (engine::Quat{0, 0, 0, 1}));
    EXPECT_EQ(RendererOf(made[i])->materials.front(), order[i]);
    EXPECT_TRUE(RendererOf(made[i])->enabled);
    ASSERT_NE(MeshOn(made[i]), nullptr);
    const std::vector<float> got = Xs(MeshOn(made[i])->vertices);
    ASSERT_EQ(got.size(), xs[i].size());
    for (size_t v = 0; v < got.size(); ++v) EXPECT_NEAR(got[v], xs[i][v], 1e-5f);
  }
}

TEST_F(MeshBatcherTest, WhatTakesPartAndWhatIsLeftAlone) {
  // Two material slots on a one-sub-mesh mesh: both take its last sub-mesh.
  engine::GameObject* two = Child("Two", {0, 0, 0}, MakeMesh(3, 0, {{0, 1, 2}}), {materials_[0], materials_[1]});
  engine::GameObject* off = Child("Off", {0, 0, 0}, StripMesh(3), {materials_[0]});
  RendererOf(off)->enabled = false;
  engine::GameObject* bare = Child("Bare", {0, 0, 0}, nullptr, {materials_[0]});
  engine::GameObject* none = Child("None", {0, 0, 0}, StripMesh(3), {});
  engine::GameObject* unrendered = MakeObject("Unrendered");
  eng().scene().SetParent(unrendered->transform, root_->transform, false);
  engine::AddMeshFilter(eng(), unrendered)->mesh = StripMesh(3)->wrapper;
  Batch();
  ASSERT_EQ(Made().size(), 2u);
  for (engine::GameObject* made : Made()) {
    EXPECT_EQ(MeshOn(made)->sub_meshes[0].strip, (Indices{0, 1, 2}));
  }
  EXPECT_FALSE(RendererOf(two)->enabled);
  EXPECT_FALSE(RendererOf(none)->enabled);  // took part with no slot: still switched off
  EXPECT_FALSE(RendererOf(off)->enabled);   // left as it was
  EXPECT_TRUE(RendererOf(bare)->enabled);
}

TEST_F(MeshBatcherTest, NothingToMergeChangesNothing) {
  engine::GameObject* off = Child("Off", {0, 0, 0}, StripMesh(3), {materials_[0]});
  RendererOf(off)->enabled = false;
  Batch();
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(MeshOn(root_), nullptr);
  EXPECT_EQ(RendererOf(root_), nullptr);
}

// A slot without a material would be an empty table key, whose exception would end the merge
// with the renderers read so far switched off and nothing drawn in their place: it is left out.
TEST_F(MeshBatcherTest, ASlotWithoutAMaterialIsLeftOutAndTheOthersAreStillMerged) {
  engine::GameObject* first = Child("First", {0, 0, 0}, StripMesh(3), {materials_[0]});
  engine::GameObject* empty_slot = Child("Empty", {1, 0, 0}, StripMesh(3), {nullptr, materials_[1]});
  Batch();
  const std::vector<engine::GameObject*> made = Made();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(RendererOf(made[0])->materials.front(), materials_[0]);
  EXPECT_EQ(RendererOf(made[1])->materials.front(), materials_[1]);
  EXPECT_EQ(Xs(MeshOn(made[1])->vertices), (std::vector<float>{1, 2, 3}));
  EXPECT_FALSE(RendererOf(first)->enabled);
  EXPECT_FALSE(RendererOf(empty_slot)->enabled);
}

// The batcher's space is its child's parent space: a vertex lands where the child's own
// placement puts it, whatever the batcher's place in the world.
TEST_F(MeshBatcherTest, AMovedTurnedAndScaledSourceAppearsWhereItWasInTheBatchersSpace) {
  root_->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  root_->transform->local_scale = {3, 3, 3};
  engine::GameObject* a = Child("A", {0, 0, 5}, StripMesh(2), {materials_[0]});
  a->transform->local_rotation = engine::Quat::Euler(0, 0, 30);
  a->transform->local_scale = {2, 2, 2};
  Batch();
  engine::Mesh* merged = MeshOn(root_);
  ASSERT_NE(merged, nullptr);
  const engine::Mat4 placed = engine::Mat4::TRS({0, 0, 5}, a->transform->local_rotation, {2, 2, 2});
  for (size_t i = 0; i < 2; ++i) {
    const float fi = static_cast<float>(i);
    const engine::Vec3 expected = placed.MultiplyPoint3x4({fi, fi, 0});
    EXPECT_NEAR(merged->vertices[i].x, expected.x, 1e-5f);
    EXPECT_NEAR(merged->vertices[i].y, expected.y, 1e-5f);
    EXPECT_NEAR(merged->vertices[i].z, expected.z, 1e-5f);
  }
}

}  // namespace
}  // namespace filters_test
