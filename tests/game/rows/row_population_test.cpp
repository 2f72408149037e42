// The named object collector filling the rows of the stand-in board level (data/scenes/BoardLevel:
// Row00 to Row10 at z = -5 to 5, the odd ones reversed, and a row guide the collector leaves out)
// from a theme and stage layouts made here, with the item prefabs of data/prefabs/Rows: each row's
// speed, place and ends, its items spaced along it and bound to it, the marked slot and the lead
// item, the extra object and the row-end items it takes over, the mirroring by the manager's spawn
// placement, a refresh for a new stage, the rows' stage settings once the items have started, and
// a computer player that rides a carrier of a row planning its carried moves exactly while it rides.
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "board_level_fixture.h"
#include "manager/central_manager.h"
#include "rows/extra_object.h"
#include "rows/lead_item_part.h"
#include "rows/named_object_collector.h"
#include "input/input_source_registry.h"
#include "player/managed/list.h"
#include "character/player_character.h"
#include "rows/row_end_item.h"
#include "rows/row_layout.h"
#include "rows/row_layout_set.h"
#include "rows/row_prefab_list.h"
#include "rows/row_theme.h"
#include "carriers/rotation_follower.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_helper.h"

namespace game_test {
namespace {

constexpr int32_t kRows = 11;
constexpr int32_t kStages = 5;
// The theme's entries of every row's prefab list.
constexpr int32_t kItem = 0, kLead = 1, kFiller = 2, kCarrier = 3;

struct Layout {
  float spacing = 1.0f;
  float speed = 1.0f;
  int32_t count = 1;
  int32_t prefab = kItem;
  int32_t marked = 0;
};
using Stage = std::vector<Layout>;  // one layout per row

class RowPopulationTest : public BoardLevelFixture {
 protected:
  void SetUp() override {
    BoardLevelFixture::SetUp();
    if (HasFatalFailure()) return;
    LoadBoardLevel(1);
    if (HasFatalFailure()) return;
    SetTimeFactor(1.0f);
    Step();  // the rows start: each registers and fixes its base speed
    collector_ = Manager()->objectCollector.get().address;
    ASSERT_TRUE(collector_);
  }

  uint32_t Asset(const std::string& name) {
    const uint32_t asset = eng().scenes().LoadResource(name);
    EXPECT_NE(asset, 0u) << eng().scenes().last_error().Text();
    return asset;
  }
  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().scene().SetParent(go->transform, parent->transform);
    return go;
  }
  uint32_t PrefabList(engine::GameObject* parent, const std::string& name,
                      const std::vector<uint32_t>& prefabs) {
    const gref<RowPrefabList> list(AddBehaviour(Child(parent, name), "RowPrefabList"));
    const ListRef items = managed::NewListOf(Slot(kClassGameObject));
    for (uint32_t p : prefabs) managed::ListAdd(items, p);
    list->Prefabs = items;
    return list.address;
  }

