// ModeCues: the set-up cues, logged.
#include "manager/mode_cues.h"

#include "engine_stubs.h"

// The number passed is ignored, here and in cue B, so it never alters the logged line.
void ModeCues_PlayCueA(Frame& f, int32_t) {
  stub::Debug_Log(f, SlotString(f, kMcuCueALine).address);
}

void ModeCues_PlayCueB(Frame& f, int32_t) {
  stub::Debug_Log(f, SlotString(f, kMcuCueBLine).address);
}
