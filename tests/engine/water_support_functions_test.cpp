// What the water needs of the engine: a shader's level-of-detail limit, the engine-wide shader
// keywords (the last switch of a name holds) and a mesh's positions and normals as new arrays.
#include "engine_fixture.h"
#include "player/managed/array.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

class WaterSupportFunctionsTest : public EngineTest {
 protected:
  engine::Rendering& render() { return eng().render(); }
  void Switch(const char* keyword, bool on) {
    script().Call(Function(on ? "UnityEngine.Shader::EnableKeyword(string)"
                              : "UnityEngine.Shader::DisableKeyword(string)"),
                  script().NewString(keyword));
  }
  // The 3-vectors of a Vector3 array.
  std::vector<engine::Vec3> Elements(uint32_t array) {
    std::vector<engine::Vec3> out;
    for (uint32_t i = 0; i < managed::ArrayLength(array); ++i) {
      const uint32_t at = managed::ArrayElementAddress(array, i);
      out.push_back({script().Read<float>(at), script().Read<float>(at + 4),
                     script().Read<float>(at + 8)});
    }
    return out;
  }
};

TEST_F(WaterSupportFunctionsTest, TheLastSwitchOfAKeywordHoldsAndOthersAreLeftAlone) {
  Switch("A", true);
  Switch("B", true);
  Switch("A", false);
  EXPECT_FALSE(render().GlobalKeyword("A"));
  EXPECT_TRUE(render().GlobalKeyword("B"));
  Switch("C", false);  // never on: stays off
  EXPECT_FALSE(render().GlobalKeyword("C"));
  Switch("A", true);
  Switch("A", true);
  Switch("A", false);  // no count: one switch off undoes any number on
  EXPECT_FALSE(render().GlobalKeyword("A"));
}

TEST_F(WaterSupportFunctionsTest, AShadersLevelOfDetailIsSetAndANullShaderRaises) {
  engine::Shader* shader = render().DefineShader("Tests/Lod", {});
  EXPECT_EQ(shader->maximum_lod, -1);
  script().Call(Function("UnityEngine.Shader::set_maximumLOD"), shader->wrapper, 301);
  EXPECT_EQ(shader->maximum_lod, 301);
  EXPECT_THROW(script().Call(Function("UnityEngine.Shader::set_maximumLOD"), 0u, 301),
               managed::ManagedException);
}

TEST_F(WaterSupportFunctionsTest, AMeshsPositionsAndNormalsAreNewArraysAndNormalsAreSet) {
  const uint32_t mesh = managed::NewObject(managed::FindClass("UnityEngine.Mesh"));
  engine::Mesh* m = render().AdoptMesh(mesh);
  m->vertices = {{1, 2, 3}, {4, 5, 6}};
  const uint32_t positions = script().Call<uint32_t>(Function("UnityEngine.Mesh::get_vertices"), mesh);
  const uint32_t normals = script().Call<uint32_t>(Function("UnityEngine.Mesh::get_normals"), mesh);
  ASSERT_EQ(Elements(positions).size(), 2u);
  EXPECT_EQ(Elements(positions)[1].y, 5.0f);
  EXPECT_EQ(Elements(normals).size(), 0u);  // a mesh without normals: an empty array
  m->vertices[1].y = 9;  // the array is a copy
  EXPECT_EQ(Elements(positions)[1].y, 5.0f);

  script().Call(Function("UnityEngine.Mesh::set_normals"), mesh, positions);
  ASSERT_EQ(m->normals.size(), 2u);
  EXPECT_EQ(m->normals[0].z, 3.0f);
  script().Call(Function("UnityEngine.Mesh::set_normals"), mesh, 0u);  // null: none
  EXPECT_TRUE(m->normals.empty());
  EXPECT_THROW(script().Call<uint32_t>(Function("UnityEngine.Mesh::get_normals"), 0u),
               managed::ManagedException);
}

}  // namespace
}  // namespace engine_test
