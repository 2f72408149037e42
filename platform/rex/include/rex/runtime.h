// The runtime: guest memory, function dispatch, the kernel, graphics and input, and the launch of
// the console title.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rex/ppc.h"
#include "rex/status.h"
#include "rex/system/xobject.h"

namespace rex::memory {
class Memory;
}
namespace rex::runtime {
class FunctionDispatcher;
}
namespace rex::system {
class KernelState;
class XThread;
class XModule;
}  // namespace rex::system
namespace rex::input {
class InputSystem;
}
namespace rex::graphics {
class GraphicsSystem;
}
namespace rex::audio {
class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
};
}  // namespace rex::audio

namespace rex {

struct PathConfig {
  std::filesystem::path game_data_root;
  std::filesystem::path user_data_root;
  std::filesystem::path update_data_root;
  std::filesystem::path cache_root;
  std::filesystem::path metadata_root;
};

struct RuntimeConfig {
  std::string graphics;  // graphics plug-in name
  std::shared_ptr<graphics::GraphicsSystem> graphics_system;  // set when already loaded
  std::function<std::unique_ptr<audio::AudioSystem>()> audio_factory;
  // Called while the runtime is set up; the bool says whether a window will be attached.
  std::function<std::unique_ptr<input::InputSystem>(bool)> input_factory;
  std::function<void(system::KernelState*)> kernel_init;
};

class Runtime {
 public:
  explicit Runtime(PathConfig paths);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Reserves guest memory, creates the dispatcher and the kernel, initialises the console image's
  // function table and binds it, creates the input and audio systems.
  X_STATUS Setup(const PPCImageInfo& image, RuntimeConfig config);
  // Loads the entry executable ("game:\default.xex") into guest memory.
  X_STATUS LoadXexImage(std::string_view guest_path);
  // Creates the guest main thread (suspended) at the executable's entry point; null without one.
  system::object_ref<system::XThread> PrepareModuleLaunch();

  const PathConfig& paths() const { return paths_; }
  // Resolves a guest path ("game:\a\b", "game:/a/b" or "a/b") to a host path below the game data
  // root; the drive prefix is dropped, backslashes become slashes.
  std::filesystem::path ResolveGuestPath(std::string_view guest_path) const;

  memory::Memory* memory() const { return memory_.get(); }
  uint8_t* virtual_membase() const;
  runtime::FunctionDispatcher* function_dispatcher() const { return dispatcher_.get(); }
  system::KernelState* kernel_state() const { return kernel_state_.get(); }
  graphics::GraphicsSystem* graphics_system() const { return graphics_system_.get(); }
  input::InputSystem* input_system() const { return input_system_.get(); }
  audio::AudioSystem* audio_system() const { return audio_system_.get(); }
  const PPCImageInfo& image_info() const { return image_; }

 private:
  PathConfig paths_;
  PPCImageInfo image_{};
  std::unique_ptr<memory::Memory> memory_;
  std::unique_ptr<runtime::FunctionDispatcher> dispatcher_;
  std::unique_ptr<system::KernelState> kernel_state_;
  std::shared_ptr<graphics::GraphicsSystem> graphics_system_;
  std::unique_ptr<input::InputSystem> input_system_;
  std::unique_ptr<audio::AudioSystem> audio_system_;
};

}  // namespace rex
