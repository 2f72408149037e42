// NamedObjectCollector: the moving rows of a level. The constructor makes room for 11 rows and 5
// layout sets; the theme, the prefabs and the stage index start null and 0.
//
// A level's theme resource says which prefabs each row uses, its layout resource how each row is
// filled in each stage. Collect finds the level's rows (the scene's TrackerHelper behaviours with
// a row name), sorts them by depth and has Build fill them; Clear takes the items away again and
// Refresh fills the rows anew for the manager's current stage. The copies of the theme and layout
// resources stay in the scene; the collector keeps only the components it reads from them.
#include <string>

#include "ZandrelRecomp_pch.h"

namespace {

// Loads the resource and instantiates it; the copy must be a game object.
uint32_t InstantiateResource(Frame& f, StringRef path) {
  const uint32_t resource = f.Call<uint32_t>(StubAddress(kStubResourcesLoad), path);
  const uint32_t copy = f.Call<uint32_t>(StubAddress(kStubInstantiate), resource);
  return managed::CastClass(copy, SlotClass(f, kClassGameObject));
}

uint32_t GameObjectOf(Frame& f, uint32_t component) {
  return f.Call<uint32_t>(StubAddress(kStubComponentGameObject), component);
}

StringRef NameOf(Frame& f, uint32_t object) {
  return f.Call<StringRef>(StubAddress(kStubObjectName), object);
}

// The row-name test: the name starts with the row-name text (ordinal comparison).
bool HasRowName(StringRef name, StringRef prefix) {
  if (!name) managed::ThrowNullReference();
  const std::u16string text = managed::ToUtf16(name);
  const std::u16string start = managed::ToUtf16(prefix);
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

float DepthOf(Frame& f, uint32_t row) {
  const uint32_t transform = f.Call<uint32_t>(StubAddress(kStubComponentTransform), row);
  return f.Call<Vector3>(StubAddress(kStubTransformPosition), transform).z;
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
  const StringRef path = managed::Concat(SlotString(f, kNocThemePath), name);
  const uint32_t copy = InstantiateResource(f, path);
  self->Theme = gref<RowTheme>(
      f.Call<uint32_t>(StubAddress(kStubGetComponent), copy, SlotClass(f, kClassRowTheme)));
  const Array<gref<RowPrefabList>> lists(f.Call<uint32_t>(
      StubAddress(kStubGetComponentsInChildren), copy, SlotClass(f, kClassRowPrefabList)));
  for (uint32_t i = 0; i < lists->length(); ++i) {
    const gref<RowPrefabList> list = lists->at(i);
    const StringRef list_name = NameOf(f, GameObjectOf(f, list.address));
    if (managed::StringEquals(list_name, SlotString(f, kNocMarkedListName))) {
      self->MarkedSlotPrefab = gref<Object>(managed::ListGet(list->Prefabs, 0));
    } else if (managed::StringEquals(list_name, SlotString(f, kNocExtraListName))) {
      self->ExtraPrefab = gref<Object>(managed::ListGet(list->Prefabs, 0));
    }
  }
}

// NamedObjectCollector::LoadLayouts: slot i of LayoutSets := the layout set of the copy's child
// i. A sixth child fails on the store (five slots); slots past the last child keep what they
// held.
void NamedObjectCollector_LoadLayouts(Frame& f, gref<NamedObjectCollector> self, StringRef name) {
  const uint32_t copy = InstantiateResource(f, name);
  const uint32_t transform = f.Call<uint32_t>(StubAddress(kStubGameObjectTransform), copy);
  for (int32_t i = 0; i < f.Call<int32_t>(StubAddress(kStubTransformChildCount), transform); ++i) {
    const uint32_t child = f.Call<uint32_t>(StubAddress(kStubTransformGetChild), transform, i);
    const uint32_t set = f.Call<uint32_t>(StubAddress(kStubGetComponent), GameObjectOf(f, child),
                                          SlotClass(f, kClassRowLayoutSet));
    self->LayoutSets.get()->set(static_cast<uint32_t>(i), gref<RowLayoutSet>(set));
  }
}

// NamedObjectCollector::Collect
void NamedObjectCollector_Collect(Frame& f, gref<NamedObjectCollector> self) {
  const gref<CentralManager> manager =
      f.Call<gref<CentralManager>>(game_address::kCentralManagerInstance);
  self->StageIndex = f.Call<int32_t>(StubAddress(kStubGetRoundStage), manager);

  const ClassHandle helper_class = SlotClass(f, kClassTrackerHelper);
  const Array<gref<TrackerHelper>> found(
      f.Call<uint32_t>(StubAddress(kStubFindObjectsOfType), helper_class));
  const ListRef rows = managed::NewListOf(helper_class);
  for (uint32_t i = 0; i < found->length(); ++i) {
    const gref<TrackerHelper> row = found->at(i);
    const StringRef row_name = NameOf(f, GameObjectOf(f, row.address));
    if (HasRowName(row_name, SlotString(f, kNocRowName)) &&
        !managed::StringEquals(row_name, SlotString(f, kNocExcludedName1)) &&
        !managed::StringEquals(row_name, SlotString(f, kNocExcludedName2))) {
      managed::ListAdd(rows, row.address);
    }
  }
  const ListRef sorted =
      f.Call<ListRef>(game_address::kCollectorSortByDepth, self, rows);
  self->Rows = gref<ArrayOf<gref<TrackerHelper>>>(managed::ListToArray(sorted));
  f.Call(StubAddress(kStubCollectorBuild), self);
}

// NamedObjectCollector::SortByDepth: a quicksort by increasing z that builds new lists on every
// level; a list of fewer than two rows comes back as the same object. Equal depths (and depths
// that do not compare) go behind the pivot, so the order among them is not kept.
ListRef NamedObjectCollector_SortByDepth(Frame& f, gref<NamedObjectCollector> self, ListRef rows) {
  const int32_t count = managed::ListCount(rows);
  if (count < 2) return rows;
  const int32_t pivot_index = count / 2;
  const ClassHandle helper_class = SlotClass(f, kClassTrackerHelper);
  const ListRef front = managed::NewListOf(helper_class);
  const ListRef back = managed::NewListOf(helper_class);
  const uint32_t pivot = managed::ListGet(rows, pivot_index);
  for (int32_t i = 0; i < count; ++i) {
    if (i == pivot_index) continue;
    const uint32_t row = managed::ListGet(rows, i);
    const float z = DepthOf(f, row);
    const float pivot_z = DepthOf(f, pivot);
    managed::ListAdd(pivot_z > z ? front : back, row);
  }
  const ListRef result = f.Call<ListRef>(game_address::kCollectorSortByDepth, self, front);
  managed::ListAdd(result, pivot);
  const ListRef rest = f.Call<ListRef>(game_address::kCollectorSortByDepth, self, back);
  for (int32_t i = 0; i < managed::ListCount(rest); ++i) {
    managed::ListAdd(result, managed::ListGet(rest, i));
  }
  return result;
}

// NamedObjectCollector::Clear: destroys the named scene object, then takes every item off every
// live row: the item leaves its helper, is switched off and destroyed.
void NamedObjectCollector_Clear(Frame& f, gref<NamedObjectCollector> self) {
  const uint32_t target =
      f.Call<uint32_t>(StubAddress(kStubGameObjectFind), SlotString(f, kNocClearTarget));
  if (f.Call<bool>(StubAddress(kStubObjectTruth), target)) {
    f.Call(StubAddress(kStubObjectDestroy), target);
  }
  const Array<gref<TrackerHelper>> rows = self->Rows;
  for (uint32_t i = 0; i < rows->length(); ++i) {
    const gref<TrackerHelper> row = rows->at(i);
    // The engine's equality with null: a destroyed row counts as null.
    if (!f.Call<bool>(StubAddress(kStubObjectTruth), row.address)) continue;
    const Array<gref<TrackerA>> trackers(
        f.Call<uint32_t>(StubAddress(kStubGetComponentsInChildren), GameObjectOf(f, row.address),
                         SlotClass(f, kClassTrackerA)));
    for (uint32_t k = 0; k < trackers->length(); ++k) {
      const gref<TrackerA> tracker = trackers->at(k);
      f.Call(StubAddress(kStubTrackerHelperRemove), tracker->Helper.get(), tracker);
      const uint32_t item = GameObjectOf(f, tracker.address);
      f.Call(StubAddress(kStubGameObjectSetActive), item, false);
      f.Call(StubAddress(kStubObjectDestroy), item);
    }
  }
}

// NamedObjectCollector::Refresh: takes the items away and fills the rows for the stage the
// manager reports now.
void NamedObjectCollector_Refresh(Frame& f, gref<NamedObjectCollector> self) {
  f.Call(game_address::kCollectorClear, self);
  const gref<CentralManager> manager =
      f.Call<gref<CentralManager>>(game_address::kCentralManagerInstance);
  self->StageIndex = f.Call<int32_t>(StubAddress(kStubGetRoundStage), manager);
  f.Call(StubAddress(kStubCollectorBuild), self);
}
