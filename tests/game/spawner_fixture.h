// The event-toggled spawners on the engine: templates in the central manager's slot set, tagged
// carriers with renderers of a given width, the engine's random ranges answered from a queue of
// draws (each range noted), the manager's events sent through the round-object interface, and
// the copies the spawners make, found by name. Scaled time runs at twice the frame time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "engine_stubs.h"
#include "manager/i_round_object.h"
#include "level_behaviour_fixture.h"
#include "manager/named_entry_list.h"
#include "player/managed/class.h"

namespace game_test {

class SpawnerFixture : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    SetTimeFactor(2.0f);  // a frame of 0.25 s counts 0.5 (the engine caps a frame's time)
    script().BindStub(stub::Random_Range, [this](int32_t lo, int32_t hi) {
      ranges_.emplace_back(lo, hi);
      if (draws_.empty()) return lo;
      const int32_t d = draws_.front();
      draws_.pop_front();
      return d;
    });
    script().BindStub(stub::Random_RangeFloat, [this](float lo, float hi) {
      float_ranges_.emplace_back(lo, hi);
      return lo;
    });
  }

  // The next integer draws (after them every draw gives the range's lower bound).
  void Draws(std::vector<int32_t> draws) {
    draws_.assign(draws.begin(), draws.end());
    ranges_.clear();
  }
  // An object of the slot set at `index` (inactive unless asked: its copies then get no engine
  // messages of their own).
  engine::GameObject* Template(uint32_t index, const std::string& name, bool active = false) {
    engine::GameObject* t = MakeObject(name, active);
    t->transform->local_position = {100, 100, 100};
    Manager()->namedEntries.get()->Slots.get()->set(index, gref<Object>(t->wrapper));
    return t;
  }
  // A tagged carrier at world x (z 3) whose renderer's box is `width` wide.
  engine::GameObject* Carrier(float x, float width = 1.0f) {
    engine::GameObject* c = MakeObject("carrier" + std::to_string(carriers_++));
    c->tag = "Carrier";
    c->transform->local_position = {x, 0, 3};
    WithWidth(c, width);
    return c;
  }
  void WithWidth(engine::GameObject* go, float width) {
    AddRenderer(go)->mesh_size = {width, 1, 1};
  }
  // The handler the class lists for one of the manager's events, called on the behaviour.
  void Event(uint32_t behaviour, const char* event) {
    const uint32_t handler = managed::InterfaceMethodOf(managed::ClassOf(behaviour),
                                                        Slot(kClassRoundObject), event);
    ASSERT_NE(handler, 0u) << event;
    script().Call(handler, behaviour);
  }
  bool Enabled(uint32_t behaviour) {
    return eng().scene().FindAs<engine::ScriptBehaviour>(behaviour)->enabled;
  }
  void SetEnabled(uint32_t behaviour, bool enabled) {
    eng().scene().FindAs<engine::ScriptBehaviour>(behaviour)->enabled = enabled;
  }
  bool Alive(uint32_t wrapper) { return wrapper != 0 && eng().scene().Find(wrapper) != nullptr; }
  // The copies of a template made so far (by the engine's copy name), in the scene's order.
  std::vector<engine::GameObject*> Copies(const std::string& template_name) {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == template_name + "(Clone)") out.push_back(go);
    });
    return out;
  }
  engine::Vec3 WorldPosition(engine::GameObject* go) {
    return eng().scene().WorldPosition(go->transform);
  }
  gref<AiInputSourceStatics> Targets() {
    return gref<AiInputSourceStatics>(managed::StaticFields(Slot(kClassAiInputSource)));
  }
  // The manager's spawn placement (its two-bit flag field).
  void SetPlacement(int32_t placement) {
    script().Call(fn::CentralManager_SetFlagField, Manager(), placement);
  }
  // The number of round objects the manager holds.
  int32_t Listeners() {
    return managed::ListCount(ManagerStatics()->roundObjects.get());
  }

  std::deque<int32_t> draws_;
  std::vector<std::pair<int32_t, int32_t>> ranges_;
  std::vector<std::pair<float, float>> float_ranges_;
  int carriers_ = 0;
};

// The manager's six events in the order of the listener tables' positions.
inline constexpr const char* kSpawnerEvents[] = {"RoundReset", "PlayStart", "RoundComplete",
                                                 "NextRound",  "GameOver",  "Restart"};

}  // namespace game_test
