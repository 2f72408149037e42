// What the second group of image effects calls: meshes made on a wrapper script code allocated
// and drawn now, the mesh filter's mesh, material matrices, the matrix values, the camera's
// projection, the loaded matrices of immediate drawing, clears of the active target, texture
// coordinates per unit, the tangent, and the vector values the effects build in their own
// variables.
#include <cmath>

#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {

engine::Mesh& NeedMesh(uint32_t wrapper) {
  engine::Mesh* m = Current().scene().FindAs<engine::Mesh>(wrapper);
  if (!m) managed::ThrowNullReference();
  return *m;
}

// The elements of a value array (null: none).
template <typename T>
std::vector<T> ElementsOf(uint32_t array) {
  std::vector<T> out;
  if (!array) return out;
  const uint32_t n = managed::ArrayLength(array);
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    out.push_back(script::abi::ReadValue<T>(managed::ArrayElementAddress(array, i)));
  }
  return out;
}

}  // namespace

void Mesh_ctor(Frame&, uint32_t self) {
  if (!self) managed::ThrowNullReference();
  if (Current().scene().IsAlive(self)) return;  // constructed already
  Current().render().AdoptMesh(self);
}

uint32_t MeshFilter_get_mesh(Frame&, uint32_t self) { return NeedMeshFilter(self).mesh; }

void MeshFilter_set_mesh(Frame&, uint32_t self, uint32_t mesh) { NeedMeshFilter(self).mesh = mesh; }

void Mesh_set_vertices(Frame&, uint32_t self, uint32_t vertices) {
  engine::Mesh& m = NeedMesh(self);
  m.vertices.clear();
  for (const Vector3& v : ElementsOf<Vector3>(vertices)) m.vertices.push_back(FromGuest(v));
}

void Mesh_set_uv(Frame&, uint32_t self, uint32_t uv) {
  engine::Mesh& m = NeedMesh(self);
  m.uv.clear();
  for (const Vector2& v : ElementsOf<Vector2>(uv)) m.uv.push_back({v.x, v.y, 0});
}

void Mesh_set_triangles(Frame&, uint32_t self, uint32_t triangles) {
  engine::Mesh& m = NeedMesh(self);
  std::vector<int32_t> list;
  for (const be<int32_t>& i : ElementsOf<be<int32_t>>(triangles)) list.push_back(i);
  m.sub_meshes.clear();
  engine::SetTriangleList(m, 0, std::move(list));
}

void Graphics_DrawMeshNow(Frame&, uint32_t mesh, Matrix4x4 matrix) {
  Current().render().DrawMeshNow(NeedMesh(mesh), FromGuest(matrix));
}

void Material_SetMatrix(Frame&, uint32_t self, StringRef name, Matrix4x4 value) {
  NeedMaterial(self).matrices.insert_or_assign(FromGuest(name), FromGuest(value));
}

Matrix4x4 Matrix4x4_get_identity(Frame&) { return ToGuest(engine::Mat4{}); }

// Row 0 to 3 of the matrix at `self`; another row raises the index exception.
void Matrix4x4_SetRow(Frame&, uint32_t self, int32_t row, Vector4 value) {
  if (!self) managed::ThrowNullReference();
  if (row < 0 || row > 3) managed::ThrowIndexOutOfRange();
  engine::Mat4 m = FromGuest(script::abi::ReadValue<Matrix4x4>(self));
  const engine::Vec4 v = FromGuest(value);
  const size_t r = static_cast<size_t>(row);
  m.m[r][0] = v.x;
  m.m[r][1] = v.y;
  m.m[r][2] = v.z;
  m.m[r][3] = v.w;
  script::abi::WriteValue(self, ToGuest(m));
}

Matrix4x4 Camera_get_projectionMatrix(Frame&, uint32_t self) {
  return ToGuest(Current().render().ProjectionMatrix(&NeedCamera(self)));
}

void GL_LoadIdentity(Frame&) { Current().render().LoadIdentity(); }

