#include "display.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>

#include "diagnostics.h"
#include "player/screen.h"
#include "rex/logging.h"

namespace {

constexpr int32_t kMinWidth = 640;
constexpr int32_t kMaxWidth = 3840;
constexpr int32_t kMinHeight = 480;
constexpr int32_t kMaxHeight = 2160;
// The device renders in tiles of 80 by 16 pixels and has room for at most 832 of them.
constexpr int32_t kTileWidth = 80;
constexpr int32_t kTileHeight = 16;
constexpr int32_t kTileLimit = 833;  // the tile count must stay below this
// Mode and refresh rate of the resolution request issued for each new screen object.
constexpr uint32_t kForcedMode = 1;
constexpr uint32_t kForcedRefreshRate = 60;

uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }
void SetLow32(PPCRegister& r, uint32_t value) {
  r.u64 = (r.u64 & 0xFFFFFFFF00000000ull) | value;
}

// A dimension as a signed 32-bit decimal number: leading white space and one sign allowed, the
// whole text consumed, no overflow; anything else gives 0 (which no limit accepts).
int32_t ParseDimension(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  text.remove_prefix(i);
  // std::from_chars takes a minus sign but no plus sign; after either sign a digit must follow.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return 0;
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

int32_t Dimension(const char* text) { return text && *text ? ParseDimension(text) : 0; }

bool Usable(int32_t width, int32_t height) {
  if (width < kMinWidth || width > kMaxWidth || height < kMinHeight || height > kMaxHeight) {
    return false;
  }
  const int32_t columns = (width + kTileWidth - 1) / kTileWidth;
  const int32_t rows = (height + kTileHeight - 1) / kTileHeight;
  return columns * rows < kTileLimit;
}

bool IsDefault(const RenderSize& size) { return size == kDefaultRenderSize; }

// The screen object ScreenInitHook handled last; the check and the update go together.
std::mutex last_screen_mutex;
uint32_t last_screen = 0;

// True when `screen` differs from the last screen; it then becomes the last screen.
bool TakeNewScreen(uint32_t screen) {
  std::lock_guard lock(last_screen_mutex);
  if (screen == last_screen) return false;
  last_screen = screen;
  return true;
}

}  // namespace

RenderSizeChoice ChooseRenderSize(const char* width_text, const char* height_text) {
  if (!width_text && !height_text) return {kDefaultRenderSize, false};
  const int32_t width = Dimension(width_text);
  const int32_t height = Dimension(height_text);
  if (Usable(width, height)) return {{width, height}, false};
  return {kDefaultRenderSize, true};
}

RenderSize Size() {
  static const RenderSize size = [] {
    const RenderSizeChoice choice =
        ChooseRenderSize(std::getenv("ZANDREL_RENDER_WIDTH"), std::getenv("ZANDREL_RENDER_HEIGHT"));
    if (choice.refused) {
      REX_CORE_WARN("ZAND_DISPLAY rejected unsafe base dimensions; using 1280x720");
    }
    return choice.size;
  }();
  return size;
}

int32_t RenderWidth() { return Size().width; }
int32_t RenderHeight() { return Size().height; }

void RenderWidthHook(PPCContext& ctx, uint8_t* /*base*/) { ctx.r3.s64 = RenderWidth(); }
void RenderHeightHook(PPCContext& ctx, uint8_t* /*base*/) { ctx.r3.s64 = RenderHeight(); }

void ResolutionRequestHook(PPCContext& ctx, uint8_t* base) {
  const RenderSize size = Size();
  if (!IsDefault(size)) {
    REX_CORE_INFO("ZAND_DISPLAY resolution request {}x{} -> {}x{}", Low32(ctx.r4), Low32(ctx.r5),
                  size.width, size.height);
    SetLow32(ctx.r4, static_cast<uint32_t>(size.width));
    SetLow32(ctx.r5, static_cast<uint32_t>(size.height));
  }
  __imp__sub_822ECFC0(ctx, base);
}

void ScreenInitHook(PPCContext& ctx, uint8_t* base) {
  __imp__sub_822ECF48(ctx, base);
  const RenderSize size = Size();
  if (IsDefault(size)) return;
  const uint32_t screen = Low32(ctx.r3);
  if (screen == 0 || !TakeNewScreen(screen)) return;

  // The class table and its getter slots are read only when the line is written.
  auto vtable = [&] { return ReadGuestU32(base, screen); };
  REX_CORE_INFO("ZAND_DISPLAY screen={:08X} vtable={:08X} width_getter={:08X} height_getter={:08X}",
                screen, vtable(), ReadGuestU32(base, vtable() + 56),
                ReadGuestU32(base, vtable() + 60));

  // The request runs on a copy of the caller's context, on the caller's stack pointer; the
  // caller keeps the context the initialisation left.
  PPCContext request = ctx;
  request.r3.u64 = screen;
  SetLow32(request.r4, static_cast<uint32_t>(size.width));
  SetLow32(request.r5, static_cast<uint32_t>(size.height));
  SetLow32(request.r6, kForcedMode);
  SetLow32(request.r7, kForcedRefreshRate);
  __imp__sub_822ECFC0(request, base);
}

std::span<const rex::ModuleFunction> DisplayHooks() {
  static constexpr rex::ModuleFunction kHooks[] = {
      {player::kWidthGetter, &RenderWidthHook, "RenderWidthHook"},
      {player::kHeightGetter, &RenderHeightHook, "RenderHeightHook"},
      {player::kResolutionRequest, &ResolutionRequestHook, "ResolutionRequestHook"},
      {player::kScreenInit, &ScreenInitHook, "ScreenInitHook"},
  };
  return kHooks;
}
