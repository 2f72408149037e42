// NoticeOverlay: the static service that shows one notice text at a time. Only its shown state is
// kept: Show sets it, Close clears it, IsShown reports it.
#pragma once

#include "library.h"

struct NoticeOverlayStatics {
  bbool shown;        // 0x00
  uint8_t pad01[3];   // 0x01
  bref<managed::String> text;  // 0x04: the notice shown last
};
GUEST_SIZE(NoticeOverlayStatics, 8);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/notice_overlay.functions.inc"
#include "script/fragment.h"