  // The theme "Themes/<name>": every row's list holds the plain, the lead and the filler item and
  // the carrier; the marked slot's list the marked item, the extra list the extra object.
  void MakeTheme(const std::string& name) {
    engine::GameObject* root = MakeObject("Theme" + name);
    const std::vector<uint32_t> items = {Asset("Rows/RowItem"), Asset("Rows/RowLeadA"),
                                         Asset("Rows/RowFiller"), Asset("Rows/RowCarrier")};
    std::vector<uint32_t> lists;
    for (int32_t i = 0; i < kRows; ++i) {
      lists.push_back(PrefabList(root, "List" + std::to_string(i), items));
    }
    PrefabList(root, "MarkedSlot", {Asset("Rows/RowMarked")});
    PrefabList(root, "Extra", {Asset("Rows/RowExtra")});
    const gref<RowTheme> theme(AddBehaviour(root, "RowTheme"));
    theme->PrefabLists =
        gref<ArrayOf<gref<RowPrefabList>>>(script().NewReferenceArray("RowPrefabList", lists));
    eng().scenes().RegisterResource("Themes/" + name, root->wrapper);
  }
  // The layout resource `name`: one layout set per stage; `extra` the stages that enable the
  // extra object.
  void MakeLayouts(const std::string& name, const std::vector<Stage>& stages,
                   const std::vector<bool>& extra) {
    engine::GameObject* root = MakeObject(name);
    for (size_t s = 0; s < stages.size(); ++s) {
      const gref<RowLayoutSet> set(
          AddBehaviour(Child(root, "Stage" + std::to_string(s)), "RowLayoutSet"));
      std::vector<uint32_t> layouts;
      for (const Layout& l : stages[s]) {
        const gref<RowLayout> layout = script().New<RowLayout>("RowLayout");
        layout->Spacing = l.spacing;
        layout->RowSpeed = l.speed;
        layout->ItemCount = l.count;
        layout->PrefabIndex = l.prefab;
        layout->MarkedSlot = l.marked;
        layouts.push_back(layout.address);
      }
      set->Layouts = gref<ArrayOf<gref<RowLayout>>>(script().NewReferenceArray("RowLayout", layouts));
      set->ExtraEnabled = s < extra.size() && extra[s];
    }
    eng().scenes().RegisterResource(name, root->wrapper);
  }
  // The level's set-up: the theme, the layouts and the collection, which fills the rows.
  void Collect(const std::string& theme, const std::string& layouts) {
    script().Call(fn::NamedObjectCollector_LoadTheme, collector_, script().NewString(theme));
    script().Call(fn::NamedObjectCollector_LoadLayouts, collector_, script().NewString(layouts));
    script().Call(fn::NamedObjectCollector_Collect, collector_);
  }
  void Populate(const std::vector<Stage>& stages, const std::vector<bool>& extra,
                const std::string& name = "Test") {
    MakeTheme(name);
    MakeLayouts(name + "Layouts", stages, extra);
    Collect(name, name + "Layouts");
  }

  engine::GameObject* Find(const std::string& name) {
    engine::GameObject* found = nullptr;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (!found && go->name == name && !go->destroy_pending && !go->asset) found = go;
    });
    return found;
  }
  int CountNamed(const std::string& name) {
    int n = 0;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == name && !go->destroy_pending && !go->asset) ++n;
    });
    return n;
  }
  engine::GameObject* RowObject(int32_t i) {
    return Find((i < 10 ? "Row0" : "Row") + std::to_string(i));
  }
  gref<TrackerHelper> Row(int32_t i) {
    return gref<TrackerHelper>(
        eng().scene().GetComponent(RowObject(i), Slot(kClassTrackerHelper))->wrapper);
  }
  // The row's items in creation order: its children that carry a tracker.
  std::vector<engine::GameObject*> Items(int32_t i) {
    std::vector<engine::GameObject*> items;
    for (engine::Transform* t : RowObject(i)->transform->children) {
      if (!t->game_object->destroy_pending &&
          eng().scene().GetComponent(t->game_object, Slot(kClassTrackerA))) {
        items.push_back(t->game_object);
      }
    }
    return items;
  }
  gref<TrackerA> TrackerOf(engine::GameObject* item) {
    return gref<TrackerA>(eng().scene().GetComponent(item, Slot(kClassTrackerA))->wrapper);
  }
  std::vector<std::string> Names(int32_t i) {
    std::vector<std::string> names;
    for (engine::GameObject* item : Items(i)) names.push_back(item->name);
    return names;
  }
  std::vector<float> LocalXs(int32_t i) {
    std::vector<float> xs;
    for (engine::GameObject* item : Items(i)) xs.push_back(item->transform->local_position.x);
    return xs;
  }
  engine::Vec3 At(engine::GameObject* go) { return eng().scene().WorldPosition(go->transform); }
  int32_t ActiveCount(int32_t i) { return managed::ListCount(Row(i)->ActiveTrackers.get()); }
  void SetPlacement(int32_t placement) {
    script().Call(fn::CentralManager_SetFlagField, Manager(), placement);
  }

  uint32_t collector_ = 0;
};

