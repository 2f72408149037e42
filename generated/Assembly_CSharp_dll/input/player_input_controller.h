// PlayerInputController: turns one player's button word into the hops of the player character on
// the same game object. The host patches and the player character read its fields at these
// offsets.
#pragma once

#include "library.h"

struct MeshSwapper;
struct PlayerCharacter;

struct PlayerInputController {
  managed::EngineObject header;
  bref<Object> minusSideTarget;           // 0x10: a game object, side step of direction 3
  bref<Object> plusSideTarget;            // 0x14: a game object, side step of direction 2
  bref<Object> model;                     // 0x18: the character model, a game object
  bref<Object> hopAnimation;              // 0x1C: an animation component
  bref<MeshSwapper> meshSwapper;          // 0x20
  bref<Object> rayOrigin;                 // 0x24: a component
  bref<Object> stepFrame;                 // 0x28: a component
  bref<PlayerCharacter> playerCharacter;  // 0x2C
  bref<Object> probeTarget;               // 0x30: a component
  bref<Object> startPrefab;               // 0x34: an engine object
  bref<Object> startInstance;             // 0x38
  bref<ArrayOf<int32_t>> directionMasks;  // 0x3C: four button masks
  be<int32_t> playerIndex;                // 0x40: written by the match set-up
  Vector3 forwardStep;                    // 0x44
  Vector3 sideStep;                       // 0x50
  uint8_t unused5C[12];                   // 0x5C
  bbool hopping;                          // 0x68
  uint8_t pad69[3];
  be<float> hopProgress;       // 0x6C
  be<float> hopClipSpeed;      // 0x70
  be<float> hopRate;           // 0x74: hop progress per second
  Vector3 hopDisplacement;     // 0x78
  be<float> clipSpeedPerRate;  // 0x84
  bbool inputEnabled;          // 0x88
  uint8_t pad89[3];
  Vector3 probeDirection;  // 0x8C
  bbool armed;             // 0x98
  bbool requireRelease;    // 0x99
  uint8_t pad9A[2];
  be<float> unused9C;  // 0x9C: set by the constructor, not read
  uint8_t unusedA0[12];
  bbool blocked;  // 0xAC
  uint8_t padAD[3];
  be<int32_t> currentDirection;  // 0xB0
  be<float> hopCutProgress;      // 0xB4
  be<float> managerOffset;       // 0xB8
  be<int32_t> hopSoundId;        // 0xBC
};
GUEST_FIELD(PlayerInputController, minusSideTarget, 0x10);
GUEST_FIELD(PlayerInputController, plusSideTarget, 0x14);
GUEST_FIELD(PlayerInputController, model, 0x18);
GUEST_FIELD(PlayerInputController, hopAnimation, 0x1C);
GUEST_FIELD(PlayerInputController, meshSwapper, 0x20);
GUEST_FIELD(PlayerInputController, rayOrigin, 0x24);
GUEST_FIELD(PlayerInputController, stepFrame, 0x28);
GUEST_FIELD(PlayerInputController, playerCharacter, 0x2C);
GUEST_FIELD(PlayerInputController, probeTarget, 0x30);
GUEST_FIELD(PlayerInputController, startPrefab, 0x34);
GUEST_FIELD(PlayerInputController, startInstance, 0x38);
GUEST_FIELD(PlayerInputController, directionMasks, 0x3C);
GUEST_FIELD(PlayerInputController, playerIndex, 0x40);
GUEST_FIELD(PlayerInputController, forwardStep, 0x44);
GUEST_FIELD(PlayerInputController, sideStep, 0x50);
GUEST_FIELD(PlayerInputController, hopping, 0x68);
GUEST_FIELD(PlayerInputController, hopProgress, 0x6C);
GUEST_FIELD(PlayerInputController, hopClipSpeed, 0x70);
GUEST_FIELD(PlayerInputController, hopRate, 0x74);
GUEST_FIELD(PlayerInputController, hopDisplacement, 0x78);
GUEST_FIELD(PlayerInputController, clipSpeedPerRate, 0x84);
GUEST_FIELD(PlayerInputController, inputEnabled, 0x88);
GUEST_FIELD(PlayerInputController, probeDirection, 0x8C);
GUEST_FIELD(PlayerInputController, armed, 0x98);
GUEST_FIELD(PlayerInputController, requireRelease, 0x99);
GUEST_FIELD(PlayerInputController, unused9C, 0x9C);
GUEST_FIELD(PlayerInputController, blocked, 0xAC);
GUEST_FIELD(PlayerInputController, currentDirection, 0xB0);
GUEST_FIELD(PlayerInputController, hopCutProgress, 0xB4);
GUEST_FIELD(PlayerInputController, managerOffset, 0xB8);
GUEST_FIELD(PlayerInputController, hopSoundId, 0xBC);
GUEST_SIZE(PlayerInputController, 0xC0);

// The four hop directions' button masks (0: forward, 1: back, 2: plus side, 3: minus side) and the
// stick bits of each, in direction order.
constexpr int32_t kPicDirectionCount = 4;
constexpr int32_t kPicInitialMasks[kPicDirectionCount] = {0x1001, 0x2002, 0x8008, 0x4004};
constexpr int32_t kPicAltBits[kPicDirectionCount] = {0x1000, 0x2000, 0x8000, 0x4000};
constexpr int32_t kPicRequireReleaseFlag = 0x40;  // the manager's flag read by Start
constexpr int32_t kPicHopSoundBase = 16;          // slot n's hop sound is 16 + n
// A hop moves the character in world axes (the engine's Space.World), the axes in which the
// blocker ray probes its displacement.
constexpr int32_t kPicHopSpace = 0;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/player_input_controller.functions.inc"
#include "script/fragment.h"
