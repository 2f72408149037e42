// A fresh engine on the booted runtime (the thirteen modules bound, so the engine's classes and
// functions are there), with script classes whose messages are host doubles that record every
// call in order.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "player/scripting/scripting_runtime.h"
#include "support/script_fixture.h"
#include "support/test_engine.h"

namespace engine_test {

// Behaviour fields of the recording script classes.
struct RecorderLayout {
  engine::WrapperLayout header;
  script::be<uint32_t> target;  // +0x10, UnityEngine.GameObject
  script::be<uint32_t> other;   // +0x14, UnityEngine.Transform
  script::be<uint32_t> count;   // +0x18, System.Int32
  script::be<uint32_t> pad;     // +0x1C
};
static_assert(offsetof(RecorderLayout, target) == 0x10);
static_assert(sizeof(RecorderLayout) == 0x20);

class EngineTest : public testing_support::ScriptFixture {
 protected:
  static constexpr uint32_t kWidth = 320;
  static constexpr uint32_t kHeight = 180;

  void SetUp() override {
    ScriptFixture::SetUp();
    if (HasFatalFailure()) return;
    engine_ = testing_support::MakeTestEngine(script(), kWidth, kHeight);
  }
  void TearDown() override {
    testing_support::DropTestEngine(engine_);
    ScriptFixture::TearDown();
  }

  engine::Engine& eng() { return *engine_; }
  void Step(float dt = 0.02f) { engine_->Step(script().ctx(), dt); }

  // A script class derived from MonoBehaviour with the given messages; each records
  // "<class>.<message>" (and the behaviour) when it runs. `throwing` messages raise the
  // invalid-operation exception after recording.
  managed::ClassHandle RecorderClass(const std::string& name, const std::vector<std::string>& messages,
                                     const std::vector<std::string>& throwing = {}) {
    managed::ClassDesc desc;
    desc.name = name;
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = sizeof(RecorderLayout);
    desc.fields = {{"target", 0x10, "UnityEngine.GameObject", 4, false},
                   {"other", 0x14, "UnityEngine.Transform", 4, false},
                   {"count", 0x18, "System.Int32", 4, false}};
    for (const std::string& message : messages) {
      const bool raise = std::find(throwing.begin(), throwing.end(), message) != throwing.end();
      const std::string label = name + "." + message;
      const uint32_t address = script().AddDouble([this, label, raise](PPCContext& ctx, uint8_t*) {
        calls_.push_back(label);
        callers_.push_back(static_cast<uint32_t>(ctx.r3.u64));
        arguments_.push_back(static_cast<uint32_t>(ctx.r4.u64));
        if (raise) managed::Throw(managed::ExceptionKind::kInvalidOperation);
      });
      desc.messages.push_back({message, address});
    }
    return managed::RegisterClass(desc);
  }

  // Calls recorded since the last Clear.
  std::vector<std::string> Calls() const { return calls_; }
  void Clear() {
    calls_.clear();
    callers_.clear();
    arguments_.clear();
  }
  size_t CountOf(const std::string& label) const {
    return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), label));
  }

  uint32_t Function(const char* name) {
    const uint32_t address = scripting::FindFunction(name);
    EXPECT_NE(address, 0u) << name;
    return address;
  }

  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::string> calls_;
  std::vector<uint32_t> callers_;
  std::vector<uint32_t> arguments_;
};

}  // namespace engine_test