// Stage 0 of a level: row 0 carries three items two apart with the second marked; row 1 (reversed)
// four lead items; row 2 none; row 3 two with a marked slot past the end; row 4 fillers; the rest
// one plain item each.
std::vector<Stage> FirstStage() {
  Stage rows(kRows, Layout{});
  rows[0] = {2.0f, 3.0f, 3, kItem, 2};
  rows[1] = {1.5f, 2.0f, 4, kLead, 0};
  rows[2] = {1.0f, 0.5f, 0, kItem, 1};
  rows[3] = {1.0f, 1.0f, 2, kItem, 3};
  rows[4] = {1.0f, 1.0f, 2, kFiller, 0};
  return {rows};
}

TEST_F(RowPopulationTest, RowsAreLaidOutAndFilledForTheStage) {
  Populate(FirstStage(), {true});
  const Array<gref<TrackerHelper>> rows = gref<NamedObjectCollector>(collector_)->Rows.get();
  ASSERT_EQ(rows->length(), static_cast<uint32_t>(kRows));  // the row guide is left out
  const Stage layouts = FirstStage()[0];
  for (int32_t i = 0; i < kRows; ++i) {
    SCOPED_TRACE(i);
    const gref<TrackerHelper> row = Row(i);
    EXPECT_EQ(rows->at(static_cast<uint32_t>(i)).address, row.address);  // sorted by depth
    EXPECT_EQ(row->Speed.get(), layouts[i].speed);
    const engine::Vec3 at = At(RowObject(i));
    EXPECT_EQ(at.x, 0.0f);  // from 3
    EXPECT_EQ(at.z, static_cast<float>(i - 5));
    const auto& ends = RowObject(i)->transform->children;
    EXPECT_EQ(ends[0]->local_position.x, -8.0f);
    EXPECT_EQ(ends[1]->local_position.x, 8.0f);
    EXPECT_FLOAT_EQ(ends[0]->local_position.y, 0.1f);
    EXPECT_FLOAT_EQ(ends[1]->local_position.y, 0.3f);
    const bool reversed = i % 2 == 1;
    for (engine::GameObject* item : Items(i)) {
      const gref<TrackerA> tracker = TrackerOf(item);
      EXPECT_EQ(tracker->Helper.get().address, row.address);
      EXPECT_EQ(tracker->StartIndex.get(), reversed ? 1 : 0);
      // At the height of the waypoint its tracker starts from.
      EXPECT_FLOAT_EQ(At(item).y, reversed ? 0.3f : 0.1f);
      EXPECT_EQ(item->transform->local_position.z, 0.0f);
    }
  }
  EXPECT_EQ(LocalXs(0), (std::vector<float>{0, 2, 4}));
  EXPECT_EQ(Names(0),
            (std::vector<std::string>{"RowItem(Clone)", "RowMarked(Clone)", "RowItem(Clone)"}));
  EXPECT_EQ(LocalXs(1), (std::vector<float>{0, 1.5f, 3, 4.5f}));
  EXPECT_EQ(Names(1), std::vector<std::string>(4, "RowLeadA(Clone)"));
  EXPECT_TRUE(Items(2).empty());
  EXPECT_EQ(Names(3), std::vector<std::string>(2, "RowItem(Clone)"));  // marked slot 3 of two
  EXPECT_EQ(Names(4), std::vector<std::string>(2, "RowFiller(Clone)"));
  for (int32_t i = 5; i < kRows; ++i) EXPECT_EQ(Names(i), std::vector<std::string>{"RowItem(Clone)"});

  // Only the first item of a row made of lead items gets the lead value, on its first child.
  const std::vector<engine::GameObject*> leads = Items(1);
  for (size_t k = 0; k < leads.size(); ++k) {
    engine::GameObject* model = leads[k]->transform->children[0]->game_object;
    const gref<LeadItemPart> part(
        eng().scene().GetComponent(model, Slot(kClassLeadItemPart))->wrapper);
    EXPECT_EQ(part->LeadValue.get(), k == 0 ? 1.5f : 0.0f) << k;
  }

  // The extra object takes over the last item of every row that has one, except a filler.
  engine::GameObject* extra = Find("RowExtra(Clone)");
  ASSERT_TRUE(extra);
  EXPECT_EQ(At(extra).x, 0.0f);
  EXPECT_EQ(At(extra).y, 1.0f);
  EXPECT_EQ(At(extra).z, -9.0f);
  const gref<ExtraObject> taker(eng().scene().GetComponent(extra, Slot(kClassExtraObject))->wrapper);
  std::vector<uint32_t> expected;
  for (int32_t i : {0, 1, 3, 5, 6, 7, 8, 9, 10}) {
    expected.push_back(eng().scene().GetComponent(Items(i).back(), Slot(kClassRowEndItem))->wrapper);
  }
  std::vector<uint32_t> taken;
  for (int32_t k = 0; k < managed::ListCount(taker->RowEndItems.get()); ++k) {
    taken.push_back(managed::ListGet(taker->RowEndItems.get(), k));
  }
  EXPECT_EQ(taken, expected);

  // In the next frames the items start, join their rows and travel toward their targets: away
  // from the start end on a forward row, toward the lower end on a reversed one.
  const float first_x = At(Items(0)[0]).x;
  const float lead_x = At(Items(1)[0]).x;
  Step();
  Step();
  EXPECT_EQ(ActiveCount(0), 3);
  EXPECT_EQ(ActiveCount(1), 4);
  EXPECT_EQ(ActiveCount(2), 0);
  EXPECT_GT(At(Items(0)[0]).x, first_x);
  EXPECT_LT(At(Items(1)[0]).x, lead_x);
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

// Spawn placement 1 fills rows 6 to 10 like rows 0 to 4 and makes no extra object; 2 fills rows 0
// to 4 like rows 6 to 10 and makes it. Row 5 keeps its own in both.
TEST_F(RowPopulationTest, SpawnPlacementMirrorsTheRows) {
  Stage rows(kRows, Layout{});
  for (int32_t i = 0; i < kRows; ++i) {
    rows[i] = {1.0f + static_cast<float>(i), 1.0f, 1 + i % 4, i % 3, i == 2 || i == 8 ? 1 : 0};
  }
  for (int32_t placement : {1, 2}) {
    SCOPED_TRACE(placement);
    script().Call(fn::NamedObjectCollector_Clear, collector_);
    Step();
    SetPlacement(placement);
    const std::string name = "Mirror" + std::to_string(placement);
    Populate({rows}, {true}, name);
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t from = placement == 1 ? k : 6 + k;
      const int32_t to = placement == 1 ? 6 + k : k;
      const Layout& own = rows[from];
      EXPECT_EQ(Names(to), Names(from)) << k;
      EXPECT_EQ(LocalXs(to), LocalXs(from)) << k;
      EXPECT_EQ(static_cast<int32_t>(Items(to).size()), own.count) << k;
      EXPECT_EQ(Items(to)[0]->name, own.marked == 1 ? "RowMarked(Clone)"
                                    : own.prefab == kLead ? "RowLeadA(Clone)"
                                    : own.prefab == kFiller ? "RowFiller(Clone)"
                                                            : "RowItem(Clone)")
          << k;
    }
    EXPECT_EQ(LocalXs(5), (std::vector<float>{0, 6}));  // row 5's own: two items six apart
    EXPECT_EQ(CountNamed("RowExtra(Clone)"), placement == 1 ? 0 : 1);
  }
}

