// MatchSetup: creates the players of a match. Prepare collects and orders the level's spawn
// points and the tracker points and registers with the central manager; SpawnPlayers clones the
// player template once per slot at its spawn point, tells the clone's input controller and
// character their slot, binds the slot to its controller or to a computer player (the last
// slots), gives every player its tracker path and per-player objects, dresses it for the level
// and schedules the manager's level start and start of play. The host's palette trace reads
// Palette at 0x18. The level's set-up, once prepared, is the class's Current.
#pragma once

#include "library.h"

struct MatchSetup {
  managed::EngineObject header;
  bref<Object> PlayerTemplate;                   // 0x10: a game object, cloned once per slot
  bref<ArrayOf<gref<Object>>> SpawnPoints;       // 0x14: 5 transforms; 0 is the lone player's
  bref<ArrayOf<Colour>> Palette;                 // 0x18: 4 colours, by slot
  bref<ArrayOf<gref<Object>>> TrackerPoints;     // 0x1C: 4 transforms, by slot
};
GUEST_FIELD(MatchSetup, PlayerTemplate, 0x10);
GUEST_FIELD(MatchSetup, SpawnPoints, 0x14);
GUEST_FIELD(MatchSetup, Palette, 0x18);
GUEST_FIELD(MatchSetup, TrackerPoints, 0x1C);
GUEST_SIZE(MatchSetup, 0x20);

struct MatchSetupStatics {
  bref<Object> Current;  // 0x00: the set-up of the level, once prepared
};
GUEST_SIZE(MatchSetupStatics, 4);

constexpr int32_t kMatchSpawnPoints = 5;
constexpr int32_t kMatchSlots = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/match_setup.functions.inc"
#include "script/fragment.h"