void GL_LoadProjectionMatrix(Frame&, Matrix4x4 matrix) {
  Current().render().LoadProjection(FromGuest(matrix));
}

void GL_Clear(Frame&, bool clear_depth, bool clear_color, Colour color) {
  Current().render().Clear(clear_depth, clear_color, FromGuest(color));
}

// The camera's background into the active target (depth has no pixels here).
void GL_ClearWithSkybox(Frame&, bool, uint32_t camera) {
  Current().render().ClearWithBackground(&NeedCamera(camera));
}

// The coordinate of unit 0 is the one the vertices carry; the stand-in keeps no other unit.
void GL_MultiTexCoord2(Frame&, int32_t unit, float u, float v) {
  if (unit == 0) Current().render().TexCoord(u, v);
}

float Mathf_Tan(Frame&, float radians) { return std::tan(radians); }

void Vector3_ctor(Frame&, uint32_t self, float x, float y, float z) {
  if (!self) managed::ThrowNullReference();
  *gref<Vector3>(self) = Vector3{x, y, z};
}

Vector4 Vector4_op_ImplicitVector3(Frame&, Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }

void Vector4_ctor2(Frame&, uint32_t self, float x, float y) {
  if (!self) managed::ThrowNullReference();
  *gref<Vector4>(self) = Vector4{x, y, 0.0f, 0.0f};
}

Vector4 Vector4_op_Multiply(Frame&, Vector4 a, float d) {
  return {a.x * d, a.y * d, a.z * d, a.w * d};
}

Vector4 Vector4_get_zero(Frame&) { return {0.0f, 0.0f, 0.0f, 0.0f}; }

namespace {

// A new array of the 3-vectors.
uint32_t Vector3Array(const std::vector<engine::Vec3>& values) {
  const uint32_t array = managed::NewArray(managed::FindClass("UnityEngine.Vector3"),
                                           static_cast<int32_t>(values.size()));
  for (uint32_t i = 0; i < values.size(); ++i) {
    script::abi::WriteValue(managed::ArrayElementAddress(array, i), ToGuest(values[i]));
  }
  return array;
}

}  // namespace

uint32_t Mesh_get_vertices(Frame&, uint32_t self) { return Vector3Array(NeedMesh(self).vertices); }

uint32_t Mesh_get_normals(Frame&, uint32_t self) { return Vector3Array(NeedMesh(self).normals); }

void Mesh_set_normals(Frame&, uint32_t self, uint32_t normals) {
  engine::Mesh& m = NeedMesh(self);
  m.normals.clear();
  for (const Vector3& v : ElementsOf<Vector3>(normals)) m.normals.push_back(FromGuest(v));
}

void Graphics_DrawMesh(Frame&, uint32_t mesh, Matrix4x4 matrix, uint32_t material, int32_t layer,
                       uint32_t camera) {
  Current().render().DrawMeshForCamera(mesh, FromGuest(matrix), material, layer,
                                       NeedCamera(camera).wrapper);
}

// --- The mesh merging's: a mesh's counts, its further vertex arrays and its sub-meshes' strips
// and lists; a renderer's shared materials; the smaller of two integers ---

