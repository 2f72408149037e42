// The application framework: the start-up order with every hook, the failures of each step, the
// window and its flags, overlays and keys during a run, the waiter, and the window-closing path.
// Runs go through rex::ui::RunWindowedApp in process, headless; the closing path, which ends the
// process, runs in a death-test child.
#include "rex/rex_app.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rex/filesystem.h"
#include "rex/graphics/graphics_system.h"
#include "rex/input/input.h"
#include "rex/logging.h"
#include "rex/system/kernel_state.h"
#include "rex/ui/message_box.h"
#include "rex/ui/sdl_input_driver.h"
#include "rex/ui/windowed_app_context.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;
namespace xw = rex::xex_writer;

// Guest layout of the test image: 64 KiB at 0x82000000, with one 4 KiB page of code starting
// 0x1000 in. WriteXex and TestImage both use these numbers, so the file on disk and the runtime
// agree on where things lie.
constexpr uint32_t kImageBase = 0x82000000;
constexpr uint32_t kImageSize = 0x10000;
constexpr uint32_t kCodeBase = 0x82001000;
constexpr uint32_t kCodeSize = 0x1000;
// The first code address, and the one address that kFunctionTable maps to a host function.
constexpr uint32_t kEntry = kCodeBase;
constexpr const char* kAppName = "TestApp";

class TestApp;

// What a test asks of the next run.
struct Scenario {
  std::string gpu;  // forced in OnConfigureRuntime when not empty
  std::shared_ptr<rex::graphics::GraphicsSystem> graphics;  // handed in by OnConfigureRuntime
  // Goes to the runtime through TestImage and not into the XEX file, so a test can break the
  // runtime set-up while the file stays valid.
  uint32_t code_size = kCodeSize;
  // Keeps GuestMain running until the title is terminated, so that a window can be closed while
  // the guest is still busy.
  bool guest_waits_for_termination = false;
  uint32_t guest_exit_code = 0;  // what the guest main function returns in r3
  bool throw_when_logging_ready = false;
  // An empty callback is skipped. The two hook callbacks run right after their hook has logged its
  // line, after_launch once the base class's LaunchModule has returned.
  std::function<void(TestApp&, rex::PathConfig&)> on_configure_paths;
  std::function<void(TestApp&)> on_runtime_ready;
  std::function<void(TestApp&)> after_launch;
};

// Points at the fixture's scenario from SetUp to TearDown. It is a global because the factory, the
// guest function and TestImage have no parameter that could carry it. The TestApp hooks use it
// without a null check, so the app has to run inside the fixture.
Scenario* g_scenario = nullptr;
// Written by the guest thread and polled from the UI thread, hence atomic. The closing tests read
// it in a child process of their own, where it starts as false again.
std::atomic<bool> g_guest_started{false};

// Every hook and step of the test app, and the guest main function, log a line with this tag,
// so one capture shows them in order together with the framework's own lines.
constexpr const char* kTag = "TESTAPP ";
void Mark(const std::string& what) { REX_CORE_INFO("{}{}", kTag, what); }

