// WaveformSource: drives one property of its object's light every frame: the value the property
// had at start times a wave value, waveOffset + waveAmplitude * w(p), where p is the phase of the
// engine time (frequency * (phase + time), less its floor) and w one of seven waveform functions.
// Two texts choose once, at start, the waveform (waveformName) and the property (propertyName);
// the choices are kept as function references to methods of this object, looked up through its
// class table.
#pragma once

#include "library.h"

struct WaveformSource {
  managed::EngineObject header;
  bref<managed::String> propertyName;      // 0x10: read only at start
  bref<managed::String> waveformName;      // 0x14: read only at start
  bref<managed::Delegate> waveformFunction;  // 0x18: FloatFunction, the chosen waveform
  bref<managed::Delegate> applyFunction;   // 0x1C: VoidFunction, the chosen applier
  bref<Object> targetComponent;            // 0x20: the driven light
  be<float> waveOffset;                    // 0x24
  be<float> waveAmplitude;                 // 0x28
  be<float> wavePhase;                     // 0x2C
  be<float> waveFrequency;                 // 0x30
  Colour initialQuad;                      // 0x34: the light's colour at start
  be<float> initialLevel;                  // 0x44: its intensity at start
  be<float> initialSecondFloat;            // 0x48: its range at start
};
GUEST_FIELD(WaveformSource, propertyName, 0x10);
GUEST_FIELD(WaveformSource, waveformName, 0x14);
GUEST_FIELD(WaveformSource, waveformFunction, 0x18);
GUEST_FIELD(WaveformSource, applyFunction, 0x1C);
GUEST_FIELD(WaveformSource, targetComponent, 0x20);
GUEST_FIELD(WaveformSource, waveOffset, 0x24);
GUEST_FIELD(WaveformSource, waveAmplitude, 0x28);
GUEST_FIELD(WaveformSource, wavePhase, 0x2C);
GUEST_FIELD(WaveformSource, waveFrequency, 0x30);
GUEST_FIELD(WaveformSource, initialQuad, 0x34);
GUEST_FIELD(WaveformSource, initialLevel, 0x44);
GUEST_FIELD(WaveformSource, initialSecondFloat, 0x48);
GUEST_SIZE(WaveformSource, 0x4C);

// The class table's slots, in the order the class table holds them.
inline constexpr uint32_t kSlotWsScriptBody = 0x38;
inline constexpr uint32_t kSlotWsWaveValue = 0x3C;
inline constexpr uint32_t kSlotWsEngineValueWave = 0x40;
inline constexpr uint32_t kSlotWsFallingRampWave = 0x44;
inline constexpr uint32_t kSlotWsRampWave = 0x48;
inline constexpr uint32_t kSlotWsStepWave = 0x4C;
inline constexpr uint32_t kSlotWsTwoPieceWave = 0x50;
inline constexpr uint32_t kSlotWsFunctionWave = 0x54;
inline constexpr uint32_t kSlotWsConstantWave = 0x58;
inline constexpr uint32_t kSlotWsApplyToQuad = 0x5C;
inline constexpr uint32_t kSlotWsApplyToLevel = 0x60;
inline constexpr uint32_t kSlotWsApplyToSecondFloat = 0x64;
inline constexpr uint32_t kSlotWsDrive = 0x68;
inline constexpr uint32_t kSlotWsSetUp = 0x6C;

// The waveform each waveform text selects, in the order the texts are compared (the first is the
// default); none selects the constant wave.
inline constexpr uint32_t kWsWaveformCount = 6;
inline constexpr uint32_t kWsWaveformSlots[kWsWaveformCount] = {
    kSlotWsFunctionWave, kSlotWsTwoPieceWave,    kSlotWsStepWave,
    kSlotWsRampWave,     kSlotWsFallingRampWave, kSlotWsEngineValueWave};
inline constexpr uint32_t kSlotWsFallbackWaveform = kSlotWsConstantWave;
// The applier each property text selects, in the order compared; none selects the intensity's.
inline constexpr uint32_t kWsPropertyCount = 2;
inline constexpr uint32_t kWsApplierSlots[kWsPropertyCount] = {kSlotWsApplyToQuad,
                                                               kSlotWsApplyToSecondFloat};
inline constexpr uint32_t kSlotWsFallbackApplier = kSlotWsApplyToLevel;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "waveform_source.functions.inc"
#include "script/fragment.h"
