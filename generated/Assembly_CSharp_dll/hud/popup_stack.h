// PopupStack: a stack of popups, each a new copy of a fixed resource with a text on it. Only the
// newest is shown: pushing hides the one below, removing the top destroys it and shows the one
// below again. Each popup stands a fixed step higher than the one before it. A plain singleton.
#pragma once

#include "library.h"

struct PopupStack {
  Object header;
  bref<Object> popups;           // 0x08: a stack of game objects, newest on top
  bref<Object> companionObject;  // 0x0C: made by the first push, used by nothing else
};
GUEST_FIELD(PopupStack, popups, 0x08);
GUEST_FIELD(PopupStack, companionObject, 0x0C);
GUEST_SIZE(PopupStack, 0x10);

struct PopupStackStatics {
  bref<PopupStack> instance;  // 0x00
};
GUEST_SIZE(PopupStackStatics, 4);

// The component that takes a popup's tag: its first field. It stands in for the game data's own
// tag component, of which nothing else is known: it keeps the tag.
struct PopupTag {
  managed::EngineObject header;
  be<int32_t> tag;  // 0x10
};
GUEST_FIELD(PopupTag, tag, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/popup_stack.functions.inc"
#include "script/fragment.h"