void GuestMain(PPCContext& ctx, uint8_t* /*base*/) {
  Mark("guest main");
  // Set after the line is logged: whoever sees the flag can rely on the line being out, and the
  // closing tests expect it before the shutdown messages.
  g_guest_started = true;
  if (g_scenario && g_scenario->guest_waits_for_termination) {
    // Polls the kernel's flag every millisecond. The thread ends by returning normally, so its
    // exit code is still set below.
    while (!rex::system::kernel_state()->title_terminated()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // r3 holds the return value in the PowerPC calling convention; the run turns it into the
  // process's exit code.
  ctx.r3.u64 = g_scenario ? g_scenario->guest_exit_code : 0;
}

// The entry with a null function ends the table.
const PPCFuncMapping kFunctionTable[] = {{kEntry, 0, GuestMain}, {0, 0, nullptr}};

void RecordRegistration(rex::system::KernelState* kernel_state) {
  // A missing kernel gives a different line, so the start-up test's exact comparison fails if this
  // is called too early.
  Mark(kernel_state ? "RegisterModules" : "RegisterModules without kernel");
}

rex::PPCImageInfo TestImage() {
  rex::PPCImageInfo image{};
  image.code_base = kCodeBase;
  // Read while TestApp is being constructed, so a test must set code_size before it starts the
  // run.
  image.code_size = g_scenario ? g_scenario->code_size : kCodeSize;
  image.image_base = kImageBase;
  image.image_size = kImageSize;
  image.function_table = kFunctionTable;
  image.rexcrt_heap = 0;
  image.register_modules = RecordRegistration;
  return image;
}

// Logs its line for a step before it calls the framework's own version, so a step that fails still
// leaves a trace. That is why FailureCase::last_step can name the failing step itself. What a test
// wants changed comes from g_scenario.
class TestApp final : public rex::ReXApp {
 public:
  explicit TestApp(rex::ui::WindowedAppContext& context)
      : rex::ReXApp(context, kAppName, TestImage()) {}

  using rex::ReXApp::OnFocusChanged;

 protected:
  void OnConfigureRuntime(rex::RuntimeConfig& config) override {
    Mark("OnConfigureRuntime");
    // Without a name in the scenario the value already in the config stays, which lets a test
    // choose the GPU by command-line flag instead.
    if (!g_scenario->gpu.empty()) config.graphics = g_scenario->gpu;
    if (g_scenario->graphics) config.graphics_system = g_scenario->graphics;
  }
  void OnRuntimeReady() override {
    Mark("OnRuntimeReady");
    if (g_scenario->on_runtime_ready) g_scenario->on_runtime_ready(*this);
  }
  void OnConfigurePaths(rex::PathConfig& paths) override {
    Mark("OnConfigurePaths");
    if (g_scenario->on_configure_paths) g_scenario->on_configure_paths(*this, paths);
  }
  void OnLoggingReady() override {
    Mark("OnLoggingReady");
    if (g_scenario->throw_when_logging_ready) throw std::runtime_error("hook refused the runtime");
  }
  void OnXexLoaded() override { Mark("OnXexLoaded"); }
  bool SetupPresentation() override {
    Mark("SetupPresentation");
    return rex::ReXApp::SetupPresentation();
  }
  bool SetupEnvironment() override {
    Mark("SetupEnvironment");
    return rex::ReXApp::SetupEnvironment();
  }
  bool ConfirmPaths(rex::PathConfig& paths) override {
    Mark("ConfirmPaths");
    return rex::ReXApp::ConfirmPaths(paths);
  }
  bool ConstructRuntime(const rex::PathConfig& paths) override {
    Mark("ConstructRuntime");
    return rex::ReXApp::ConstructRuntime(paths);
  }
  void LaunchModule() override {
    Mark("LaunchModule");
    rex::ReXApp::LaunchModule();
    // The base class's launch has returned by now, so this may run side by side with the guest.
    if (g_scenario->after_launch) g_scenario->after_launch(*this);
  }
};

// Factory for RunWindowedApp, which builds the app itself once it has a context to hand in.
std::unique_ptr<rex::ui::WindowedApp> CreateTestApp(rex::ui::WindowedAppContext& context) {
  return std::make_unique<TestApp>(context);
}

// A graphics system whose presentation set-up fails.
class FailingGraphics : public rex::graphics::GraphicsSystem {
 public:
  FailingGraphics() : GraphicsSystem("failing") {}
  // This status is the C0000001 that the PresentationSetupFails case expects in the log.
  rex::X_STATUS SetupPresentation(rex::ui::Window*) override { return rex::X_STATUS_UNSUCCESSFUL; }
};

// Writes an image the runtime can load to path. The entry point is a parameter because 0 stands
// for an image without one.
void WriteXex(const fs::path& path, uint32_t entry) {
  xw::ImageDescription d;
  d.image_base = kImageBase;
  d.image_size = kImageSize;
  d.code_base = kCodeBase;
  d.code_size = kCodeSize;
  d.entry_point = entry;
  // A marker at 0x82003000, outside the code page. A later test reads it back from guest memory to
  // prove that the file's contents were loaded.
  d.data.push_back({kImageBase + 0x3000, {'T', 'E', 'S', 'T'}});
  std::vector<uint8_t> bytes = xw::SerializeImage(xw::BuildImage(d));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a run opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Shields a run from its surroundings: flags, message boxes, environment and folders are reset,
// the scenario is published and the log is captured. A test then fills scenario_, puts files in
// data_, calls Run or RunWithData and judges the exit code and the captured lines.
class RexAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rex::cvar::ResetAllFlags();
    rex::ui::ClearMessageBoxHistory();
    // Settings inherited from the shell could change what a run does. With the display variables
    // gone and SDL's dummy video driver chosen, no real window opens.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "REX_GAME_DATA_ROOT", "REX_USER_DATA_ROOT",
                             "REX_CACHE_ROOT", "REX_UPDATE_DATA_ROOT", "REX_METADATA_ROOT",
                             "REX_LOG_LEVEL", "REX_GPU", "REX_FULLSCREEN", "REX_RESOLUTION"}) {
      unsetenv(name);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A test may replace HOME. The optional stays empty when it was not set, so TearDown knows
    // whether to restore or to unset it.
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised tests have a slash in their name, as in
    // ReportsAndExitsWithCodeOne/GpuPluginUnknown, which would turn the folder name into a nested
    // path.
    std::replace(test_name.begin(), test_name.end(), '/', '_');
    // A death test's child runs this set-up again in a process of its own and ends without
    // tearing down; it takes the parent's folder, handed down in the environment.
    const char* inherited = std::getenv("REX_APP_TEST_ROOT");
    if (inherited && *inherited) {
      root_ = inherited;
    } else {
      root_ = fs::temp_directory_path() /
              ("rex-app-test-" + std::to_string(getpid()) + "-" + test_name);
      fs::remove_all(root_);
      setenv("REX_APP_TEST_ROOT", root_.c_str(), 1);
      // The process that made the folder removes it; a child that inherited it must leave the
      // parent's files alone.
      owner_ = true;
    }
    exe_folder_ = root_ / "bin";
    data_ = root_ / "data";
    fs::create_directories(exe_folder_);
    fs::create_directories(data_);
    // The app looks for its config file and writes its logs beside the executable, so this keeps
    // both inside the test's own folder.
    rex::filesystem::SetExecutableFolderOverride(exe_folder_);
    g_scenario = &scenario_;
    capture_ = std::make_shared<rex::ui::LogCapture>(8192);
    capture_->Install();
  }
  void TearDown() override {
    capture_->Uninstall();
    // scenario_ is a member and dies with the fixture, so the global must not go on pointing at
    // it.
    g_scenario = nullptr;
    rex::filesystem::SetExecutableFolderOverride({});
    rex::cvar::ResetAllFlags();
    unsetenv("SDL_VIDEODRIVER");
    if (saved_home_) {
      setenv("HOME", saved_home_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    if (owner_) {
      unsetenv("REX_APP_TEST_ROOT");
      std::error_code ec;
      fs::remove_all(root_, ec);
    }
  }

  // argv points into the strings of args, so args must not change once the loop has begun. As for
  // main, the array ends with a null pointer that argc does not count.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), kAppName);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return rex::ui::RunWindowedApp(static_cast<int>(args.size()), argv.data(), CreateTestApp);
  }
  // Adds the argument without which start-up fails. The failure cases call Run instead, so they
  // can leave it out or point it elsewhere.
  int RunWithData(std::vector<std::string> args = {}) {
    args.push_back("--game_data_root=" + data_.string());
    return Run(std::move(args));
  }

  std::vector<std::string> Lines() const { return capture_->Lines(); }
  // The captured lines that mark hooks and steps, or carry one of the framework's texts.
  std::vector<std::string> Sequence(const std::vector<std::string>& texts) const {
    // Keeps the order of the log and takes a line once, even when it matches both the tag and a
    // text.
    std::vector<std::string> out;
    for (const auto& line : Lines()) {
      bool keep = line.find(kTag) != std::string::npos;
      for (const auto& t : texts) keep = keep || line.find(t) != std::string::npos;
      if (keep) out.push_back(line);
    }
    return out;
  }
  bool Logged(const std::string& text) const {
    for (const auto& line : Lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // A new fixture object is made for each test, so a test starts from the default scenario.
  Scenario scenario_;
  std::optional<std::string> saved_home_;
  bool owner_ = false;
  fs::path root_, exe_folder_, data_;
  std::shared_ptr<rex::ui::LogCapture> capture_;
};

// Builds a line as the capture stores it: Core("info", "TestApp starting") gives "[info] [core]
// TestApp starting".
std::string Core(const std::string& level, const std::string& text) {
  return "[" + level + "] [core] " + text;
}

TEST_F(RexAppTest, StartUpRunsEveryStepAndHookInOrder) {
  WriteXex(data_ / "default.xex", kEntry);
  // The config file lies beside the executable. No argument sets the window height, so the 600
  // checked at the end can come just from here.
  std::ofstream(exe_folder_ / "TestApp.toml") << "window_height = 600\n[log]\ncore = \"info\"\n";
  // No user data root is given, so it is derived from HOME and the app name; the cache root in
  // turn becomes a folder below it.
  setenv("HOME", root_.c_str(), 1);
  // The hook runs before the paths are printed, so its value must show in the metadata line.
  scenario_.on_configure_paths = [](TestApp&, rex::PathConfig& paths) {
    paths.metadata_root = "/hooked/metadata";
  };

  EXPECT_EQ(RunWithData({"--update_data_root=/updates"}), 0);

  const std::string config = (exe_folder_ / "TestApp.toml").string();
  const std::string user = (root_ / kAppName).string();
  // One list for tagged and framework lines, so the comparison fixes their order and not just
  // their presence. For example, the paths are printed before presentation is set up, and modules
  // are registered before the image counts as loaded.
  const std::vector<std::string> expected = {
      Core("info", "TESTAPP SetupEnvironment"),
      Core("info", "TESTAPP OnConfigurePaths"),
      Core("info", "TESTAPP OnLoggingReady"),
      Core("info", "Loaded config: " + config),
      Core("info", "TestApp starting"),
      Core("info", "  Game directory: " + data_.string()),
      Core("info", "  User data:      " + user),
      Core("info", "  Update data:    /updates"),
      Core("info", "  Cache root:     " + user + "/cache"),
      Core("info", "  Metadata root:  /hooked/metadata"),
      Core("info", "TESTAPP SetupPresentation"),
      Core("info", "TESTAPP OnConfigureRuntime"),
      Core("info", "TESTAPP ConfirmPaths"),
      Core("info", "TESTAPP ConstructRuntime"),
      Core("info", "TESTAPP RegisterModules"),
      Core("info", "TESTAPP OnXexLoaded"),
      Core("info", "TESTAPP OnRuntimeReady"),
      Core("info", "TESTAPP LaunchModule"),
      Core("info", "TESTAPP guest main"),
      Core("info", "Execution complete"),
  };
  EXPECT_EQ(Sequence({"Loaded config", "starting", "  Game directory", "  User data",
                      "  Update data", "  Cache root", "  Metadata root", "Execution complete"}),
            expected);
  EXPECT_TRUE(fs::exists(exe_folder_ / "logs" / "TestApp.log"));
  EXPECT_EQ(rex::cvars::window_height.get(), 600);
  EXPECT_TRUE(rex::ui::MessageBoxHistory().empty());
}

TEST_F(RexAppTest, WithoutConfigFileOrOptionalPathsTheirLinesAreLeftOut) {
  WriteXex(data_ / "default.xex", kEntry);
  // Update and metadata roots have no default, so without a flag or hook their lines are missing.
  // User and cache roots are given here, and the flags' values must appear unchanged.
  EXPECT_EQ(RunWithData({"--user_data_root=/users/me", "--cache_root=/fast/cache"}), 0);
  EXPECT_FALSE(Logged("Loaded config"));
  EXPECT_FALSE(Logged("Update data"));
  EXPECT_FALSE(Logged("Metadata root"));
  EXPECT_TRUE(Logged(Core("info", "  User data:      /users/me")));
  EXPECT_TRUE(Logged(Core("info", "  Cache root:     /fast/cache")));
}

TEST_F(RexAppTest, RuntimeWindowAndInputAreSetUpForTheHooks) {
  WriteXex(data_ / "default.xex", kEntry);
  struct Seen {
    bool runtime = false;
    std::string title;
    uint32_t width = 0, height = 0;
    bool input_window = false;
    size_t drivers = 0;
    std::string graphics;
    bool xex_in_memory = false;
    size_t registered = 0;
  } seen;
  // Window and runtime exist just during the run, so the hook copies what it sees into seen and
  // the checks follow afterwards.
  scenario_.on_runtime_ready = [&seen](TestApp& app) {
    seen.runtime = app.runtime() != nullptr;
    seen.title = app.window()->title();
    seen.width = app.window()->width();
    seen.height = app.window()->height();
    seen.input_window = app.runtime()->input_system()->window() == app.window();
    seen.drivers = app.runtime()->input_system()->driver_count();
    seen.graphics = app.runtime_config().graphics;
    // Reads the marker from WriteXex through the host address of guest memory.
    seen.xex_in_memory =
        std::string(reinterpret_cast<const char*>(app.runtime()->virtual_membase() + kImageBase + 0x3000), 4) ==
        "TEST";
  };
  EXPECT_EQ(RunWithData({"--window_width=900", "--window_height=500"}), 0);
  EXPECT_TRUE(seen.runtime);
  EXPECT_EQ(seen.title, "TestApp [rexglue-v0.10.1-Release]");
  EXPECT_EQ(seen.width, 900u);
  EXPECT_EQ(seen.height, 500u);
  EXPECT_TRUE(seen.input_window);
  EXPECT_EQ(seen.drivers, 1u);
  EXPECT_EQ(seen.graphics, "xenos");
  EXPECT_TRUE(seen.xex_in_memory);
}

TEST_F(RexAppTest, WindowFlagsAreReappliedWhenTheyChange) {
  WriteXex(data_ / "default.xex", kEntry);
  struct Step {
    std::function<void()> change;
    uint32_t width, height;
    bool fullscreen;
  };
  std::vector<std::string> failures;
  scenario_.on_runtime_ready = [&failures](TestApp& app) {
    rex::ui::Window* w = app.window();
    // The flags keep their values from step to step, so an expectation builds on those before it.
    // Setting the width to 640 leaves the height at 720; the resolution 320x200 overrides both;
    // the unreadable "wide" makes the window fall back to the separate flags, 640x480.
    const Step steps[] = {
        {[] { rex::cvars::window_width = 640; }, 640, 720, false},
        {[] { rex::cvars::window_height = 480; }, 640, 480, false},
        {[] { rex::cvars::resolution = std::string("320x200"); }, 320, 200, false},
        {[] { rex::cvars::resolution = std::string("wide"); }, 640, 480, false},
        {[] { rex::cvars::fullscreen = true; }, 640, 480, true},
        {[] { rex::cvars::fullscreen_exclusive = true; }, 640, 480, true},
        {[] { rex::cvars::fullscreen = false; }, 640, 480, false},
    };
    int i = 0;
    for (const auto& step : steps) {
      step.change();
      // Compared right after the assignment: a changed flag must reach the window at once, without
      // a turn of the message loop.
      if (w->width() != step.width || w->height() != step.height ||
          w->fullscreen() != step.fullscreen) {
        failures.push_back("step " + std::to_string(i) + ": " + std::to_string(w->width()) + "x" +
                           std::to_string(w->height()) + (w->fullscreen() ? " full" : ""));
      }
      ++i;
    }
    // The exclusive flag was set in the last step but one and must still hold after fullscreen was
    // switched off.
    if (!w->fullscreen_exclusive()) failures.push_back("exclusive not applied");
    // The window takes over the number although there is no such monitor; the warning about it is
    // looked for in the log after the run.
    rex::cvars::monitor = 5;
    if (w->monitor() != 5) failures.push_back("monitor not applied");
  };
  EXPECT_EQ(RunWithData(), 0);
  EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
  EXPECT_TRUE(Logged("is not WIDTHxHEIGHT"));
  EXPECT_TRUE(Logged("Monitor 5 does not exist"));
  // After the run the window is gone: changing a flag reaches nothing.
  rex::cvars::window_width = 1024;
}

TEST_F(RexAppTest, OverlayBindsAndKeyboardPadDuringARun) {
  WriteXex(data_ / "default.xex", kEntry);
  struct Seen {
    bool debug = false, console = false, settings = false, achievements = false;
    // The starting values differ from the expected results, so these checks fail if the hook did
    // not run.
    uint16_t buttons_unfocused = 0xFFFF, buttons_focused = 0, buttons_after_focus_loss = 0xFFFF;
    bool console_has_start_line = false;
  } seen;
  scenario_.on_runtime_ready = [&seen](TestApp& app) {
    rex::ui::Window* w = app.window();
    using rex::ui::VirtualKey;
    // One press and release per key switches its overlay on. The extra F4 press afterwards must
    // hide the settings again, which a key that merely shows its overlay would not do.
    for (VirtualKey key : {VirtualKey::kF3, VirtualKey::kBacktick, VirtualKey::kF4, VirtualKey::kF7}) {
      w->OnKeyInput(key, true, false);
      w->OnKeyInput(key, false, false);
    }
    w->OnKeyInput(VirtualKey::kF4, true, false);  // toggled twice: hidden again
    seen.debug = app.overlays()->debug().visible();
    seen.console = app.overlays()->console().visible();
    seen.settings = app.overlays()->settings().visible();
    seen.achievements = app.overlays()->achievements().visible();
    // The start line is logged before presentation is set up, so finding it shows that the console
    // also holds lines from early in the run.
    for (const auto& line : app.overlays()->console().Lines()) {
      if (line == "[info] [core] TestApp starting") seen.console_has_start_line = true;
    }

    rex::input::X_INPUT_STATE state{};
    rex::input::InputSystem* input = app.runtime()->input_system();
    // The keyboard pad turns Enter into A and Up into the D-pad's up. No release is sent for
    // either key in this test, so a later reading without buttons has to come from the focus.
    w->OnKeyInput(VirtualKey::kEnter, true, false);
    w->OnKeyInput(VirtualKey::kUp, true, false);
    input->GetState(0, &state);
    seen.buttons_unfocused = state.gamepad.buttons;  // input counts only with focus
    rex::ui::UIEvent e{w};
    app.OnFocusChanged(e, true);
    // No new key event came in between: the keys pressed without focus were remembered and count
    // as soon as the window has it.
    input->GetState(0, &state);
    seen.buttons_focused = state.gamepad.buttons;
    // Losing the focus drops the held keys, so nothing is pressed when it comes back. Otherwise a
    // key let go in another window would stay down for the guest.
    app.OnFocusChanged(e, false);
    app.OnFocusChanged(e, true);
    input->GetState(0, &state);
    seen.buttons_after_focus_loss = state.gamepad.buttons;
  };
  EXPECT_EQ(RunWithData(), 0);
  EXPECT_TRUE(seen.debug);
  EXPECT_TRUE(seen.console);
  EXPECT_FALSE(seen.settings);
  EXPECT_TRUE(seen.achievements);
  EXPECT_TRUE(seen.console_has_start_line);
  EXPECT_EQ(seen.buttons_unfocused, 0);
  EXPECT_EQ(seen.buttons_focused, rex::ui::xinput_buttons::kA | rex::ui::xinput_buttons::kDpadUp);
  EXPECT_EQ(seen.buttons_after_focus_loss, 0);
}

// When the guest main thread ends by itself, the waiter quits the message loop with the thread's
// exit code, which becomes the process's: a title that reports a failure does not end with 0.
class RexAppGuestExit : public RexAppTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RexAppGuestExit, TheGuestMainThreadsExitCodeIsTheExitCode) {
  WriteXex(data_ / "default.xex", kEntry);
  scenario_.guest_exit_code = GetParam();
  EXPECT_EQ(RunWithData(), static_cast<int>(GetParam()));
  EXPECT_TRUE(Logged(Core("info", "Execution complete")));
}

// Zero, one and another value, so a waiter that reported plain success or failure instead of the
// real code would be caught.
INSTANTIATE_TEST_SUITE_P(Codes, RexAppGuestExit, ::testing::Values(0u, 1u, 3u));

TEST_F(RexAppTest, HookExceptionEndsStartUpWithCodeOne) {
  WriteXex(data_ / "default.xex", kEntry);
  // The exception is thrown once logging works and before presentation is set up, so its text can
  // reach the log and no later step may run.
  scenario_.throw_when_logging_ready = true;
  EXPECT_EQ(RunWithData(), 1);
  EXPECT_TRUE(Logged(Core("error", "Start-up failed: hook refused the runtime")));
  EXPECT_FALSE(Logged("TESTAPP SetupPresentation"));
  EXPECT_FALSE(Logged("TESTAPP LaunchModule"));
}

// --- The failure table: each message at error in "core", boxed ones also as a message box, and
// exit code 1; nothing after the failing step runs.
struct FailureCase {
  const char* name;
  // Returns the complete argument list, and may first change the scenario or write files below
  // data. It has to run before the app is built, because the image info is read from the scenario
  // at that point.
  std::function<std::vector<std::string>(RexAppTest&, Scenario&, const fs::path& data)> prepare;
  // A function and not a fixed string, because some messages contain the data folder, which is not
  // known until SetUp has made it.
  std::function<std::string(const fs::path& data)> message;
  bool boxed;
  const char* last_step;  // the last hook or step that runs
};

class RexAppFailure : public RexAppTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RexAppFailure, ReportsAndExitsWithCodeOne) {
  const FailureCase& c = GetParam();
  std::vector<std::string> args = c.prepare(*this, scenario_, data_);
  // Run and not RunWithData: whether a game data root is passed at all is up to the case.
  EXPECT_EQ(Run(args), 1);
  const std::string message = c.message(data_);
  EXPECT_TRUE(Logged(Core("error", message))) << message << "\n"
                                              << testing::PrintToString(Lines());
  auto boxes = rex::ui::MessageBoxHistory();
  if (c.boxed) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, message);
    EXPECT_EQ(boxes[0].title, kAppName);
    EXPECT_FALSE(boxes[0].shown);  // headless: never shown, never waited for
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  // Steps in start-up order; everything after the last one that runs is absent.
  const std::vector<std::string> order = {
      "SetupEnvironment", "OnConfigurePaths", "OnLoggingReady", "SetupPresentation",
      "OnConfigureRuntime", "ConfirmPaths", "ConstructRuntime", "RegisterModules", "OnXexLoaded",
      "OnRuntimeReady", "LaunchModule", "guest main"};
  // Turns true after last_step itself has been checked, so the names up to and including it must
  // be logged and the later ones must not. For GpuPluginUnknown the first five names are expected,
  // and the seven from ConfirmPaths on are not.
  bool after = false;
  for (const auto& step : order) {
    EXPECT_EQ(Logged(kTag + step), !after) << step;
    if (step == c.last_step) after = true;
  }
}

