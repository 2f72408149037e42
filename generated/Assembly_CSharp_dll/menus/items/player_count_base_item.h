// PlayerCountBaseItem: the base of the player count entries. It keeps, for the whole program, the
// human and computer-player counts being chosen, seeded from the central manager when an item
// wakes up and again when it starts; its countKind says which count an entry shows (1 humans, 2
// computer players). The game set-up screen reads countKind and computerCount.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct PlayerCountBaseItem {
  MenuItem base;
  be<int32_t> countKind;  // 0xA4: 1 humans, 2 computer players, any other neither
};
GUEST_FIELD(PlayerCountBaseItem, countKind, 0xA4);
GUEST_SIZE(PlayerCountBaseItem, 0xA8);

struct PlayerCountBaseItemStatics {
  be<int32_t> humanCount;     // 0x00: 1 at first
  be<int32_t> computerCount;  // 0x04: 0 until seeded
};
GUEST_FIELD(PlayerCountBaseItemStatics, computerCount, 0x04);
GUEST_SIZE(PlayerCountBaseItemStatics, 8);

constexpr int32_t kCountKindHumans = 1;
constexpr int32_t kCountKindComputers = 2;
constexpr int32_t kMaxPlayers = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/player_count_base_item.functions.inc"
#include "script/fragment.h"
