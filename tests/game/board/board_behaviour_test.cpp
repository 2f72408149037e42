// BoardBehaviour on engine objects: construction and the class initialiser, start and reset by
// mode, the special copy's removal, the listener handlers with the board's per-frame update,
// the cell search tables, spawn cycle C as a frame sequence with scripted draws, and the
// class-wide spawners and removal counts.
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "board/board_behaviour.h"
#include "board/board_copy_report.h"
#include "spawners/carrier_drop_spawner.h"
#include "spawners/random_drop_spawner.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "manager/i_round_object.h"
#include "level_behaviour_fixture.h"
#include "manager/named_entry_list.h"
#include "player/engine/physics.h"
#include "player/managed/random.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

class BoardBehaviourTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    regular_ = MakeObject("regular");
    special_ = MakeObject("special");
    regular_->transform->local_position = {0, 0.25f, 0};
    gref<ArrayOf<gref<Object>>> slots = Manager()->namedEntries.get()->Slots.get();
    slots->set(1, gref<Object>(regular_->wrapper));
    slots->set(2, gref<Object>(special_->wrapper));
    board_ = Make<BoardBehaviour>("BoardBehaviour");
    words_ = managed::NewArray<int32_t>(2);
    eng().audio().AddSource(holder_);
  }
  gref<AiInputSourceStatics> Targets() {
    managed::EnsureClassInitialized(script().ctx(), Slot(kClassAiInputSource));
    return gref<AiInputSourceStatics>(managed::StaticFields(Slot(kClassAiInputSource)));
  }
  // A board on an active object, so that frames run its start and update; the sound manager's
  // plays at a position are noted (which clip it plays is not the board's business).
  void LiveBoard(int32_t mode) {
    SetMode(mode);
    SetTimeFactor(1.0f);
    board_ = Make<BoardBehaviour>("BoardBehaviour", true, "live board");
    eng().audio().AddSource(holder_);
    script().BindStub(stub::SoundManager_PlayEffectAt, [this](uint32_t, int32_t id, Vector3 p) {
      sounds_.push_back({id, p.z});
    });
    Step();  // the engine's start message: off, registered, reset
    script().Call(fn::BoardBehaviour_Begin, board_);
  }
  gref<BoardBehaviourStatics> S() {
    managed::EnsureClassInitialized(script().ctx(), Slot(kClassBoardBehaviour));
    return gref<BoardBehaviourStatics>(managed::StaticFields(Slot(kClassBoardBehaviour)));
  }
  void SetMode(int32_t mode) { Manager()->mode = mode; }
  // The engine's random source answers these integer draws first, in order.
  void Draws(const std::vector<int32_t>& draws) { managed::GlobalRandom().ScriptInts(draws); }
  std::pair<int32_t, int32_t> LastRange() { return managed::GlobalRandom().int_ranges().back(); }
  void Start() { script().Call(fn::BoardBehaviour_Start, board_); }
  void Reset() { script().Call(fn::BoardBehaviour_ResetBoard, board_); }
  engine::GameObject* Anchor(float z, bool active = true) {
    engine::GameObject* a = MakeObject("anchor", active);
    a->tag = SlotText(kBbAnchorTag);
    a->transform->local_position = {2, 0, z};
    return a;
  }
  std::vector<engine::GameObject*> Copies(const std::string& of) {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == of + "(Clone)" && !go->destroy_pending) out.push_back(go);
    });
    return out;
  }
  bool Alive(uint32_t wrapper) {
    auto* go = eng().scene().FindAs<engine::GameObject>(wrapper);
    return go != nullptr && !go->destroy_pending;
  }
  int Bodies(engine::GameObject* go) {
    int n = 0;
    for (auto* c : go->components) {
      if (dynamic_cast<engine::Rigidbody*>(c) != nullptr && !c->destroy_pending) ++n;
    }
    return n;
  }
  // Column c holds a live object (or none).
  void Take(int32_t c) {
    board_->spawnedByColumn.get()->set(static_cast<uint32_t>(c),
                                       gref<Object>(MakeObject("taken")->wrapper));
  }
  // Reference arguments: two words of a managed int array (elements from +16).
  uint32_t Word(int i) { return words_.address + 16 + 4 * static_cast<uint32_t>(i); }
  int32_t Cell(int32_t column, float* z = nullptr) {
    words_->set(0, column);
    const Vector3 p = script().Call<Vector3>(fn::BoardBehaviour_CellPosition, board_, Word(0), 3);
    if (z) *z = p.z;
    return words_->at(0);
  }
  Vector3 AtAnchor(int32_t& column, int32_t& anchor) {
    words_->set(0, column);
    words_->set(1, anchor);
    const Vector3 p = script().Call<Vector3>(fn::BoardBehaviour_AnchorPosition, board_, Word(0), 3,
                                             Word(1));
    column = words_->at(0);
    anchor = words_->at(1);
    return p;
  }

  struct Sound {
    int32_t id;
    float z;
    bool operator==(const Sound&) const = default;
  };
  std::vector<Sound> sounds_;
  engine::GameObject* regular_ = nullptr;
  engine::GameObject* special_ = nullptr;
  gref<BoardBehaviour> board_;
  Array<int32_t> words_;
};

