// NamedObjectCollector: loading the theme and the layouts, collecting and depth-sorting the rows,
// clearing the items off them and refreshing for the manager's stage. Filling the rows (Build)
// and the manager's stage index are doubles here.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "lists_fixture.h"
#include "rows/named_object_collector.h"
#include "rows/row_layout_set.h"
#include "rows/row_prefab_list.h"
#include "rows/row_theme.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_helper.h"

namespace game_test {
namespace {

// Runs a newly constructed collector against scene objects built by hand and compares rows,
// prefabs and layouts by wrapper address. SetUp replaces the stage lookup, the row filling and the
// item removal with stubs that append to calls_, so a test can check the order in which the
// collector reaches them. A test sets stage_ before the call that should read it, and clears
// calls_ when only the later calls matter. Because removal is only recorded, the checks on cleared
// items look at the item objects themselves.
class NamedObjectCollectorTest : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    if (HasFatalFailure()) return;
    collector_ =
        Construct<NamedObjectCollector>(kClassNamedObjectCollector, fn::NamedObjectCollector_ctor);
    script().BindStub(stub::CentralManager_GetRoundStage, [this](uint32_t) {
      calls_.push_back("GetStageIndex");
      return stage_;
    });
    // The rows are copied at the moment of the call. Reading them after Collect returns could not
    // tell whether they were stored before or after Build ran.
    script().BindStub(stub::NamedObjectCollector_Build, [this](uint32_t self) {
      calls_.push_back("Build");
      built_rows_ = RowArray(gref<NamedObjectCollector>(self)->Rows.get().address);
    });
    script().BindStub(stub::TrackerHelper_Remove, [this](uint32_t helper, uint32_t tracker) {
      calls_.push_back("Remove");
      removed_.push_back({helper, tracker});
    });
  }

  // A row: a named object with a TrackerHelper at depth z; the helper's wrapper.
  uint32_t Row(const std::string& name, float z) {
    engine::GameObject* go = Make(name, nullptr, {0, 0, z});
    return AddBehaviour(go, kClassTrackerHelper);
  }
  // An item on a row: a child object carrying a TrackerA whose Helper is the row.
  uint32_t Item(uint32_t row, const std::string& name) {
    // A row is passed around as its helper's wrapper, and FindGameObject leads from that component
    // back to the object that becomes the parent.
    engine::GameObject* go = Make(name, eng().scene().FindGameObject(row));
    const uint32_t tracker = AddBehaviour(go, kClassTrackerA);
    // The item is linked to its row twice, by the hierarchy and by this reference; a test item
    // needs both to resemble one placed on a row.
    gref<TrackerA>(tracker)->Helper = gref<TrackerHelper>(row);
    return tracker;
  }
  std::vector<uint32_t> RowArray(uint32_t array) {
    std::vector<uint32_t> rows;
    const Array<gref<TrackerHelper>> a(array);
    for (uint32_t i = 0; i < a->length(); ++i) rows.push_back(a->at(i).address);
    return rows;
  }
  uint32_t ListOf(const std::vector<uint32_t>& rows) {
    // The list is created with the helper class as its element type, as the sort receives it as a
    // managed list and not as a C++ vector.
    const ListRef list = managed::NewListOf(Slot(kClassTrackerHelper));
    for (uint32_t r : rows) managed::ListAdd(list, r);
    return list.address;
  }
  std::vector<uint32_t> Elements(uint32_t list) {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < managed::ListCount(ListRef(list)); ++i) {
      out.push_back(managed::ListGet(ListRef(list), i));
    }
    return out;
  }
  uint32_t Sort(const std::vector<uint32_t>& rows) {
    return script().Call<uint32_t>(fn::NamedObjectCollector_SortByDepth, collector_, ListOf(rows));
  }

  // A prefab list component named `name` under `parent` with the given prefabs.
  uint32_t PrefabList(engine::GameObject* parent, const std::string& name,
                      const std::vector<uint32_t>& prefabs) {
    const uint32_t list = AddBehaviour(Make(name, parent), kClassRowPrefabList);
    const ListRef items = managed::NewListOf(Slot(kClassGameObject));
    for (uint32_t p : prefabs) managed::ListAdd(items, p);
    gref<RowPrefabList>(list)->Prefabs = items;
    return list;
  }
  void LoadTheme(const std::string& name) {
    script().Call(fn::NamedObjectCollector_LoadTheme, collector_, Str(name));
  }
  void LoadLayouts(const std::string& name) {
    script().Call(fn::NamedObjectCollector_LoadLayouts, collector_, Str(name));
  }
  // A layout prefab with one RowLayoutSet per child.
  engine::GameObject* LayoutPrefab(const std::string& name, int children) {
    engine::GameObject* root = Make(name + "-prefab");
    // Children are added in index order, which is what lets a test match child i with layout slot
    // i.
    for (int i = 0; i < children; ++i) AddBehaviour(Make("Stage" + std::to_string(i), root),
                                                    kClassRowLayoutSet);
    AsResource(name, root);
    return root;
  }
  engine::GameObject* CopyOf(const std::string& root_name) {
    engine::GameObject* copy = nullptr;
    for (engine::GameObject* root : eng().scene().RootObjects()) {
      // Only root objects are searched, and with several clones of one name the last one found is
      // returned; null means that no clone was made.
      if (root->name == root_name + "(Clone)") copy = root;
    }
    return copy;
  }

  gref<NamedObjectCollector> collector_;
  int32_t stage_ = 0;
  std::vector<std::string> calls_;
  std::vector<uint32_t> built_rows_;
  // Helper and tracker of each removal, in call order.
  std::vector<std::pair<uint32_t, uint32_t>> removed_;
};

