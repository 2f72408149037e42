// AiInputSource: the input source of a computer player (an InputSource). Once
// per decision interval it runs its bound decision operation, which chooses a
// hop for its player character and writes that hop's direction mask into the
// button word the player input controller reads; on every frame in between the
// word is 0. It reads the level in rows of a grid (rows along world z, columns
// along world x, one unit apart) and plans against the hazards, carriers and
// lane speeds of each row, the goals and the level's spawned objects.
#pragma once

#include "input/input_source.h"
#include "library.h"

struct GoalBay;
struct PlayerCharacter;

// The fields after the input source's follow the order references, then values.
// Nothing reads the character by offset, so it keeps that order (at +0x24)
// rather than the +0x2C of the layout that lists the lane table and the spare
// weights first; the fields only that layout names follow the others.
struct AiInputSource {
  InputSource base;
  bref<ArrayOf<gref<GoalBay>>> goals;              // 0x20: every goal of the level
  bref<PlayerCharacter> character;                 // 0x24: the character this source drives
  bref<ArrayOf<gref<managed::List>>> rowHazards;   // 0x28: hazards by row
  bref<ArrayOf<gref<managed::List>>> rowCarriers;  // 0x2C: carriers (platforms) by row
  bref<ArrayOf<float>> rowSpeeds;                  // 0x30: lane speed by row
  bref<ArrayOf<gref<managed::List>>> rowExtents;   // 0x34: extents: a row's hazards, then carriers
  bref<managed::Delegate> actionDelegate;          // 0x38: the action of the game mode (mode step)
  bref<ArrayOf<gref<Object>>> taggedTargets;       // 0x3C: game objects found by the target tag
  bref<ArrayOf<float>> moveWeights;                // 0x40: the mode's base cost of moves 0 to 4
  bref<managed::Delegate> cellScoreDelegate;       // 0x44: (row, column) -> score; lower is better
  bref<Object> actionTarget;                       // 0x48: a tagged object or a rival's object
  bref<ArrayOf<int32_t>> rowKinds;                 // 0x4C: 14 entries: drift sign by row (flow)
  bref<ArrayOf<float>> hazardScales;               // 0x50: per computer player (index - 1)
  bref<ArrayOf<float>> scoreWeights;               // 0x54: per computer player (index - 1)
  bref<ArrayOf<float>> centreWeights;              // 0x58: per computer player (index - 1)
  bref<managed::Delegate> decisionDelegate;        // 0x5C: the decision Update runs
  be<float> decisionTimer;                         // 0x60
  be<float> hazardScale;                           // 0x64: scales danger radii (reach)
  be<float> centreWeight;                          // 0x68: weight of the home-column distance
  be<float> scoreWeight;                           // 0x6C: weight of the cell score
  be<float> decisionInterval;                      // 0x70
  be<int32_t> goalIndex;                           // 0x74
  bbool characterCarried;                          // 0x78: copied from the character every frame
  uint8_t pad79[3];                                // 0x79
  be<int32_t> rowCount;                            // 0x7C: 13
  be<float> rowOrigin;                             // 0x80: world z of row 0
  be<float> columnOrigin;                          // 0x84: world x of column 0
  be<float> cellRounding;                          // 0x88: added before truncating to a cell
  be<int32_t> goalColumn;                          // 0x8C
  be<int32_t> playerCount;                         // 0x90
  be<float> actionInterval;                        // 0x94: reload value of actionTimer
  be<float> actionTimer;                           // 0x98
  be<int32_t> homeColumn;                          // 0x9C: 10; the player index plus 9 once set up
  bref<ArrayOf<float>> laneValuesByOffset;         // 0xA0: lane value by rounded z offset + 1
  bref<ArrayOf<float>> auxWeights;                 // 0xA4: 12 zeros, read by nothing
  be<float> auxTuningA;                            // 0xA8: read by nothing
  be<float> auxTuningB;                            // 0xAC: read by nothing
  be<int32_t> initCounter;                         // 0xB0: cleared by Init, read by nothing
  be<uint32_t> spareWord;                          // 0xB4: read and written by nothing
};
GUEST_FIELD(AiInputSource, goals, 0x20);
GUEST_FIELD(AiInputSource, character, 0x24);
GUEST_FIELD(AiInputSource, rowHazards, 0x28);
GUEST_FIELD(AiInputSource, rowCarriers, 0x2C);
GUEST_FIELD(AiInputSource, rowSpeeds, 0x30);
GUEST_FIELD(AiInputSource, rowExtents, 0x34);
GUEST_FIELD(AiInputSource, actionDelegate, 0x38);
GUEST_FIELD(AiInputSource, taggedTargets, 0x3C);
GUEST_FIELD(AiInputSource, moveWeights, 0x40);
GUEST_FIELD(AiInputSource, cellScoreDelegate, 0x44);
GUEST_FIELD(AiInputSource, actionTarget, 0x48);
GUEST_FIELD(AiInputSource, rowKinds, 0x4C);
GUEST_FIELD(AiInputSource, hazardScales, 0x50);
GUEST_FIELD(AiInputSource, scoreWeights, 0x54);
GUEST_FIELD(AiInputSource, centreWeights, 0x58);
GUEST_FIELD(AiInputSource, decisionDelegate, 0x5C);
GUEST_FIELD(AiInputSource, decisionTimer, 0x60);
GUEST_FIELD(AiInputSource, hazardScale, 0x64);
GUEST_FIELD(AiInputSource, centreWeight, 0x68);
GUEST_FIELD(AiInputSource, scoreWeight, 0x6C);
GUEST_FIELD(AiInputSource, decisionInterval, 0x70);
GUEST_FIELD(AiInputSource, goalIndex, 0x74);
GUEST_FIELD(AiInputSource, characterCarried, 0x78);
GUEST_FIELD(AiInputSource, rowCount, 0x7C);
GUEST_FIELD(AiInputSource, rowOrigin, 0x80);
GUEST_FIELD(AiInputSource, columnOrigin, 0x84);
GUEST_FIELD(AiInputSource, cellRounding, 0x88);
GUEST_FIELD(AiInputSource, goalColumn, 0x8C);
GUEST_FIELD(AiInputSource, playerCount, 0x90);
GUEST_FIELD(AiInputSource, actionInterval, 0x94);
GUEST_FIELD(AiInputSource, actionTimer, 0x98);
GUEST_FIELD(AiInputSource, homeColumn, 0x9C);
GUEST_FIELD(AiInputSource, laneValuesByOffset, 0xA0);
GUEST_FIELD(AiInputSource, auxWeights, 0xA4);
GUEST_FIELD(AiInputSource, auxTuningA, 0xA8);
GUEST_FIELD(AiInputSource, auxTuningB, 0xAC);
GUEST_FIELD(AiInputSource, initCounter, 0xB0);
GUEST_SIZE(AiInputSource, 0xB8);
static_assert(offsetof(AiInputSource, base) + offsetof(InputSource, buttonState) +
                  offsetof(ButtonState, buttons) ==
              0x14);