std::vector<std::string> Root(const fs::path& root) { return {"--game_data_root=" + root.string()}; }

const FailureCase kFailures[] = {
    {"GpuPluginUnknown",
     [](RexAppTest&, Scenario& s, const fs::path& data) {
       // Chooses the plugin through the hook, while the next case uses the flag; both have to end
       // in the same kind of message.
       s.gpu = "bogus";
       return Root(data);
     },
     [](const fs::path&) { return std::string("Failed to load GPU plugin 'bogus'. See log for details."); },
     true, "OnConfigureRuntime"},
    {"GpuPluginFlagUnknown",
     [](RexAppTest&, Scenario&, const fs::path& data) {
       auto args = Root(data);
       args.push_back("--gpu=vulkan");
       return args;
     },
     [](const fs::path&) { return std::string("Failed to load GPU plugin 'vulkan'. See log for details."); },
     true, "OnConfigureRuntime"},
    {"PresentationSetupFails",
     [](RexAppTest&, Scenario& s, const fs::path& data) {
       s.graphics = std::make_shared<FailingGraphics>();
       return Root(data);
     },
     [](const fs::path&) { return std::string("Graphics presentation setup failed: C0000001"); },
     false, "OnConfigureRuntime"},
    {"GameDataRootNotGiven", [](RexAppTest&, Scenario&, const fs::path&) { return std::vector<std::string>{}; },
     [](const fs::path&) { return std::string("--game_data_root was not provided."); }, true,
     "ConstructRuntime"},
    {"GameDataRootMissing",
     [](RexAppTest&, Scenario&, const fs::path& data) { return Root(data / "missing"); },
     [](const fs::path& data) { return "--game_data_root does not exist: " + (data / "missing").string(); },
     true, "ConstructRuntime"},
    {"GameDataRootIsAFile",
     [](RexAppTest&, Scenario&, const fs::path& data) {
       // The path exists but is no folder, and is reported with the same text as a missing one.
       std::ofstream(data / "file") << "x";
       return Root(data / "file");
     },
     [](const fs::path& data) { return "--game_data_root does not exist: " + (data / "file").string(); },
     true, "ConstructRuntime"},
    {"RuntimeSetupFails",
     [](RexAppTest&, Scenario& s, const fs::path& data) {
       s.code_size = 0;  // the dispatcher refuses an empty code range
       // A valid image, so the empty code range is the one thing that can make this run fail.
       WriteXex(data / "default.xex", kEntry);
       return Root(data);
     },
     [](const fs::path&) { return std::string("Runtime setup failed: C0000001"); }, false,
     "ConstructRuntime"},
    {"EntryExecutableMissing", [](RexAppTest&, Scenario&, const fs::path& data) { return Root(data); },
     [](const fs::path& data) { return "Entrypoint XEX not found: " + (data / "default.xex").string(); },
     true, "RegisterModules"},
    {"EntryExecutableIsAFolder",
     [](RexAppTest&, Scenario&, const fs::path& data) {
       // A folder with the image's name counts as not found, so it is not enough that the path
       // exists.
       fs::create_directories(data / "default.xex");
       return Root(data);
     },
     [](const fs::path& data) { return "Entrypoint XEX not found: " + (data / "default.xex").string(); },
     true, "RegisterModules"},
    {"EntryExecutableDoesNotLoad",
     [](RexAppTest&, Scenario&, const fs::path& data) {
       // The file is found here, so loading is tried and fails; C000007B is the NT status for an
       // invalid image format.
       std::ofstream(data / "default.xex") << "this is no console image";
       return Root(data);
     },
     [](const fs::path& data) {
       return "Failed to load XEX (" + (data / "default.xex").string() + "): C000007B";
     },
     true, "RegisterModules"},
    {"NoGuestMainThread",
     [](RexAppTest&, Scenario&, const fs::path& data) {
       // Loading and the ready hooks still succeed, and just the launch has nothing to start. That
       // is why LaunchModule is the last step and the guest's own line is absent.
       WriteXex(data / "default.xex", 0);  // no entry point
       return Root(data);
     },
     [](const fs::path&) { return std::string("Failed to launch module"); }, false, "LaunchModule"},
};

