/*
 * Runs a windowed title from startup to shutdown. OnInitialize prepares paths, config and logging,
 * then the graphics system and window, then the runtime with the game image, and leaves the launch
 * of the guest's main thread to a deferred call. The stages run in that order because each reads
 * what the earlier ones left in paths_, runtime_config_ and window_. A waiter thread blocks until
 * the guest's main thread ends and then asks the app context to quit with its exit code. TearDown
 * undoes all this, while closing the window ends the process directly.
 */
#include "rex/rex_app.h"

#include <charconv>
#include <chrono>
#include <mutex>

#include <fmt/format.h>

#include "rex/filesystem.h"
#include "rex/graphics/graphics_system.h"
#include "rex/input/input.h"
#include "rex/logging.h"
#include "rex/os.h"
#include "rex/system/kernel_state.h"
#include "rex/system/xthread.h"
#include "rex/ui/message_box.h"
#include "rex/ui/sdl_input_driver.h"
#include "rex/ui/windowed_app_context.h"

namespace rex {

namespace {

constexpr const char* kEntryExecutable = "game:\\default.xex";

// "WIDTHxHEIGHT" with both parts positive; false otherwise.
bool ParseResolution(std::string_view text, uint32_t* width, uint32_t* height) {
  // Splits at the first x, so "1280x720" gives 1280 and 720. In "1x2x3" the second part is "2x3",
  // which fails below because parsing stops at its x.
  auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  auto parse = [](std::string_view part, uint32_t* out) {
    if (part.empty()) return false;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), *out, 10);
    // The end check rejects trailing text: "720p" yields 720 but stops at the p. A sign, a leading
    // space or a value too large for 32 bits already comes back as an error code.
    return ec == std::errc() && end == part.data() + part.size() && *out > 0;
  };
  // The width is stored before the height is parsed, so "1280x0" returns false with *width already
  // changed. WindowSizeFromFlags copes by overwriting both values after a failure.
  return parse(text.substr(0, x), width) && parse(text.substr(x + 1), height);
}

}  // namespace

// A valid resolution flag wins over window_width and window_height. Otherwise each dimension falls
// back on its own when it is zero or negative: a width of 0 with a height of 900 gives 1280 by
// 900.
void WindowSizeFromFlags(uint32_t* width, uint32_t* height) {
  const std::string& resolution = cvars::resolution.get();
  if (!resolution.empty()) {
    if (ParseResolution(resolution, width, height)) return;
    REX_CORE_WARN("--resolution \"{}\" is not WIDTHxHEIGHT; using window_width and window_height",
                  resolution);
  }
  *width = cvars::window_width.get() > 0 ? static_cast<uint32_t>(cvars::window_width.get()) : 1280;
  *height =
      cvars::window_height.get() > 0 ? static_cast<uint32_t>(cvars::window_height.get()) : 720;
}

// Shared between the app and the waiter thread, so a waiter that outlives the app (a guest that
// never ends) touches nothing of it.
struct ReXApp::WaiterState {
  // Held by the waiter from its check of cancelled until RequestQuit returns, and by TearDown
  // while it sets cancelled. Once TearDown has released it, the waiter no longer follows the two
  // pointers below.
  std::mutex mutex;
  bool cancelled = false;
  // Borrowed, like closing below: follow either pointer only under the mutex and while cancelled
  // is false.
  ui::WindowedAppContext* context = nullptr;
  std::atomic<bool>* closing = nullptr;
};

ReXApp::ReXApp(ui::WindowedAppContext& context, std::string name, PPCImageInfo image_info,
               std::string positional_usage)
    : ui::WindowedApp(context, std::move(name), std::move(positional_usage)),
      image_info_(image_info) {}

ReXApp::~ReXApp() { TearDown(); }

std::string ReXApp::provisional_title() const { return GetName() + kProvisionalTitleSuffix; }

// The result is false in every case, so a setup step can log, optionally show a box, and stop with
// a single return statement.
bool ReXApp::Fail(const std::string& message, bool box) {
  REX_CORE_ERROR("{}", message);
  if (box) ui::ShowErrorMessageBox(GetName(), message);
  return false;
}

bool ReXApp::OnInitialize() {
  if (!SetupEnvironment()) return false;
  if (!SetupPresentation()) return false;
  if (!ConfirmPaths(paths_)) return false;
  if (!ConstructRuntime(paths_)) return false;
  // Deferred, so the guest is not started from inside OnInitialize but by a later call on the UI
  // thread.
  app_context().CallInUIThreadDeferred([this] { LaunchModule(); });
  return true;
}

