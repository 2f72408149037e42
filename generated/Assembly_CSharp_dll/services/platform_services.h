// PlatformServices: the plain singleton of the console platform's player services; it owns the
// settings storage behaviour.
#pragma once

#include "library.h"

struct SaveStorage;
struct StatusEntry;

struct PlatformServices {
  Object header;
  bref<ArrayOf<RankingRow>> rankingRows;  // 0x08: the rows of the last completed read
  bref<SaveStorage> storage;              // 0x0C: null until Initialize
  bref<Object> hostObject;                // 0x10: kept across scene changes
  bref<Object> storageObject;             // 0x14: carries storage; kept across scene changes
  be<int32_t> rowCount;                   // 0x18
  bbool rowsReady;                        // 0x1C
  bbool initialized;                      // 0x1D
  uint8_t pad1E[2];                       // 0x1E
  be<int32_t> idController;               // 0x20
  bbool hasPlayerId;                      // 0x24
  uint8_t pad25[3];                       // 0x25
  be<uint64_t> playerId;                  // 0x28
  be<int32_t> ownRank;                    // 0x30
  be<int32_t> ownRankingRow;              // 0x34
  be<int32_t> rankingView;                // 0x38: 0, 1 or 2
  uint8_t pad3C[4];                       // 0x3C: the object is 8-byte aligned for playerId
};
GUEST_FIELD(PlatformServices, rankingRows, 8);
GUEST_FIELD(PlatformServices, storage, 12);
GUEST_FIELD(PlatformServices, hostObject, 16);
GUEST_FIELD(PlatformServices, storageObject, 20);
GUEST_FIELD(PlatformServices, rowCount, 24);
GUEST_FIELD(PlatformServices, rowsReady, 28);
GUEST_FIELD(PlatformServices, initialized, 29);
GUEST_FIELD(PlatformServices, idController, 32);
GUEST_FIELD(PlatformServices, hasPlayerId, 36);
GUEST_FIELD(PlatformServices, playerId, 40);
GUEST_FIELD(PlatformServices, ownRank, 48);
GUEST_FIELD(PlatformServices, ownRankingRow, 52);
GUEST_FIELD(PlatformServices, rankingView, 56);
GUEST_SIZE(PlatformServices, 64);

struct PlatformServicesStatics {
  bref<PlatformServices> instance;  // 0x00
};
GUEST_SIZE(PlatformServicesStatics, 4);

constexpr int32_t kRankingRowCount = 80;
constexpr int32_t kInitialOwnRank = 1;
// The controller whose ids Initialize and CheckPlayerId ask for, and that the follow-up request
// goes to.
constexpr int32_t kPlayerIdController = 0;

// Which read ReadRanking starts, by rankingView (any other value reads from a rank).
enum RankingView : uint32_t {
  kRankingViewFromRank = 0,
  kRankingViewAroundPlayer = 1,
  kRankingViewForPlayer = 2,
};

// The first player's controller, read afresh through the central manager.
int32_t FirstPlayerController(Frame& f);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/platform_services.functions.inc"
#include "script/fragment.h"
