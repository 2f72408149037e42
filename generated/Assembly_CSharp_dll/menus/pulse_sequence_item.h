// PulseSequenceItem: one picture or text of the title screen's start sequence. While active it
// pulses the alpha of its object's materials; after its duration (or at once when its kind or
// the console's region skips it) it sets the final alpha, activates the next item and closes the
// prompt it names.
#pragma once

#include "library.h"

struct StatePrompt;

struct PulseSequenceItem {
  managed::EngineObject header;
  bref<PulseSequenceItem> nextItem;  // 0x10: activated when this one finishes
  bref<StatePrompt> closingPrompt;   // 0x14: left when this one finishes
  be<float> pulseAmplitude;          // 0x18
  be<float> pulseFrequency;          // 0x1C: pulses per second
  be<float> pulsePhase;              // 0x20: added to the time before the frequency
  be<float> baseAlpha;               // 0x24: the alpha the pulse swings around
  be<float> spareValueA;             // 0x28: not read
  be<float> spareValueB;             // 0x2C: not read
  be<float> duration;                // 0x30: seconds from activation to the finish
  be<int32_t> regionRestricted;      // 0x34: non-zero: skipped in the restricted regions
  be<int32_t> itemKind;              // 0x38: 0 and 2 are shown, every other kind is skipped
  bbool startRequested;              // 0x3C: set by the title screen before Trigger
  bbool skipRequested;               // 0x3D: finishes at the next update
  bbool active;                      // 0x3E
  uint8_t pad3F;
  be<float> elapsed;                 // 0x40: seconds since activation (from the start offset)
  bbool done;                        // 0x44
  uint8_t pad45[3];
};
GUEST_FIELD(PulseSequenceItem, nextItem, 0x10);
GUEST_FIELD(PulseSequenceItem, closingPrompt, 0x14);
GUEST_FIELD(PulseSequenceItem, pulseAmplitude, 0x18);
GUEST_FIELD(PulseSequenceItem, pulseFrequency, 0x1C);
GUEST_FIELD(PulseSequenceItem, pulsePhase, 0x20);
GUEST_FIELD(PulseSequenceItem, baseAlpha, 0x24);
GUEST_FIELD(PulseSequenceItem, spareValueA, 0x28);
GUEST_FIELD(PulseSequenceItem, spareValueB, 0x2C);
GUEST_FIELD(PulseSequenceItem, duration, 0x30);
GUEST_FIELD(PulseSequenceItem, regionRestricted, 0x34);
GUEST_FIELD(PulseSequenceItem, itemKind, 0x38);
GUEST_FIELD(PulseSequenceItem, startRequested, 0x3C);
GUEST_FIELD(PulseSequenceItem, skipRequested, 0x3D);
GUEST_FIELD(PulseSequenceItem, active, 0x3E);
GUEST_FIELD(PulseSequenceItem, elapsed, 0x40);
GUEST_FIELD(PulseSequenceItem, done, 0x44);
GUEST_SIZE(PulseSequenceItem, 0x48);

// The console game regions in which a restricted item is skipped.
inline constexpr int32_t kPsiRestrictedRegionA = 0x2FE;
inline constexpr int32_t kPsiRestrictedRegionB = 0x2FF;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/pulse_sequence_item.functions.inc"
#include "script/fragment.h"
