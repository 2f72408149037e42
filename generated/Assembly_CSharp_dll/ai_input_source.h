// AiInputSource: the input source of a computer player (an InputSource). Not built yet: its
// operations the input source registry calls. Built here: its three class-wide targets, which the
// level's spawners write and the computer players' decision code reads.
#pragma once

#include "input_source.h"
#include "library.h"

// The computer player's own fields come with its decision code; until then it is its base alone.
struct AiInputSource {
  InputSource base;
};
GUEST_SIZE(AiInputSource, 0x20);

// The targets shared by the spawners, the board and the computer players. Each holds one game
// object or none; readers treat none and a destroyed object alike (the engine's truth test).
//   TargetObject     every copy the board's cycle A spawns, and the random drop spawner's drops
//                    (the computer players' first spawned target).
//   VariantAiTarget  each live copy of the variant drop spawner (their second spawned target).
//   RiderAiTarget    each copy the carrier rider spawner places (the moving object the players'
//                    planner weighs; the copy that spawner keeps alive).
struct AiInputSourceStatics {
  bref<Object> TargetObject;     // 0x00
  bref<Object> VariantAiTarget;  // 0x04
  bref<Object> RiderAiTarget;    // 0x08
};
GUEST_FIELD(AiInputSourceStatics, TargetObject, 0x00);
GUEST_FIELD(AiInputSourceStatics, VariantAiTarget, 0x04);
GUEST_FIELD(AiInputSourceStatics, RiderAiTarget, 0x08);
GUEST_SIZE(AiInputSourceStatics, 0x0C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "ai_input_source.functions.inc"
#include "script/fragment.h"

// The three targets (the class initialisation runs first).
inline gref<AiInputSourceStatics> AiTargets(Frame& f) {
  return script::Statics<AiInputSourceStatics>(f, SlotClass(f, kClassAiInputSource));
}