// A refresh after the stage has changed takes every item (and the extra object) away and fills
// the rows from the new stage's layouts.
TEST_F(RowPopulationTest, RefreshFillsTheRowsForTheNewStage) {
  const Stage two(kRows, Layout{1.0f, 1.0f, 2, kItem, 0});
  const Stage three(kRows, Layout{3.0f, 2.5f, 3, kFiller, 1});
  Populate({two, three}, {true, false});
  Step();
  EXPECT_EQ(ActiveCount(4), 2);
  std::vector<uint32_t> before;
  for (engine::GameObject* item : Items(4)) before.push_back(item->wrapper);
  Manager()->roundStage = 1;
  script().Call(fn::NamedObjectCollector_Refresh, collector_);
  EXPECT_EQ(gref<NamedObjectCollector>(collector_)->StageIndex.get(), 1);
  for (int32_t i = 0; i < kRows; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(LocalXs(i), (std::vector<float>{0, 3, 6}));
    EXPECT_EQ(Names(i), (std::vector<std::string>{"RowMarked(Clone)", "RowFiller(Clone)",
                                                  "RowFiller(Clone)"}));
    EXPECT_EQ(Row(i)->Speed.get(), 2.5f);
    EXPECT_EQ(ActiveCount(i), 0);  // the old items left their rows at once
  }
  Step();  // the old items go at the end of the frame; the new ones start in the next
  Step();
  for (int32_t i = 0; i < kRows; ++i) EXPECT_EQ(ActiveCount(i), 3) << i;
  for (uint32_t item : before) EXPECT_EQ(eng().scene().Find(item), nullptr);
  EXPECT_EQ(CountNamed("RowExtra(Clone)"), 0);
}