TEST_F(BoardBehaviourTest, ConstructedWithTwentyOneRowsAndTenInPlay) {
  EXPECT_EQ(board_->columns.get(), 13);
  EXPECT_EQ(board_->rows.get(), 21);
  EXPECT_EQ(board_->spawnLimit.get(), 2);
  EXPECT_EQ(board_->spawnInterval.get(), SlotFloatValue(kBbDefaultInterval));
  EXPECT_EQ(S()->MaxOnBoard.get(), 10);
  SetMode(1);
  S()->RegularTimer = 4.5f;
  S()->SpecialTimer = 2.5f;
  Anchor(3.0f);
  Anchor(4.0f, false);
  engine::GameObject* child = MakeObject("child");
  eng().scene().SetParent(child->transform, holder_->transform);
  Start();
  EXPECT_EQ(board_->rows.get(), 10);
  EXPECT_FALSE(eng().scene().FindAs<engine::ScriptBehaviour>(board_.address)->enabled);
  EXPECT_FALSE(child->active_self);
  EXPECT_FALSE(regular_->active_self);  // the template only appears as copies
  EXPECT_EQ(board_->prefabs.get()->length(), 1u);
  EXPECT_EQ(board_->spawnedByColumn.get()->length(), 13u);
  EXPECT_EQ(managed::ListCount(board_->anchors.get()), 1);  // the inactive anchor is left out
  EXPECT_EQ(S()->FirstPrefab.raw, regular_->wrapper);
  EXPECT_EQ(S()->RegularTimer.get(), 4.5f);  // a reset keeps both timers
  EXPECT_EQ(S()->SpecialTimer.get(), 2.5f);
  const auto& registered = ManagerStatics()->roundObjects.get();
  EXPECT_EQ(managed::ListGet(registered, managed::ListCount(registered) - 1), board_.address);
}

TEST_F(BoardBehaviourTest, ResetByMode) {
  struct Case {
    int32_t mode;
    uint32_t templates;
    int32_t quota, special_limit;
    float interval;
    uint32_t tick;
  };
  const float normal = SlotFloatValue(kBbDefaultInterval);
  for (const Case& c : {Case{3, 2, 5, 1, SlotFloatValue(kBbCycleBInterval), kBbTickCycleBMethod},
                        Case{5, 2, 1, 1, normal, kBbTickCycleAMethod},
                        Case{0, 1, 1, 0, normal, kBbTickCycleCMethod},
                        Case{4, 1, 1, 0, normal, kBbTickCycleCMethod}}) {
    SCOPED_TRACE(c.mode);
    board_->spawnInterval = normal;
    SetMode(c.mode);
    Reset();
    EXPECT_EQ(board_->prefabs.get()->length(), c.templates);
    EXPECT_EQ(S()->RegularQuota.get(), c.quota);
    EXPECT_EQ(S()->SpecialLimit.get(), c.special_limit);
    EXPECT_EQ(board_->spawnInterval.get(), c.interval);
    ASSERT_NE(board_->spawnCycle.raw, 0u);
    EXPECT_EQ(board_->spawnCycle.get()->target.raw, board_.address);
    EXPECT_EQ(board_->spawnCycle.get()->method.get(), Slot(c.tick));
  }
}

