#include <chrono>
#include <thread>
#include <vector>

#include "player/console_player.h"
#include "player/scripting/scripting_runtime.h"
#include "rex/graphics/graphics_system.h"
#include "rex/input/input.h"
#include "rex/logging.h"
#include "rex/runtime.h"
#include "rex/system/kernel_state.h"

namespace {

rex::LogCategoryId PlayerLog() { return player::PlayerLogCategory(); }

// Fills the frame with the clear colour; pressed buttons tint it so input is visible.
void DrawFrame(std::vector<uint8_t>& frame, uint16_t buttons) {
  const uint8_t r = 0x20, g = static_cast<uint8_t>(0x30 + (buttons & 0xFF) / 2),
                b = static_cast<uint8_t>(0x60 + (buttons >> 8) / 2);
  for (size_t i = 0; i + 3 < frame.size(); i += 4) {
    frame[i] = r;
    frame[i + 1] = g;
    frame[i + 2] = b;
    frame[i + 3] = 0xFF;
  }
}

}  // namespace

void __imp__sub_821F1000(PPCContext& ctx, uint8_t* /*base*/) {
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
      continue;
    }
    scripting::LoadManagedModule(loaded.get());
  }
  scripting::ReportUnresolvedSymbols();
  REX_LOG_INFO(PlayerLog(), "Console player running");

  std::vector<uint8_t> frame(size_t{player::kDefaultFrameWidth} * player::kDefaultFrameHeight * 4);
  auto next = std::chrono::steady_clock::now();
  while (!kernel->title_terminated()) {
    rex::input::X_INPUT_STATE state{};
    uint16_t buttons = 0;
    if (runtime->input_system() &&
        runtime->input_system()->GetState(0, &state) == rex::input::X_ERROR_SUCCESS) {
      buttons = state.gamepad.buttons;
    }
    DrawFrame(frame, buttons);
    if (auto* gs = runtime->graphics_system(); gs && gs->presenter()) {
      gs->presenter()->PresentGuestFrame(player::kDefaultFrameWidth, player::kDefaultFrameHeight,
                                         frame.data());
    }
    next += std::chrono::milliseconds(16);
    std::this_thread::sleep_until(next);
  }
  ctx.r3.u64 = 0;
}