TEST_F(NamedObjectCollectorTest, ConstructorMakesElevenRowAndFiveLayoutSlots) {
  const std::vector<uint32_t> rows = RowArray(collector_->Rows.get().address);
  // Eleven null entries: the slots exist before any row is collected, so code walking the rows of
  // a new collector meets nulls.
  EXPECT_EQ(rows, std::vector<uint32_t>(11, 0u));
  const Array<gref<RowLayoutSet>> sets = collector_->LayoutSets;
  ASSERT_EQ(sets->length(), 5u);
  EXPECT_EQ(managed::ArrayElementClass(sets.address), Slot(kClassRowLayoutSet));
  EXPECT_EQ(managed::ArrayElementClass(collector_->Rows.get().address), Slot(kClassTrackerHelper));
  EXPECT_EQ(collector_->StageIndex.get(), 0);
  EXPECT_EQ(collector_->Theme.get().address, 0u);
}

TEST_F(NamedObjectCollectorTest, SortByDepthOrdersByIncreasingZ) {
  const uint32_t a = Row("Row3", 3), b = Row("Row1", 1), c = Row("Row2", 2);
  // Depths 3, 1, 2 go in and come out as 1, 2, 3, that is b, c, a.
  EXPECT_EQ(Elements(Sort({a, b, c})), (std::vector<uint32_t>{b, c, a}));
  const uint32_t d = Row("RowM", -4.5f);
  EXPECT_EQ(Elements(Sort({a, b, c, d})), (std::vector<uint32_t>{d, b, c, a}));
}

TEST_F(NamedObjectCollectorTest, SortByDepthPivotsOnTheMiddleAndPutsEqualDepthsBehind) {
  // All at one depth, the result shows the pivots: index count / 2 at every level, the rest
  // behind it. [a b c d] -> c, then [a b d] -> b, then [a d] -> d, then a.
  const uint32_t a = Row("RowA", 1), b = Row("RowB", 1), c = Row("RowC", 1), d = Row("RowD", 1);
  // The sort is not stable: rows of equal depth do not keep their input order. A different pivot
  // or a stable sort would change this result, and with it which index such a row gets.
  EXPECT_EQ(Elements(Sort({a, b, c, d})), (std::vector<uint32_t>{c, b, d, a}));
}