TEST_F(BoardBehaviourTest, ResetWithTooFewEntriesStopsBeforeBindingAndUpdateStaysQuiet) {
  Manager()->namedEntries.get()->Slots = managed::NewArray<gref<Object>>(Slot(kClassGameObject), 1);
  EXPECT_EQ(RaisedKind([&] { Reset(); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(board_->rows.get(), 10);  // the steps before the failing lookup ran
  EXPECT_EQ(board_->spawnedByColumn.raw, 0u);  // those after it did not
  EXPECT_EQ(board_->spawnCycle.raw, 0u);
  script().Call(fn::BoardBehaviour_Update, board_);  // no cycle bound: nothing, and no failure
  // In the two-template modes a missing special template fails after the cycle is bound; the
  // templates are then not deactivated.
  for (int32_t mode : {5, 3}) {
    SCOPED_TRACE(mode);
    Manager()->namedEntries.get()->Slots = managed::NewArray<gref<Object>>(Slot(kClassGameObject), 2);
    Manager()->namedEntries.get()->Slots.get()->set(1, gref<Object>(regular_->wrapper));
    eng().scene().SetActive(regular_, true);
    SetMode(mode);
    EXPECT_EQ(RaisedKind([&] { Reset(); }), managed::ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(board_->spawnCycle.get()->method.get(),
              Slot(mode == 5 ? kBbTickCycleAMethod : kBbTickCycleBMethod));
    EXPECT_EQ(S()->SpecialLimit.get(), 1);
    ASSERT_EQ(board_->prefabs.get()->length(), 2u);
    EXPECT_EQ(board_->prefabs.get()->at(0).address, regular_->wrapper);
    EXPECT_EQ(board_->prefabs.get()->at(1).address, 0u);
    EXPECT_TRUE(regular_->active_self);
  }
}

TEST_F(BoardBehaviourTest, RemoveSpecialNeverTakesTheCountBelowZero) {
  SetMode(1);
  Reset();
  engine::GameObject* special = MakeObject("live special");
  board_->specialObject = gref<Object>(special->wrapper);
  S()->SpecialCount = 0;
  script().Call(fn::BoardBehaviour_RemoveSpecial, board_);
  EXPECT_FALSE(Alive(special->wrapper));
  Step();
  EXPECT_EQ(S()->SpecialCount.get(), 0);
  S()->SpecialCount = 2;
  script().Call(fn::BoardBehaviour_RemoveSpecial, board_);  // already destroyed: nothing
  EXPECT_EQ(S()->SpecialCount.get(), 2);
  board_->specialObject = gref<Object>(MakeObject("another")->wrapper);
  script().Call(fn::BoardBehaviour_RemoveSpecial, board_);
  EXPECT_EQ(S()->SpecialCount.get(), 1);
}

// The reset that starts play takes the special copy of the last round off the board (its count
// starts again from 0); the regular copies spawned before stay in the scene.
TEST_F(BoardBehaviourTest, AResetRemovesALiveSpecialCopyAndKeepsTheRegularOnes) {
  SetMode(5);
  Start();
  // The wrappers outlive the engine's records, which the destroy at the frame's end frees.
  const uint32_t special = MakeObject("special(Clone)")->wrapper;
  const uint32_t regular = MakeObject("regular(Clone)")->wrapper;
  board_->specialObject = gref<Object>(special);
  board_->spawnedByColumn.get()->set(3, gref<Object>(regular));
  S()->SpecialCount = 1;
  script().Call(fn::BoardBehaviour_Begin, board_);
  Step();
  EXPECT_FALSE(Alive(special));
  EXPECT_TRUE(Alive(regular));
  EXPECT_EQ(S()->SpecialCount.get(), 0);
}

TEST_F(BoardBehaviourTest, CellSearchTable) {
  SetMode(1);
  Reset();
  struct Case {
    std::vector<int32_t> taken;
    int32_t proposed, chosen;
  };
  for (const Case& c : {Case{{}, 4, 4}, Case{{3, 4, 5, 6}, 3, 0}, Case{{0, 1, 2, 3, 4, 5, 6}, 2, 1},
                        Case{{9, 0, 1, 2, 3, 4, 5}, 9, 5}, Case{{9}, 9, 0}}) {
    board_->spawnedByColumn = managed::NewArray<gref<Object>>(Slot(kClassGameObject), 13);
    for (int32_t t : c.taken) Take(t);
    float z = 0;
    EXPECT_EQ(Cell(c.proposed, &z), c.chosen) << c.proposed;
    EXPECT_EQ(z, board_->origin.z + static_cast<float>(c.chosen));
  }
  board_->spawnedByColumn = managed::NewArray<gref<Object>>(Slot(kClassGameObject), 13);
  Take(2);
  eng().scene().Destroy(board_->spawnedByColumn.get()->at(2).address);
  Step();
  EXPECT_EQ(Cell(2), 2);  // a destroyed occupant leaves its column free
  EXPECT_EQ(RaisedKind([&] { Cell(13); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(RaisedKind([&] { Cell(-1); }), managed::ExceptionKind::kIndexOutOfRange);
}

TEST_F(BoardBehaviourTest, AnchorSearchAndFallback) {
  SetMode(1);
  Anchor(board_->origin.z + 9.0f);
  Reset();
  Anchor(0);  // not collected: found after the reset
  // The only anchor lies in column 9 (origin z + 9 from the reset's origin).
  const float z9 = SlotFloatValue(kBbOriginZ) + 9.0f;
  eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
    if (go->name == "anchor") go->transform->local_position.z = z9;
  });
  int32_t column = -5, anchor = -5;
  Vector3 p = AtAnchor(column, anchor);
  EXPECT_EQ(column, 9);
  EXPECT_EQ(anchor, 0);
  EXPECT_EQ(p.x.get(), 2.0f);
  EXPECT_EQ(p.y.get(), 0.25f);  // the template's height
  EXPECT_EQ(p.z.get(), z9);
  Take(9);
  Draws({0, 4});  // the anchor start, then the fallback column
  p = AtAnchor(column, anchor);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(anchor, 0);
  EXPECT_EQ(p.x.get(), board_->origin.x + 3.0f);
  EXPECT_EQ(LastRange(), (std::pair<int32_t, int32_t>{1, 6}));
  board_->prefabIndex = 3;
  EXPECT_EQ(RaisedKind([&] { AtAnchor(column, anchor); }),
            managed::ExceptionKind::kIndexOutOfRange);
}

TEST_F(BoardBehaviourTest, CycleCSpawnsUpToTheLimitAsFramesPass) {
  SetMode(1);
  SetTimeFactor(1.0f);
  board_ = Make<BoardBehaviour>("BoardBehaviour", true, "live board");
  eng().audio().AddSource(holder_);
  board_->spawnInterval = 0.05f;
  Step();  // the engine's start message: off, registered, reset
  EXPECT_FALSE(eng().scene().FindAs<engine::ScriptBehaviour>(board_.address)->enabled);
  Step();
  EXPECT_TRUE(Copies("regular").empty());  // nothing spawns while the board is off
  S()->RegularTimer = 0.0f;
  script().Call(fn::BoardBehaviour_Begin, board_);
  Draws({2, 2});  // both copies propose column 2: the second moves on to 3
  Step();           // spawns at once: the timer was at the threshold
  ASSERT_EQ(Copies("regular").size(), 1u);
  EXPECT_EQ(S()->RegularTimer.get(), 0.05f);  // set, not decreased, in the frame of a spawn
  for (int i = 0; i < 3; ++i) Step();         // 0.05 - 3 x 0.02 < 0: the next frame spawns
  EXPECT_EQ(Copies("regular").size(), 1u);
  Step();
  const auto copies = Copies("regular");
  ASSERT_EQ(copies.size(), 2u);
  for (auto* c : copies) {
    EXPECT_TRUE(c->active_self);
    EXPECT_EQ(c->transform->local_position.x, board_->origin.x + 7.0f);  // row 7
  }
  EXPECT_EQ(board_->spawnedByColumn.get()->at(2).address, copies[0]->wrapper);
  EXPECT_EQ(board_->spawnedByColumn.get()->at(3).address, copies[1]->wrapper);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(Copies("regular").size(), 2u);  // the limit holds until a reset
  EXPECT_LT(S()->RegularTimer.get(), 0.0f);
  SetTimeFactor(0.0f);
  const float frozen = S()->RegularTimer;
  Step();
  EXPECT_EQ(S()->RegularTimer.get(), frozen);
}

// A copy placed at an anchor is recorded in the anchor's column; only the columns from 7 on ride
// their anchor (attached, at the anchored offset), a lower one stays where the anchor was.
TEST_F(BoardBehaviourTest, CycleCAttachesOnlyCopiesFromColumnSevenToTheirAnchor) {
  for (const int32_t column : {5, 6, 7, 9}) {
    SCOPED_TRACE(column);
    for (auto* c : Copies("regular")) eng().scene().Destroy(c->wrapper);
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "anchor") eng().scene().Destroy(go->wrapper);
    });
    Step();
    SetMode(1);
    engine::GameObject* anchor = Anchor(SlotFloatValue(kBbOriginZ) + static_cast<float>(column));
    Start();
    S()->RegularTimer = 0.0f;
    script().Call(fn::BoardBehaviour_TickCycleC, board_);
    const auto copies = Copies("regular");
    ASSERT_EQ(copies.size(), 1u);
    engine::Transform* t = copies[0]->transform;
    EXPECT_EQ(board_->spawnedByColumn.get()->at(static_cast<uint32_t>(column)).address,
              copies[0]->wrapper);
    if (column >= 7) {
      EXPECT_EQ(t->parent, anchor->transform);
      EXPECT_EQ(t->local_position.y, SlotFloatValue(kBbCycleCOffset + 1));
    } else {
      EXPECT_NE(t->parent, anchor->transform);
      const engine::Vec3 at = eng().scene().WorldPosition(t);
      EXPECT_EQ(at.x, 2.0f);  // the anchor's x and z, the template's height
      EXPECT_EQ(at.y, 0.25f);
      EXPECT_EQ(at.z, SlotFloatValue(kBbOriginZ) + static_cast<float>(column));
    }
  }
}

TEST_F(BoardBehaviourTest, CycleASpawnsTheRegularCopyThenTheSpecialAndTargetsEach) {
  LiveBoard(5);
  board_->spawnInterval = 0.05f;
  S()->RegularTimer = 1.0f;
  S()->SpecialTimer = 0.0f;
  Step();  // the special timer is due, but the regular quota is not met yet: both count down
  EXPECT_TRUE(Copies("special").empty());
  EXPECT_FLOAT_EQ(S()->SpecialTimer.get(), -0.02f);
  EXPECT_FLOAT_EQ(S()->RegularTimer.get(), 0.98f);
  S()->RegularTimer = 0.0f;
  Draws({4, 3});  // column 4, row 3
  Step();
  const auto regular = Copies("regular");
  ASSERT_EQ(regular.size(), 1u);
  engine::GameObject* first = regular[0];
  EXPECT_TRUE(first->active_self);
  EXPECT_EQ(first->transform->local_position.x, board_->origin.x + 3.0f);
  EXPECT_EQ(first->transform->local_position.z, board_->origin.z + 4.0f);
  EXPECT_EQ(board_->spawnedByColumn.get()->at(4).address, first->wrapper);
  EXPECT_EQ(Targets()->TargetObject.raw, first->wrapper);
  EXPECT_EQ(sounds_, (std::vector<Sound>{{12, board_->origin.z + 4.0f}}));
  const auto asked = managed::GlobalRandom().int_ranges();
  EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 13}, {0, 10}}));
  EXPECT_EQ(S()->RegularCount.get(), 1);
  EXPECT_EQ(S()->OnBoardCount.get(), 1);
  EXPECT_EQ(S()->SpecialCount.get(), 1);  // a regular spawn counts against the special limit
  EXPECT_EQ(S()->RegularTimer.get(), 0.05f);
  EXPECT_FLOAT_EQ(S()->SpecialTimer.get(), -0.02f);  // no countdown in the frame of a spawn
  EXPECT_EQ(board_->spawnCount.get(), 1);
  for (int i = 0; i < 5; ++i) Step();  // the special limit is reached: nothing spawns
  EXPECT_TRUE(Copies("special").empty());
  script().Call(fn::BoardBehaviour_SpecialRemoved);  // the count falls; the timer is set anew
  EXPECT_EQ(S()->SpecialTimer.get(), SlotFloatValue(kBbSpecialDelayCycleA));
  S()->SpecialTimer = 0.0f;
  Draws({9, 2});
  Step();
  const auto special = Copies("special");
  ASSERT_EQ(special.size(), 1u);
  EXPECT_EQ(board_->specialObject.raw, special[0]->wrapper);
  EXPECT_EQ(Targets()->TargetObject.raw, special[0]->wrapper);
  EXPECT_EQ(board_->spawnedByColumn.get()->at(9).address, special[0]->wrapper);
  EXPECT_EQ(sounds_.back(), (Sound{13, board_->origin.z + 9.0f}));
  EXPECT_EQ(S()->SpecialCount.get(), 1);
  EXPECT_EQ(S()->RegularTimer.get(), 0.05f);  // cycle A resets the regular timer
  EXPECT_EQ(board_->prefabIndex.get(), 0);     // wrapped after the special template
  // The next regular spawn takes the special copy off first and counts it again.
  script().Call(fn::BoardBehaviour_RegularRemoved);
  EXPECT_EQ(S()->RegularCount.get(), 0);
  S()->RegularTimer = 0.0f;
  Draws({4, 5});  // column 4 is taken by the first copy: the search moves on to 5
  Step();
  Step();  // the special copy's destruction takes effect
  EXPECT_TRUE(Copies("special").empty());
  EXPECT_EQ(S()->SpecialCount.get(), 1);
  ASSERT_EQ(Copies("regular").size(), 2u);
  EXPECT_EQ(board_->spawnedByColumn.get()->at(5).address, Copies("regular")[1]->wrapper);
}