bool ReXApp::SetupEnvironment() {
  const std::string& name = GetName();
  paths_.game_data_root = cvars::game_data_root.get();
  paths_.user_data_root = cvars::user_data_root.get().empty()
                              ? filesystem::GetUserFolder() / name
                              : std::filesystem::path(cvars::user_data_root.get());
  paths_.update_data_root = cvars::update_data_root.get();
  // Derived from the user data folder as it stands here. If OnConfigurePaths moves user_data_root,
  // it must move cache_root too, since the default is not computed again.
  paths_.cache_root = cvars::cache_root.get().empty()
                          ? paths_.user_data_root / "cache"
                          : std::filesystem::path(cvars::cache_root.get());
  paths_.metadata_root = cvars::metadata_root.get();
  OnConfigurePaths(paths_);

  const std::filesystem::path exe_folder = filesystem::GetExecutableFolder();
  config_path_ = exe_folder / (name + ".toml");
  std::map<std::string, std::string> category_levels;
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as having no
  // config file.
  config_loaded_ = std::filesystem::exists(config_path_, ec);
  // Read before InitLogging because the category levels go into the log configuration. The message
  // about the loaded file therefore has to wait until logging is up.
  if (config_loaded_) category_levels = cvar::LoadConfigFile(config_path_);

  LogConfig log_config;
  log_config.level = cvars::log_level.get();
  log_config.verbose = cvars::log_verbose.get();
  log_config.category_levels = std::move(category_levels);
  log_config.log_folder = exe_folder / "logs";
  log_config.file_name = name + ".log";
  InitLogging(log_config);
  // Shared with the overlays created in SetupPresentation; TearDown uninstalls it last, so
  // shutdown messages are still captured.
  log_capture_ = std::make_shared<ui::LogCapture>();
  log_capture_->Install();
  OnLoggingReady();

  if (config_loaded_) REX_CORE_INFO("Loaded config: {}", config_path_.string());
  REX_CORE_INFO("{} starting", name);
  auto log_path = [](const char* label, const std::filesystem::path& path) {
    if (!path.empty()) REX_CORE_INFO("{}{}", label, path.string());
  };
  log_path("  Game directory: ", paths_.game_data_root);
  log_path("  User data:      ", paths_.user_data_root);
  log_path("  Update data:    ", paths_.update_data_root);
  log_path("  Cache root:     ", paths_.cache_root);
  log_path("  Metadata root:  ", paths_.metadata_root);
  return true;
}

std::unique_ptr<input::InputSystem> ReXApp::CreateDefaultInputSystem(bool /*with_window*/) {
  // The window is attached once it and the runtime both exist.
  auto input_system = std::make_unique<input::InputSystem>(nullptr);
  auto driver = std::make_unique<ui::SDLInputDriver>();
  // A borrowed pointer used to forward key and focus events. The input system owns the driver, so
  // TearDown clears this before it lets the runtime go.
  keyboard_driver_ = driver.get();  // its initialisation cannot fail, so the system keeps it
  input_system->AddDriver(std::move(driver));
  return input_system;
}

std::unique_ptr<audio::AudioSystem> ReXApp::CreateDefaultAudioSystem() {
  return std::make_unique<audio::AudioSystem>();
}

bool ReXApp::SetupPresentation() {
  runtime_config_.graphics = cvars::gpu.get();
  runtime_config_.audio_factory = [] { return CreateDefaultAudioSystem(); };
  runtime_config_.input_factory = [this](bool with_window) {
    return CreateDefaultInputSystem(with_window);
  };
  runtime_config_.kernel_init = [](system::KernelState*) {};
  // Called after the defaults are filled in, so an override can replace a factory or supply its
  // own graphics system. In the latter case no GPU plugin is loaded.
  OnConfigureRuntime(runtime_config_);

  if (!runtime_config_.graphics_system) {
    std::unique_ptr<graphics::GraphicsSystem> graphics =
        system::LoadGpuPlugin(runtime_config_.graphics, "any");
    if (!graphics) {
      return Fail(fmt::format("Failed to load GPU plugin '{}'. See log for details.",
                              runtime_config_.graphics),
                  true);
    }
    runtime_config_.graphics_system = std::move(graphics);
  }
  X_STATUS status = runtime_config_.graphics_system->SetupPresentation(nullptr);
  if (XFAILED(status)) {
    return Fail(fmt::format("Graphics presentation setup failed: {:08X}", status), false);
  }

  uint32_t width = 0, height = 0;
  WindowSizeFromFlags(&width, &height);
  window_ = ui::Window::Create(app_context(), GetName(), provisional_title(), width, height);
  if (!window_) return Fail("Failed to create window", false);
  window_->AddListener(this);
  window_->AddInputListener(this);
  window_->SetFullscreenExclusive(cvars::fullscreen_exclusive.get());
  window_->SetFullscreen(cvars::fullscreen.get());
  window_->SetMonitor(cvars::monitor.get());
  WatchWindowFlags();
  if (!window_->Open()) {
    window_.reset();
    return Fail("Failed to create window", false);
  }
  std::shared_ptr<graphics::GraphicsSystem> graphics = runtime_config_.graphics_system;
  ui::Window* window = window_.get();
  // Each loop turn shows the presenter's newest guest frame, when there is a new one.
  auto shown_frames = std::make_shared<uint64_t>(0);
  // The callback shares ownership of the graphics system but holds the window as a raw pointer;
  // TearDown removes the callback before destroying the window.
  window_->SetPaintCallback([graphics, window, shown_frames] {
    graphics::Presenter* presenter = graphics->presenter();
    // The count starts at 0, so nothing is drawn before the first guest frame. A failed capture
    // leaves the count unchanged, and the next turn tries again.
    if (!presenter || presenter->presented_frames() == *shown_frames) return;
    graphics::RawImage frame;
    if (!presenter->CaptureGuestOutput(&frame)) return;
    *shown_frames = presenter->presented_frames();
    window->ShowFrame(frame.data.data(), frame.width, frame.height, frame.stride);
  });
  overlays_ = std::make_unique<ui::OverlaySet>(log_capture_);
  return true;
}

