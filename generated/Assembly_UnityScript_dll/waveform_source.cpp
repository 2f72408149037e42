// WaveformSource: the choices made at start, the appliers, the wave value and the waveforms.
#include "waveform_source.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "float_function.h"
#include "script/calls.h"
#include "void_function.h"

namespace {

// A new function reference of the class bound to this object's method in that slot.
gref<managed::Delegate> BindOwn(Frame& f, gref<WaveformSource> self, uint32_t reference_class,
                                uint32_t slot) {
  // The method is looked up in the object's own class table when the reference is made, so an
  // override in that slot is what gets bound, and later calls go straight to it.
  return managed::NewDelegate(SlotClass(f, reference_class), self.address,
                              managed::VirtualTarget(self.address, slot));
}

// The slot the text selects among `count` texts from `names`, or the fallback.
uint32_t ChosenSlot(Frame& f, StringRef text, uint32_t names, const uint32_t* slots, uint32_t count,
                    uint32_t fallback) {
  // The first equal text wins. The name slots and `slots` must stay in the same order: for the
  // waveforms, a match at i = 2 returns kWsWaveformSlots[2], the step wave.
  for (uint32_t i = 0; i < count; ++i) {
    if (stub::String_op_Equality(f, text, SlotString(f, names + i))) return slots[i];
  }
  return fallback;
}

float WaveValueOf(Frame& f, gref<WaveformSource> self) {
  return script::CallVirtual<float>(f, self, kSlotWsWaveValue);
}

}  // namespace

void WaveformSource_ctor(Frame& f, gref<WaveformSource> self) {
  stub::MonoBehaviour_ctor(f, self.address);
  self->propertyName = SlotString(f, kWsDefaultPropertyName);
  self->waveformName = SlotString(f, kWsWaveformNames);
  self->waveAmplitude = SlotFloat(f, kWsDefaultAmplitude);
  self->waveFrequency = SlotFloat(f, kWsDefaultFrequency);
  // Both references are bound before SetUp runs, which later replaces them. Entry 0 of the slots
  // belongs to the first waveform text, the one just stored as the default name, so name and
  // function agree.
  self->waveformFunction = BindOwn(f, self, kClassFloatFunction, kWsWaveformSlots[0]);
  self->applyFunction = BindOwn(f, self, kClassVoidFunction, kSlotWsFallbackApplier);
}

// WaveformSource::SetUp: the light found and its three values kept (a component of another class
// raises the invalid cast before anything is kept), then the waveform and the applier chosen.
void WaveformSource_SetUp(Frame& f, gref<WaveformSource> self) {
  const ClassHandle light_class = SlotClass(f, kClassLight);
  self->targetComponent = gref<Object>(
      managed::CastClass(stub::Component_GetComponent(f, self.address, light_class), light_class));
  const uint32_t target = self->targetComponent.get().address;
  // The appliers multiply these kept values and not the light's current ones; otherwise each
  // frame's result would feed the next and the factors would compound.
  self->initialLevel = stub::Light_get_intensity(f, target);
  self->initialQuad = stub::Light_get_color(f, target);
  self->initialSecondFloat = stub::Light_get_range(f, target);
  self->waveformFunction =
      BindOwn(f, self, kClassFloatFunction,
              ChosenSlot(f, self->waveformName, kWsWaveformNames, kWsWaveformSlots,
                         kWsWaveformCount, kSlotWsFallbackWaveform));
  self->applyFunction = BindOwn(f, self, kClassVoidFunction,
                                ChosenSlot(f, self->propertyName, kWsPropertyNames, kWsApplierSlots,
                                           kWsPropertyCount, kSlotWsFallbackApplier));
}

// One call runs the whole chain: the chosen applier asks for the wave value through the class
// table, and WaveValue in turn invokes the chosen waveform.
void WaveformSource_Drive(Frame& f, gref<WaveformSource> self) {
  managed::InvokeDelegate<void>(f, self->applyFunction);
}

// The product is formed in double and rounded to single once: a starting range of 10 and a wave
// value of 0.5 set the range to 5.
void WaveformSource_ApplyToSecondFloat(Frame& f, gref<WaveformSource> self) {
  const uint32_t target = self->targetComponent.get().address;
  const double initial = script::Widen(self->initialSecondFloat);
  stub::Light_set_range(f, target, script::ToSingle(initial * WaveValueOf(f, self)));
}

