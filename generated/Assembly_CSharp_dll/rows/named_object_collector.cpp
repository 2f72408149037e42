// NamedObjectCollector: the moving rows of a level. The constructor makes room for 11 rows and 5
// layout sets; the theme, the prefabs and the stage index start null and 0.
//
// A level's theme resource says which prefabs each row uses, its layout resource how each row is
// filled in each stage. Collect finds the level's rows (the scene's TrackerHelper behaviours with
// a row name), sorts them by depth and has Build fill them; Clear takes the items away again and
// Refresh fills the rows anew for the manager's current stage. The copies of the theme and layout
// resources stay in the scene; the collector keeps only the components it reads from them.
//
// Build fills the rows for StageIndex: each row gets its layout's speed, its place and its two
// end waypoints, then its items, copies of the row's prefab (the marked slot a copy of the marked
// prefab) spaced along it, each bound to the row from the end its tracker starts at. Where the
// stage asks for it, an extra object takes over the last item of every row. The manager's spawn
// placement setting (its two-bit flag field) first makes the rows of one half like the other's.
#include "rows/named_object_collector.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "rows/extra_object.h"
#include "rows/lead_item_part.h"
#include "rows/row_end_item.h"
#include "rows/row_layout.h"
#include "rows/row_layout_set.h"
#include "rows/row_prefab_list.h"
#include "rows/row_theme.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_helper.h"
#include <string>

namespace {

// Loads the resource and instantiates it; the copy must be a game object.
uint32_t InstantiateResource(Frame& f, StringRef path) {
  const uint32_t resource = stub::Resources_Load(f, path);
  const uint32_t copy = stub::Object_Instantiate(f, resource);
  return managed::CastClass(copy, SlotClass(f, kClassGameObject));
}

// The collector's name test (rows, row-end items): the name starts with the text (ordinal).
bool StartsWith(StringRef name, StringRef prefix) {
  if (!name) managed::ThrowNullReference();
  const std::u16string text = managed::ToUtf16(name);
  const std::u16string start = managed::ToUtf16(prefix);
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

float DepthOf(Frame& f, uint32_t row) {
  const uint32_t transform = stub::Component_get_transform(f, row);
  return stub::Transform_get_position(f, transform).z;
}

template <typename T>
gref<T> Required(gref<T> ref) {
  if (!ref) managed::ThrowNullReference();
  return ref;
}

// The layout set of the collector's stage (index-checked; an empty slot raises on first use).
gref<RowLayoutSet> StageLayouts(gref<NamedObjectCollector> self) {
  const Array<gref<RowLayoutSet>> sets = Required(self->LayoutSets.get());
  return Required(sets->at(static_cast<uint32_t>(self->StageIndex.get())));
}
gref<RowLayout> LayoutOf(gref<NamedObjectCollector> self, int32_t row) {
  const Array<gref<RowLayout>> layouts = Required(StageLayouts(self)->Layouts.get());
  return Required(layouts->at(static_cast<uint32_t>(row)));
}

// Whether Rows holds what Collect stored: the constructor's rows are null references only.
bool RowsCollected(gref<NamedObjectCollector> self) {
  const Array<gref<TrackerHelper>> rows = Required(self->Rows.get());
  for (uint32_t i = 0; i < rows->length(); ++i) {
    if (rows->at(i)) return true;
  }
  return rows->length() == 0;
}

gref<TrackerHelper> RowAt(gref<NamedObjectCollector> self, int32_t row) {
  const Array<gref<TrackerHelper>> rows = Required(self->Rows.get());
  return Required(rows->at(static_cast<uint32_t>(row)));
}

// The component of `cls` on a component's or game object's game object.
uint32_t ComponentOf(Frame& f, uint32_t game_object, uint32_t class_slot) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, class_slot));
}

// The transform's local x becomes `x`; y and z stay.
void SetLocalX(Frame& f, uint32_t transform, float x) {
  const Vector3 p = stub::Transform_get_localPosition(f, transform);
  stub::Transform_set_localPosition(f, transform, Vector3{x, p.y, p.z});
}