TEST_F(BoardBehaviourTest, CycleBSpawnsInsideTheBorderAndSendsUpperColumnsToAnchors) {
  LiveBoard(3);
  eng().physics().AddRigidbody(regular_);
  eng().physics().AddRigidbody(special_);
  const uint32_t target_before = Targets()->TargetObject.raw;
  S()->RegularTimer = 0.0f;
  S()->SpecialTimer = 1.0f;
  Draws({9, 4, 2});  // column 9 without anchors becomes a low column (2), row 4
  Step();
  auto copies = Copies("regular");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->transform->local_position.x, board_->origin.x + 4.0f);
  EXPECT_EQ(copies[0]->transform->local_position.z, board_->origin.z + 2.0f);
  EXPECT_EQ(board_->spawnedByColumn.get()->at(2).address, copies[0]->wrapper);
  EXPECT_EQ(managed::GlobalRandom().int_ranges(),
            (std::vector<std::pair<int32_t, int32_t>>{{1, 12}, {1, 9}, {1, 6}}));
  EXPECT_EQ(S()->RegularTimer.get(), SlotFloatValue(kBbCycleBInterval));
  EXPECT_EQ(S()->SpecialTimer.get(), 1.0f);
  EXPECT_EQ(S()->RegularCount.get(), 1);
  EXPECT_EQ(S()->OnBoardCount.get(), 1);
  EXPECT_EQ(S()->SpecialCount.get(), 0);  // cycle B keeps the two counts apart
  EXPECT_TRUE(sounds_.empty());
  EXPECT_EQ(Targets()->TargetObject.raw, target_before);
  // A special spawn does not wait for the regular quota and sets its own timer.
  S()->SpecialTimer = 0.0f;
  Draws({3, 1});
  Step();
  const auto special = Copies("special");
  ASSERT_EQ(special.size(), 1u);
  EXPECT_EQ(board_->spawnedByColumn.get()->at(3).address, special[0]->wrapper);
  EXPECT_EQ(S()->SpecialTimer.get(), SlotFloatValue(kBbCycleBSpecialReset));
  EXPECT_EQ(S()->SpecialCount.get(), 1);
  EXPECT_EQ(board_->specialObject.raw, 0u);  // cycle B keeps no special copy
  Step();
  for (auto* c : Copies("regular")) EXPECT_EQ(Bodies(c), 0);
  EXPECT_EQ(Bodies(special[0]), 0);
  EXPECT_EQ(Bodies(regular_), 1);  // the template keeps its own
  // With an anchor in column 9 an upper column goes to it and the copy rides it.
  engine::GameObject* anchor = Anchor(SlotFloatValue(kBbOriginZ) + 9.0f);
  script().Call(fn::BoardBehaviour_Begin, board_);
  S()->RegularTimer = 0.0f;
  Draws({8, 3, 0});  // column 8, row 3, the first anchor
  Step();
  copies = Copies("regular");
  ASSERT_EQ(copies.size(), 2u);
  engine::GameObject* ridden = copies.back();
  EXPECT_EQ(ridden->transform->parent, anchor->transform);
  EXPECT_EQ(ridden->transform->local_position.y, SlotFloatValue(kBbCycleBAnchored + 1));
  EXPECT_EQ(board_->spawnedByColumn.get()->at(9).address, ridden->wrapper);
}

