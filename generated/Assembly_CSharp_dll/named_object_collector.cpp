// NamedObjectCollector: the moving rows of a level. The constructor makes room for 11 rows and 5
// layout sets; the theme, the prefabs and the stage index start null and 0.
//
// A level's theme resource says which prefabs each row uses, its layout resource how each row is
// filled in each stage. Collect finds the level's rows (the scene's TrackerHelper behaviours with
// a row name), sorts them by depth and has Build fill them; Clear takes the items away again and
// Refresh fills the rows anew for the manager's current stage. The copies of the theme and layout
// resources stay in the scene; the collector keeps only the components it reads from them.
#include "named_object_collector.h"

#include "central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "row_layout_set.h"
#include "row_prefab_list.h"
#include "row_theme.h"
#include "tracker_a.h"
#include "tracker_helper.h"
#include <string>

namespace {

// Loads the resource and instantiates it; the copy must be a game object.
uint32_t InstantiateResource(Frame& f, StringRef path) {
  const uint32_t resource = stub::Resources_Load(f, path);
  const uint32_t copy = stub::Object_Instantiate(f, resource);
  return managed::CastClass(copy, SlotClass(f, kClassGameObject));
}

// The row-name test: the name starts with the row-name text (ordinal comparison).
bool HasRowName(StringRef name, StringRef prefix) {
  if (!name) managed::ThrowNullReference();
  const std::u16string text = managed::ToUtf16(name);
  const std::u16string start = managed::ToUtf16(prefix);
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

float DepthOf(Frame& f, uint32_t row) {
  const uint32_t transform = stub::Component_get_transform(f, row);
  return stub::Transform_get_position(f, transform).z;
}

}  // namespace

void NamedObjectCollector_ctor(Frame& f, gref<NamedObjectCollector> self) {
  self->Rows = managed::NewArray<gref<TrackerHelper>>(SlotClass(f, kClassTrackerHelper),
                                                      kCollectorRowSlots);
  self->LayoutSets = managed::NewArray<gref<RowLayoutSet>>(SlotClass(f, kClassRowLayoutSet),
                                                           kCollectorLayoutSlots);
}

// NamedObjectCollector::LoadTheme: the theme component of a new theme copy, and the two prefabs
// named by their prefab lists (every match overwrites; no match leaves them as they were).
void NamedObjectCollector_LoadTheme(Frame& f, gref<NamedObjectCollector> self, StringRef name) {
  const StringRef path = stub::String_Concat2(f, SlotString(f, kNocThemePath), name);
  const uint32_t copy = InstantiateResource(f, path);
  self->Theme =
      gref<RowTheme>(stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassRowTheme)));
  const Array<gref<RowPrefabList>> lists(
      stub::GameObject_GetComponentsInChildren(f, copy, SlotClass(f, kClassRowPrefabList)));
  for (uint32_t i = 0; i < lists->length(); ++i) {
    const gref<RowPrefabList> list = lists->at(i);
    const StringRef list_name =
        stub::Object_get_name(f, stub::Component_get_gameObject(f, list.address));
    if (stub::String_op_Equality(f, list_name, SlotString(f, kNocMarkedListName))) {
      self->MarkedSlotPrefab = gref<Object>(stub::List_get_Item(f, list->Prefabs, 0));
    } else if (stub::String_op_Equality(f, list_name, SlotString(f, kNocExtraListName))) {
      self->ExtraPrefab = gref<Object>(stub::List_get_Item(f, list->Prefabs, 0));
    }
  }
}

// NamedObjectCollector::LoadLayouts: slot i of LayoutSets := the layout set of the copy's child
// i. A sixth child fails on the store (five slots); slots past the last child keep what they
// held.
void NamedObjectCollector_LoadLayouts(Frame& f, gref<NamedObjectCollector> self, StringRef name) {
  const uint32_t copy = InstantiateResource(f, name);
  const uint32_t transform = stub::GameObject_get_transform(f, copy);
  for (int32_t i = 0; i < stub::Transform_get_childCount(f, transform); ++i) {
    const uint32_t child = stub::Transform_GetChild(f, transform, i);
    const uint32_t set = stub::GameObject_GetComponent(f, stub::Component_get_gameObject(f, child),
                                                       SlotClass(f, kClassRowLayoutSet));
    self->LayoutSets.get()->set(static_cast<uint32_t>(i), gref<RowLayoutSet>(set));
  }
}

