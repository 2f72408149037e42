// The console player's screen model: base-size getters, the screen object and its resolution
// requests, and the display device that fixes the size of the frames the player presents.
#include "player/screen.h"

#include <mutex>

#include "player/console_call.h"
#include "player/console_player.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "script/frame.h"

namespace {

rex::LogCategoryId PlayerLog() { return player::PlayerLogCategory(); }

uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }

template <typename T>
T& GuestObject(uint8_t* base, uint32_t address) {
  return *reinterpret_cast<T*>(rex::memory::TranslateVirtual(base, address));
}

// A virtual call without arguments besides the object in r3: the function a slot of the
// object's class table names, resolved through the function tables (so a host hook bound over
// the target runs). Returns the low 32 bits of r3 after the call.
uint32_t CallVirtual(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t target) {
  ctx.r3.u64 = object;
  player::CallConsoleFunction(ctx, base, target, player::kScreenInit);
  return Low32(ctx.r3);
}

struct DeviceState {
  std::mutex mutex;
  player::DisplayDevice device;
};
DeviceState& Device() {
  static DeviceState state;
  return state;
}

}  // namespace

void __imp__sub_823FB7F8(PPCContext& ctx, uint8_t* /*base*/) {
  ctx.r3.u64 = player::kDefaultFrameWidth;
}

void __imp__sub_823FB800(PPCContext& ctx, uint8_t* /*base*/) {
  ctx.r3.u64 = player::kDefaultFrameHeight;
}

void __imp__sub_822ECFC0(PPCContext& ctx, uint8_t* base) {
  const uint32_t screen_address = Low32(ctx.r3);
  auto& screen = GuestObject<player::ScreenObject>(base, screen_address);
  screen.width = Low32(ctx.r4);
  screen.height = Low32(ctx.r5);
  screen.mode = Low32(ctx.r6);
  screen.refresh_rate = Low32(ctx.r7);
  ++screen.requests;
  REX_LOG_DEBUG(PlayerLog(), "Screen {:08X} resolution {}x{} mode {} at {} Hz", screen_address,
                Low32(ctx.r4), Low32(ctx.r5), Low32(ctx.r6), Low32(ctx.r7));
  ctx.r3.u64 = 0;
}

void __imp__sub_822ECF48(PPCContext& ctx, uint8_t* base) {
  const uint32_t screen_address = Low32(ctx.r3);
  // The class table is static data of the engine; it names the two base-size getters.
  auto& table = GuestObject<player::ScreenClassTable>(base, player::kScreenClassTable);
  table.width_getter = player::kWidthGetter;
  table.height_getter = player::kHeightGetter;

  auto& screen = GuestObject<player::ScreenObject>(base, screen_address);
  screen = player::ScreenObject{};
  screen.class_table = player::kScreenClassTable;
  const uint32_t width = CallVirtual(ctx, base, screen_address, table.width_getter);
  const uint32_t height = CallVirtual(ctx, base, screen_address, table.height_getter);
  screen.base_width = width;
  screen.base_height = height;
  // The screen asks for its base size through the engine's resolution request, as every request
  // is made (so a host hook bound over the request sees it too).
  player::ConsoleCall request(ctx, base, player::kScreenInitRequestReturn);
  if (!request.Run(player::kResolutionRequest, {screen_address, width, height,
                                                player::kScreenInitMode,
                                                player::kScreenInitRefreshRate})) {
    script::UnresolvedTarget(player::kResolutionRequest, player::kScreenInitRequestReturn);
  }
  ctx.r3.u64 = screen_address;
}

void __imp__sub_823EE7F0(PPCContext& ctx, uint8_t* /*base*/) {
  const uint32_t screen = Low32(ctx.r3);
  // r26 and r27 are the caller's (non-volatile) registers: saved here, restored on return.
  const uint64_t saved_r26 = ctx.r26.u64;
  const uint64_t saved_r27 = ctx.r27.u64;
  ctx.r26.s64 = RenderWidth();
  ctx.r27.s64 = RenderHeight();
  const uint32_t width = Low32(ctx.r26);
  const uint32_t height = Low32(ctx.r27);
  {
    auto& state = Device();
    std::lock_guard lock(state.mutex);
    state.device = {screen, width, height};
  }
  REX_LOG_INFO(PlayerLog(), "Display device set up for screen {:08X}: {}x{} frames", screen, width,
               height);
  ctx.r26.u64 = saved_r26;
  ctx.r27.u64 = saved_r27;
  ctx.r3.u64 = 0;
}

namespace player {

DisplayDevice CurrentDisplayDevice() {
  auto& state = Device();
  std::lock_guard lock(state.mutex);
  return state.device;
}

void ResetDisplayDevice() {
  auto& state = Device();
  std::lock_guard lock(state.mutex);
  state.device = {};
}

}  // namespace player
