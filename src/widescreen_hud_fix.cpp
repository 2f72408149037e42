// WidescreenHudFix, bound over HudDisplay.SetUp (0x880D7B60): after the set-up has built the
// HUD, a render size wider than 1.8 : 1 (ZANDREL_RENDER_WIDTH and ZANDREL_RENDER_HEIGHT, read at
// every call and taken as they are, without the host's range checks) hides the off-stage score
// template and gives an orthographic HUD camera a far plane of 20. Absent, empty, non-numeric or
// non-positive values leave the HUD as the set-up built it. The twin entry 0x880D7B54 runs the
// set-up without the fix.
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "hud/hud_display.h"
#include "patch_support.h"

ZANDREL_PATCHES_FOR(kAssemblyCSharp);

namespace {

using zandrel::patch::GuestU32;
using zandrel::patch::Low32;

constexpr double kWideAspect = 1.8;  // the fix applies strictly above it
constexpr double kHudFarPlane = 20.0;
constexpr uint32_t kTemplateOffset = 0x10;  // of the HUD display
constexpr uint32_t kCameraOffset = 0x18;

// Engine code the fix calls: a game object's active switch (engine module), a camera's
// orthographic flag and its far clip plane setter (console player).
constexpr uint32_t kGameObjectSetActive = 0x892005C0;
constexpr uint32_t kCameraOrthographic = 0x823DFE10;
constexpr uint32_t kCameraSetFarClip = 0x823DFB70;

// A decimal integer read as atoi reads it (leading white space, an optional sign, the digits up to
// the first other character; none gives 0), held within 32 bits: a value past the range stays at
// its bound instead of overflowing.
int32_t ParseDecimal(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    if (value <= INT32_MAX) value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool RenderSizeIsWide() {
  const char* width = std::getenv("ZANDREL_RENDER_WIDTH");
  const char* height = std::getenv("ZANDREL_RENDER_HEIGHT");
  if (width == nullptr || height == nullptr) return false;
  const int32_t h = ParseDecimal(height);
  if (h < 1) return false;
  return static_cast<double>(ParseDecimal(width)) / static_cast<double>(h) > kWideAspect;
}

void FixWideHud(const PPCContext& ctx, uint8_t* base, uint32_t hud) {
  if (!RenderSizeIsWide() || hud == 0) return;
  const uint32_t score_template = GuestU32(base, hud + kTemplateOffset);
  if (score_template == 0) return;
  zandrel::patch::PatchCall call(ctx, base);
  call.Run(kGameObjectSetActive, score_template, 0u);
  ZANDREL_LOG_INFO("ZAND_DISPLAY hidden offstage score template {:08X}", score_template);
  const uint32_t camera = GuestU32(base, hud + kCameraOffset);
  if (camera == 0) return;
  if (!call.Run(kCameraOrthographic, camera) || call.Result<uint32_t>() == 0) return;
  call.Run(kCameraSetFarClip, camera, kHudFarPlane);
  ZANDREL_LOG_INFO("ZAND_DISPLAY HUD camera {:08X} far plane=20", camera);
}

}  // namespace

void sub_880D7B60(PPCContext& ctx, uint8_t* base) {
  const uint32_t hud = Low32(ctx.r3);
  __imp__sub_880D7B60(ctx, base);
  FixWideHud(ctx, base, hud);
}