// NamedObjectCollector::Collect
void NamedObjectCollector_Collect(Frame& f, gref<NamedObjectCollector> self) {
  const gref<CentralManager> manager = fn::CentralManager_get_Instance(f);
  self->StageIndex = stub::CentralManager_GetRoundStage(f, manager);

  const ClassHandle helper_class = SlotClass(f, kClassTrackerHelper);
  const Array<gref<TrackerHelper>> found(stub::Object_FindObjectsOfType(f, helper_class));
  const ListRef rows = managed::NewListOf(helper_class);
  for (uint32_t i = 0; i < found->length(); ++i) {
    const gref<TrackerHelper> row = found->at(i);
    const StringRef row_name =
        stub::Object_get_name(f, stub::Component_get_gameObject(f, row.address));
    if (HasRowName(row_name, SlotString(f, kNocRowName)) &&
        !stub::String_op_Equality(f, row_name, SlotString(f, kNocExcludedName1)) &&
        !stub::String_op_Equality(f, row_name, SlotString(f, kNocExcludedName2))) {
      stub::List_Add(f, rows, row.address);
    }
  }
  const ListRef sorted = fn::NamedObjectCollector_SortByDepth(f, self, rows);
  self->Rows = gref<ArrayOf<gref<TrackerHelper>>>(stub::List_ToArray(f, sorted));
  stub::NamedObjectCollector_Build(f, self);
}

// NamedObjectCollector::SortByDepth: a quicksort by increasing z that builds new lists on every
// level; a list of fewer than two rows comes back as the same object. Equal depths (and depths
// that do not compare) go behind the pivot, so the order among them is not kept.
ListRef NamedObjectCollector_SortByDepth(Frame& f, gref<NamedObjectCollector> self, ListRef rows) {
  const int32_t count = stub::List_get_Count(f, rows);
  if (count < 2) return rows;
  const int32_t pivot_index = count / 2;
  const ClassHandle helper_class = SlotClass(f, kClassTrackerHelper);
  const ListRef front = managed::NewListOf(helper_class);
  const ListRef back = managed::NewListOf(helper_class);
  const uint32_t pivot = stub::List_get_Item(f, rows, pivot_index);
  for (int32_t i = 0; i < count; ++i) {
    if (i == pivot_index) continue;
    const uint32_t row = stub::List_get_Item(f, rows, i);
    const float z = DepthOf(f, row);
    const float pivot_z = DepthOf(f, pivot);
    stub::List_Add(f, pivot_z > z ? front : back, row);
  }
  const ListRef result = fn::NamedObjectCollector_SortByDepth(f, self, front);
  stub::List_Add(f, result, pivot);
  const ListRef rest = fn::NamedObjectCollector_SortByDepth(f, self, back);
  for (int32_t i = 0; i < stub::List_get_Count(f, rest); ++i) {
    stub::List_Add(f, result, stub::List_get_Item(f, rest, i));
  }
  return result;
}

// NamedObjectCollector::Clear: destroys the named scene object, then takes every item off every
// live row: the item leaves its helper, is switched off and destroyed.
void NamedObjectCollector_Clear(Frame& f, gref<NamedObjectCollector> self) {
  const uint32_t target = stub::GameObject_Find(f, SlotString(f, kNocClearTarget));
  if (stub::Object_op_Implicit(f, target)) {
    stub::Object_Destroy(f, target);
  }
  const Array<gref<TrackerHelper>> rows = self->Rows;
  for (uint32_t i = 0; i < rows->length(); ++i) {
    const gref<TrackerHelper> row = rows->at(i);
    // The engine's equality with null: a destroyed row counts as null.
    if (!stub::Object_op_Implicit(f, row.address)) continue;
    const Array<gref<TrackerA>> trackers(stub::GameObject_GetComponentsInChildren(
        f, stub::Component_get_gameObject(f, row.address), SlotClass(f, kClassTrackerA)));
    for (uint32_t k = 0; k < trackers->length(); ++k) {
      const gref<TrackerA> tracker = trackers->at(k);
      stub::TrackerHelper_Remove(f, tracker->Helper.get(), tracker);
      const uint32_t item = stub::Component_get_gameObject(f, tracker.address);
      stub::GameObject_SetActive(f, item, false);
      stub::Object_Destroy(f, item);
    }
  }
}

// NamedObjectCollector::Refresh: takes the items away and fills the rows for the stage the
// manager reports now.
void NamedObjectCollector_Refresh(Frame& f, gref<NamedObjectCollector> self) {
  fn::NamedObjectCollector_Clear(f, self);
  const gref<CentralManager> manager = fn::CentralManager_get_Instance(f);
  self->StageIndex = stub::CentralManager_GetRoundStage(f, manager);
  stub::NamedObjectCollector_Build(f, self);
}