// The level start refreshes the manager's collector also on a level whose set-up collects no rows:
// a collector still holding the constructor's rows builds nothing, under every spawn placement,
// while a collected one is filled anew with its extra object where the placement allows one.
TEST_F(RowPopulationTest, RefreshBuildsOnlyRowsThatWereCollected) {
  struct Case {
    bool collected;
    int32_t placement;
    size_t items_per_row;
    int extras;
  };
  const Case cases[] = {
      {false, 0, 0, 0}, {false, 1, 0, 0}, {false, 2, 0, 0},
      {true, 0, 2, 1},  {true, 1, 2, 0},  {true, 2, 2, 1},
  };
  const gref<NamedObjectCollector> collector(collector_);
  ASSERT_EQ(collector->Rows->length(), static_cast<uint32_t>(kRows));
  ASSERT_FALSE(collector->Rows->at(0));  // the constructor's rows: nothing collected yet
  bool collected = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "collected " << c.collected << " placement " << c.placement);
    if (c.collected && !collected) {
      Populate({Stage(kRows, Layout{1.0f, 1.0f, 2, kItem, 0})}, {true});
      collected = true;
    }
    SetPlacement(c.placement);
    script().Call(fn::NamedObjectCollector_Refresh, collector_);
    Step();
    for (int32_t i = 0; i < kRows; ++i) EXPECT_EQ(Items(i).size(), c.items_per_row) << i;
    EXPECT_EQ(CountNamed("RowExtra(Clone)"), c.extras);
  }
  // A collection that found no rows is a collected one: no row to fill, but the stage's extra
  // object is made.
  collector->Rows =
      gref<ArrayOf<gref<TrackerHelper>>>(script().NewReferenceArray("TrackerHelper", {}));
  SetPlacement(0);
  script().Call(fn::NamedObjectCollector_Refresh, collector_);
  Step();
  EXPECT_EQ(CountNamed("RowExtra(Clone)"), 1);
}

// Once the items of a row have started, the row's stage settings run: a row whose share falls
// with the stage keeps 0.45 of its ten items shown at stage 4 (four, 4.5 truncated) and takes
// its speed from its base speed; a row without a scaling mode keeps its layout's speed.
TEST_F(RowPopulationTest, StageSettingsRunOnceTheItemsHaveStarted) {
  Row(0)->ScalingMode = 1;
  Stage rows(kRows, Layout{1.0f, 4.0f, 1, kItem, 0});
  rows[0] = {1.0f, 4.0f, 10, kItem, 0};
  Manager()->roundStage = 4;
  Populate(std::vector<Stage>(kStages, rows), {});
  EXPECT_EQ(Row(0)->Speed.get(), 4.0f);
  Step();
  const std::vector<engine::GameObject*> items = Items(0);
  ASSERT_EQ(items.size(), 10u);
  for (size_t k = 0; k < items.size(); ++k) {
    EXPECT_EQ(items[k]->active_self, k < 4) << k;
    EXPECT_TRUE(TrackerOf(items[k])->ResetPending) << k;  // applied by each shown item later
  }
  EXPECT_FLOAT_EQ(Row(0)->Speed.get(), 1.5f * 1.3f);  // the default base speed, three stages on
  EXPECT_EQ(Row(1)->Speed.get(), 4.0f);
  EXPECT_EQ(ActiveCount(0), 10);  // hidden items stay registered
}



