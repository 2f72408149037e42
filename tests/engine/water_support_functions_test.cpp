// What the water needs of the engine: a shader's level-of-detail limit, the engine-wide shader
// keywords (the last switch of a name holds) and a mesh's positions and normals as new arrays.
#include "engine_fixture.h"
#include "player/managed/array.h"
#include "script/value_types.h"
#include "unity_engine.h"

namespace engine_test {
namespace {

// Checks guest functions for shaders, meshes, matrices and vectors against the engine's own state
// and host arithmetic. Small values go to a call directly; matrices and 4-vectors are first copied
// to guest memory by Place, and the call gets the address. Matrix results come back by value and
// are converted by FromGuest. The element test uses one address for several calls, so what
// set_Item writes there can be read back.
class WaterSupportFunctionsTest : public EngineTest {
 protected:
  engine::Rendering& render() { return eng().render(); }
  void Switch(const char* keyword, bool on) {
    script().Call(Function(on ? "UnityEngine.Shader::EnableKeyword(string)"
                              : "UnityEngine.Shader::DisableKeyword(string)"),
                  script().NewString(keyword));
  }
  // A guest copy of a value, its address (how a value of more than 8 bytes is passed).
  template <typename T>
  uint32_t Place(const T& value) {
    const uint32_t at = script().Alloc(sizeof(T));
    script::abi::WriteValue(at, value);
    return at;
  }
  uint32_t PlaceMatrix(const engine::Mat4& m) { return Place(unity::ToGuest(m)); }
  engine::Mat4 MatrixCall(const char* symbol, const engine::Mat4& a) {
    return unity::FromGuest(script().Call<unity::Matrix4x4>(Function(symbol), PlaceMatrix(a)));
  }
  // The 3-vectors of a Vector3 array.
  std::vector<engine::Vec3> Elements(uint32_t array) {
    // An element is three floats, 12 bytes, read at offsets 0, 4 and 8. The result is a host copy,
    // so the array has to be read again to see later changes in it.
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
  // The host object is made first and its wrapper handed to guest code, so the setter's effect can
  // be read straight from the shader.
  engine::Shader* shader = render().DefineShader("Tests/Lod", {});
  EXPECT_EQ(shader->maximum_lod, -1);
  script().Call(Function("UnityEngine.Shader::set_maximumLOD"), shader->wrapper, 301);
  EXPECT_EQ(shader->maximum_lod, 301);
  EXPECT_THROW(script().Call(Function("UnityEngine.Shader::set_maximumLOD"), 0u, 301),
               managed::ManagedException);
}

TEST_F(WaterSupportFunctionsTest, AMeshsPositionsAndNormalsAreNewArraysAndNormalsAreSet) {
  const uint32_t mesh = managed::NewObject(managed::FindClass("UnityEngine.Mesh"));
  // The wrapper comes from NewObject with no constructor called here, so AdoptMesh supplies the
  // engine mesh behind it, which the test fills directly.
  engine::Mesh* m = render().AdoptMesh(mesh);
  m->vertices = {{1, 2, 3}, {4, 5, 6}};
  const uint32_t positions = script().Call<uint32_t>(Function("UnityEngine.Mesh::get_vertices"), mesh);
  const uint32_t normals = script().Call<uint32_t>(Function("UnityEngine.Mesh::get_normals"), mesh);
  ASSERT_EQ(Elements(positions).size(), 2u);
  EXPECT_EQ(Elements(positions)[1].y, 5.0f);
  EXPECT_EQ(Elements(normals).size(), 0u);  // a mesh without normals: an empty array
  m->vertices[1].y = 9;  // the array is a copy
  EXPECT_EQ(Elements(positions)[1].y, 5.0f);

  // The array still holds the old positions, (1, 2, 3) first, so the first normal's z is 3.
  script().Call(Function("UnityEngine.Mesh::set_normals"), mesh, positions);
  ASSERT_EQ(m->normals.size(), 2u);
  EXPECT_EQ(m->normals[0].z, 3.0f);
  script().Call(Function("UnityEngine.Mesh::set_normals"), mesh, 0u);  // null: none
  EXPECT_TRUE(m->normals.empty());
  // A null mesh raises, while the null array above just clears the normals.
  EXPECT_THROW(script().Call<uint32_t>(Function("UnityEngine.Mesh::get_normals"), 0u),
               managed::ManagedException);
}

// A placement of translation, rotation and scale, and its values by element index.
engine::Mat4 Placement() {
  // The three axes differ in move, turn and scale, so swapped axes or swapped rows and columns
  // show up in the checks.
  return engine::Mat4::TRS({1, -2, 3}, engine::Quat::Euler(10, 70, -30), {2, 0.5f, 3});
}

TEST_F(WaterSupportFunctionsTest, TheProductInverseAndTransposeAreTheMatrixOnes) {
  const engine::Mat4 a = Placement();
  const engine::Mat4 b = engine::Mat4::TRS({0, 4, 0}, engine::Quat::Euler(0, 0, 45), {1, 1, 1});
  const engine::Mat4 ab = unity::FromGuest(script().Call<unity::Matrix4x4>(
      Function("UnityEngine.Matrix4x4::op_Multiply(Matrix4x4,Matrix4x4)"), PlaceMatrix(a),
      PlaceMatrix(b)));
  // (a b) p = a (b p): b applied first.
  const engine::Vec3 p{0.5f, -1, 2};
  // The host side applies the two one after the other, so the check does not lean on a host matrix
  // product.
  const engine::Vec3 expected = a.MultiplyPoint3x4(b.MultiplyPoint3x4(p));
  const engine::Vec3 got = ab.MultiplyPoint3x4(p);
  EXPECT_NEAR(got.x, expected.x, 1e-4f);
  EXPECT_NEAR(got.y, expected.y, 1e-4f);
  EXPECT_NEAR(got.z, expected.z, 1e-4f);

  // The quarter turn's first element is 0: its inverse needs the rows exchanged.
  for (const engine::Mat4& m : {a, engine::Mat4::TRS({5, 0, 0}, engine::Quat::Euler(0, 90, 0),
                                                     {1, 2, 1})}) {
    const engine::Mat4 inverse = MatrixCall("UnityEngine.Matrix4x4::Inverse(Matrix4x4)", m);
    // Going there and back has to give the start point, which needs no inverse worked out by hand.
    const engine::Vec3 back = inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    EXPECT_NEAR(inverse.m[3][3], 1.0f, 1e-6f);
  }
  engine::Mat4 singular = a;
  // With a zero row the determinant is 0 and no inverse exists; the answer expected is then the
  // zero matrix, with no exception and no infinite values.
  for (float& v : singular.m[1]) v = 0.0f;  // a row of zeros
  const engine::Mat4 none = MatrixCall("UnityEngine.Matrix4x4::Inverse(Matrix4x4)", singular);
  for (const auto& row : none.m) {
    for (float v : row) EXPECT_EQ(v, 0.0f);
  }

  const engine::Mat4 t = MatrixCall("UnityEngine.Matrix4x4::Transpose(Matrix4x4)", a);
  for (int r = 0; r < 4; ++r) {
    // Compared exactly, as a transpose moves values and computes none.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.m[r][c], a.m[c][r]) << r << c;
  }
  const engine::Mat4 zero =
      unity::FromGuest(script().Call<unity::Matrix4x4>(Function("UnityEngine.Matrix4x4::get_zero")));
  for (const auto& row : zero.m) {
    for (float v : row) EXPECT_EQ(v, 0.0f);
  }
}

TEST_F(WaterSupportFunctionsTest, ElementsAreNumberedRowPlusFourTimesColumn) {
  const engine::Mat4 a = Placement();
  const uint32_t at = PlaceMatrix(a);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(script().Call<float>(Function("UnityEngine.Matrix4x4::get_Item(int)"), at, i),
              a.m[i % 4][i / 4])
        << i;
  }
  // Item 14 is row 14 % 4 = 2, column 14 / 4 = 3. Counted along rows instead it would be row 3,
  // column 2, which is why that element is checked to be unchanged.
  script().Call(Function("UnityEngine.Matrix4x4::set_Item(int,float)"), at, 14, 7.5f);
  const engine::Mat4 changed = unity::FromGuest(script::abi::ReadValue<unity::Matrix4x4>(at));
  EXPECT_EQ(changed.m[2][3], 7.5f);  // row 2, column 3
  EXPECT_EQ(changed.m[3][2], a.m[3][2]);
  // The nearest indices outside 0 to 15, for reading and writing alike.
  for (int32_t bad : {-1, 16}) {
    EXPECT_THROW(script().Call<float>(Function("UnityEngine.Matrix4x4::get_Item(int)"), at, bad),
                 managed::ManagedException);
    EXPECT_THROW(script().Call(Function("UnityEngine.Matrix4x4::set_Item(int,float)"), at, bad,
                               1.0f),
                 managed::ManagedException);
  }
}

TEST_F(WaterSupportFunctionsTest, AMatrixTimesA4VectorTheDotAndTheWorldToLocalMatrix) {
  const engine::Mat4 a = Placement();
  // With w = 0.5 half of the translation column is added, so a product that treated the vector as
  // a point or a direction would differ.
  const unity::Vector4 v = script().Call<unity::Vector4>(
      Function("UnityEngine.Matrix4x4::op_Multiply(Matrix4x4,Vector4)"), PlaceMatrix(a),
      Place(unity::Vector4{1, 2, 3, 0.5f}));
  const float in[4] = {1, 2, 3, 0.5f};
  const float out[4] = {v.x, v.y, v.z, v.w};
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(out[r], a.m[r][0] * in[0] + a.m[r][1] * in[1] + a.m[r][2] * in[2] + a.m[r][3] * in[3],
                1e-5f)
        << r;
  }
  // -1 + 1 + 6 + 1 = 7, with no rounding, so the comparison is exact.
  EXPECT_EQ(script().Call<float>(Function("UnityEngine.Vector4::Dot(Vector4,Vector4)"),
                                 Place(unity::Vector4{1, 2, 3, 4}),
                                 Place(unity::Vector4{-1, 0.5f, 2, 0.25f})),
            7.0f);

  engine::GameObject* go = eng().scene().CreateGameObject("Placed");
  go->transform->local_position = {3, 0, -2};
  go->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  // World to local takes the position off first, (3, 0, -1) - (3, 0, -2) = (0, 0, 1), then undoes
  // the quarter turn, which had taken -x to +z.
  const engine::Mat4 w = unity::FromGuest(script().Call<unity::Matrix4x4>(
      Function("UnityEngine.Transform::get_worldToLocalMatrix"), go->transform->wrapper));
  const engine::Vec3 local = w.MultiplyPoint3x4({3, 0, -1});  // one unit along the world z: its own -x
  EXPECT_NEAR(local.x, -1.0f, 1e-5f);
  EXPECT_NEAR(local.y, 0.0f, 1e-5f);
  EXPECT_NEAR(local.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine_test
