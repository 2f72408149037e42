// MeshMergeBatcher: its constructor and the merge of its object's meshes by material.
#include "mesh_merge_batcher.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "mesh_merger.h"
#include "player/managed/box.h"
#include "player/managed/hashtable.h"
#include "script/calls.h"

void MeshMergeBatcher_ctor(Frame& f, gref<MeshMergeBatcher> self) {
  self->buildStrips = true;
  stub::MonoBehaviour_ctor(f, self.address);
}

namespace {

bool Present(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

// Appends a copy of the record to the material's list, made and stored on the material's first
// record.
void AddToGroup(Frame& f, uint32_t table, uint32_t material, const MeshMergeRecord& record) {
  const uint32_t boxed = managed::Box(SlotClass(f, kClassMeshMergeRecord), &record);
  const uint32_t stored = stub::Hashtable_get_Item(f, table, material);
  if (stored) {
    stub::ArrayList_Add(f, managed::CastClass(stored, SlotClass(f, kClassArrayList)), boxed);
    return;
  }
  const uint32_t list = stub::Runtime_NewObject(f, SlotClass(f, kClassArrayList));
  stub::ArrayList_ctor(f, list);
  stub::ArrayList_Add(f, list, boxed);
  stub::Hashtable_set_Item(f, table, material, list);
}

// One group's merged mesh drawn with its material: on the batcher's own object when the table
// holds one group, else on a new child object placed where the batcher is.
void BuildGroup(Frame& f, gref<MeshMergeBatcher> self, bool single, uint32_t material,
                uint32_t records) {
  const ClassHandle filter_class = SlotClass(f, kClassMeshFilter);
  const ClassHandle renderer_class = SlotClass(f, kClassRenderer);
  if (single) {
    const uint32_t go = stub::Component_get_gameObject(f, self.address);
    if (!Present(f, stub::GameObject_GetComponent(f, go, filter_class))) {
      stub::GameObject_AddComponent(f, go, filter_class);
    }
    if (!Present(f, stub::GameObject_GetComponent(f, go, renderer_class))) {
      stub::GameObject_AddComponent(f, go, renderer_class);
    }
    const uint32_t filter = stub::GameObject_GetComponent(f, go, filter_class);
    const bool strips = self->buildStrips;
    stub::MeshFilter_set_mesh(f, filter, stub::MeshMerger_MergeMeshes(f, records, strips));
    const uint32_t renderer = stub::Component_get_renderer(f, self.address);
    stub::Renderer_set_material(f, renderer, material);
    stub::Renderer_set_enabled(f, renderer, true);
    return;
  }
  const uint32_t child = stub::GameObject_Create(f, SlotString(f, kMbChildName));
  const uint32_t placed = stub::GameObject_get_transform(f, child);
  stub::Transform_set_parent(f, placed, stub::Component_get_transform(f, self.address));
  stub::Transform_set_localScale(f, placed, stub::Vector3_get_one(f));
  stub::Transform_set_localRotation(f, placed, stub::Quaternion_get_identity(f));
  stub::Transform_set_localPosition(f, placed, stub::Vector3_get_zero(f));
  const uint32_t filter = stub::GameObject_AddComponent(f, child, filter_class);
  const uint32_t renderer = stub::GameObject_AddComponent(f, child, renderer_class);
  stub::Renderer_set_material(f, renderer, material);
  const bool strips = self->buildStrips;
  stub::MeshFilter_set_mesh(f, filter, stub::MeshMerger_MergeMeshes(f, records, strips));
}

// The walk's end: the enumerator is disposed when it is of a disposable kind.
void DisposeWalk(Frame& f, uint32_t enumerator) {
  const ClassHandle disposable = SlotClass(f, kClassIDisposable);
  if (managed::AsInstance(enumerator, disposable)) {
    script::CallInterface(f, gref<Object>(enumerator), {disposable, "Dispose"});
  }
}

}  // namespace

// The renderers that take part are switched off as their filters are read; a material slot
// that holds no material is left out, since a table key cannot be empty: the class library's
// exception would end the call with those renderers off and nothing drawn in their place.
void MeshMergeBatcher_BuildMergedMeshes(Frame& f, gref<MeshMergeBatcher> self) {
  const ClassHandle filter_class = SlotClass(f, kClassMeshFilter);
  const Array<gref<Object>> filters(stub::GameObject_GetComponentsInChildren(
      f, stub::Component_get_gameObject(f, self.address), filter_class));
  const Matrix4x4 into_batcher =
      stub::Transform_get_worldToLocalMatrix(f, stub::Component_get_transform(f, self.address));
  const uint32_t table = stub::Runtime_NewObject(f, SlotClass(f, kClassHashtable));
  stub::Hashtable_ctor(f, table);

  for (uint32_t i = 0; i < filters->length(); ++i) {
    LoopStep step(f);
    const uint32_t filter = managed::CastClass(filters->at(i).address, filter_class);
    const uint32_t renderer = stub::Component_get_renderer(f, filter);
    MeshMergeRecord record{};
    record.sourceMesh = gref<Object>(stub::MeshFilter_get_sharedMesh(f, filter));
    if (!Present(f, renderer) || !stub::Renderer_get_enabled(f, renderer) ||
        !Present(f, record.sourceMesh.raw.get())) {
      continue;
    }
    record.placementMatrix = stub::Matrix4x4_op_Multiply(
        f, into_batcher,
        stub::Transform_get_localToWorldMatrix(f, stub::Component_get_transform(f, filter)));
    const Array<gref<Object>> materials(stub::Renderer_get_sharedMaterials(f, renderer));
    for (uint32_t slot = 0; slot < materials->length(); ++slot) {
      const uint32_t material = materials->at(slot).address;
      if (!material) continue;
      // Slots beyond the mesh's last sub-mesh all take the last one.
      const int32_t last = stub::Mesh_get_subMeshCount(f, record.sourceMesh.raw.get()) - 1;
      record.subMeshSlot = stub::Mathf_MinInt(f, static_cast<int32_t>(slot), last);
      AddToGroup(f, table, material, record);
    }
    stub::Renderer_set_enabled(f, renderer, false);
  }

  const bool single = stub::Hashtable_get_Count(f, table) == 1;
  const uint32_t walk = stub::Hashtable_GetEnumerator(f, table);
  try {
    while (stub::HashtableEnumerator_MoveNext(f, walk)) {
      const uint32_t boxed = stub::HashtableEnumerator_get_Current(f, walk);
      const managed::DictionaryEntry entry = *gref<managed::DictionaryEntry>(
          managed::UnboxAddress(boxed, SlotClass(f, kClassDictionaryEntry)));
      const uint32_t list = managed::CastClass(entry.value.raw.get(), SlotClass(f, kClassArrayList));
      const uint32_t records = managed::CastClass(
          stub::ArrayList_ToArray(f, list, SlotClass(f, kClassMeshMergeRecord)),
          SlotClass(f, kClassMeshMergeRecordArray));
      BuildGroup(f, self, single, entry.key.raw.get(), records);
    }
  } catch (...) {
    DisposeWalk(f, walk);
    throw;
  }
  DisposeWalk(f, walk);
}
