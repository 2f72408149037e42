// MeshMerger: the merge of a material's records into one new mesh, and its vertex helpers.
#include "mesh_merger.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"

void MeshMerger_ctor(Frame&, gref<MeshMerger>) {}

namespace {

// Sums of indices and counts wrap as the compiled code's unchecked additions do.
int32_t Plus(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t OffsetAt(uint32_t offset) { return script::Load<int32_t>(offset); }

// The offset moves on by the vertex count, whatever the source array held.
void Advance(uint32_t offset, int32_t count) {
  script::Store<int32_t>(offset, Plus(OffsetAt(offset), count));
}

// A target index: the offset plus i, taken unsigned by the array's bounds test.
uint32_t TargetIndex(uint32_t offset, uint32_t i) {
  return static_cast<uint32_t>(Plus(OffsetAt(offset), static_cast<int32_t>(i)));
}

// The matrix applied to a direction, normalised by the engine.
Vector3 PlacedDirection(Frame& f, uint32_t matrix, Vector3 direction) {
  const Vector3 placed = stub::Matrix4x4_MultiplyVector(f, matrix, direction);
  return stub::Vector3_get_normalized(f, f.AllocValue(placed));
}

uint32_t MeshOf(const MeshMergeRecord& record) { return record.sourceMesh.raw.get(); }
int32_t SlotOf(const MeshMergeRecord& record) { return record.subMeshSlot.get(); }

bool Present(Frame& f, const MeshMergeRecord& record) {
  return stub::Object_op_Implicit(f, MeshOf(record));
}

int32_t LengthOf(uint32_t array) { return static_cast<int32_t>(managed::ArrayLength(array)); }

}  // namespace

namespace {

// target[offset + i] = the value of source[i] for every i of the source; then the offset moves on
// by the vertex count.
template <typename S, typename T, typename Value>
void CopyEach(Frame& f, int32_t count, Array<S> source, Array<T> target, uint32_t offset,
              Value value) {
  for (uint32_t i = 0; i < source->length(); ++i) {
    LoopStep step(f);
    target->set(TargetIndex(offset, i), value(source->at(i)));
  }
  Advance(offset, count);
}

template <typename V>
V Same(V v) {
  return v;
}

}  // namespace

void MeshMerger_TransformPositions(Frame& f, int32_t count, Array<Vector3> source,
                                   Array<Vector3> target, uint32_t offset, Matrix4x4 matrix) {
  const uint32_t m = f.AllocValue(matrix);
  CopyEach(f, count, source, target, offset,
           [&](Vector3 v) { return stub::Matrix4x4_MultiplyPoint3x4(f, m, v); });
}

void MeshMerger_TransformNormals(Frame& f, int32_t count, Array<Vector3> source,
                                 Array<Vector3> target, uint32_t offset, Matrix4x4 matrix) {
  const uint32_t m = f.AllocValue(matrix);
  CopyEach(f, count, source, target, offset, [&](Vector3 v) { return PlacedDirection(f, m, v); });
}

// The fourth component (the tangent's handedness) is copied unchanged.
void MeshMerger_TransformTangents(Frame& f, int32_t count, Array<Vector4> source,
                                  Array<Vector4> target, uint32_t offset, Matrix4x4 matrix) {
  const uint32_t m = f.AllocValue(matrix);
  CopyEach(f, count, source, target, offset, [&](Vector4 t) {
    const Vector3 d = PlacedDirection(f, m, Vector3{t.x, t.y, t.z});
    return Vector4{d.x, d.y, d.z, t.w};
  });
}

void MeshMerger_AppendTexCoords(Frame& f, int32_t count, Array<Vector2> source,
                                Array<Vector2> target, uint32_t offset) {
  CopyEach(f, count, source, target, offset, Same<Vector2>);
}

void MeshMerger_AppendColours(Frame& f, int32_t count, Array<Colour> source, Array<Colour> target,
                              uint32_t offset) {
  CopyEach(f, count, source, target, offset, Same<Colour>);
}

// Counts the vertices and the strip (or list) entries, makes every array once at its final size,
// copies each vertex kind in a pass of its own, writes the indices with each record's vertex
// base added, and hands the arrays to a new mesh.
uint32_t MeshMerger_MergeMeshes(Frame& f, Array<MeshMergeRecord> records, bool buildStrips) {
  const uint32_t n = records->length();
  int32_t vertex_total = 0, strip_total = 0, list_total = 0;
  for (uint32_t r = 0; r < n; ++r) {
    LoopStep step(f);
    const MeshMergeRecord record = records->at(r);
    if (!Present(f, record)) continue;
    vertex_total = Plus(vertex_total, stub::Mesh_get_vertexCount(f, MeshOf(record)));
    if (!buildStrips) continue;
    const int32_t length = LengthOf(stub::Mesh_GetTriangleStrip(f, MeshOf(record), SlotOf(record)));
    if (length == 0) {
      buildStrips = false;  // one empty strip: the whole merge becomes a list
    } else if (strip_total == 0) {
      strip_total = length;
    } else {
      // A join repeats the last index and the new strip's first once (even total) or twice (odd),
      // so each strip starts at an even place and keeps its winding.
      strip_total = Plus(strip_total, Plus(strip_total % 2 == 0 ? 2 : 3, length));
    }
  }
  if (!buildStrips) {
    for (uint32_t r = 0; r < n; ++r) {
      LoopStep step(f);
      const MeshMergeRecord record = records->at(r);
      if (!Present(f, record)) continue;
      list_total = Plus(list_total,
                        LengthOf(stub::Mesh_GetTriangles(f, MeshOf(record), SlotOf(record))));
    }
  }

  const Array<Vector3> positions =
      managed::NewArray<Vector3>(SlotClass(f, kClassVector3), vertex_total);
  const Array<Vector3> normals =
      managed::NewArray<Vector3>(SlotClass(f, kClassVector3), vertex_total);
  const Array<Vector4> tangents =
      managed::NewArray<Vector4>(SlotClass(f, kClassVector4), vertex_total);
  const Array<Vector2> uv = managed::NewArray<Vector2>(SlotClass(f, kClassVector2), vertex_total);
  const Array<Vector2> uv2 = managed::NewArray<Vector2>(SlotClass(f, kClassVector2), vertex_total);
  const Array<Colour> colours = managed::NewArray<Colour>(SlotClass(f, kClassColor), vertex_total);
  const Array<int32_t> list = managed::NewArray<int32_t>(list_total);
  const Array<int32_t> strip = managed::NewArray<int32_t>(strip_total);

  // Each pass walks the records with its own write offset.
  enum class Kind { kPositions, kNormals, kTangents, kTexCoords, kTexCoords2, kColours };
  const auto pass = [&](Kind kind) {
    const uint32_t offset = f.AllocValue<int32_t>(0);
    for (uint32_t r = 0; r < n; ++r) {
      LoopStep step(f);
      const MeshMergeRecord record = records->at(r);
      if (!Present(f, record)) continue;
      const uint32_t mesh = MeshOf(record);
      const int32_t count = stub::Mesh_get_vertexCount(f, mesh);
      switch (kind) {
        case Kind::kPositions:
          fn::MeshMerger_TransformPositions(f, count, stub::Mesh_get_vertices(f, mesh), positions,
                                            offset, record.placementMatrix);
          break;
        case Kind::kNormals: {
          const Matrix4x4 m = stub::Matrix4x4_Transpose(
              f, stub::Matrix4x4_Inverse(f, record.placementMatrix));
          fn::MeshMerger_TransformNormals(f, count, stub::Mesh_get_normals(f, mesh), normals,
                                          offset, m);
          break;
        }
        case Kind::kTangents:
          // Tangents lie along the surface, so they follow the placement itself (the normals'
          // inverse transpose would skew them off the surface under an uneven scale).
          fn::MeshMerger_TransformTangents(f, count, stub::Mesh_get_tangents(f, mesh), tangents,
                                           offset, record.placementMatrix);
          break;
        case Kind::kTexCoords:
          fn::MeshMerger_AppendTexCoords(f, count, stub::Mesh_get_uv(f, mesh), uv, offset);
          break;
        case Kind::kTexCoords2:
          fn::MeshMerger_AppendTexCoords(f, count, stub::Mesh_get_uv2(f, mesh), uv2, offset);
          break;
        case Kind::kColours:
          fn::MeshMerger_AppendColours(f, count, stub::Mesh_get_colors(f, mesh), colours, offset);
          break;
      }
    }
  };
  pass(Kind::kPositions);
  pass(Kind::kNormals);
  pass(Kind::kTangents);
  pass(Kind::kTexCoords);
  pass(Kind::kTexCoords2);
  pass(Kind::kColours);

  int32_t vertex_base = 0, pos = 0, lpos = 0;
  const auto at = [](int32_t index) { return static_cast<uint32_t>(index); };
  for (uint32_t r = 0; r < n; ++r) {
    LoopStep step(f);
    const MeshMergeRecord record = records->at(r);
    if (!Present(f, record)) continue;
    const uint32_t mesh = MeshOf(record);
    if (buildStrips) {
      const Array<int32_t> s(stub::Mesh_GetTriangleStrip(f, mesh, SlotOf(record)));
      if (pos != 0) {
        const int32_t first = Plus(s->at(0), vertex_base);
        strip->set(at(pos), strip->at(at(pos - 1)));
        strip->set(at(pos + 1), first);
        if (pos % 2 == 0) {
          pos = Plus(pos, 2);
        } else {
          strip->set(at(pos + 2), first);
          pos = Plus(pos, 3);
        }
      }
      for (uint32_t j = 0; j < s->length(); ++j) {
        strip->set(at(Plus(pos, static_cast<int32_t>(j))), Plus(s->at(j), vertex_base));
      }
      pos = Plus(pos, static_cast<int32_t>(s->length()));
    } else {
      const Array<int32_t> t(stub::Mesh_GetTriangles(f, mesh, SlotOf(record)));
      for (uint32_t j = 0; j < t->length(); ++j) {
        list->set(at(Plus(lpos, static_cast<int32_t>(j))), Plus(t->at(j), vertex_base));
      }
      lpos = Plus(lpos, static_cast<int32_t>(t->length()));
    }
    vertex_base = Plus(vertex_base, stub::Mesh_get_vertexCount(f, mesh));
  }

  const uint32_t merged = stub::Runtime_NewObject(f, SlotClass(f, kClassMesh));
  stub::Mesh_ctor(f, merged);
  stub::Object_set_name(f, merged, SlotString(f, kMmMergedMeshName));
  stub::Mesh_set_vertices(f, merged, positions.address);
  stub::Mesh_set_normals(f, merged, normals.address);
  stub::Mesh_set_colors(f, merged, colours.address);
  stub::Mesh_set_uv(f, merged, uv.address);
  stub::Mesh_set_uv2(f, merged, uv2.address);
  stub::Mesh_set_tangents(f, merged, tangents.address);
  if (buildStrips) {
    stub::Mesh_SetTriangleStrip(f, merged, strip.address, 0);
  } else {
    stub::Mesh_set_triangles(f, merged, list.address);
  }
  return merged;
}
