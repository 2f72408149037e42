// Level behaviours in a booted runtime with an engine: a behaviour of a game class on a fresh
// object, the input source registry's button words, and the central manager's time factor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "player/engine/input.h"

namespace game_test {

class LevelBehaviourFixture : public BehaviourFixture {
 protected:
  // A behaviour of `class_name` on a new object, active or not (an inactive object's behaviours
  // get no engine messages, so a test calls their methods itself).
  template <typename T>
  gref<T> Make(const char* class_name, bool active = false, const std::string& name = "holder") {
    holder_ = MakeObject(name, active);
    return gref<T>(AddBehaviour(holder_, class_name));
  }
  gref<InputSourceRegistry> Registry() {
    return script().Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance);
  }
  // The word the registry reports for a source until something rebuilds it.
  void SetButtons(uint32_t source, int32_t word) {
    Registry()->sources.get()->at(source)->buttonState.buttons = word;
  }
  void SetTimeFactor(float factor) {
    script().Call(fn::CentralManager_SetTimeFactor, Manager(), factor);
  }
  float TimeFactor() { return Manager()->timeFactor; }
  // Pad 0's buttons of the mask pressed for one frame and released in the next.
  void PressAndRelease(uint16_t mask) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = mask;
    eng().input().SetPad(0, pad);
    Step();
    pad.buttons = 0;
    eng().input().SetPad(0, pad);
    Step();
  }

  // The engine's random range doubled: each draw gives the next of range_draws_ (lo once they
  // run out) and records its upper bound in range_bounds_.
  void DoubleRandomRange() {
    script().BindStub(stub::Random_Range, [this](int32_t lo, int32_t hi) {
      range_bounds_.push_back(hi);
      return next_range_draw_ < range_draws_.size() ? range_draws_[next_range_draw_++] : lo;
    });
  }

  engine::GameObject* holder_ = nullptr;
  std::vector<int32_t> range_draws_;
  size_t next_range_draw_ = 0;
  std::vector<int32_t> range_bounds_;
};

}  // namespace game_test
