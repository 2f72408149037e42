// CarryReceiver: the component of an object that carries a CarryItem, told when the item's
// notifying release lets go of it. The carry item relies only on finding one on its carrier's
// game object and on Notify taking the call; nothing of the game reads anything back. So it
// counts the notifications and does nothing else; it stands in for the game data's own receiver,
// which no class of the game library describes. The player template carries one.
#pragma once

#include "library.h"

struct CarryReceiver {
  managed::EngineObject header;
  be<int32_t> notifications;  // 0x10: Notify calls so far
};
GUEST_FIELD(CarryReceiver, notifications, 0x10);
GUEST_SIZE(CarryReceiver, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/carry_receiver.functions.inc"
#include "script/fragment.h"