// A change to one of these flags reapplies the whole set, on the UI thread. The ids are kept
// because the observers capture this and must be removed during teardown.
void ReXApp::WatchWindowFlags() {
  cvar::FlagBase* flags[] = {&cvars::fullscreen,   &cvars::fullscreen_exclusive,
                             &cvars::monitor,      &cvars::window_width,
                             &cvars::window_height, &cvars::resolution};
  for (cvar::FlagBase* flag : flags) {
    auto id = flag->AddObserver([this] {
      app_context().CallInUIThread([this] { ApplyWindowFlags(); });
    });
    flag_observers_.emplace_back(flag, id);
  }
}

void ReXApp::UnwatchWindowFlags() {
  for (auto& [flag, id] : flag_observers_) flag->RemoveObserver(id);
  flag_observers_.clear();
}

void ReXApp::ApplyWindowFlags() {
  // Observers are registered before the window opens and stay until TearDown, so a flag can change
  // after a failed Open has already reset window_.
  if (!window_) return;
  uint32_t width = 0, height = 0;
  WindowSizeFromFlags(&width, &height);
  window_->Resize(width, height);
  window_->SetMonitor(cvars::monitor.get());
  window_->SetFullscreenExclusive(cvars::fullscreen_exclusive.get());
  window_->SetFullscreen(cvars::fullscreen.get());
}

bool ReXApp::ConstructRuntime(const PathConfig& paths) {
  if (paths.game_data_root.empty()) return Fail("--game_data_root was not provided.", true);
  std::error_code ec;
  // Also false for a regular file or a path that cannot be examined, so those end with the same
  // message.
  if (!std::filesystem::is_directory(paths.game_data_root, ec)) {
    return Fail(fmt::format("--game_data_root does not exist: {}", paths.game_data_root.string()),
                true);
  }

  runtime_ = std::make_unique<Runtime>(paths);
  X_STATUS status = runtime_->Setup(image_info_, runtime_config_);
  if (XFAILED(status)) return Fail(fmt::format("Runtime setup failed: {:08X}", status), false);
  if (image_info_.register_modules) image_info_.register_modules(runtime_->kernel_state());

  if (input::InputSystem* input_system = runtime_->input_system()) {
    // Runtime::Setup created the input system without a window, so it is connected here, once both
    // exist.
    input_system->AttachWindow(window_.get());
    input_system->SetActiveCallback([this] { return window_focused_.load(); });
  }

  std::filesystem::path xex_path = runtime_->ResolveGuestPath(kEntryExecutable);
  // Checked ahead of the load so that the error can name the host path that was tried.
  // LoadXexImage resolves the same guest path again.
  if (!std::filesystem::is_regular_file(xex_path, ec)) {
    return Fail(fmt::format("Entrypoint XEX not found: {}", xex_path.string()), true);
  }
  status = runtime_->LoadXexImage(kEntryExecutable);
  if (XFAILED(status)) {
    return Fail(fmt::format("Failed to load XEX ({}): {:08X}", xex_path.string(), status), true);
  }
  OnXexLoaded();
  if (image_info_.rexcrt_heap) {
    // No console C runtime heap exists in this runtime; the image gets none.
    REX_CORE_WARN("The image asks for a console C runtime heap of {} MB, which this runtime does "
                  "not provide",
                  cvars::rexcrt_heap_size_mb.get());
  }
  OnRuntimeReady();
  return true;
}

