#include <chrono>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "player/console_call.h"
#include "player/console_functions.h"
#include "player/console_player.h"
#include "player/engine/engine.h"
#include "player/screen.h"
#include "player/scripting/scripting_runtime.h"
#include "player/console_services.h"
#include "rex/graphics/graphics_system.h"
#include "rex/input/input.h"
#include "rex/logging.h"
#include "rex/runtime.h"
#include "rex/system/kernel_state.h"

namespace {

rex::LogCategoryId PlayerLog() { return player::PlayerLogCategory(); }

// Return addresses inside the main function of its calls of the console runtime: the assertion
// reports of a module that does not load and of one that cannot be bound, and the exit path.
constexpr uint32_t kLoadAssertionReturn = player::kEntryPoint + 0x1C4;
constexpr uint32_t kBindAssertionReturn = player::kEntryPoint + 0x1F0;
constexpr uint32_t kExitReturn = player::kEntryPoint + 0x2A8;
// What the main function's assertion reports name as their domain and source file.
constexpr std::string_view kAssertionDomain = "player";
constexpr std::string_view kSourceFile = "console_main.cpp";
// The exit code of a title whose engine cannot start, and the format of its exit report.
constexpr uint32_t kEngineStartFailed = 1;
constexpr std::string_view kEngineStartFailedFormat = "The engine cannot start: %s";

// The console runtime's assertion report of a condition the boot needs and did not get (the
// boot goes on).
void ReportAssertion(PPCContext& ctx, uint8_t* base, uint32_t return_address, uint32_t line,
                     std::string_view expression) {
  player::ConsoleCall call(ctx, base, return_address);
  call.Run(player::kAssertionReport,
           {0, player::kAssertionLevelError, call.Text(kAssertionDomain), call.Text(kSourceFile),
            line, call.Text(expression)});
}

// Ends the title through the console runtime's exit path with a failure code and its reason (in
// r22, the format at r29 - 0x22C as the exit path reads it). Returns the code the exit path
// leaves in r3.
uint32_t ExitTitle(PPCContext& ctx, uint8_t* base, uint32_t code, std::string_view format,
                   std::string_view reason) {
  player::ConsoleCall call(ctx, base, kExitReturn);
  call.Set(29, call.Text(format) + player::kExitFormatOffset);
  call.Set(22, call.Text(reason));
  if (!call.Run(player::kExitPath, {code})) return code;
  return call.Result();
}

// Initialises the engine's screen object and sets up the display device for it; the size of the
// frames the player renders.
player::DisplayDevice SetUpDisplay(PPCContext& ctx, uint8_t* base) {
  ctx.r3.u64 = player::kScreenObject;
  player::CallConsoleFunction(ctx, base, player::kScreenInit, player::kEntryPoint);
  // The screen initialisation leaves the screen object in r3, the device set-up's argument.
  player::CallConsoleFunction(ctx, base, player::kDeviceSetup, player::kEntryPoint);
  player::DisplayDevice device = player::CurrentDisplayDevice();
  if (device.frame_width == 0 || device.frame_height == 0) {
    device.frame_width = player::kDefaultFrameWidth;
    device.frame_height = player::kDefaultFrameHeight;
  }
  return device;
}

}  // namespace

void __imp__sub_821F1000(PPCContext& ctx, uint8_t* base) {
  rex::system::KernelState* kernel = rex::system::kernel_state();
  if (!kernel) {
    ctx.r3.u64 = 1;
    return;
  }
  rex::Runtime* runtime = kernel->runtime();

  // The scripting runtime loads every managed module the title ships with and binds each one.
  scripting::StartScriptingRuntime();
  for (const auto& module : kernel->recompiled_modules()) {
    rex::X_STATUS status = rex::X_STATUS_SUCCESS;
    auto loaded = kernel->LoadUserModule("game:\\" + module.guest_path, &status);
    if (!loaded) {
      REX_LOG_ERROR(PlayerLog(), "Managed module {} failed to load: {:08X}", module.console_name,
                    status);
      ReportAssertion(ctx, base, kLoadAssertionReturn, __LINE__,
                      "managed module " + module.console_name + " loads");
      continue;
    }
    if (!scripting::LoadManagedModule(loaded.get())) {
      ReportAssertion(ctx, base, kBindAssertionReturn, __LINE__,
                      "managed module " + module.console_name + " is bound");
    }
  }
  scripting::ReportUnresolvedSymbols();
  const player::DisplayDevice device = SetUpDisplay(ctx, base);
  REX_LOG_INFO(PlayerLog(), "Console player running");

  // The engine: the first scene, then one frame after another (input, scripts, drawing,
  // presentation) until the title ends.
  std::unique_ptr<engine::Engine> made;
  try {
    made = std::make_unique<engine::Engine>(base, device.frame_width, device.frame_height);
  } catch (const std::exception& e) {
    REX_LOG_ERROR(PlayerLog(), "The engine cannot start: {}", e.what());
    ctx.r3.u64 = ExitTitle(ctx, base, kEngineStartFailed, kEngineStartFailedFormat, e.what());
    return;
  }
  engine::Engine& scene_engine = *made;
  engine::SetCurrentEngine(&scene_engine);
  scene_engine.scenes().set_data_folder(runtime->paths().game_data_root / engine::kMediaFolder);
  // The player services live below the user-data root, so that later runs see what this one
  // kept (settings, awards, ranking rows); their completions are delivered at the start of each
  // frame, before the frame's scripts run.
  player::ConsoleServices services(runtime->paths().user_data_root);
  scene_engine.scenes().LoadSceneNow(engine::kFirstScene, &ctx);
  bool presented = false;
  auto last = std::chrono::steady_clock::now();
  auto next = last;
  while (!kernel->title_terminated()) {
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    scene_engine.input().Poll(runtime->input_system());
    player::ConsoleServices::PumpCompletions(ctx, base);
    // A frame is drawn into the framebuffer only when there is a window to present it to.
    auto* gs = runtime->graphics_system();
    scene_engine.render().set_presenting(gs && gs->presenter());
    scene_engine.Step(ctx, dt);
    if (gs && gs->presenter()) {
      scene_engine.render().Present(gs->presenter());
      if (!presented) {
        REX_LOG_INFO(PlayerLog(), "Presenting {}x{} frames", device.frame_width,
                     device.frame_height);
        presented = true;
      }
    }
    next += std::chrono::milliseconds(16);
    std::this_thread::sleep_until(next);
  }
  engine::SetCurrentEngine(nullptr);
  ctx.r3.u64 = 0;
}