// Entries 6 to 10 of an array become entries 0 to 4 (from_upper) or the other way round.
template <typename T>
void MirrorHalves(Array<T> entries, bool from_upper) {
  Required(entries);
  for (uint32_t k = 0; k < 5; ++k) {
    if (from_upper) {
      entries->set(k, entries->at(6 + k));
    } else {
      entries->set(6 + k, entries->at(k));
    }
  }
}

// The extra object of this build, or none: unless the placement is 1, when the stage's layout
// set enables it, a copy of the extra prefab at its place.
gref<ExtraObject> MakeExtraObject(Frame& f, gref<NamedObjectCollector> self) {
  if (fn::CentralManager_GetFlagField(f, fn::CentralManager_get_Instance(f)) == 1) return {};
  if (!StageLayouts(self)->ExtraEnabled) return {};
  const uint32_t copy = managed::CastClass(stub::Object_Instantiate(f, self->ExtraPrefab.raw),
                                           SlotClass(f, kClassGameObject));
  stub::Transform_set_position(f, stub::GameObject_get_transform(f, copy),
                               script::SlotVector3(f, kNocExtraPosition));
  return gref<ExtraObject>(ComponentOf(f, copy, kClassExtraObject));
}

// A lead item (named by one of the two lead names) gets the lead value on its first child's part.
void MarkLead(Frame& f, uint32_t item) {
  const StringRef name = stub::Object_get_name(f, item);
  if (!stub::String_op_Equality(f, name, SlotString(f, kNocLeadNames)) &&
      !stub::String_op_Equality(f, name, SlotString(f, kNocLeadNames + 1))) {
    return;
  }
  const uint32_t child = stub::Transform_GetChild(f, stub::GameObject_get_transform(f, item), 0);
  const gref<LeadItemPart> part(
      ComponentOf(f, stub::Component_get_gameObject(f, child), kClassLeadItemPart));
  Required(part)->LeadValue = SlotFloat(f, kNocLeadValue);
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
    if (StartsWith(row_name, SlotString(f, kNocRowName)) &&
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

// NamedObjectCollector::Build. A collector whose rows were never collected (the constructor's
// slots, all null references: Collect stores only rows it found in the scene) has nothing to
// build: the level has no rows, no theme and no layouts of its own, so the level start's refresh
// on a level the set-up does not collect leaves everything as it is.
void NamedObjectCollector_Build(Frame& f, gref<NamedObjectCollector> self) {
  if (!RowsCollected(self)) return;
  const gref<CentralManager> manager = fn::CentralManager_get_Instance(f);
  if (fn::CentralManager_GetFlagField(f, manager) == 1) {
    fn::NamedObjectCollector_MirrorRows(f, self, false);
  } else if (fn::CentralManager_GetFlagField(f, manager) == 2) {
    fn::NamedObjectCollector_MirrorRows(f, self, true);
  }
  const gref<ExtraObject> extra = MakeExtraObject(f, self);

  const uint32_t rows = Required(self->Rows.get())->length();
  for (uint32_t i = 0; i < rows; ++i) {
    const int32_t row_index = static_cast<int32_t>(i);
    const gref<TrackerHelper> row = RowAt(self, row_index);
    const gref<RowLayout> layout = LayoutOf(self, row_index);
    row->Speed = layout->RowSpeed.get();
    const uint32_t row_transform = stub::Component_get_transform(f, row.address);
    const Vector3 at = stub::Transform_get_position(f, row_transform);
    stub::Transform_set_position(f, row_transform, Vector3{SlotFloat(f, kNocRowX), at.y, at.z});
    const Array<gref<Object>> ends = Required(row->Waypoints.get());
    SetLocalX(f, stub::Component_get_transform(f, ends->at(0).address), SlotFloat(f, kNocFirstEndX));
    SetLocalX(f, stub::Component_get_transform(f, ends->at(1).address),
              SlotFloat(f, kNocSecondEndX));

    uint32_t last = 0;
    const int32_t marked = static_cast<int32_t>(static_cast<uint32_t>(layout->MarkedSlot.get()) - 1u);
    for (int32_t j = 0; j < layout->ItemCount; ++j) {
      uint32_t prefab;
      if (j == marked) {
        prefab = self->MarkedSlotPrefab.raw;
      } else {
        const Array<gref<RowPrefabList>> lists = Required(Required(self->Theme.get())->PrefabLists.get());
        const gref<RowPrefabList> list = Required(lists->at(i));
        prefab = stub::List_get_Item(f, list->Prefabs, layout->PrefabIndex);
      }
      last = fn::NamedObjectCollector_SpawnRowItem(f, self, prefab, row_index, j);
      if (j == 0) MarkLead(f, last);
    }

    if (extra && stub::Object_op_Implicit(f, extra.address) && stub::Object_op_Implicit(f, last) &&
        !StartsWith(stub::Object_get_name(f, last), SlotString(f, kNocRowEndName))) {
      const uint32_t end_item = ComponentOf(f, last, kClassRowEndItem);
      if (stub::Object_op_Implicit(f, end_item)) stub::List_Add(f, extra->RowEndItems, end_item);
    }
  }

  // The rows' stage settings work on the trackers registered at the time, so they run once the
  // new items have started (in the frame after this one at the earliest).
  for (uint32_t i = 0; i < rows; ++i) {
    stub::MonoBehaviour_Invoke(f, RowAt(self, static_cast<int32_t>(i)).address,
                               SlotString(f, kNocStageSettingsMessage),
                               SlotFloat(f, kNocStageSettingsDelay));
  }
}

// NamedObjectCollector::SpawnRowItem: a copy of the prefab as a child of row i at slot j of its
// layout, its tracker bound to the row from the end the row starts at (waypoint 1 on a reversed
// row, else 0), at that waypoint's height.
uint32_t NamedObjectCollector_SpawnRowItem(Frame& f, gref<NamedObjectCollector> self,
                                           uint32_t prefab, int32_t row_index, int32_t slot) {
  const uint32_t copy =
      managed::CastClass(stub::Object_Instantiate(f, prefab), SlotClass(f, kClassGameObject));
  const uint32_t transform = stub::GameObject_get_transform(f, copy);
  const gref<TrackerHelper> row = RowAt(self, row_index);
  stub::Transform_set_parent(f, transform, stub::Component_get_transform(f, row.address));
  const float x = script::ToSingle(script::Widen(LayoutOf(self, row_index)->Spacing) *
                                   static_cast<double>(static_cast<float>(slot)));
  stub::Transform_set_localPosition(
      f, transform, Vector3{x, SlotFloat(f, kNocItemY), SlotFloat(f, kNocItemZ)});
  const gref<TrackerA> tracker = Required(gref<TrackerA>(ComponentOf(f, copy, kClassTrackerA)));
  tracker->Helper = row;
  tracker->StartIndex = row->Reverse ? 1 : 0;
  const Array<gref<Object>> waypoints = Required(row->Waypoints.get());
  const uint32_t start = waypoints->at(static_cast<uint32_t>(tracker->StartIndex.get())).address;
  const float start_y =
      stub::Transform_get_position(f, stub::Component_get_transform(f, start)).y;
  const Vector3 p = stub::Transform_get_position(f, transform);
  stub::Transform_set_position(f, transform, Vector3{p.x, start_y, p.z});
  return copy;
}

// NamedObjectCollector::MirrorRows: the theme's prefab lists and every layout set's layouts of
// rows 0 to 4 become those of rows 6 to 10 (from_upper) or the other way round; entry 5 stays.
// The entries are shared afterwards, so mirroring twice changes nothing more. Layout-set slots
// that no layout filled are passed over.
void NamedObjectCollector_MirrorRows(Frame&, gref<NamedObjectCollector> self, bool from_upper) {
  MirrorHalves(Array<gref<RowPrefabList>>(Required(self->Theme.get())->PrefabLists.get()),
               from_upper);
  const Array<gref<RowLayoutSet>> sets = Required(self->LayoutSets.get());
  for (uint32_t s = 0; s < sets->length(); ++s) {
    // A level with fewer than five stages leaves slots empty; they have nothing to mirror.
    const gref<RowLayoutSet> set = sets->at(s);
    if (set) MirrorHalves(Array<gref<RowLayout>>(set->Layouts.get()), from_upper);
  }
}
