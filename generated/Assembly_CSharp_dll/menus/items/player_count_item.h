// PlayerCountItem: a player count entry that shows and steps one of the two shared counts (by its
// countKind) under the rule: at most four players, at least one human, and with a single human at
// least one computer player by stepping. Its confirm hands the computer-player count to the
// central manager and sets flag 2 exactly when no computer player is left.
#pragma once

#include "library.h"
#include "menus/items/player_count_base_item.h"

struct PlayerCountItem {
  PlayerCountBaseItem base;  // no fields of its own
};
GUEST_SIZE(PlayerCountItem, 0xA8);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/player_count_item.functions.inc"
#include "script/fragment.h"
