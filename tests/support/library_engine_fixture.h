// A script library in a booted runtime with an engine of its own (64 by 36, current for the test
// and bound to the script's context): frames, game objects, the library's behaviours on them, its
// table slots and what a record of its stub calls went to. Each library's fixture names its module.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/engine/engine.h"
#include "player/engine/rendering.h"
#include "player/managed/class.h"
#include "player/scripting/scripting_runtime.h"
#include "player/scripting/stub_calls.h"
#include "support/script_fixture.h"
#include "support/test_engine.h"

namespace testing_support {

class LibraryEngineFixture : public ScriptFixture {
 protected:
  explicit LibraryEngineFixture(const char* module) : module_(module) {}

  void SetUp() override {
    ScriptFixture::SetUp();
    if (HasFatalFailure()) return;
    engine_ = MakeTestEngine(script(), 64, 36);
  }
  void TearDown() override {
    DropTestEngine(engine_);
    ScriptFixture::TearDown();
  }

  engine::Engine& eng() { return *engine_; }
  // Runs one frame of dt seconds.
  void Step(float dt = 0.02f) { engine_->Step(script().ctx(), dt); }

  engine::GameObject* MakeObject(const std::string& name) {
    return eng().scene().CreateGameObject(name);
  }
  // A behaviour of a class of the library on the object (constructed, awake); its wrapper.
  uint32_t AddBehaviour(engine::GameObject* go, const char* class_name) {
    const managed::ClassHandle cls = managed::FindClass(class_name);
    EXPECT_NE(cls, 0u) << class_name;
    engine::ScriptBehaviour* b = eng().scene().AddScript(go, cls, &script().ctx());
    return b ? b->wrapper : 0;
  }
  template <typename T>
  gref<T> AddBehaviourOf(engine::GameObject* go, const char* class_name) {
    return gref<T>(AddBehaviour(go, class_name));
  }

  // The word a slot of the library's table holds.
  uint32_t Slot(uint32_t slot) {
    const uint32_t address = scripting::SlotAddress(module_, slot);
    EXPECT_NE(address, 0u) << "no table for " << module_;
    return address ? script().Read<uint32_t>(address) : 0;
  }
  float SlotFloatValue(uint32_t slot) { return std::bit_cast<float>(Slot(slot)); }

  // Whether the behaviour's enabled flag is set; the engine's material on a wrapper (null when it
  // has none); the blits of the current frame, in order.
  bool Enabled(uint32_t behaviour) {
    return eng().scene().FindAs<engine::Behaviour>(behaviour)->enabled;
  }
  engine::Material* MaterialOf(uint32_t wrapper) {
    return eng().scene().FindAs<engine::Material>(wrapper);
  }
  std::vector<const engine::DrawRecord*> Blits() const {
    std::vector<const engine::DrawRecord*> out;
    for (const engine::DrawRecord& d : engine_->render().draw_log().draws) {
      if (d.source == engine::DrawSource::kBlit) out.push_back(&d);
    }
    return out;
  }

  // The first pad's right stick, as the values its two axes read (stick Y grows downward).
  void RightStick(float x, float y) {
    engine::PadState pad;
    pad.connected = true;
    pad.thumb_rx = static_cast<int16_t>(x * 32767.0f);
    pad.thumb_ry = static_cast<int16_t>(-y * 32767.0f);
    eng().input().SetPad(0, pad);
  }

  // How many calls of a record of stub calls went to the operation of that symbol.
  static size_t CallsTo(const std::vector<scripting::StubCall>& calls, const std::string& symbol) {
    size_t n = 0;
    for (const scripting::StubCall& c : calls) n += c.symbol == symbol ? 1 : 0;
    return n;
  }

  // The symbols a record went to, of those named in `of`, in order.
  static std::vector<std::string> CallsAmong(const std::vector<scripting::StubCall>& calls,
                                             const std::vector<std::string>& of) {
    std::vector<std::string> out;
    for (const scripting::StubCall& c : calls) {
      for (const std::string& s : of) {
        if (c.symbol == s) out.push_back(s);
      }
    }
    return out;
  }

  std::unique_ptr<engine::Engine> engine_;

 private:
  const char* module_;
};

}  // namespace testing_support
