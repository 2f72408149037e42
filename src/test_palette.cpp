// PaletteTrace, bound over MatchSetup.SpawnPlayers (0x880818C0): while ZANDREL_VISIBILITY_TRACE is
// set it logs the match set-up's player palette before the players are spawned and, when
// ZANDREL_TEST_ZAND_COLOR is exactly "white" and the first colour lies within 0..1, makes the
// first player white. The white stays in the palette. With the switch off it only runs the method.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "match/match_setup.h"
#include "patch_support.h"

ZANDREL_PATCHES_FOR(kAssemblyCSharp);

namespace {

using zandrel::patch::GuestF32;
using zandrel::patch::GuestU32;
using zandrel::patch::Low32;

constexpr uint32_t kPaletteOffset = 0x18;     // of the match set-up
constexpr uint32_t kCountOffset = 12;         // of the palette array
constexpr uint32_t kFirstColourOffset = 16;   // of the palette array
constexpr uint32_t kMaxTracedColours = 16;

bool InUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }  // a NaN is not

void TracePalette(const PPCContext& ctx, uint8_t* base) {
  if (!zandrel::patch::VisibilityTraceOn()) return;
  const uint32_t palette = GuestU32(base, Low32(ctx.r3) + kPaletteOffset);
  if (palette == 0) return;
  const uint32_t count = GuestU32(base, palette + kCountOffset);
  if (count < 1 || count > kMaxTracedColours) return;
  const uint32_t first = palette + kFirstColourOffset;
  float c[4];
  for (uint32_t k = 0; k < 4; ++k) c[k] = GuestF32(base, first + 4 * k);
  ZANDREL_LOG_INFO("ZAND_PALETTE count={} first={},{},{},{}", count, c[0], c[1], c[2], c[3]);
  const char* test_colour = std::getenv("ZANDREL_TEST_ZAND_COLOR");
  if (test_colour == nullptr || std::strcmp(test_colour, "white") != 0) return;
  for (float v : c) {
    if (!InUnitRange(v)) return;
  }
  for (uint32_t k = 0; k < 4; ++k) zandrel::patch::StoreGuestF32(base, first + 4 * k, 1.0f);
  ZANDREL_LOG_INFO("ZAND_PALETTE temporary white-player diagnostic enabled");
}

}  // namespace

void sub_880818C0(PPCContext& ctx, uint8_t* base) {
  TracePalette(ctx, base);
  __imp__sub_880818C0(ctx, base);
}
