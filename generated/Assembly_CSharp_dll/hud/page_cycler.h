// PageCycler: shows one object of a list at a time; the first player steps back (0x4000, which
// wins when both come together) or on (0x8000) through it, wrapping at both ends, after a frame
// with no button held.
#pragma once

#include "library.h"

struct PageCycler {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> pages;  // 0x10: game objects
  be<int32_t> heldButtons;            // 0x14: the whole button word of the last frame
  be<int32_t> currentPage;            // 0x18
};
GUEST_FIELD(PageCycler, pages, 0x10);
GUEST_FIELD(PageCycler, heldButtons, 0x14);
GUEST_FIELD(PageCycler, currentPage, 0x18);
GUEST_SIZE(PageCycler, 0x1C);

inline constexpr int32_t kPcPreviousButton = 0x4000;
inline constexpr int32_t kPcNextButton = 0x8000;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/page_cycler.functions.inc"
#include "script/fragment.h"