TEST_F(NamedObjectCollectorTest, SortByDepthReturnsShortListsThemselves) {
  for (const std::vector<uint32_t>& rows :
       {std::vector<uint32_t>{}, std::vector<uint32_t>{Row("Row1", 5)}}) {
    const uint32_t list = ListOf(rows);
    // With no row or one row the very same list comes back, not a copy, so changing the result
    // would change the caller's list too.
    EXPECT_EQ(script().Call<uint32_t>(fn::NamedObjectCollector_SortByDepth, collector_, list),
              list);
  }
}

TEST_F(NamedObjectCollectorTest, CollectKeepsNamedRowsSortedAndBuilds) {
  // A stage other than the initial 0 shows that the index was really taken from the manager.
  stage_ = 3;
  // Created out of depth order, and with the bare name "Row" among them, which must count as a row
  // name as well.
  const uint32_t far = Row("RowFar", 9), near = Row("RowNear", -1), mid = Row("Row", 4);
  Row("RowTemplate", 0);  // excluded by name
  Row("RowGuide", 2);     // excluded by name
  Row("Lamp", 1);         // not a row name
  Row("row5", 3);         // the row-name test is case-sensitive
  script().Call(fn::NamedObjectCollector_Collect, collector_);
  EXPECT_EQ(collector_->StageIndex.get(), 3);
  // The four rejected objects lie at depths 0 to 3, between near at -1 and mid at 4, so one
  // wrongly kept would show up in the middle of the array.
  EXPECT_EQ(RowArray(collector_->Rows.get().address), (std::vector<uint32_t>{near, mid, far}));
  EXPECT_EQ(managed::ArrayElementClass(collector_->Rows.get().address), Slot(kClassTrackerHelper));
  // The stage is read before the rows are built, so Build can rely on the new index.
  EXPECT_EQ(calls_, (std::vector<std::string>{"GetStageIndex", "Build"}));
  EXPECT_EQ(built_rows_, (std::vector<uint32_t>{near, mid, far})) << "Build sees the new rows";
}

TEST_F(NamedObjectCollectorTest, CollectWithoutRowsLeavesAnEmptyArray) {
  script().Call(fn::NamedObjectCollector_Collect, collector_);
  // The constructor's eleven null slots are replaced by an array of length 0, and Build is still
  // called.
  EXPECT_TRUE(RowArray(collector_->Rows.get().address).empty());
  EXPECT_EQ(calls_.back(), "Build");
}

TEST_F(NamedObjectCollectorTest, LoadThemeTakesTheThemeAndTheNamedPrefabs) {
  const uint32_t marked = Make("MarkedPrefab")->wrapper;
  const uint32_t marked_later = Make("MarkedPrefab2")->wrapper;
  const uint32_t extra = Make("ExtraPrefab")->wrapper;
  engine::GameObject* theme = Make("Forest-prefab");
  AddBehaviour(theme, kClassRowTheme);
  // A list whose name asks for neither special prefab; its Plank must not end up in either field.
  PrefabList(theme, "Row0", {Make("Plank")->wrapper});
  PrefabList(theme, "MarkedSlot", {marked});
  // Two prefabs in one list: the first is the one taken, so the extra prefab is expected and not
  // the marked one behind it.
  PrefabList(theme, "Extra", {extra, marked});
  PrefabList(theme, "MarkedSlot", {marked_later});  // several matches: the last one wins
  AsResource("Themes/Forest", theme);

  LoadTheme("Forest");
  engine::GameObject* copy = CopyOf("Forest-prefab");
  ASSERT_NE(copy, nullptr);
  // The stored theme is the component on the clone in the scene, not the one on the registered
  // prefab.
  EXPECT_EQ(collector_->Theme.get().address,
            eng().scene().GetComponent(copy, Slot(kClassRowTheme))->wrapper);
  EXPECT_EQ(collector_->MarkedSlotPrefab.get().address, marked_later);
  EXPECT_EQ(collector_->ExtraPrefab.get().address, extra);
}

