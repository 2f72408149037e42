// The settings storage path in a booted runtime: the game library with recording doubles for the
// sound manager and the engine's log, an engine (for the platform services' game objects and the
// behaviour's truth test), and a console storage over a temporary folder that outlives reboots
// within one test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "services/platform_services.h"
#include "player/engine/engine.h"
#include "player/managed/delegate.h"
#include "player/scripting/scripting_runtime.h"
#include "player/storage/console_storage.h"
#include "sound/sound_manager.h"

namespace game_test {

class StorageFixture : public EngineGameFixture {
 protected:
  void SetUp() override {
    if (root_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      root_ = std::filesystem::temp_directory_path() /
              ("zandrel-storage-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
               "-" + info->name());
      std::filesystem::remove_all(root_);
    }
    EngineGameFixture::SetUp();
    if (HasFatalFailure()) return;
    auto& s = script();
    storage_ = std::make_unique<storage::ConsoleStorage>(root_ / "storage");
    storage::SetCurrentStorage(storage_.get());

    sound_ = s.Alloc(16);
    s.BindStub(stub::SoundManager_get_Instance, [this] { return sound_; });
    s.BindStub(stub::SoundManager_GetLevel,
               [this](uint32_t, int32_t channel) { return levels_[channel & 1]; });
    s.BindStub(stub::SoundManager_SetLevel,
               [this](uint32_t, int32_t channel, float level) { levels_[channel & 1] = level; });
    s.BindStub(stub::SoundManager_ApplyMusicLevelWithDefault, [](uint32_t) {});
    s.BindStub(stub::Debug_Log,
               [this](uint32_t text) { messages_.push_back(script().ReadString(text)); });
  }

  void TearDown() override {
    storage::SetCurrentStorage(nullptr);
    storage_.reset();
    EngineGameFixture::TearDown();
  }

  ~StorageFixture() override {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // A new process, as far as the game can tell: the runtime, the engine and the storage are
  // made again over the same user-data folder.
  void Reboot() {
    TearDown();
    messages_.clear();
    levels_[0] = levels_[1] = 0.0f;
    SetUp();
  }

  // Delivers the storage's completions until none is waiting (each pump is one frame).
  int PumpUntilIdle(int most = 16) {
    int frames = 0;
    while (storage_->pending() && frames < most) {
      storage_->PumpCompletions(script().ctx(), script().base());
      ++frames;
    }
    return frames;
  }

  gref<PlatformServices> Services() {
    return script().Call<gref<PlatformServices>>(fn::PlatformServices_get_Instance);
  }

  storage::ConsoleStorage& console_storage() { return *storage_; }
  const std::filesystem::path& root() const { return root_; }

  std::unique_ptr<storage::ConsoleStorage> storage_;
  std::filesystem::path root_;
  uint32_t sound_ = 0;
  float levels_[2] = {0.0f, 0.0f};
  std::vector<std::string> messages_;
};

}  // namespace game_test
