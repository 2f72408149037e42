// Computer players on a small board: a character on a grid cell, a constructed
// and initialised AiInputSource, stand-in kinds for the level's hazards, lanes,
// carriers and goals, boxes on the layers the ray probes see, random draws
// scripted on the engine's random source and a count of the character's actions.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/goal_bay.h"
#include "level_behaviour_fixture.h"
#include "player/engine/physics.h"
#include "player/managed/delegate.h"
#include "player/managed/list.h"
#include "player/managed/random.h"
#include "character/player_character.h"
#include "carriers/rotation_follower.h"

namespace game_test {

class AiFixture : public LevelBehaviourFixture {
 protected:
  // Layers of the probes' masks.
  static constexpr int32_t kBlockerLayer = 14;  // 0x4000
  static constexpr int32_t kGroundLayer = 4;    // 0x10
  static constexpr int32_t kGoalRayLayer = 12;  // 0x1000
  static constexpr int32_t kClaimLayer = 11;    // 0x800

  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    StandInClass(kAiClassHazard, "Hazard", 0x10);
    StandInClass(kAiClassLane, "Lane",
                 0x20);  // its speed at 0x1C, as the lane kind's
    StandInClass(kAiClassCarrier, "Carrier", 0x10);
    StandInClass(kAiClassCarrierMarker, "CarrierMarker", 0x10);
    // Every integer range the computer players ask for is recorded from the start.
    managed::GlobalRandom().ScriptInts({});
    Redirect(fn::PlayerCharacter_UseAction, [this](uint32_t) { ++actions_; });
    Manager()->mode = 0;
    Manager()->gameState = 1;
  }

  // World x and z of the centre of a cell of the source's grid.
  float X(int32_t column) { return SlotFloatValue(kAiColumnOrigin) + static_cast<float>(column); }
  float Z(int32_t row) { return SlotFloatValue(kAiRowOrigin) + static_cast<float>(row); }

  // A player character (never started) with its carry component, on a cell.
  gref<PlayerCharacter> MakeCharacter(int32_t index, int32_t row, int32_t column) {
    engine::GameObject *go = MakeObject("character", false);
    go->transform->local_position = {X(column), 0.5f, Z(row)};
    const gref<PlayerCharacter> c(AddBehaviour(go, "PlayerCharacter"));
    c->playerIndex = index;
    c->flagComponent = gref<Object>(AddBehaviour(go, "RotationFollower"));
    character_go_ = go;
    return c;
  }
  void Place(int32_t row, int32_t column) {
    character_go_->transform->local_position = {X(column), 0.5f, Z(row)};
  }
  gref<AiInputSource> MakeSource(int32_t slot = 1) {
    const gref<AiInputSource> s = managed::New<AiInputSource>(Slot(kClassAiInputSource));
    script().Call(fn::AiInputSource_ctor, s, slot);
    return s;
  }
  // A source for a character of player index 1 at (row, column), initialised on
  // the level.
  gref<AiInputSource> MakePlayer(int32_t row, int32_t column, int32_t index = 1) {
    character_ = MakeCharacter(index, row, column);
    source_ = MakeSource(index);
    script().Call(fn::AiInputSource_Init, source_, character_);
    return source_;
  }

  // A behaviour of a stand-in kind on an object at a cell, child of a parent
  // object.
  uint32_t AddKind(uint32_t class_slot, int32_t row, int32_t column, bool active = true,
                   const std::string &name = "thing") {
    engine::GameObject *parent = MakeObject(name + "-parent", active);
    engine::GameObject *go = MakeObject(name, active);
    eng().scene().SetParent(go->transform, parent->transform, false);
    go->transform->local_position = {X(column), 0.0f, Z(row)};
    return eng().scene().AddScript(go, Slot(class_slot), &script().ctx())->wrapper;
  }
  uint32_t Hazard(int32_t row, int32_t column, bool active = true) {
    return AddKind(kAiClassHazard, row, column, active, "hazard");
  }
  uint32_t Lane(int32_t row, float speed, bool active = true) {
    const uint32_t lane = AddKind(kAiClassLane, row, 0, active, "lane");
    script().Write<float>(lane + 0x1C, speed);
    return lane;
  }
  // A goal bay on an inactive object: the computer players read its position and its state only.
  gref<GoalBay> Goal(int32_t row, int32_t column, bool taken = false) {
    const gref<GoalBay> g(AddKind(kClassGoalBay, row, column, false, "goal"));
    g->closed = taken;
    return g;
  }
  // A unit box on a layer around a world point.
  engine::GameObject *Box(int32_t layer, engine::Vec3 at, float size = 1.0f) {
    engine::GameObject *go = MakeObject("box");
    go->layer = layer;
    go->transform->local_position = at;
    eng().physics().AddBoxCollider(go, {}, {size, size, size});
    return go;
  }
  // A blocker between the character's cell and the cell (row, column) next to
  // it.
  void Blocker(int32_t row, int32_t column, int32_t from_row, int32_t from_column) {
    const float x = (X(column) + X(from_column)) / 2;
    const float z = (Z(row) + Z(from_row)) / 2;
    Box(kBlockerLayer, {x, 0.5f, z}, 0.2f);
  }
  // Something of the ground probe's layer under a cell.
  void Ground(int32_t row, int32_t column) { Box(kGroundLayer, {X(column), -0.5f, Z(row)}, 0.5f); }

  // Destroys every object the helpers made, so that a table's next case starts
  // on an empty board.
  void ClearLevel() {
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject *go) {
      static const std::set<std::string> made = {
          "character",   "box",          "hazard",      "hazard-parent", "lane",
          "lane-parent", "goal",         "goal-parent", "carrier",       "carrier-parent",
          "thing",       "thing-parent", "item",        "target",        "rival"};
      if (made.count(go->name) != 0) eng().scene().Destroy(go->wrapper);
    });
    Step();
  }

  // The engine's random source answers these draws first, in order, each the next draw of its
  // kind whatever its range; once they are used up its generator answers.
  void Draws(const std::vector<int32_t> &draws) { managed::GlobalRandom().ScriptInts(draws); }
  void FloatDraws(const std::vector<float> &draws) { managed::GlobalRandom().ScriptFloats(draws); }
  size_t DrawsLeft() { return managed::GlobalRandom().scripted_left(); }
  const std::vector<std::pair<int32_t, int32_t>> &Ranges() {
    return managed::GlobalRandom().int_ranges();
  }

  int32_t Buttons() { return source_->base.buttonState.buttons; }
  // The method a bound operation names.
  uint32_t BoundMethod(managed::DelegateRef d) {
    const auto entries = managed::DelegateEntries(d);
    return entries.empty() ? 0 : entries.back().second;
  }
  void Bind(uint32_t method) {
    source_->decisionDelegate = managed::NewDelegate(Slot(kClassCallback), source_.address, method);
  }
  void SetWeights(std::initializer_list<float> w) {
    uint32_t i = 0;
    for (float v : w) source_->moveWeights.get()->set(i++, v);
  }

  gref<PlayerCharacter> character_;
  engine::GameObject *character_go_ = nullptr;
  gref<AiInputSource> source_;
  int actions_ = 0;
};

}  // namespace game_test
