// The quad and triangle mesh caches on the engine: their states (none, empty, one mesh destroyed,
// built), the meshes of a grid split by the cap, the same array for the same size twice, new
// meshes (and the old ones destroyed) for another size, the overflow before anything is built,
// and the vertices of a quad and of a triangle.
#include "quad_mesh_cache.h"
#include "screen_effect_fixture.h"
#include "triangle_mesh_cache.h"

namespace firstpass_test {
namespace {

using engine::Vec3;

// Drives the quad and triangle mesh caches through their script entry points and reads the results
// back from the classes' static fields and the engine's mesh objects. A call for a grid returns an
// array of mesh references, which the helpers resolve to engine meshes by address. The cache is
// static state, so each call in a test starts from what the one before left behind. Destruction
// requested by the cache is queued, so a test flushes the queue before it asks whether a mesh is
// still alive.
class MeshCachesTest : public ScreenEffectFixture {
 protected:
  // The class is initialized before its static fields are looked up, so a test can read or write
  // them before it has called any method of the cache.
  gref<MeshCacheStatics> Statics(uint32_t class_slot) {
    managed::EnsureClassInitialized(script().ctx(), Slot(class_slot));
    return gref<MeshCacheStatics>(managed::StaticFields(Slot(class_slot)));
  }
  gref<MeshCacheStatics> Quads() { return Statics(kFpClassQuadMeshCache); }
  engine::Mesh* MeshAt(uint32_t array, uint32_t i) {
    return eng().scene().FindAs<engine::Mesh>(Array<gref<Object>>(array)->at(i).address);
  }
  // Gives the bare reference without resolving it, so a slot can be compared with an address noted
  // earlier, or with 0 once it has been cleared.
  uint32_t Element(uint32_t array, uint32_t i) { return Array<gref<Object>>(array)->at(i).address; }
  // Flushes the queue at once, so the mesh is already gone when the next line of the test runs.
  void DestroyNow(uint32_t wrapper) {
    eng().scene().Destroy(wrapper);
    eng().scene().DestroyQueued(&script().ctx());
  }
};

// With no array there is nothing to clean, and the clean-up leaves the count alone too: the 7
// planted here would show a reset to 0.
TEST_F(MeshCachesTest, WithoutMeshesTheCacheIsMissingAndTheCleanUpChangesNothing) {
  EXPECT_FALSE(script().Call<bool>(fn::QuadMeshCache_HasMeshes));
  EXPECT_FALSE(script().Call<bool>(fn::TriangleMeshCache_HasMeshes));
  Quads()->cachedCount = 7;
  script().Call(fn::QuadMeshCache_Cleanup);
  EXPECT_EQ(Quads()->meshes.get().address, 0u);
  EXPECT_EQ(Quads()->cachedCount.get(), 7);
}

TEST_F(MeshCachesTest, AGridIsSplitByTheCapAndTheSameSizeGivesTheSameArray) {
  struct Row {
    int32_t width, height;
    std::vector<size_t> quads;  // per mesh
  };
  // 200 x 100 is 20000 quads: the first mesh takes 10833 and the second the remaining 9167. 10833
  // x 1 fills one mesh exactly and must not add an empty second one. 0 x 5 gives an array of
  // length 0. The four totals differ, so every row forces a rebuild.
  for (const Row& row : {Row{3, 2, {6}}, Row{200, 100, {10833, 9167}}, Row{10833, 1, {10833}},
                         Row{0, 5, {}}}) {
    SCOPED_TRACE(row.width);
    const uint32_t meshes = script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, row.width,
                                                    row.height);
    ASSERT_EQ(managed::ArrayLength(meshes), row.quads.size());
    for (size_t i = 0; i < row.quads.size(); ++i) {
      const engine::Mesh* mesh = MeshAt(meshes, static_cast<uint32_t>(i));
      ASSERT_NE(mesh, nullptr);
      // Quads share no vertices: each has four of its own and six indices for its two triangles,
      // so the 6 quads of the first row need 24 vertices and 36 indices.
      EXPECT_EQ(mesh->vertices.size(), 4 * row.quads[i]);
      EXPECT_EQ(mesh->uv.size(), 4 * row.quads[i]);
      EXPECT_EQ(mesh->triangles.size(), 6 * row.quads[i]);
      EXPECT_EQ(mesh->hide_flags, kMeshHideFlags);
    }
    EXPECT_TRUE(script().Call<bool>(fn::QuadMeshCache_HasMeshes)) << "an empty array too";
    EXPECT_EQ(Quads()->cachedCount.get(), row.width * row.height);
    EXPECT_EQ(script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, row.width, row.height),
              meshes);
  }
}

// The totals differ, 16 quads against 8, so the cached array cannot serve the second call. The new
// mesh has 8 * 4 = 32 vertices.
TEST_F(MeshCachesTest, AnotherSizeBuildsNewMeshesAndDestroysTheOldOnes) {
  const uint32_t first = script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 4, 4);
  const uint32_t old_mesh = Element(first, 0);
  const uint32_t second = script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 2, 4);
  EXPECT_NE(second, first);
  EXPECT_EQ(MeshAt(second, 0)->vertices.size(), 32u);
  eng().scene().DestroyQueued(&script().ctx());
  EXPECT_FALSE(eng().scene().IsAlive(old_mesh));
  EXPECT_EQ(Quads()->cachedCount.get(), 8);
}

