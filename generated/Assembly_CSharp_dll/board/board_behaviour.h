// BoardBehaviour: the level's board. While switched on it places copies of its templates at
// cells of a 13-column grid (10 rows in play) by the spawn cycle the game mode chooses; its
// class-wide counters and timers are shared by every board and by its static spawners.
#pragma once

#include "library.h"

struct BoardBehaviour {
  managed::EngineObject header;
  bref<Object> specialObject;                    // 0x10: the special copy spawned last
  bref<ArrayOf<gref<Object>>> prefabs;           // 0x14: [0] regular template, [1] special
  bref<managed::List> anchors;                   // 0x18: transforms of the active anchors
  bref<ArrayOf<gref<Object>>> spawnedByColumn;   // 0x1C: the copy last spawned per column
  bref<managed::Delegate> spawnCycle;            // 0x20: what the per-frame update runs
  bref<Object> soundEmitter;                     // 0x24: the board's own audio source
  be<float> spawnInterval;                       // 0x28
  be<int32_t> spawnCount;                        // 0x2C: copies since the last reset
  be<int32_t> spawnLimit;                        // 0x30: cycle C spawns while below it
  be<int32_t> prefabIndex;                       // 0x34
  Vector3 origin;                                // 0x38: world position of cell (0, 0)
  be<int32_t> columns;                           // 0x44
  be<int32_t> rows;                              // 0x48
};
GUEST_FIELD(BoardBehaviour, specialObject, 0x10);
GUEST_FIELD(BoardBehaviour, prefabs, 0x14);
GUEST_FIELD(BoardBehaviour, anchors, 0x18);
GUEST_FIELD(BoardBehaviour, spawnedByColumn, 0x1C);
GUEST_FIELD(BoardBehaviour, spawnCycle, 0x20);
GUEST_FIELD(BoardBehaviour, soundEmitter, 0x24);
GUEST_FIELD(BoardBehaviour, spawnInterval, 0x28);
GUEST_FIELD(BoardBehaviour, spawnCount, 0x2C);
GUEST_FIELD(BoardBehaviour, spawnLimit, 0x30);
GUEST_FIELD(BoardBehaviour, prefabIndex, 0x34);
GUEST_FIELD(BoardBehaviour, origin, 0x38);
GUEST_FIELD(BoardBehaviour, columns, 0x44);
GUEST_FIELD(BoardBehaviour, rows, 0x48);
GUEST_SIZE(BoardBehaviour, 0x4C);

// Class-wide counters and timers, shared by every board and the static spawners.
struct BoardBehaviourStatics {
  be<int32_t> MaxOnBoard;    // 0x00: cap of OnBoardCount
  be<float> RegularTimer;    // 0x04: countdown to the next regular spawn
  be<int32_t> RegularCount;  // 0x08: regular copies counted against RegularQuota
  be<int32_t> RegularQuota;  // 0x0C
  be<int32_t> OnBoardCount;  // 0x10: regular copies placed and not yet reported removed
  be<int32_t> SpecialCount;  // 0x14
  be<float> SpecialTimer;    // 0x18: countdown to the next special spawn
  be<int32_t> SpecialLimit;  // 0x1C
  bref<Object> FirstPrefab;  // 0x20: the static spawners' template
};
GUEST_SIZE(BoardBehaviourStatics, 0x24);

// Grid shape and the modes that choose the spawn cycles.
constexpr int32_t kBoardColumns = 13;
constexpr int32_t kBoardRowsConstructed = 21;
constexpr int32_t kBoardRowsInPlay = 10;
constexpr int32_t kBoardSpawnLimit = 2;
constexpr int32_t kBoardMaxOnBoard = 10;
constexpr int32_t kBoardModeCycleA = 5;
constexpr int32_t kBoardModeCycleB = 3;
constexpr int32_t kBoardCycleBQuota = 5;
constexpr int32_t kBoardCellSearchTries = 6;  // the proposed column and six more
constexpr int32_t kBoardLastSearchColumn = 6;  // the search wraps from 6 to 0
constexpr int32_t kBoardCycleCRow = 7;
constexpr int32_t kBoardFallbackColumnFrom = 1;  // a random column in [1, 6)
constexpr int32_t kBoardFallbackColumnTo = 6;
constexpr int32_t kBoardFirstAnchoredColumn = 7;  // copies of upper columns ride their anchor
constexpr int32_t kBoardRegularTemplate = 0;
constexpr int32_t kBoardSpecialTemplate = 1;
constexpr int32_t kBoardRegularSpawnSound = 12;  // cycle A's sounds at the new copy
constexpr int32_t kBoardSpecialSpawnSound = 13;

gref<BoardBehaviourStatics> BoardStatics(Frame& f);

// The cell search of the spawners. CellPosition moves the proposed column to a free one among
// columns 0-6 (at most seven looks, wrapping from 6 to 0) and returns that cell at the row.
// AnchorPosition picks, from a random start, an anchor whose column is free and returns a place
// at it (the template's height); with every anchor column taken it falls back to a random column
// 1-5 and the cell search. Both leave the chosen column in the guest word `column_ref`
// (a reference argument), and AnchorPosition the last anchor examined in `anchor_ref`.

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "board/board_behaviour.functions.inc"
#include "script/fragment.h"
