// The host application: the console image description and the factory, the thirteen module
// registrations, the six hooks (paths, runtime configuration, presentation with icon and title,
// the pool fix after logging, the dump and decode-all mode after the executable loads, the test
// controller when the runtime is ready) and the icon's skip rules. Runs that install the pool fix
// or end the process happen in death-test children.
#include "app_icon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_image.h"
#include "diagnostics.h"
#include "material_visibility.h"
#include "player/console_functions.h"
#include "player/console_player.h"
#include "rex/cvar.h"
#include "rex/filesystem.h"
#include "rex/input/input.h"
#include "rex/os.h"
#include "rex/system/kernel_state.h"
#include "rex/ui/message_box.h"
#include "rex/ui/window.h"
#include "rex/ui/windowed_app_context.h"
#include "runtime_compat.h"
#include "support/log_capture.h"
#include "test_input.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;
namespace xw = rex::xex_writer;

// The application with its hooks and the framework's runtime step reachable from the tests.
class ProbeApp : public ZandrelrecompApp {
 public:
  using ZandrelrecompApp::ZandrelrecompApp;
  using ZandrelrecompApp::ConstructRuntime;
  using ZandrelrecompApp::OnConfigurePaths;
  using ZandrelrecompApp::OnConfigureRuntime;
  using ZandrelrecompApp::OnLoggingReady;
  using ZandrelrecompApp::OnRuntimeReady;
  using ZandrelrecompApp::OnXexLoaded;
  using ZandrelrecompApp::SetupPresentation;
};

class HostAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    rex::cvar::ResetAllFlags();
    rex::ui::ClearMessageBoxHistory();
    for (const char* name : {"ZANDREL_TEST_INPUT", "ZANDREL_DUMP_MODULES", "DISPLAY",
                             "WAYLAND_DISPLAY", "REX_GAME_DATA_ROOT", "REX_GPU"}) {
      unsetenv(name);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test_name) {
      if (c == '/') c = '_';
    }
    // A death test's child runs this set-up again in a process of its own; it takes the parent's
    // folder, which the parent hands down in the environment.
    const char* inherited = std::getenv("HOST_APP_TEST_ROOT");
    if (inherited && *inherited) {
      root_ = inherited;
    } else {
      root_ = fs::temp_directory_path() /
              ("host-app-test-" + std::to_string(getpid()) + "-" + test_name);
      fs::remove_all(root_);
      setenv("HOST_APP_TEST_ROOT", root_.c_str(), 1);
      owner_ = true;
    }
    exe_folder_ = root_ / "bin";
    fs::create_directories(exe_folder_);
    rex::filesystem::SetExecutableFolderOverride(exe_folder_);
  }
  void TearDown() override {
    rex::filesystem::SetExecutableFolderOverride({});
    rex::cvar::ResetAllFlags();
    unsetenv("ZANDREL_TEST_INPUT");
    unsetenv("ZANDREL_DUMP_MODULES");
    if (owner_) {
      unsetenv("HOST_APP_TEST_ROOT");
      std::error_code ec;
      fs::remove_all(root_, ec);
    }
  }

  // Runs the framework's entry with the host's factory, as the executable's main does.
  static int RunHost(std::vector<std::string> args) {
    args.insert(args.begin(), "ZandrelRecomp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return rex::ui::RunWindowedApp(static_cast<int>(args.size()), argv.data(), GetAppFactory());
  }

  // A console executable with the console image's ranges and no entry point.
  void WriteConsoleXex(const fs::path& folder) {
    xw::ImageDescription d;
    d.image_base = kConsoleImageBase;
    d.image_size = kConsoleImageSize;
    d.code_base = kConsoleCodeBase;
    d.code_size = kConsoleCodeSize;
    d.entry_point = 0;
    d.data.push_back({kConsoleImageBase + 0x100, {'Z', 'A', 'N', 'D', 'R', 'E', 'L'}});
    std::vector<uint8_t> bytes = xw::SerializeImage(xw::BuildImage(d));
    fs::create_directories(folder);
    std::ofstream(folder / "default.xex", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path root_, exe_folder_;
  bool owner_ = false;
};

TEST_F(HostAppTest, ConsoleImageDescription) {
  rex::PPCImageInfo info = ConsoleImageInfo();
  EXPECT_EQ(info.code_base, 0x821F0000u);
  EXPECT_EQ(info.code_size, 0x86D12Cu);
  EXPECT_EQ(info.image_base, 0x82000000u);
  EXPECT_EQ(info.image_size, 0xBC0000u);
  EXPECT_EQ(info.function_table, ConsoleFunctionTable());
  EXPECT_EQ(info.rexcrt_heap, 0);
  EXPECT_EQ(info.register_modules, &RegisterModules);
  for (uint8_t b : info.reserved) EXPECT_EQ(b, 0);
}

// The table the application hands the runtime holds each diagnostics hook as the only entry at
// the address of the console function it replaces; the player's own list has the function there.
TEST_F(HostAppTest, FunctionTableBindsTheDiagnosticsHooks) {
  struct Binding {
    uint32_t guest;
    PPCFunc* hook;
    PPCFunc* translation;
  };
  const Binding bindings[] = {
      {0x824A6678, &MonoLogHook, &__imp__sub_824A6678},
      {0x824F4600, &AotExportLookupHook, &__imp__sub_824F4600},
      {0x824F7658, &CodeMetadataLookupHook, &__imp__sub_824F7658},
      {0x8297B450, &GuestAssertionHook, &__imp__sub_8297B450},
      {0x82966B68, &GuestExitHook, &__imp__sub_82966B68},
      {0x823C1D88, &MaterialColorTrace, &__imp__sub_823C1D88},
  };
  const rex::PPCImageInfo info = ConsoleImageInfo();
  for (const Binding& b : bindings) {
    SCOPED_TRACE(testing::Message() << std::hex << b.guest);
    std::vector<PPCFunc*> bound;
    for (const rex::PPCFuncMapping* m = info.function_table; m->guest != 0; ++m) {
      if (m->guest == b.guest) bound.push_back(m->host);
    }
    EXPECT_EQ(bound, std::vector<PPCFunc*>{b.hook});
    std::vector<PPCFunc*> listed;
    for (const auto& f : player::ConsoleFunctions()) {
      if (f.guest == b.guest) listed.push_back(f.host);
    }
    EXPECT_EQ(listed, std::vector<PPCFunc*>{b.translation});
  }
}

TEST_F(HostAppTest, FactoryMakesTheApplication) {
  EXPECT_EQ(GetAppFactory(), &CreateApp);
  rex::ui::SDLWindowedAppContext context;
  std::unique_ptr<rex::ui::WindowedApp> app = GetAppFactory()(context);
  auto* zandrel = dynamic_cast<ZandrelrecompApp*>(app.get());
  ASSERT_NE(zandrel, nullptr);
  EXPECT_EQ(&zandrel->app_context(), &context);
  EXPECT_EQ(zandrel->GetName(), "ZandrelRecomp");
  EXPECT_TRUE(zandrel->positional_usage().empty());
  EXPECT_EQ(zandrel->provisional_title(), "ZandrelRecomp [rexglue-v0.10.1-Release]");
  EXPECT_EQ(zandrel->image_info().code_base, kConsoleCodeBase);
  EXPECT_EQ(zandrel->image_info().register_modules, &RegisterModules);
  EXPECT_EQ(zandrel->runtime(), nullptr);  // nothing of the runtime exists before start-up
}

TEST_F(HostAppTest, RegistersTheThirteenModuleLibrariesInOrder) {
  struct Expected {
    const char* console_name;
    const char* library_name;
  };
  const Expected expected[] = {
      {"assembly-csharp-firstpass.dll.xex", "ZandrelRecomp_Assembly-CSharp-firstpass_dll"},
      {"assembly-csharp.dll.xex", "ZandrelRecomp_Assembly-CSharp_dll"},
      {"assembly-unityscript-firstpass.dll.xex", "ZandrelRecomp_Assembly-UnityScript-firstpass_dll"},
      {"assembly-unityscript.dll.xex", "ZandrelRecomp_Assembly-UnityScript_dll"},
      {"boo.lang.dll.xex", "ZandrelRecomp_Boo_Lang_dll"},
      {"mono.security.dll.xex", "ZandrelRecomp_Mono_Security_dll"},
      {"mscorlib.dll.xex", "ZandrelRecomp_mscorlib_dll"},
      {"system.configuration.dll.xex", "ZandrelRecomp_System_Configuration_dll"},
      {"system.dll.xex", "ZandrelRecomp_System_dll"},
      {"system.security.dll.xex", "ZandrelRecomp_System_Security_dll"},
      {"system.xml.dll.xex", "ZandrelRecomp_System_Xml_dll"},
      {"unityengine.dll.xex", "ZandrelRecomp_UnityEngine_dll"},
      {"unityscript.lang.dll.xex", "ZandrelRecomp_UnityScript_Lang_dll"},
  };
  rex::system::KernelState kernel(nullptr);
  RegisterModules(&kernel);
  const auto& registered = kernel.recompiled_modules();
  ASSERT_EQ(registered.size(), 13u);
  for (size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(registered[i].console_name, expected[i].console_name) << i;
    EXPECT_EQ(registered[i].guest_path, std::string("media/managed/") + expected[i].console_name) << i;
    EXPECT_EQ(registered[i].library_name, expected[i].library_name) << i;
  }
  RegisterModules(nullptr);  // no kernel: nothing to do
}

TEST_F(HostAppTest, EmptyGameDataRootBecomesAssetsBesideTheExecutableFolder) {
  struct Case {
    std::string given;
    bool assets_exists;
    fs::path expected;
  };
  const fs::path assets = root_ / "assets";
  const Case cases[] = {
      {"", false, assets},
      {"", true, assets},
      {"/given/data", true, "/given/data"},  // a given root is kept even with "assets" there
      {"relative/data", false, "relative/data"},
  };
  rex::ui::SDLWindowedAppContext context;
  ProbeApp app(context, ConsoleImageInfo());
  for (const auto& c : cases) {
    std::error_code ec;
    fs::remove_all(assets, ec);
    if (c.assets_exists) fs::create_directories(assets);
    rex::PathConfig paths{c.given, "/user", "/update", "/cache", "/meta"};
    app.OnConfigurePaths(paths);
    EXPECT_EQ(paths.game_data_root, c.expected) << c.given;
    EXPECT_EQ(paths.user_data_root, "/user");
    EXPECT_EQ(paths.update_data_root, "/update");
    EXPECT_EQ(paths.cache_root, "/cache");
    EXPECT_EQ(paths.metadata_root, "/meta");
  }
}

TEST_F(HostAppTest, RuntimeConfigurationAlwaysTakesXenos) {
  rex::ui::SDLWindowedAppContext context;
  ProbeApp app(context, ConsoleImageInfo());
  for (const char* requested : {"", "xenos", "vulkan", "any"}) {
    rex::RuntimeConfig config;
    config.graphics = requested;
    app.OnConfigureRuntime(config);
    EXPECT_EQ(config.graphics, "xenos") << requested;
  }
}

// Without a command file (variable unset or empty) the input factory stays the framework's; with
// one it becomes the test controller's.
TEST_F(HostAppTest, RuntimeConfigurationInstallsTheTestControllerOnlyInTestMode) {
  struct Case {
    const char* variable;
    bool replaced;
  };
  rex::ui::SDLWindowedAppContext context;
  ProbeApp app(context, ConsoleImageInfo());
  for (const auto& c : {Case{nullptr, false}, Case{"", false}, Case{"/tmp/commands.txt", true}}) {
    if (c.variable) {
      setenv("ZANDREL_TEST_INPUT", c.variable, 1);
    } else {
      unsetenv("ZANDREL_TEST_INPUT");
    }
    bool framework_factory_called = false;
    rex::RuntimeConfig config;
    config.input_factory = [&](bool) {
      framework_factory_called = true;
      return std::unique_ptr<rex::input::InputSystem>();
    };
    app.OnConfigureRuntime(config);
    std::unique_ptr<rex::input::InputSystem> input = config.input_factory(true);
    EXPECT_EQ(framework_factory_called, !c.replaced) << (c.variable ? c.variable : "unset");
    if (c.replaced) {
      ASSERT_NE(input, nullptr);
      EXPECT_EQ(input->driver_count(), 1u);
      EXPECT_EQ(input->window(), nullptr);
      rex::input::X_INPUT_CAPABILITIES caps{};
      EXPECT_EQ(input->GetCapabilities(0, 0, &caps), rex::input::X_ERROR_SUCCESS);
      EXPECT_EQ(caps.gamepad.buttons, 0xFFFF);
    }
  }
}

TEST_F(HostAppTest, PresentationAppliesTheIconAndTheFixedTitle) {
  testing_support::LogCapture log;
  std::span<const uint8_t> icon = rex::os::FindResource(rex::os::kResourceTypeRcData, 5102);
  ASSERT_FALSE(icon.empty());
  rex::ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  rex::cvars::gpu = std::string("vulkan");  // has no effect: the hook picks "xenos"
  {
    ProbeApp app(context, ConsoleImageInfo());
    ASSERT_TRUE(app.SetupPresentation());
    ASSERT_NE(app.window(), nullptr);
    EXPECT_TRUE(app.window()->is_open());
    EXPECT_EQ(app.window()->title(), "Zandrel");
    EXPECT_EQ(app.window()->last_icon_size(), icon.size());
    EXPECT_EQ(app.window()->icon().width, 256u);
    EXPECT_EQ(app.runtime_config().graphics, "xenos");
    EXPECT_TRUE(log.contains("APP_ICON applied embedded Zandrel icon (" + std::to_string(icon.size()) +
                             " bytes)"));
    EXPECT_TRUE(rex::ui::MessageBoxHistory().empty());
  }
}

TEST_F(HostAppTest, IconIsSkippedWithoutWindowOrBytes) {
  testing_support::LogCapture log;
  rex::ui::SDLWindowedAppContext context;
  ApplyZandrelAppIcon(nullptr);
  ApplyAppIconBytes(nullptr, rex::os::FindResource(rex::os::kResourceTypeRcData, kAppIconResourceId));
  auto window = rex::ui::Window::Create(context, "w", "t", 64, 64);
  ApplyAppIconBytes(window.get(), {});  // a resource that is missing or has size 0
  EXPECT_EQ(window->last_icon_size(), 0u);
  EXPECT_FALSE(log.contains("APP_ICON"));

  ApplyZandrelAppIcon(window.get());
  std::span<const uint8_t> icon = rex::os::FindResource(rex::os::kResourceTypeRcData, kAppIconResourceId);
  EXPECT_EQ(window->last_icon_size(), icon.size());
  EXPECT_EQ(log.matching("APP_ICON applied embedded Zandrel icon").size(), 1u);
}

// The whole start-up with the default game data root: "assets" beside the executable's folder is
// missing, so start-up stops with the boxed message and exit code 1.
TEST_F(HostAppTest, MissingDefaultGameDataRootEndsStartUp) {
  const std::string assets = (root_ / "assets").string();
  EXPECT_EXIT(std::exit(RunHost({})), ::testing::ExitedWithCode(1),
              "Installed ReXGlue 0\\.10\\.1 packed-module table compatibility fix.*"
              "ZandrelRecomp starting.*--game_data_root does not exist: " + assets);
}

TEST_F(HostAppTest, GivenGameDataRootIsUsedUnchanged) {
  fs::create_directories(root_ / "assets");
  const std::string given = (root_ / "elsewhere").string();
  EXPECT_EXIT(std::exit(RunHost({"--game_data_root=" + given})), ::testing::ExitedWithCode(1),
              "Game directory: " + given + ".*--game_data_root does not exist: " + given);
}

TEST_F(HostAppTest, LoggingReadyInstallsThePoolFix) {
  auto run = [] {
    rex::ui::SDLWindowedAppContext context;
    ProbeApp app(context, ConsoleImageInfo());
    bool before = runtime_compat::IsPackedModuleTableFixInstalled();
    app.OnLoggingReady();
    std::exit(!before && runtime_compat::IsPackedModuleTableFixInstalled() ? 0 : 3);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// The runtime step with the console image: the thirteen registrations, the dump of the console
// image after the executable loads, and the test controller when the runtime is ready.
TEST_F(HostAppTest, RuntimeStepDumpsTheImageAndEnablesTheTestController) {
  const fs::path data = root_ / "data";
  WriteConsoleXex(data);
  const fs::path commands = root_ / "commands.txt";
  std::ofstream(commands) << "1000\n";
  auto run = [&] {
    setenv("ZANDREL_TEST_INPUT", commands.c_str(), 1);
    rex::ui::SDLWindowedAppContext context;
    ProbeApp app(context, ConsoleImageInfo());
    rex::PathConfig paths{data, root_ / "user", {}, root_ / "cache", {}};
    bool ok = app.ConstructRuntime(paths);
    const fs::path dump = root_ / "analysis" / "default.xex.memory.bin";
    std::ifstream in(dump, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string mark = bytes.size() > 0x107 ? std::string(&bytes[0x100], 7) : "-";
    std::fprintf(stderr, "CONSTRUCTED %d REGISTERED %zu DUMP %zu MARK %s ACTIVE %d HARNESS %d\n",
                 ok ? 1 : 0,
                 app.runtime() ? app.runtime()->kernel_state()->recompiled_modules().size() : 0,
                 bytes.size(), mark.c_str(),
                 app.runtime() && app.runtime()->input_system()->is_active() ? 1 : 0,
                 TestHarnessRuntime() == app.runtime() ? 1 : 0);
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
              "Internal test controller enabled; OS keyboard/mouse are not injected.*"
              "CONSTRUCTED 1 REGISTERED 13 DUMP 12320768 MARK ZANDREL ACTIVE 1 HARNESS 1");
}

// With ZANDREL_DUMP_MODULES the hook after the executable load runs the decode-all mode, which ends
// the process; here the game data has no Media/Managed folder, so it ends with code 2.
TEST_F(HostAppTest, DumpModulesSwitchRunsTheDecodeAllMode) {
  const fs::path data = root_ / "data";
  WriteConsoleXex(data);
  auto run = [&] {
    setenv("ZANDREL_DUMP_MODULES", "", 1);  // set, with any value, means on
    rex::ui::SDLWindowedAppContext context;
    ProbeApp app(context, ConsoleImageInfo());
    rex::PathConfig paths{data, root_ / "user", {}, root_ / "cache", {}};
    app.ConstructRuntime(paths);
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(2), "");
}

}  // namespace