TEST_F(BoardBehaviourTest, FullBoardSpawnsNoRegularCopyAndTheTimersRunDown) {
  for (int32_t mode : {5, 3}) {
    SCOPED_TRACE(mode);
    LiveBoard(mode);
    S()->OnBoardCount = S()->MaxOnBoard.get();
    S()->RegularTimer = 0.0f;
    S()->SpecialTimer = 1.0f;
    S()->SpecialCount = 1;  // no special spawn either
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(Copies("regular").empty());
    EXPECT_TRUE(Copies("special").empty());
    EXPECT_FLOAT_EQ(S()->RegularTimer.get(), -0.06f);
    EXPECT_FLOAT_EQ(S()->SpecialTimer.get(), 0.94f);
    SetTimeFactor(0.0f);
    Step();
    EXPECT_FLOAT_EQ(S()->RegularTimer.get(), -0.06f);
    script().Call(fn::BoardBehaviour_StopA, board_);
  }
}

TEST_F(BoardBehaviourTest, ListenerHandlers) {
  SetMode(1);
  Start();
  script().Call(fn::BoardBehaviour_Begin, board_);
  auto* behaviour = eng().scene().FindAs<engine::ScriptBehaviour>(board_.address);
  EXPECT_TRUE(behaviour->enabled);
  Take(0);
  Take(2);
  Take(9);
  const uint32_t zero = board_->spawnedByColumn.get()->at(0).address;
  const uint32_t two = board_->spawnedByColumn.get()->at(2).address;
  const uint32_t nine = board_->spawnedByColumn.get()->at(9).address;
  S()->OnBoardCount = 4;
  S()->RegularCount = 2;
  S()->SpecialCount = 1;
  board_->spawnCount = 2;
  script().Call(fn::BoardBehaviour_Suspend, board_);
  EXPECT_FALSE(behaviour->enabled);
  EXPECT_EQ(S()->OnBoardCount.get(), 4);  // a suspend keeps everything
  for (auto stop : {fn::BoardBehaviour_StopA, fn::BoardBehaviour_StopB}) {
    script().Call(stop, board_);
    Step();
    EXPECT_FALSE(behaviour->enabled);
    EXPECT_FALSE(Alive(zero));
    EXPECT_FALSE(Alive(two));
    EXPECT_FALSE(Alive(nine));
    EXPECT_EQ(S()->OnBoardCount.get(), 0);
    EXPECT_EQ(S()->RegularCount.get(), 0);
    EXPECT_EQ(S()->SpecialCount.get(), 0);
    EXPECT_EQ(board_->spawnCount.get(), 0);
    EXPECT_EQ(S()->RegularTimer.get(), board_->spawnInterval.get());
    EXPECT_EQ(managed::ListCount(board_->anchors.get()), 0);
  }
}