void WaveformSource_ApplyToLevel(Frame& f, gref<WaveformSource> self) {
  const uint32_t target = self->targetComponent.get().address;
  const double initial = script::Widen(self->initialLevel);
  stub::Light_set_intensity(f, target, script::ToSingle(initial * WaveValueOf(f, self)));
}

// The engine's product of colour and float scales all four channels, alpha included.
void WaveformSource_ApplyToQuad(Frame& f, gref<WaveformSource> self) {
  const uint32_t target = self->targetComponent.get().address;
  const Colour initial = self->initialQuad;
  stub::Light_set_color(f, target,
                        stub::Color_op_MultiplyColorFloat(f, initial, WaveValueOf(f, self)));
}

// The phase is ignored, so the wave value stays at waveOffset + waveAmplitude * the constant for
// as long as those fields do not change.
float WaveformSource_ConstantWave(Frame& f, gref<WaveformSource>, float) {
  return SlotFloat(f, kWsConstantValue);
}

// The phase is doubled before the factor is applied, and the sine takes the result as radians: t =
// 0.25 gives the sine of half the factor.
float WaveformSource_FunctionWave(Frame& f, gref<WaveformSource>, float t) {
  const double k = script::Widen(SlotFloat(f, kWsSineFactor));
  return stub::Mathf_Sin(f, script::ToSingle(k * (2.0 * script::Widen(t))));
}

// At or above the threshold the falling piece; below it (or for a phase that is no number) the
// rising one.
float WaveformSource_TwoPieceWave(Frame& f, gref<WaveformSource>, float t) {
  const double x = script::Widen(t);
  if (x >= script::Widen(SlotFloat(f, kWsTriangleThreshold))) {
    return script::ToSingle(script::Widen(SlotFloat(f, kWsTriangleFallSlope)) * x +
                            script::Widen(SlotFloat(f, kWsTriangleFallOffset)));
  }
  // This offset is subtracted, whereas the falling piece adds its own, so the sign of each slot's
  // value matters when either is changed.
  return script::ToSingle(script::Widen(SlotFloat(f, kWsTriangleRiseSlope)) * x -
                          script::Widen(SlotFloat(f, kWsTriangleRiseOffset)));
}

// A phase equal to the threshold already gives the high value; a phase that is no number fails the
// comparison and gives the low one.
float WaveformSource_StepWave(Frame& f, gref<WaveformSource>, float t) {
  return script::Widen(t) >= script::Widen(SlotFloat(f, kWsSquareThreshold))
             ? SlotFloat(f, kWsSquareHigh)
             : SlotFloat(f, kWsSquareLow);
}

float WaveformSource_RampWave(Frame&, gref<WaveformSource>, float t) { return t; }

// Falls by as much as the phase rises, then jumps back up when the phase starts over.
float WaveformSource_FallingRampWave(Frame& f, gref<WaveformSource>, float t) {
  return script::ToSingle(script::Widen(SlotFloat(f, kWsFallingRampStart)) - script::Widen(t));
}

// Maps the engine's random value from 0..1 onto 1..-1, so 0.25 becomes 0.5. Each call draws anew,
// and neither phase nor frequency influences the result.
float WaveformSource_EngineValueWave(Frame& f, gref<WaveformSource>, float) {
  return script::ToSingle(1.0 - 2.0 * script::Widen(stub::Random_get_value(f)));
}

// WaveformSource::WaveValue: x = frequency * (phase + time), p = x - floor(x), the waveform of p,
// scaled and offset.
float WaveformSource_WaveValue(Frame& f, gref<WaveformSource> self) {
  const double time = script::Widen(stub::Time_get_time(f));
  const float x = script::ToSingle(script::Widen(self->waveFrequency) *
                                   (script::Widen(self->wavePhase) + time));
  // The floor brings x into one period, also below zero: with frequency 2, phase 0.25 and time 1,
  // x = 2.5 and p = 0.5.
  const float p = script::ToSingle(script::Widen(x) - script::Widen(stub::Mathf_Floor(f, x)));
  const double w = script::Widen(managed::InvokeDelegate<float>(f, self->waveformFunction, p));
  // Offset and amplitude act after the waveform, so they apply alike whichever one was chosen:
  // offset 1, amplitude 0.5 and w = -1 give 0.5.
  return script::ToSingle(script::Widen(self->waveOffset) + script::Widen(self->waveAmplitude) * w);
}

void WaveformSource_ScriptBody(Frame&, gref<WaveformSource>) {}
