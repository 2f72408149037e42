// The game as the program runs it, in process: a booted runtime, the program's player services
// over a user-data folder (storage, awards, players, ranking boards), an engine of a frame size
// of its own with the first scene loaded, and frames run as the program's loop runs them (the
// services' completions, then the pad, then the step). A second world over the same user-data
// folder is a restart of the program: it finds what the first one saved and granted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "player/console_services.h"
#include "player/engine/engine.h"
#include "support/script_fixture.h"
#include "support/test_engine.h"

namespace testing_support {

class ProgramWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // `presenting`: every frame is drawn as the program draws it for its presenter.
  ProgramWorld(const std::filesystem::path& user_data_root, const std::string& first_scene,
               uint32_t width, uint32_t height, bool presenting)
      : services_(std::make_unique<player::ConsoleServices>(user_data_root)),
        eng_(MakeTestEngine(script_, width, height)) {
    eng_->render().set_presenting(presenting);
    eng_->scenes().LoadSceneNow(first_scene, &script_.ctx());
  }
  ~ProgramWorld() {
    DropTestEngine(eng_);
    services_.reset();
  }
  ProgramWorld(const ProgramWorld&) = delete;
  ProgramWorld& operator=(const ProgramWorld&) = delete;

  ScriptRuntime& script() { return script_; }
  engine::Engine& eng() { return *eng_; }

  // One frame with the pad of controller 0 holding `buttons`.
  void Frame(uint16_t buttons) {
    eng_->input().SetPad(0, {.connected = true, .buttons = buttons});
    player::ConsoleServices::PumpCompletions(script_.ctx(), script_.base());
    eng_->Step(script_.ctx(), kFrame);
  }

 private:
  ScriptRuntime script_;
  std::unique_ptr<player::ConsoleServices> services_;
  std::unique_ptr<engine::Engine> eng_;
};

}  // namespace testing_support