// With the seven low columns all taken the copy goes to the last column examined and takes over
// its record; the object recorded there before stays in play, no longer recorded, and so also
// outlives the board's clearing.
TEST_F(BoardBehaviourTest, EveryLowColumnTakenTheCopyTakesOverTheRecord) {
  SetMode(1);
  Start();
  script().Call(fn::BoardBehaviour_Begin, board_);
  for (int32_t c = 0; c <= 6; ++c) Take(c);
  const uint32_t earlier = board_->spawnedByColumn.get()->at(2).address;
  S()->RegularTimer = 0.0f;
  Draws({3});  // columns 3, 4, 5, 6, 0, 1 and 2 are examined
  script().Call(fn::BoardBehaviour_TickCycleC, board_);
  const auto copies = Copies("regular");
  ASSERT_EQ(copies.size(), 1u);
  const uint32_t copy = copies[0]->wrapper;
  EXPECT_EQ(board_->spawnedByColumn.get()->at(2).address, copy);
  script().Call(fn::BoardBehaviour_StopA, board_);
  Step();
  EXPECT_FALSE(Alive(copy));
  EXPECT_TRUE(Alive(earlier));
}

// Which of the manager's six round events reaches which handler: the board runs from the start of
// play, stops and is cleared where play ends, is switched off at a round reset and ignores the
// next round and the restart.
TEST_F(BoardBehaviourTest, ListenerTableByEvent) {
  struct Case {
    const char* event;
    bool on_after, destroyed, record_kept;
  };
  const Case cases[] = {
      {"RoundReset", false, false, true}, {"PlayStart", true, false, false},
      {"RoundComplete", false, true, true}, {"NextRound", true, false, true},
      {"GameOver", false, true, true},     {"Restart", true, false, true},
  };
  SetMode(1);
  Start();
  auto* behaviour = eng().scene().FindAs<engine::ScriptBehaviour>(board_.address);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    script().Call(fn::BoardBehaviour_Begin, board_);
    Take(4);
    const uint32_t record = board_->spawnedByColumn.raw;
    const uint32_t copy = board_->spawnedByColumn.get()->at(4).address;
    board_->spawnCount = 1;
    const uint32_t handler = managed::InterfaceMethodOf(managed::ClassOf(board_.address),
                                                        Slot(kClassRoundObject), c.event);
    ASSERT_NE(handler, 0u);
    script().Call(handler, board_);
    Step();
    EXPECT_EQ(behaviour->enabled, c.on_after);
    EXPECT_EQ(!Alive(copy), c.destroyed);
    EXPECT_EQ(board_->spawnedByColumn.raw == record, c.record_kept);
    EXPECT_EQ(board_->spawnCount.get(), c.destroyed || !c.record_kept ? 0 : 1);
  }
}

// The capped count of both static spawners.
TEST_F(BoardBehaviourTest, StaticSpawnCountsAreCapped) {
  SetMode(1);
  engine::GameObject* a = Anchor(1.0f);
  Start();
  eng().physics().AddRigidbody(regular_);
  struct Case {
    int32_t on_board, count, after;
    size_t made;
  };
  size_t total = 0;
  for (const Case& c : {Case{8, 5, 10, 2}, Case{10, 3, 10, 0}, Case{4, 0, 4, 0}, Case{4, -2, 2, 0}}) {
    S()->OnBoardCount = c.on_board;
    script().Call(fn::BoardBehaviour_ScatterAround, c.count, Vector3{1, 0, 1});
    total += c.made;
    EXPECT_EQ(S()->OnBoardCount.get(), c.after) << c.count;
    EXPECT_EQ(Copies("regular").size(), total) << c.count;
  }
  S()->OnBoardCount = 0;
  script().Call(fn::BoardBehaviour_SpawnAtAnchors, 1, Vector3{});
  const auto copies = Copies("regular");
  ASSERT_EQ(copies.size(), total + 1);
  engine::GameObject* on_anchor = copies.back();
  EXPECT_EQ(on_anchor->transform->parent, a->transform);
  EXPECT_EQ(on_anchor->transform->local_position.y, SlotFloatValue(kBbStaticOffset + 1));
  Step();
  for (auto* c : Copies("regular")) EXPECT_EQ(Bodies(c), 0) << "the copy keeps no rigid body";
  EXPECT_EQ(Bodies(regular_), 1);
}