// The case name becomes part of the test name and, through SetUp, of the folder name. It must be
// unique and made of letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Table, RexAppFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The window-closing path ends the process at once with exit code 0, while the guest runs.
struct CloseCase {
  const char* name;
  // Called on the UI thread, normally once the guest has started.
  std::function<void(TestApp&)> close;
};

class RexAppClosing : public RexAppTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(RexAppClosing, EndsTheProcessWithCodeZero) {
  // The child is started as a new process and goes through SetUp again before it reaches the
  // statement below; what the parent has done in memory is not there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WriteXex(data_ / "default.xex", kEntry);
  // A copy that the lambdas can hold by value, since the deferred call runs after the launch
  // callback has returned.
  auto close = GetParam().close;
  EXPECT_EXIT(
      {
        // As started from a terminal: SIGINT is not ignored, so SDL takes it.
        signal(SIGINT, SIG_DFL);
        scenario_.guest_waits_for_termination = true;
        scenario_.after_launch = [close](TestApp& app) {
          // Deferred, so that the close comes out of the running message loop and not from within
          // LaunchModule, where start-up is not finished yet.
          app.app_context().CallInUIThreadDeferred([close, &app] {
            // Waits at most ten seconds. If the guest has not started by then the close goes
            // ahead, and the missing "guest main" line makes the output check fail instead of the
            // test hanging.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!g_guest_started && std::chrono::steady_clock::now() < deadline) {
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            close(app);
          });
        };
        RunWithData();
        std::exit(99);  // the message loop must not end by itself
      },
      ::testing::ExitedWithCode(0),
      "TESTAPP guest main.*Window closing, shutting down\\.\\.\\..*Title terminated; hard-exiting "
      "process\\.");
}

// SDL turns the two signals into a quit event, while the third case asks the window directly. All
// three have to end with the same messages and exit code 0.
const CloseCase kCloses[] = {
    {"Sigterm", [](TestApp&) { raise(SIGTERM); }},
    {"Sigint", [](TestApp&) { raise(SIGINT); }},
    {"CloseButton", [](TestApp& app) { app.window()->RequestClose(); }},
};

INSTANTIATE_TEST_SUITE_P(Roads, RexAppClosing, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
