// MoveProbeBehaviour: a level object that hops over the grid by itself, one cell at a time. It
// rests for an interval of scaled time, then probes its four directions (a blocker on the way, a
// ground probe from the landing cell, the hazards of the landing row) and hops into the first free
// cell; when a hazard of its own row comes close it runs its other hop choice at once. A hop moves
// it in scaled time and ends snapped to the centre of a cell.
#pragma once

#include "library.h"

struct MoveProbeBehaviour {
  managed::EngineObject header;
  bref<Object> model;                             // 0x10: a game object, turned to face each hop
  bref<ArrayOf<gref<managed::List>>> rowHazards;  // 0x14: hazards by the row they started in
  bref<ArrayOf<float>> rowSpeeds;                 // 0x18: lane speed by row
  be<int32_t> rowCount;                           // 0x1C: 13
  be<int32_t> columnCount;                        // 0x20: 21
  be<float> rowOrigin;                            // 0x24: world z of row 0
  be<float> columnOrigin;                         // 0x28: world x of column 0
  bbool hopping;                                  // 0x2C
  uint8_t pad2D[3];                               // 0x2D
  be<float> hopProgress;                          // 0x30
  Vector3 hopDirection;                           // 0x34: the hop vector, not normalised
  be<float> cellRounding;                         // 0x40
  be<float> hopInterval;                          // 0x44: reload value of hopTimer
  be<float> hopTimer;                             // 0x48
};
GUEST_FIELD(MoveProbeBehaviour, model, 0x10);
GUEST_FIELD(MoveProbeBehaviour, rowHazards, 0x14);
GUEST_FIELD(MoveProbeBehaviour, rowSpeeds, 0x18);
GUEST_FIELD(MoveProbeBehaviour, rowCount, 0x1C);
GUEST_FIELD(MoveProbeBehaviour, columnCount, 0x20);
GUEST_FIELD(MoveProbeBehaviour, rowOrigin, 0x24);
GUEST_FIELD(MoveProbeBehaviour, columnOrigin, 0x28);
GUEST_FIELD(MoveProbeBehaviour, hopping, 0x2C);
GUEST_FIELD(MoveProbeBehaviour, hopProgress, 0x30);
GUEST_FIELD(MoveProbeBehaviour, hopDirection, 0x34);
GUEST_FIELD(MoveProbeBehaviour, cellRounding, 0x40);
GUEST_FIELD(MoveProbeBehaviour, hopInterval, 0x44);
GUEST_FIELD(MoveProbeBehaviour, hopTimer, 0x48);
GUEST_SIZE(MoveProbeBehaviour, 0x4C);

constexpr int32_t kMpRowCount = 13;  // the board's two grid bounds
constexpr int32_t kMpColumnCount = 21;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/move_probe_behaviour.functions.inc"
#include "script/fragment.h"
