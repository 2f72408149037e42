// MatchResultsDisplay: the end-of-match screen. At start it registers with the central manager
// (its results sequence) and clones one place label and one value label per player from its own
// object; the manager's delayed end-of-game call (Show) ranks the players, parks their markers at
// the place anchors, writes the labels, grants the match awards, reports single-player values and
// writes the summary.
#pragma once

#include "library.h"

struct MatchResultsDisplay {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> anchorsForOne;    // 0x10: place anchors, one player
  bref<ArrayOf<gref<Object>>> anchorsForTwo;    // 0x14
  bref<ArrayOf<gref<Object>>> anchorsForThree;  // 0x18
  bref<ArrayOf<gref<Object>>> anchorsForFour;   // 0x1C
  bref<ArrayOf<gref<Object>>> countMaterials;   // 0x20: own renderer's material, by player count
  bref<ArrayOf<gref<Object>>> unusedArray;      // 0x24: made by the constructor, never used
  bref<ArrayOf<gref<Object>>> playerMarkers;    // 0x28: one marker per slot
  bref<ArrayOf<gref<Object>>> alternateMarkers; // 0x2C: the markers of variants 2 and 4
  bref<Object> panelObject;                     // 0x30
  bref<Object> firstPlaceObject;                // 0x34
  bref<Object> extraObject;                     // 0x38
  bref<Object> labelTemplate;                   // 0x3C: the text on the own object
  bref<ArrayOf<gref<Object>>> placeLabels;      // 0x40: per place
  bref<ArrayOf<gref<Object>>> valueLabels;      // 0x44: per player slot
};
GUEST_FIELD(MatchResultsDisplay, anchorsForOne, 0x10);
GUEST_FIELD(MatchResultsDisplay, anchorsForTwo, 0x14);
GUEST_FIELD(MatchResultsDisplay, anchorsForThree, 0x18);
GUEST_FIELD(MatchResultsDisplay, anchorsForFour, 0x1C);
GUEST_FIELD(MatchResultsDisplay, countMaterials, 0x20);
GUEST_FIELD(MatchResultsDisplay, unusedArray, 0x24);
GUEST_FIELD(MatchResultsDisplay, playerMarkers, 0x28);
GUEST_FIELD(MatchResultsDisplay, alternateMarkers, 0x2C);
GUEST_FIELD(MatchResultsDisplay, panelObject, 0x30);
GUEST_FIELD(MatchResultsDisplay, firstPlaceObject, 0x34);
GUEST_FIELD(MatchResultsDisplay, extraObject, 0x38);
GUEST_FIELD(MatchResultsDisplay, labelTemplate, 0x3C);
GUEST_FIELD(MatchResultsDisplay, placeLabels, 0x40);
GUEST_FIELD(MatchResultsDisplay, valueLabels, 0x44);
GUEST_SIZE(MatchResultsDisplay, 0x48);

// The manager's flags, modes, variants, awards, text ids, report keys and sound the results use.
constexpr int32_t kMrdChallengeFlag = 0x80;
constexpr int32_t kMrdSecondStateFlag = 0x40;
constexpr int32_t kMrdVariantA = 2;
constexpr int32_t kMrdVariantB = 4;
constexpr int32_t kMrdResultsCue = 39;
constexpr int32_t kMrdSurvivalAward = 11;  // player one wins mode 5 alone
constexpr int32_t kMrdModeZeroAward = 2;   // player one wins mode 0 alone
constexpr int32_t kMrdBothStatesAward = 3; // mode 1 finished in both states
constexpr int32_t kMrdStageTextId = 160;
constexpr int32_t kMrdRunWonTextId = 161;
constexpr int32_t kMrdRunLostTextId = 162;
constexpr int32_t kMrdValueTextId = 167;
constexpr int32_t kMrdNewUnlockTextId = 201;
constexpr uint32_t kMrdNewUnlockCounterLimit = 14;
constexpr int32_t kMrdReportModeOne = 0;
constexpr int32_t kMrdReportModeSix = 1;
constexpr int32_t kMrdReportChallenge = 2;
constexpr int64_t kMrdChallengeScale = 100;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/match_results_display.functions.inc"
#include "script/fragment.h"