// The targets shared by the spawners, the board and the computer players. Each
// holds one game object or none; readers treat none and a destroyed object
// alike (the engine's truth test).
//   TargetObject     every copy the board's cycle A spawns, and the random drop
//   spawner's drops
//                    (the computer players' first spawned target).
//   VariantAiTarget  each live copy of the variant drop spawner (their second
//   spawned target). RiderAiTarget    each copy the carrier rider spawner
//   places (the moving object the players'
//                    planners weigh; the copy that spawner keeps alive).
struct AiInputSourceStatics {
  bref<Object> TargetObject;     // 0x00
  bref<Object> VariantAiTarget;  // 0x04
  bref<Object> RiderAiTarget;    // 0x08
};
GUEST_FIELD(AiInputSourceStatics, TargetObject, 0x00);
GUEST_FIELD(AiInputSourceStatics, VariantAiTarget, 0x04);
GUEST_FIELD(AiInputSourceStatics, RiderAiTarget, 0x08);
GUEST_SIZE(AiInputSourceStatics, 0x0C);

// Sizes and fixed values of the class (its tuning constants are slots).
constexpr int32_t kAiRowCount = 13;
constexpr int32_t kAiRowKindCount = 14;
constexpr int32_t kAiHomeColumn = 10;
constexpr int32_t kAiHomeColumnOffset = 9;  // the home column is the player index plus 9
constexpr int32_t kAiPerPlayer = 3;         // the computer players with indices 1, 2 and 3
constexpr int32_t kAiMoveCount = 5;
constexpr int32_t kAiAuxWeights = 12;
constexpr int32_t kAiLastColumn = 20;  // the decision step's column range is 0 .. 20
// The direction masks of the five moves of the cost planners (moves 2 and 3 are
// 0x8000 and 0x4000), and those of the first-safe-hop decision in its own
// order.
inline constexpr int32_t kAiMoveMasks[kAiMoveCount] = {0x1000, 0x2000, 0x8000, 0x4000, 0};
inline constexpr int32_t kAiSafeHopMasks[4] = {0x1000, 0x2000, 0x4000, 0x8000};
// The game modes that choose their own tuning.
constexpr int32_t kAiModeA = 3;
constexpr int32_t kAiModeB = 5;
constexpr int32_t kAiModeC = 0;
// The game states in which computer players stand still.
constexpr int32_t kAiIdleStateA = 0;
constexpr int32_t kAiIdleStateB = 3;
// A character holding this many collected objects is not sent after a target.
constexpr int32_t kAiCollectedLimit = 3;
constexpr uint32_t kAiClaimLayerMask = 0x800;
constexpr uint32_t kAiMaxTriggerOwner = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "computer_players/ai_input_source.functions.inc"
#include "script/fragment.h"

// The three targets (the class initialisation runs first).
inline gref<AiInputSourceStatics> AiTargets(Frame &f) {
  return script::Statics<AiInputSourceStatics>(f, SlotClass(f, kClassAiInputSource));
}
