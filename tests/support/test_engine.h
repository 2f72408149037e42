// An engine of a test's own on a booted runtime: current while it lives, bound to the script's
// context, and reading scenes and prefabs from the built data folder. A fixture makes one in its
// SetUp (after the runtime has booted) and drops it in its TearDown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "player/engine/engine.h"
#include "support/script_fixture.h"

namespace testing_support {

inline std::unique_ptr<engine::Engine> MakeTestEngine(ScriptRuntime& script, uint32_t width,
                                                      uint32_t height) {
  auto e = std::make_unique<engine::Engine>(script.base(), width, height);
  engine::SetCurrentEngine(e.get());
  e->set_context(&script.ctx());
  e->scenes().set_data_folder(std::filesystem::path(ZANDREL_ASSETS_DIR) / engine::kMediaFolder);
  return e;
}

// The engine made by MakeTestEngine, no longer current, released.
inline void DropTestEngine(std::unique_ptr<engine::Engine>& e) {
  engine::SetCurrentEngine(nullptr);
  e.reset();
}

}  // namespace testing_support
