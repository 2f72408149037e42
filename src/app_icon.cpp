/*
 * Builds the host application around the console image description and fills in the framework's
 * start-up callbacks. CreateApp passes ConsoleImageInfo to the constructor, so the function table
 * and the RegisterModules callback travel to the framework in one struct. The callbacks adjust the
 * runtime configuration, supply a default game data folder, dump guest memory once the console
 * executable is loaded and dress the window. The icon goes from the executable's resources to the
 * window as a byte span.
 */
#include "app_icon.h"

#include <cstdlib>
#include <string>

#include "console_image.h"
#include "diagnostics.h"
#include "rex/filesystem.h"
#include "rex/logging.h"
#include "rex/os.h"
#include "rex/runtime.h"
#include "rex/system/kernel_state.h"
#include "rex/ui/window.h"
#include "runtime_compat.h"
#include "test_input.h"

namespace {

// Console file names of the managed modules and the libraries that hold their translations, in
// registration order.
struct ModuleLibrary {
  // Also the file part of the guest path: boo.lang.dll.xex is registered under
  // media/managed/boo.lang.dll.xex.
  std::string_view console_name;
  std::string_view library_name;
};
constexpr ModuleLibrary kModuleLibraries[] = {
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
constexpr std::string_view kManagedFolder = "media/managed/";

// The dump covers the whole image, not just its code: 0x82000000 up to, but not including,
// 0x82BC0000.
constexpr uint32_t kDumpAddress = kConsoleImageBase;
constexpr uint32_t kDumpSize = kConsoleImageSize;
constexpr const char* kDumpFileName = "default.xex.memory.bin";

}  // namespace

ZandrelrecompApp::ZandrelrecompApp(rex::ui::WindowedAppContext& context,
                                   const rex::PPCImageInfo& image_info)
    : rex::ReXApp(context, kAppName, image_info, "") {}

void ZandrelrecompApp::OnConfigureRuntime(rex::RuntimeConfig& config) {
  // The software presenter is the only plug-in this port runs on, whatever the flag says.
  config.graphics = "xenos";
  ConfigureTestInput(config);
}

void ZandrelrecompApp::OnRuntimeReady() { EnableBackgroundTestInput(runtime()); }

void ZandrelrecompApp::OnConfigurePaths(rex::PathConfig& paths) {
  // A root that is already set wins. For an executable in port/bin the default is port/assets.
  if (paths.game_data_root.empty()) {
    paths.game_data_root = rex::filesystem::GetExecutableFolder().parent_path() / "assets";
  }
}

void ZandrelrecompApp::OnLoggingReady() { InstallPackedModuleTableFix(); }

void ZandrelrecompApp::OnXexLoaded() {
  DumpGuestMemory(runtime()->virtual_membase(), kDumpAddress, kDumpSize, kDumpFileName);
  // Only the variable's presence is tested, so even the value 0 turns this mode on.
  // DumpGuestModulesForAnalysis ends the process itself, so start-up does not go on after it.
  if (std::getenv("ZANDREL_DUMP_MODULES")) {
    DumpGuestModulesForAnalysis(runtime(), runtime()->paths().game_data_root);
  }
}

bool ZandrelrecompApp::SetupPresentation() {
  // The base class goes first, and its failure is passed on before the window is touched.
  if (!rex::ReXApp::SetupPresentation()) return false;
  ApplyZandrelAppIcon(window());
  window()->SetTitle(kWindowTitle);
  return true;
}

rex::PPCImageInfo ConsoleImageInfo() {
  rex::PPCImageInfo info{};
  info.code_base = kConsoleCodeBase;
  info.code_size = kConsoleCodeSize;
  info.image_base = kConsoleImageBase;
  info.image_size = kConsoleImageSize;
  // The table is a function-local static, so the pointer outlives this struct and its copies.
  info.function_table = ConsoleFunctionTable();
  info.rexcrt_heap = 0;  // no console C runtime heap
  info.register_modules = RegisterModules;
  return info;
}

std::unique_ptr<rex::ui::WindowedApp> CreateApp(rex::ui::WindowedAppContext& context) {
  return std::make_unique<ZandrelrecompApp>(context, ConsoleImageInfo());
}

rex::ui::AppFactory GetAppFactory() { return CreateApp; }

void RegisterModules(rex::system::KernelState* kernel_state) {
  if (!kernel_state) return;
  for (const auto& module : kModuleLibraries) {
    std::string guest_path = std::string(kManagedFolder) + std::string(module.console_name);
    kernel_state->RegisterRecompiledModule(module.console_name, guest_path, module.library_name);
  }
}

void ApplyZandrelAppIcon(rex::ui::Window* window) {
  if (!window) return;
  ApplyAppIconBytes(window, rex::os::FindResource(rex::os::kResourceTypeRcData, kAppIconResourceId));
}

void ApplyAppIconBytes(rex::ui::Window* window, std::span<const uint8_t> icon) {
  // Checked here too, because this function can be called directly with a span from elsewhere.
  if (!window || icon.empty()) return;
  window->SetIcon(icon.data(), icon.size());
  REX_CORE_INFO("APP_ICON applied embedded Zandrel icon ({} bytes)", icon.size());
}