TEST_F(NamedObjectCollectorTest, LoadThemeWithoutNamedListsKeepsThePrefabs) {
  const uint32_t marked = Make("MarkedPrefab")->wrapper;
  const uint32_t extra = Make("ExtraPrefab")->wrapper;
  // Both fields are filled beforehand, since a field that starts null could not show whether the
  // load left it alone.
  collector_->MarkedSlotPrefab = gref<Object>(marked);
  collector_->ExtraPrefab = gref<Object>(extra);
  engine::GameObject* theme = Make("Plain-prefab");
  AddBehaviour(theme, kClassRowTheme);
  // The lower-case name does not match, so its prefab must not replace the marked one.
  PrefabList(theme, "marked", {Make("Other")->wrapper});
  AsResource("Themes/Plain", theme);
  LoadTheme("Plain");
  EXPECT_EQ(collector_->MarkedSlotPrefab.get().address, marked);
  EXPECT_EQ(collector_->ExtraPrefab.get().address, extra);
  EXPECT_NE(collector_->Theme.get().address, 0u);
}

TEST_F(NamedObjectCollectorTest, LoadThemeFailures) {
  // A matched list without prefabs: the list's argument-out-of-range error.
  engine::GameObject* theme = Make("Empty-prefab");
  AddBehaviour(theme, kClassRowTheme);
  // The name matches but the list has no first element to take, and the load raises instead of
  // skipping it.
  PrefabList(theme, "Extra", {});
  AsResource("Themes/Empty", theme);
  EXPECT_EQ(RaisedKind([&] { LoadTheme("Empty"); }), managed::ExceptionKind::kArgumentOutOfRange);
  // A resource that is not a game object: invalid cast.
  eng().scenes().RegisterResource("Themes/Material", eng().render().CreateMaterial("m")->wrapper);
  EXPECT_EQ(RaisedKind([&] { LoadTheme("Material"); }), managed::ExceptionKind::kInvalidCast);
}

TEST_F(NamedObjectCollectorTest, LoadLayoutsFillsSlotsByChildAndKeepsTheRest) {
  // Five children fill all five slots, giving the shorter layout below something to overwrite and
  // something to leave.
  LayoutPrefab("Layout5", 5);
  LoadLayouts("Layout5");
  // This reference is taken after the first load and read again after the second, so the second
  // load has to write into the same array; a newly allocated one would leave these checks looking
  // at old entries.
  const Array<gref<RowLayoutSet>> sets = collector_->LayoutSets;
  const uint32_t kept3 = sets->at(3).address, kept4 = sets->at(4).address;
  // Without this check, two null slots would also pass as kept.
  ASSERT_NE(kept3, 0u);

  LayoutPrefab("Layout3", 3);
  LoadLayouts("Layout3");
  engine::GameObject* copy = CopyOf("Layout3-prefab");
  ASSERT_NE(copy, nullptr);
  for (uint32_t i = 0; i < 3; ++i) {
    // Slot i holds the layout set of the clone's child i; slots 0 to 2 now point into the second
    // layout.
    EXPECT_EQ(sets->at(i).address,
              eng()
                  .scene()
                  .GetComponent(copy->transform->children[i]->game_object, Slot(kClassRowLayoutSet))
                  ->wrapper);
  }
  EXPECT_EQ(sets->at(3).address, kept3);
  EXPECT_EQ(sets->at(4).address, kept4);
}

TEST_F(NamedObjectCollectorTest, LoadLayoutsWithSixChildrenFailsAfterFiveSlots) {
  LayoutPrefab("Layout6", 6);
  // Child 5 needs index 5 in an array of length 5, which is out of range. The children before it
  // have been stored by then.
  EXPECT_EQ(RaisedKind([&] { LoadLayouts("Layout6"); }), managed::ExceptionKind::kIndexOutOfRange);
  engine::GameObject* copy = CopyOf("Layout6-prefab");
  ASSERT_NE(copy, nullptr);
  const Array<gref<RowLayoutSet>> sets = collector_->LayoutSets;
  // The failure undoes nothing: slot 4 still holds the fifth child's set after the exception.
  EXPECT_EQ(sets->at(4).address,
            eng()
                .scene()
                .GetComponent(copy->transform->children[4]->game_object, Slot(kClassRowLayoutSet))
                ->wrapper);
}

