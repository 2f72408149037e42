// The runtime's application framework: a windowed application that resolves its paths and
// configuration, starts logging, presents a window with overlays, sets up the runtime with the
// console image, loads the entry executable and launches the title's main thread. Applications
// derive from ReXApp and override the hooks; every hook does nothing by default.
//
// Start-up (OnInitialize, on the UI thread; the first failure ends it with exit code 1):
//   SetupEnvironment   path flags -> OnConfigurePaths -> configuration file -> logging ->
//                      OnLoggingReady -> the start-up lines
//   SetupPresentation  runtime configuration -> OnConfigureRuntime -> graphics plug-in ->
//                      presentation -> window -> overlays
//   ConfirmPaths       hands the paths on
//   ConstructRuntime   runtime set-up -> module registration -> input -> default.xex ->
//                      OnXexLoaded -> (console C runtime heap) -> OnRuntimeReady
//   LaunchModule       queued for the message loop: the guest main thread and its waiter,
//                      which quits the loop with the thread's exit code when it ends
// Closing the window ends the process at once with exit code 0.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rex/cvar.h"
#include "rex/ppc.h"
#include "rex/runtime.h"
#include "rex/system/xobject.h"
#include "rex/ui/overlays.h"
#include "rex/ui/window.h"
#include "rex/ui/windowed_app.h"

namespace rex::system {
class XThread;
}
namespace rex::ui {
class SDLInputDriver;
}

namespace rex {

// The window's client size the flags ask for: resolution ("WIDTHxHEIGHT", both positive) when it
// is given and readable (a warning names an unreadable one), else window_width and window_height
// (1280 and 720 where those are not positive).
void WindowSizeFromFlags(uint32_t* width, uint32_t* height);

class ReXApp : public ui::WindowedApp, public ui::WindowListener, public ui::WindowInputListener {
 public:
  static constexpr const char* kProvisionalTitleSuffix = " [rexglue-v0.10.1-Release]";

  ReXApp(ui::WindowedAppContext& context, std::string name, PPCImageInfo image_info,
         std::string positional_usage = "");
  ~ReXApp() override;

  bool OnInitialize() override;
  void OnDestroy() override;

  // The window-closing path: terminates the title and ends the process with exit code 0.
  void OnClosing(ui::UIEvent& e) override;
  void OnFocusChanged(ui::UIEvent& e, bool focused) override;
  // Keys go to the overlays' binds first, then to the keyboard pad.
  void OnKeyDown(ui::KeyEvent& e) override;
  void OnKeyUp(ui::KeyEvent& e) override;

  Runtime* runtime() const { return runtime_.get(); }
  ui::Window* window() const { return window_.get(); }
  ui::OverlaySet* overlays() const { return overlays_.get(); }
  const std::shared_ptr<ui::LogCapture>& log_capture() const { return log_capture_; }
  const PathConfig& paths() const { return paths_; }
  const RuntimeConfig& runtime_config() const { return runtime_config_; }
  const PPCImageInfo& image_info() const { return image_info_; }
  // The configuration file beside the executable, and whether it was there.
  const std::filesystem::path& config_path() const { return config_path_; }
  bool config_loaded() const { return config_loaded_; }
  bool is_closing() const { return closing_.load(); }
  // The application name, a blank and the runtime's version tag.
  std::string provisional_title() const;

 protected:
  // --- Hooks, in the order of the virtual table ---
  // The runtime configuration before anything of it is used.
  virtual void OnConfigureRuntime(RuntimeConfig& config) {}
  // The runtime is set up and the entry executable loaded (last step of ConstructRuntime).
  virtual void OnRuntimeReady() {}
  // The five paths as the flags give them, before anything uses them.
  virtual void OnConfigurePaths(PathConfig& paths) {}
  // Logging is set up; nothing of the runtime exists yet.
  virtual void OnLoggingReady() {}
  // The entry executable is in guest memory; the main thread does not exist yet.
  virtual void OnXexLoaded() {}
  // The framework's presentation step (runtime configuration, graphics, window, overlays).
  virtual bool SetupPresentation();

  // --- Framework steps ---
  virtual bool SetupEnvironment();
  virtual bool ConfirmPaths(PathConfig& paths) { return true; }
  virtual bool ConstructRuntime(const PathConfig& paths);
  virtual void LaunchModule();

  // The framework's default factories.
  std::unique_ptr<input::InputSystem> CreateDefaultInputSystem(bool with_window);
  static std::unique_ptr<audio::AudioSystem> CreateDefaultAudioSystem();

  // A start-up failure: logged at error in "core", shown in a message box when boxed. False.
  bool Fail(const std::string& message, bool box);

 private:
  struct WaiterState;
  void ApplyWindowFlags();
  void WatchWindowFlags();
  void UnwatchWindowFlags();
  void TearDown();

  PPCImageInfo image_info_;
  PathConfig paths_;
  RuntimeConfig runtime_config_;
  std::filesystem::path config_path_;
  bool config_loaded_ = false;
  std::shared_ptr<ui::LogCapture> log_capture_;
  std::unique_ptr<ui::Window> window_;
  std::unique_ptr<ui::OverlaySet> overlays_;
  std::unique_ptr<Runtime> runtime_;
  ui::SDLInputDriver* keyboard_driver_ = nullptr;  // owned by the runtime's input system
  std::atomic<bool> window_focused_{false};
  std::atomic<bool> closing_{false};
  system::object_ref<system::XThread> main_thread_;
  std::shared_ptr<WaiterState> waiter_state_;
  std::thread waiter_;
  std::vector<std::pair<cvar::FlagBase*, cvar::FlagBase::ObserverId>> flag_observers_;
  bool torn_down_ = false;
};

}  // namespace rex