TEST_F(BoardBehaviourTest, SpawnAtAnchorsPassesAnchorsThatCarryACharacter) {
  SetMode(1);
  Start();
  std::vector<engine::GameObject*> anchors;
  for (int i = 0; i < 3; ++i) anchors.push_back(Anchor(static_cast<float>(i)));
  for (int i : {0, 2}) AddBehaviour(anchors[static_cast<size_t>(i)], "PlayerCharacter");
  Draws({0, 2, 1});
  script().Call(fn::BoardBehaviour_SpawnAtAnchors, 3, Vector3{});
  for (auto* c : Copies("regular")) EXPECT_EQ(c->transform->parent, anchors[1]->transform);
  AddBehaviour(anchors[1], "PlayerCharacter");
  S()->OnBoardCount = 0;
  Draws({2});
  script().Call(fn::BoardBehaviour_SpawnAtAnchors, 1, Vector3{});
  EXPECT_EQ(Copies("regular").back()->transform->parent, anchors[2]->transform);  // its start
}

TEST_F(BoardBehaviourTest, SpawnAtAnchorsWithoutAnchorsKeepsTheRaise) {
  S()->OnBoardCount = 0;
  SetMode(1);
  Start();
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::BoardBehaviour_SpawnAtAnchors, 2, Vector3{}); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(S()->OnBoardCount.get(), 2);
  EXPECT_TRUE(Copies("regular").empty());
}

TEST_F(BoardBehaviourTest, RemovalCounts) {
  struct Case {
    bool several;
    int32_t count, regular, on_board, quota;
    int32_t regular_after, on_board_after;
  };
  for (const Case& c : {Case{false, 1, 1, 1, 1, 0, 0}, Case{false, 1, 1, 4, 1, 1, 3},
                        Case{false, 1, 0, 4, 1, 0, 4}, Case{true, 3, 0, 4, 5, 0, 4},
                        Case{true, 3, 2, 4, 5, 1, 1}}) {
    S()->RegularTimer = 99.0f;
    S()->RegularCount = c.regular;
    S()->OnBoardCount = c.on_board;
    S()->RegularQuota = c.quota;
    if (c.several) {
      script().Call(fn::BoardBehaviour_RegularsRemoved, c.count);
    } else {
      script().Call(fn::BoardBehaviour_RegularRemoved);
    }
    EXPECT_EQ(S()->RegularCount.get(), c.regular_after);
    EXPECT_EQ(S()->OnBoardCount.get(), c.on_board_after);
    EXPECT_EQ(S()->RegularTimer.get(),
              SlotFloatValue(c.several ? kBbRegularDelaySeveral : kBbRegularDelayOne));
  }
  struct Special {
    int32_t mode, count, count_after;
    float timer_after;
  };
  for (const Special& c : {Special{1, 0, 0, 7.0f}, Special{1, 1, 0, 7.0f},
                           Special{5, 1, 0, SlotFloatValue(kBbSpecialDelayCycleA)},
                           Special{3, 2, 1, SlotFloatValue(kBbSpecialDelayCycleB)}}) {
    SetMode(c.mode);
    S()->SpecialCount = c.count;
    S()->SpecialTimer = 7.0f;
    script().Call(fn::BoardBehaviour_SpecialRemoved);
    EXPECT_EQ(S()->SpecialCount.get(), c.count_after);
    EXPECT_EQ(S()->SpecialTimer.get(), c.timer_after);
  }
}

// The templates carry the copies' removal report, as the levels' templates do.
class BoardCopyReportTest : public BoardBehaviourTest {
 protected:
  void SetUp() override {
    BoardBehaviourTest::SetUp();
    if (HasFatalFailure()) return;
    AddBehaviour(regular_, "BoardCopyReport");
    gref<BoardCopyReport>(AddBehaviour(special_, "BoardCopyReport"))->special = true;
  }
  // One copy of each kind counted, one regular against a quota of one; the timers at values no
  // report sets.
  void OneOfEach() {
    S()->RegularCount = 1;
    S()->OnBoardCount = 1;
    S()->RegularQuota = 1;
    S()->SpecialCount = 1;
    S()->RegularTimer = 9.0f;
    S()->SpecialTimer = 7.0f;
  }
  // A copy goes as a character's pick-up or its own release destroys it; the engine sends the
  // report at the end of the frame.
  void Collect(engine::GameObject* copy) {
    eng().scene().Destroy(copy->wrapper);
    Step();
  }
};

// What one copy's going does to the counts, by mode, kind and game state: cycle B lowers the
// copy's own kind; cycle A frees the special limit for either kind and the regular quota for the
// special; other modes and every state but play leave the counts and timers alone.
TEST_F(BoardCopyReportTest, AGoingCopyLowersTheCountsOfItsCycle) {
  struct Case {
    int32_t mode, state;
    bool special;
    int32_t regular_after, on_board_after, special_after;
    float regular_timer_after, special_timer_after;
  };
  const float one = SlotFloatValue(kBbRegularDelayOne);
  const float a = SlotFloatValue(kBbSpecialDelayCycleA);
  const float b = SlotFloatValue(kBbSpecialDelayCycleB);
  for (const Case& c : {Case{3, 1, false, 0, 0, 1, one, 7.0f}, Case{3, 1, true, 1, 1, 0, 9.0f, b},
                        Case{5, 1, false, 1, 1, 0, 9.0f, a}, Case{5, 1, true, 0, 0, 0, one, a},
                        Case{1, 1, false, 1, 1, 1, 9.0f, 7.0f}, Case{5, 0, true, 1, 1, 1, 9.0f, 7.0f},
                        Case{3, 3, false, 1, 1, 1, 9.0f, 7.0f}, Case{3, 2, true, 1, 1, 1, 9.0f, 7.0f}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " state " << c.state << " special "
                                    << c.special);
    SetMode(c.mode);
    Manager()->gameState = c.state;
    OneOfEach();
    engine::GameObject* copy =
        eng().scene().FindGameObject(eng().scene().Instantiate(c.special ? special_->wrapper
                                                                         : regular_->wrapper,
                                                               &script().ctx()));
    ASSERT_TRUE(copy);
    Collect(copy);
    EXPECT_EQ(S()->RegularCount.get(), c.regular_after);
    EXPECT_EQ(S()->OnBoardCount.get(), c.on_board_after);
    EXPECT_EQ(S()->SpecialCount.get(), c.special_after);
    EXPECT_EQ(S()->RegularTimer.get(), c.regular_timer_after);
    EXPECT_EQ(S()->SpecialTimer.get(), c.special_timer_after);
  }
}