void ReXApp::LaunchModule() {
  // The thread comes back suspended, or empty if there is no loaded executable, no entry point or
  // thread creation failed. It runs only after Resume.
  main_thread_ = runtime_ ? runtime_->PrepareModuleLaunch() : system::object_ref<system::XThread>();
  if (!main_thread_) {
    REX_CORE_ERROR("Failed to launch module");
    app_context().QuitFromUIThread(1);
    return;
  }
  main_thread_->Resume();
  waiter_state_ = std::make_shared<WaiterState>();
  waiter_state_->context = &app_context();
  waiter_state_->closing = &closing_;
  // Captures the shared state and a thread reference by value and never this, so it can be
  // detached and outlive the app.
  waiter_ = std::thread([state = waiter_state_, thread = main_thread_] {
    thread->Wait();
    REX_CORE_INFO("Execution complete");
    std::lock_guard lock(state->mutex);
    if (state->cancelled || state->closing->load()) return;
    // The title's own exit code ends the process: a title that reports a failure does not end
    // with 0.
    state->context->RequestQuit(static_cast<int>(thread->exit_code()));
  });
}

void ReXApp::OnClosing(ui::UIEvent& /*e*/) {
  REX_CORE_INFO("Window closing, shutting down...");
  // Set before the title is terminated: the waiter wakes when the main thread ends, sees this flag
  // and does not request a second quit.
  closing_ = true;
  if (runtime_ && runtime_->kernel_state()) runtime_->kernel_state()->TerminateTitle();
  REX_CORE_INFO("Title terminated; hard-exiting process.");
  // The exit below runs no destructors or exit handlers, so the log has to be flushed by hand
  // first.
  FlushLogs();
  os::ExitProcessNow(0);
}

void ReXApp::OnFocusChanged(ui::UIEvent& /*e*/, bool focused) {
  window_focused_ = focused;
  if (keyboard_driver_) keyboard_driver_->OnWindowFocusChanged(focused);
}

void ReXApp::OnKeyDown(ui::KeyEvent& e) {
  // Overlays see a key press first, and one they handle does not reach the guest. Releases skip
  // the overlays, so a key already held when an overlay takes over is still released.
  if (overlays_ && overlays_->HandleKeyDown(e)) return;
  if (keyboard_driver_) keyboard_driver_->OnKeyDown(e);
}

void ReXApp::OnKeyUp(ui::KeyEvent& e) {
  if (keyboard_driver_) keyboard_driver_->OnKeyUp(e);
}

void ReXApp::OnDestroy() { TearDown(); }

void ReXApp::TearDown() {
  // Both OnDestroy and the destructor come here; the second call does nothing.
  if (torn_down_) return;
  torn_down_ = true;
  UnwatchWindowFlags();
  overlays_.reset();

  bool guest_running = main_thread_ && !main_thread_->has_exited();
  if (guest_running && runtime_ && runtime_->kernel_state()) {
    runtime_->kernel_state()->TerminateTitle();
    // Give the title a moment to see the request and end its main thread.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls every 5 ms and gives up after two seconds, so a guest that ignores the request cannot
    // block shutdown forever.
    while (!main_thread_->has_exited() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    guest_running = !main_thread_->has_exited();
  }
  if (waiter_state_) {
    // The lock is dropped before the join below. Joining while holding it would deadlock with a
    // waiter that is about to take the mutex.
    std::lock_guard lock(waiter_state_->mutex);
    waiter_state_->cancelled = true;
  }
  if (waiter_.joinable()) {
    // A join would block in the waiter's Wait for as long as the guest runs, so the thread is
    // detached instead.
    if (guest_running) {
      waiter_.detach();
    } else {
      waiter_.join();
    }
  }

  // The input system outlives the window here, so it must let go of the window before that is
  // destroyed.
  if (runtime_ && runtime_->input_system()) runtime_->input_system()->AttachWindow(nullptr);
  if (window_) {
    window_->RemoveListener(this);
    window_->RemoveInputListener(this);
    window_->SetPaintCallback(nullptr);
  }
  window_.reset();

  keyboard_driver_ = nullptr;
  if (guest_running) {
    // Guest threads still run translated code on this runtime: it stays for the process.
    REX_CORE_WARN("The title's main thread did not end; the runtime is left in place");
    (void)main_thread_.release();
    (void)runtime_.release();
  } else {
    main_thread_.reset();
    runtime_.reset();
  }
  if (log_capture_) log_capture_->Uninstall();
}

}  // namespace rex
