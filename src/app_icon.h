// The host application: ZandrelrecompApp on the runtime's application framework, its factory with
// the console image description, the registration of the thirteen module libraries, and the
// embedded icon.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string_view>

#include "rex/ppc.h"
#include "rex/rex_app.h"
#include "rex/ui/windowed_app.h"

namespace rex::system {
class KernelState;
}
namespace rex::ui {
class Window;
class WindowedAppContext;
}  // namespace rex::ui

class ZandrelrecompApp : public rex::ReXApp {
 public:
  static constexpr const char* kAppName = "ZandrelRecomp";
  static constexpr const char* kWindowTitle = "Zandrel";

  ZandrelrecompApp(rex::ui::WindowedAppContext& context, const rex::PPCImageInfo& image_info);

  // The framework's usage and flags, then the key binds (help.cpp).
  void WriteHelp(std::ostream& out) const override;

 protected:
  void OnConfigureRuntime(rex::RuntimeConfig& config) override;
  void OnRuntimeReady() override;
  void OnConfigurePaths(rex::PathConfig& paths) override;
  void OnLoggingReady() override;
  void OnXexLoaded() override;
  bool SetupPresentation() override;
};

// The console executable's image description.
inline constexpr uint32_t kConsoleCodeBase = 0x821F0000;
inline constexpr uint32_t kConsoleCodeSize = 0x86D12C;
inline constexpr uint32_t kConsoleImageBase = 0x82000000;
inline constexpr uint32_t kConsoleImageSize = 0xBC0000;
rex::PPCImageInfo ConsoleImageInfo();

// The factory the framework calls once with its context; the framework owns the application.
std::unique_ptr<rex::ui::WindowedApp> CreateApp(rex::ui::WindowedAppContext& context);

// Names the module library of each of the thirteen managed modules to the kernel.
void RegisterModules(rex::system::KernelState* kernel_state);

// Resource that holds the icon file: RCDATA 5102.
inline constexpr uint32_t kAppIconResourceId = 5102;
// Hands the embedded icon file to the window and logs its size. Skipped (silently) when the window
// is null or the resource is missing or empty.
void ApplyZandrelAppIcon(rex::ui::Window* window);
// The same for icon bytes already looked up (an empty span is a missing resource).
void ApplyAppIconBytes(rex::ui::Window* window, std::span<const uint8_t> icon);