TEST_F(MeshCachesTest, OneDestroyedMeshBreaksTheCacheAndTheCleanUpDestroysOnlyTheLiveOnes) {
  const uint32_t meshes = script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 200, 100);
  ASSERT_EQ(managed::ArrayLength(meshes), 2u);
  // Both addresses are noted before anything is destroyed, because the clean-up clears the live
  // mesh's slot and the address could not be read from the array afterwards.
  const uint32_t dead = Element(meshes, 0), live = Element(meshes, 1);
  DestroyNow(dead);
  EXPECT_FALSE(script().Call<bool>(fn::QuadMeshCache_HasMeshes));
  script().Call(fn::QuadMeshCache_Cleanup);
  EXPECT_EQ(Element(meshes, 0), dead) << "the dead one keeps its reference";
  EXPECT_EQ(Element(meshes, 1), 0u);
  eng().scene().DestroyQueued(&script().ctx());
  EXPECT_FALSE(eng().scene().IsAlive(live));
  EXPECT_EQ(Quads()->meshes.get().address, 0u);
  // The stale 20000 equals the total of the next request, so a matching count alone must not pass
  // for a usable cache.
  EXPECT_EQ(Quads()->cachedCount.get(), 20000) << "the count stays";
  // The broken cache is built again.
  DestroyNow(live);
  const uint32_t again = script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 200, 100);
  EXPECT_NE(again, meshes);
  EXPECT_TRUE(script().Call<bool>(fn::QuadMeshCache_HasMeshes));
}

// A zero-length array is still an object with an address, which is what separates this state from
// having no array at all.
TEST_F(MeshCachesTest, AnEmptyArrayIsPresentAndCleanedUp) {
  script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 0, 0);
  ASSERT_NE(Quads()->meshes.get().address, 0u);
  EXPECT_TRUE(script().Call<bool>(fn::QuadMeshCache_HasMeshes));
  script().Call(fn::QuadMeshCache_Cleanup);
  EXPECT_EQ(Quads()->meshes.get().address, 0u);
}

TEST_F(MeshCachesTest, AnOverflowingGridRaisesBeforeAnythingIsBuilt) {
  const uint32_t meshes = script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 2, 2);
  try {
    // 65536 * 32768 is 2147483648, one more than a signed 32-bit integer can hold.
    script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 65536, 32768);
    FAIL() << "no overflow";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kOverflow);
  }
  // The earlier 2 x 2 grid must survive the failed call whole: same array, count 4, mesh alive.
  // That holds only if the product is checked before the old meshes are given up.
  EXPECT_EQ(Quads()->meshes.get().address, meshes);
  EXPECT_EQ(Quads()->cachedCount.get(), 4);
  EXPECT_TRUE(eng().scene().IsAlive(Element(meshes, 0)));
}

TEST_F(MeshCachesTest, EachQuadAndTriangleStandsAtItsTexelsCentreWithItsCornersInTheCoordinates) {
  const uint32_t quads = script().Call<uint32_t>(fn::QuadMeshCache_GetMeshes, 2, 2);
  const engine::Mesh* q = MeshAt(quads, 0);
  // Quad 3 is column 1 of row 1.
  for (size_t v = 12; v < 16; ++v) EXPECT_EQ(q->vertices[v], (Vec3{0.75f, 0.75f, 0}));
  // Vertex 4 is the first of quad 1, column 1 of row 0: its centre is (1.5 / 2, 0.5 / 2). All four
  // vertices of a quad share that position, and only the texture coordinates tell the corners
  // apart.
  EXPECT_EQ(q->vertices[4], (Vec3{0.75f, 0.25f, 0}));
  EXPECT_EQ(std::vector<Vec3>(q->uv.begin() + 4, q->uv.begin() + 8),
            (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(std::vector<int32_t>(q->triangles.begin() + 6, q->triangles.begin() + 12),
            (std::vector<int32_t>{4, 5, 6, 4, 6, 7}));

  const uint32_t triangles = script().Call<uint32_t>(fn::TriangleMeshCache_GetMeshes, 4, 1);
  const engine::Mesh* t = MeshAt(triangles, 0);
  ASSERT_EQ(t->vertices.size(), 12u);
  // Three vertices to a triangle put vertex 9 at the start of triangle 3, whose centre in a 4 x 1
  // grid is (3.5 / 4, 0.5 / 1).
  EXPECT_EQ(t->vertices[9], (Vec3{0.875f, 0.5f, 0}));
  EXPECT_EQ(std::vector<Vec3>(t->uv.begin() + 3, t->uv.begin() + 6),
            (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}}));
  EXPECT_EQ(std::vector<int32_t>(t->triangles.begin() + 3, t->triangles.begin() + 6),
            (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(Statics(kFpClassTriangleMeshCache)->cachedCount.get(), 4);
  EXPECT_EQ(script().Call<uint32_t>(fn::TriangleMeshCache_GetMeshes, 4, 1), triangles);
  script().Call(fn::TriangleMeshCache_Cleanup);
  EXPECT_FALSE(script().Call<bool>(fn::TriangleMeshCache_HasMeshes));
  EXPECT_EQ(Element(quads, 0), q->wrapper) << "the quad cache is its own";
}

}  // namespace
}  // namespace firstpass_test