// A computer player whose character steps onto the carrier of row 3 (reversed: it travels toward
// -x) and off again: the carrier's deck sets the character's carried flag while it stands inside
// and clears it when it leaves; the source copies the flag every update, and its decisions take
// the carried case's planner exactly while the flag is set. The planners only note their calls
// here, so the character makes no hop of its own and only the carrier moves it.
TEST_F(RowPopulationTest, AComputerPlayerOnACarrierPlansItsCarriedCase) {
  Stage rows(kRows, Layout{1.0f, 1.0f, 0, kItem, 0});
  rows[3] = {1.0f, 1.0f, 1, kCarrier, 0};
  Populate({rows}, {});
  AddBehaviour(MakeObject("InputSources"), "InputSourceUpdater");
  Step();  // the carrier starts and joins its row

  engine::GameObject* player = PlayerFromPrefab();
  ASSERT_TRUE(player);
  const gref<PlayerCharacter> pc(
      eng().scene().GetComponent(player, Slot(kClassPlayerCharacter))->wrapper);
  pc->playerIndex = 1;
  gref<PlayerInputController>(
      eng().scene().GetComponent(player, Slot(kClassPlayerInputController))->wrapper)
      ->playerIndex = 1;
  const engine::Vec3 off_board{6.0f, 0.0f, -3.0f};
  engine::GameObject* spawn = MakeObject("SpawnPoint");
  eng().scene().SetWorldPosition(spawn->transform, off_board);
  eng().scene().SetWorldPosition(player->transform, off_board);
  pc->respawnPoint = gref<Object>(spawn->transform->wrapper);
  pc->resetPoint = gref<Object>(spawn->transform->wrapper);
  AddBehaviour(player, "Tests.PlayerFlagComponent");  // the flag the manager sets
  Manager()->playerCount = 2;
  script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 1, gref<Object>(player->wrapper));
  script().Call(fn::CentralManager_SetLives, Manager(), 1, 3);
  script().Call(fn::InputSourceRegistry_MakeComputerSource, Registry(), 1, gref<Object>(pc.address));
  const gref<AiInputSource> source(Registry()->sources.get()->at(1).address);
  Step();  // the character starts and finds its rotation follower
  const gref<RotationFollower> follower(
      eng().scene().GetComponent(player, Slot(kClassRotationFollower))->wrapper);
  ASSERT_EQ(pc->flagComponent.get().address, follower.address);

  struct Decision {
    bool carried_planner;
    bool carried_flag;
  };
  std::vector<Decision> decisions;
  Redirect(fn::AiInputSource_PlanCheapestMove,
           [&](uint32_t s) { decisions.push_back({true, gref<AiInputSource>(s)->characterCarried}); });
  Redirect(fn::AiInputSource_ChooseHopByCost,
           [&](uint32_t s) { decisions.push_back({false, gref<AiInputSource>(s)->characterCarried}); });
  script().Call(fn::CentralManager_ResetRound, Manager());
  script().Call(fn::CentralManager_StartPlay, Manager());
  ASSERT_EQ(Manager()->gameState.get(), 1);

  // A phase of frames: the decisions taken in it all plan the given case (and there are some).
  auto phase = [&](bool riding) {
    decisions.clear();
    for (int frame = 0; frame < 40; ++frame) {
      Step(0.05f);
      EXPECT_EQ(static_cast<bool>(follower->Displaced), riding) << frame;
      EXPECT_EQ(static_cast<bool>(source->characterCarried), riding) << frame;
    }
    EXPECT_FALSE(decisions.empty());
    for (const Decision& d : decisions) {
      EXPECT_EQ(d.carried_planner, riding);
      EXPECT_EQ(d.carried_flag, riding);
    }
  };
  {
    SCOPED_TRACE("on the ground");
    phase(false);
  }
  engine::GameObject* deck = Items(3)[0]->transform->children[0]->game_object;
  const engine::Vec3 on_deck = At(deck);
  eng().scene().SetWorldPosition(player->transform, {on_deck.x, 0.0f, on_deck.z});
  {
    SCOPED_TRACE("riding");
    phase(true);
  }
  EXPECT_LT(At(player).x, on_deck.x - 0.5f);  // carried along toward -x
  EXPECT_NEAR(At(player).x, At(deck).x, 1e-3f);
  eng().scene().SetWorldPosition(player->transform, off_board);
  {
    SCOPED_TRACE("off again");
    phase(false);
  }
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

}  // namespace
}  // namespace game_test