namespace {

// A new array of the element class holding each value, turned into its guest form.
template <typename Guest, typename Value, typename Convert>
uint32_t GuestArray(const char* element_class, const std::vector<Value>& values, Convert convert) {
  const uint32_t array = managed::NewArray(managed::FindClass(element_class),
                                           static_cast<int32_t>(values.size()));
  for (uint32_t i = 0; i < values.size(); ++i) {
    script::abi::WriteValue<Guest>(managed::ArrayElementAddress(array, i), convert(values[i]));
  }
  return array;
}

uint32_t IndexArray(const std::vector<int32_t>& values) {
  return GuestArray<be<int32_t>>("System.Int32", values, [](int32_t v) { return be<int32_t>(v); });
}

uint32_t TexCoordArray(const std::vector<engine::Vec3>& values) {
  return GuestArray<Vector2>("UnityEngine.Vector2", values,
                             [](engine::Vec3 v) { return Vector2{v.x, v.y}; });
}

// The engine's values of a value array's elements (null: none).
template <typename Guest, typename Value>
std::vector<Value> ValuesOf(uint32_t array) {
  std::vector<Value> out;
  for (const Guest& g : ElementsOf<Guest>(array)) out.push_back(FromGuest(g));
  return out;
}

std::vector<engine::Vec3> TexCoordsOf(uint32_t array) {
  std::vector<engine::Vec3> out;
  for (const Vector2& v : ElementsOf<Vector2>(array)) out.push_back({v.x, v.y, 0});
  return out;
}

// The sub-mesh of an index the mesh has; another index raises the index-out-of-range exception.
const engine::Mesh::SubMesh& SubMeshOf(uint32_t self, int32_t index) {
  const engine::Mesh& m = NeedMesh(self);
  if (index < 0 || static_cast<size_t>(index) >= m.sub_meshes.size()) {
    managed::Throw(managed::ExceptionKind::kIndexOutOfRange);
  }
  return m.sub_meshes[static_cast<size_t>(index)];
}

}  // namespace

int32_t Mesh_get_vertexCount(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedMesh(self).vertices.size());
}

int32_t Mesh_get_subMeshCount(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedMesh(self).sub_meshes.size());
}

uint32_t Mesh_get_tangents(Frame&, uint32_t self) {
  return GuestArray<Vector4>("UnityEngine.Vector4", NeedMesh(self).tangents,
                             [](engine::Vec4 v) { return ToGuest(v); });
}

void Mesh_set_tangents(Frame&, uint32_t self, uint32_t tangents) {
  NeedMesh(self).tangents = ValuesOf<Vector4, engine::Vec4>(tangents);
}

uint32_t Mesh_get_uv(Frame&, uint32_t self) { return TexCoordArray(NeedMesh(self).uv); }

uint32_t Mesh_get_uv2(Frame&, uint32_t self) { return TexCoordArray(NeedMesh(self).uv2); }

void Mesh_set_uv2(Frame&, uint32_t self, uint32_t uv) { NeedMesh(self).uv2 = TexCoordsOf(uv); }

uint32_t Mesh_get_colors(Frame&, uint32_t self) {
  return GuestArray<Colour>("UnityEngine.Color", NeedMesh(self).colors,
                            [](engine::Color c) { return ToGuest(c); });
}

void Mesh_set_colors(Frame&, uint32_t self, uint32_t colors) {
  NeedMesh(self).colors = ValuesOf<Colour, engine::Color>(colors);
}

uint32_t Mesh_GetTriangleStrip(Frame&, uint32_t self, int32_t submesh) {
  return IndexArray(SubMeshOf(self, submesh).strip);
}

uint32_t Mesh_GetTriangles(Frame&, uint32_t self, int32_t submesh) {
  return IndexArray(SubMeshOf(self, submesh).triangles);
}

void Mesh_SetTriangleStrip(Frame&, uint32_t self, uint32_t strip, int32_t submesh) {
  engine::Mesh& m = NeedMesh(self);
  if (submesh < 0) managed::Throw(managed::ExceptionKind::kIndexOutOfRange);
  std::vector<int32_t> indices;
  for (const be<int32_t>& i : ElementsOf<be<int32_t>>(strip)) indices.push_back(i);
  engine::SetTriangleStrip(m, static_cast<size_t>(submesh), std::move(indices));
}

uint32_t Renderer_get_sharedMaterials(Frame&, uint32_t self) {
  const engine::Renderer& r = NeedRenderer(self);
  std::vector<uint32_t> materials;
  for (const engine::Material* m : r.materials) materials.push_back(Wrap(m));
  return WrapperArray(engine::ManagedClass<engine::Material>(), materials);
}

int32_t Mathf_MinInt(Frame&, int32_t a, int32_t b) { return a < b ? a : b; }