// The drop spawners copy the board's regular template as well: a copy that one of them holds as
// its current drop is not the board's, and its going leaves the board's counts alone, whether
// the report sits on the copy or on the item inside it. Once the spawner holds another drop, a
// going copy of the same shape is the board's again and reports.
TEST_F(BoardCopyReportTest, ADropSpawnersCurrentDropReportsNothing) {
  struct Case {
    const char* spawner;
    int32_t mode;
    bool special, in_holder;
  };
  for (const Case& c : {Case{"RandomDropSpawner", 5, false, true},
                        Case{"RandomDropSpawner", 3, false, true},
                        Case{"CarrierDropSpawner", 5, false, true},
                        Case{"CarrierDropSpawner", 3, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.spawner << " mode " << c.mode);
    SetMode(c.mode);
    Manager()->gameState = 1;
    engine::GameObject* drops = MakeObject("drops", true);
    const uint32_t spawner = AddBehaviour(drops, c.spawner);
    Step();  // the spawner's start
    const auto hold = [&](uint32_t drop) {
      if (std::string(c.spawner) == "RandomDropSpawner") {
        gref<RandomDropSpawner>(spawner)->currentDrop = gref<Object>(drop);
      } else {
        gref<CarrierDropSpawner>(spawner)->currentDrop = gref<Object>(drop);
      }
    };
    // A copy as the slot data shape it: the report on the item inside a holder, or on the copy.
    const auto copy = [&](engine::GameObject*& reported) {
      engine::GameObject* root = MakeObject("copy", true);
      reported = root;
      if (c.in_holder) {
        reported = MakeObject("Item", true);
        eng().scene().SetParent(reported->transform, root->transform, false);
      }
      gref<BoardCopyReport>(AddBehaviour(reported, "BoardCopyReport"))->special = c.special;
      return root;
    };
    for (const bool held : {true, false}) {
      OneOfEach();
      engine::GameObject* reported = nullptr;
      engine::GameObject* root = copy(reported);
      hold(held ? root->wrapper : MakeObject("another", true)->wrapper);
      Step();
      Collect(reported);
      const bool unchanged = S()->RegularCount == 1 && S()->OnBoardCount == 1 &&
                             S()->SpecialCount == 1 && S()->RegularTimer == 9.0f &&
                             S()->SpecialTimer == 7.0f;
      EXPECT_EQ(unchanged, held) << (held ? "the drop spawner's copy reported"
                                          : "the board's copy reported nothing");
    }
    eng().scene().Destroy(drops->wrapper);
    Step();
  }
}

// Cycle A in play: the regular copy, then (once it went) the special copy, then (once that went)
// the next regular copy; each waits for the report of the one before.
TEST_F(BoardCopyReportTest, CycleAAlternatesItsCopiesAsEachGoes) {
  LiveBoard(5);
  Manager()->gameState = 1;
  S()->RegularTimer = 0.0f;
  S()->SpecialTimer = 0.0f;
  Draws({4, 3});
  Step();
  ASSERT_EQ(Copies("regular").size(), 1u);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_TRUE(Copies("special").empty());  // the regular copy holds the special limit
  Collect(Copies("regular")[0]);
  EXPECT_EQ(S()->SpecialTimer.get(), SlotFloatValue(kBbSpecialDelayCycleA));
  S()->SpecialTimer = 0.0f;
  Draws({9, 2});
  Step();
  ASSERT_EQ(Copies("special").size(), 1u);
  S()->RegularTimer = 0.0f;
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_TRUE(Copies("regular").empty());  // the special copy holds the regular quota
  Collect(Copies("special")[0]);
  EXPECT_EQ(S()->RegularCount.get(), 0);
  EXPECT_EQ(S()->SpecialCount.get(), 0);
  S()->RegularTimer = 0.0f;
  Draws({6, 1});
  Step();
  EXPECT_EQ(Copies("regular").size(), 1u);
  EXPECT_EQ(S()->SpecialCount.get(), 1);
}

// The board clearing itself at a round's end reports nothing more: the counts stay zero and the
// regular timer keeps the interval the clearing set.
TEST_F(BoardCopyReportTest, TheBoardsOwnClearingReportsNothing) {
  LiveBoard(3);
  Manager()->gameState = 1;
  S()->RegularTimer = 0.0f;
  S()->SpecialTimer = 0.0f;
  Draws({2, 4, 3, 1});
  Step();
  Step();
  ASSERT_EQ(Copies("regular").size(), 1u);
  ASSERT_EQ(Copies("special").size(), 1u);
  Manager()->gameState = 0;
  script().Call(fn::BoardBehaviour_StopA, board_);
  Step();
  EXPECT_TRUE(Copies("regular").empty());
  EXPECT_EQ(S()->RegularCount.get(), 0);
  EXPECT_EQ(S()->OnBoardCount.get(), 0);
  EXPECT_EQ(S()->SpecialCount.get(), 0);
  EXPECT_EQ(S()->RegularTimer.get(), board_->spawnInterval.get());
}

}  // namespace
}  // namespace game_test
