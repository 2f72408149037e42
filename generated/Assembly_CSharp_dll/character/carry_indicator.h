// CarryIndicator: on a child object of a player character, counts the pickups its player
// carries (0 to 3) and shows the count with a particle effect: each pickup multiplies the
// effect emitter's emission by a factor, sets the level emitter to the rate of the new level and
// colours the effect animator's colour animation from a five-colour table. In game mode 3 its
// box collider is on, and when two indicators touch, one whose steal flag is set takes a pickup
// from the other.
#pragma once

#include "library.h"

struct CarryIndicator {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> Materials;      // 0x10: materials SetMaterial puts on the effect
  bref<Object> EffectObject;                  // 0x14: emitter, animator and renderer of the effect
  bref<ArrayOf<gref<Object>>> ExtraEmitters;  // 0x18: particle emitters shown by Activate
  bref<Object> LevelEmitter;                  // 0x1C: its emission follows LevelEmissionRates
  bref<ArrayOf<Colour>> LevelColours;         // 0x20: five colours
  bref<ArrayOf<int32_t>> LevelEmissionRates;  // 0x24: entry k: the rate while Count is k + 1
  be<int32_t> Count;                          // 0x28: carried pickups
  be<float> EmissionFactor;                   // 0x2C
  bbool StealEnabled;                         // 0x30
  uint8_t pad31[3];                           // 0x31
};
GUEST_FIELD(CarryIndicator, Materials, 0x10);
GUEST_FIELD(CarryIndicator, EffectObject, 0x14);
GUEST_FIELD(CarryIndicator, ExtraEmitters, 0x18);
GUEST_FIELD(CarryIndicator, LevelEmitter, 0x1C);
GUEST_FIELD(CarryIndicator, LevelColours, 0x20);
GUEST_FIELD(CarryIndicator, LevelEmissionRates, 0x24);
GUEST_FIELD(CarryIndicator, Count, 0x28);
GUEST_FIELD(CarryIndicator, EmissionFactor, 0x2C);
GUEST_FIELD(CarryIndicator, StealEnabled, 0x30);
GUEST_SIZE(CarryIndicator, 0x34);

inline constexpr int32_t kCiColourCount = 5;
inline constexpr int32_t kCiRateCount = 3;
inline constexpr int32_t kCiMaxCount = 3;
inline constexpr int32_t kCiColliderMode = 3;  // the game mode in which indicators touch

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/carry_indicator.functions.inc"
#include "script/fragment.h"
