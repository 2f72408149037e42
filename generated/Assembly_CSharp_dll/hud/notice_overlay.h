// NoticeOverlay: the static service that shows one notice text at a time. A shown notice is an
// object of the scene it was shown in: Close destroys it, and so does the load of the next scene,
// so that a notice never outlives its scene and keeps the next scene's input suspended.
#pragma once

#include "library.h"

struct NoticeOverlayStatics {
  bref<Object> shown;          // 0x00: the shown notice's object; none (or destroyed) when closed
  bref<managed::String> text;  // 0x04: the notice shown last
};
GUEST_SIZE(NoticeOverlayStatics, 8);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/notice_overlay.functions.inc"
#include "script/fragment.h"