TEST_F(NamedObjectCollectorTest, ClearOnAFreshCollectorDestroysOnlyTheNamedObject) {
  engine::GameObject* target = Make("RowExtra(Clone)");
  // The same name without the clone suffix must survive, so the lookup goes by the full name.
  engine::GameObject* other = Make("RowExtra");
  // The rows are still the constructor's nulls here, and Clear has to pass over them without
  // raising or removing.
  script().Call(fn::NamedObjectCollector_Clear, collector_);
  EXPECT_TRUE(Destroyed(target->wrapper));
  EXPECT_FALSE(Destroyed(other->wrapper));
  EXPECT_TRUE(removed_.empty());
  // Without the named object there is nothing to do.
  Step();
  script().Call(fn::NamedObjectCollector_Clear, collector_);
  EXPECT_TRUE(removed_.empty());
}

TEST_F(NamedObjectCollectorTest, ClearTakesEveryItemOffEveryLiveRow) {
  const uint32_t row1 = Row("Row1", 1), row2 = Row("Row2", 2), gone = Row("Row3", 3);
  const uint32_t a = Item(row1, "ItemA"), b = Item(row1, "ItemB"), c = Item(row2, "ItemC");
  // This item's row is destroyed before the clear, so it must not appear among the removals.
  Item(gone, "ItemD");
  script().Call(fn::NamedObjectCollector_Collect, collector_);
  // The collector is not told: its array keeps the entry for this row, and Clear must detect the
  // dead row itself.
  eng().scene().Destroy(eng().scene().FindGameObject(gone)->wrapper);
  Step();  // the destroyed row now counts as null
  calls_.clear();

  script().Call(fn::NamedObjectCollector_Clear, collector_);
  // Removals follow the rows by depth and, within a row, the order in which the items were made.
  // Nothing is recorded for the destroyed row.
  EXPECT_EQ(removed_, (std::vector<std::pair<uint32_t, uint32_t>>{{row1, a}, {row1, b}, {row2, c}}));
  for (uint32_t tracker : {a, b, c}) {
    const engine::GameObject* item = eng().scene().FindGameObject(tracker);
    ASSERT_NE(item, nullptr);
    // An item is hidden at once but only marked for destruction, so in this frame it can still be
    // found by its wrapper.
    EXPECT_FALSE(item->active_self);
    EXPECT_TRUE(item->destroy_pending);
  }
  // Clear takes away the items and leaves the row objects, which a later refresh fills again.
  EXPECT_FALSE(Destroyed(row1));
}

TEST_F(NamedObjectCollectorTest, RefreshClearsThenTakesTheNewStageAndBuilds) {
  const uint32_t row = Row("Row1", 1);
  // One item on one row, so exactly one removal is expected in the call order below.
  const uint32_t item = Item(row, "Item");
  script().Call(fn::NamedObjectCollector_Collect, collector_);
  EXPECT_EQ(collector_->StageIndex.get(), 0);
  calls_.clear();
  // The stage changes only after the collection has stored 0, so the 1 checked below can only come
  // from the refresh.
  stage_ = 1;
  script().Call(fn::NamedObjectCollector_Refresh, collector_);
  // The old items go before the new stage is read and built. Clearing after Build would take the
  // newly made items off the rows as well.
  EXPECT_EQ(calls_, (std::vector<std::string>{"Remove", "GetStageIndex", "Build"}));
  EXPECT_EQ(collector_->StageIndex.get(), 1);
  // No frame has passed since the refresh, so the wrapper still leads to the item's object.
  EXPECT_TRUE(Destroyed(eng().scene().FindGameObject(item)->wrapper))
      << "the item went with the clear";
  EXPECT_EQ(built_rows_, std::vector<uint32_t>{row}) << "the rows stay as collected";
}

}  // namespace
}  // namespace game_test
