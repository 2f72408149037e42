// RoundTimerDisplay: the remaining time is the central manager's; the display reads it each
// running frame and writes the lowered value back, so other code may change it between frames.
// It never stops by itself: the manager's time-out ends play, and the event that follows stops it.
#include "match/round_timer_display.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "sound/sound_manager.h"

namespace {

using Components = Array<gref<Object>>;

// The search covers the display's own object as well as its children, and leaves out inactive
// ones.
Components InChildren(Frame& f, gref<RoundTimerDisplay> self, uint32_t class_slot) {
  const uint32_t own = stub::Component_get_gameObject(f, self.address);
  return Components(stub::GameObject_GetComponentsInChildren(f, own, SlotClass(f, class_slot)));
}

bool Named(Frame& f, uint32_t object, uint32_t name_slot) {
  // A component answers with the name of its game object, so renderers and transforms can be
  // passed here directly.
  return stub::String_op_Equality(f, stub::Object_get_name(f, object), SlotString(f, name_slot));
}

void SwitchEffect(Frame& f, gref<RoundTimerDisplay> self, bool on) {
  stub::Behaviour_set_enabled(f, self->lowTimeEffect.get().address, on);
}

// Every renderer of the display's tree named as a tinted part takes the colour.
void Tint(Frame& f, gref<RoundTimerDisplay> self, Colour colour) {
  const Components renderers = InChildren(f, self, kClassRenderer);
  for (uint32_t i = 0; i < renderers->length(); ++i) {
    const uint32_t r = renderers->at(i).address;
    if (!Named(f, r, kRtdTintedPartName)) continue;
    // Reading the material through the renderer gives that renderer its own copy, so the tint does
    // not spread to other objects sharing the material.
    stub::Material_SetColor(f, stub::Renderer_get_material(f, r),
                            SlotString(f, kRtdColourProperty), colour);
  }
}

Colour NormalTint(Frame& f) { return stub::Color_get_white(f); }
Colour WarningTint(Frame& f) { return stub::Color_get_red(f); }

int32_t Mode(Frame& f) { return fn::CentralManager_GetMode(f, Manager(f)); }

float Limit(Frame& f) {
  return static_cast<float>(fn::CentralManager_GetTimeLimit(f, Manager(f)));
}

void ShowTime(Frame& f, gref<RoundTimerDisplay> self, float shown) {
  // The conversion takes the number by address, so it is first placed in frame memory.
  stub::TextMesh_set_text(f, self->timeText.get().address,
                          stub::Single_ToString(f, f.AllocValue(be<float>(shown))));
}

// The frame's step of the clock: the frame time scaled by the manager's time factor.
double FrameStep(Frame& f) {
  // With a frame time of 0.02 and a factor of 0.5 the clock loses 0.01; a factor of 0 holds it
  // still.
  return script::Widen(stub::Time_get_deltaTime(f)) *
         script::Widen(fn::CentralManager_GetTimeFactor(f, Manager(f)));
}

}  // namespace

void RoundTimerDisplay_ctor(Frame& f, gref<RoundTimerDisplay> self) {
  self->spareSetting = SlotFloat(f, kRtdSpareSetting);
}

void RoundTimerDisplay_Start(Frame& f, gref<RoundTimerDisplay> self) {
  // Done before the mode test, so the effect is off even when the display hides itself and returns
  // early, unregistered with the manager.
  SwitchEffect(f, self, false);
  if (Mode(f) == kRtdNoClockMode) {
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
    return;
  }
  // Keeps the width that stands for the full time limit; Update scales from it.
  self->barFullScaleX = self->barStartScaleX.get();
  const Components parts = InChildren(f, self, kClassTransform);
  for (uint32_t i = 0; i < parts->length(); ++i) {
    if (Named(f, parts->at(i).address, kRtdBarName)) {
      self->timeBar = parts->at(i);
      // The first match is the bar. The next loop has no such exit, so there the last match wins.
      break;
    }
  }
  for (uint32_t i = 0; i < parts->length(); ++i) {
    if (Named(f, parts->at(i).address, kRtdTextHolderName)) {
      self->textHolder = gref<Object>(stub::Component_get_gameObject(f, parts->at(i).address));
    }
  }
  if (stub::Object_op_Implicit(f, self->textHolder.get().address)) {
    self->timeText = gref<Object>(stub::GameObject_GetComponent(
        f, self->textHolder.get().address, SlotClass(f, kClassTextMesh)));
  }
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
  self->timeLeft = Limit(f);
  // The manager must hold the full limit before the countdown runs, because Update subtracts from
  // the manager's value and not from timeLeft.
  fn::CentralManager_SetTimeRemaining(f, Manager(f), self->timeLeft);
  if (stub::Object_op_Implicit(f, self->timeText.get().address)) ShowTime(f, self, self->timeLeft);
  stub::Renderer_set_enabled(f, InChildren(f, self, kClassRenderer)->at(0).address, true);
  stub::Transform_set_localScale(
      f, stub::Component_get_transform(f, self->timeBar.get().address),
      Vector3{self->barStartScaleX.get(), SlotFloat(f, kRtdBarScaleY), self->barScaleZ.get()});
  stub::Transform_set_localPosition(f,
                                    stub::Component_get_transform(f, self->timeText.get().address),
                                    script::SlotVector3(f, kRtdTextPosition));
  const uint32_t material = stub::Renderer_get_material(
      f, stub::Component_get_renderer(f, self->timeText.get().address));
  if (stub::Object_op_Implicit(f, material)) {
    stub::Material_SetColor(f, material, SlotString(f, kRtdColourProperty), NormalTint(f));
  }
}

void RoundTimerDisplay_Update(Frame& f, gref<RoundTimerDisplay> self) {
  // Start leaves this flag alone; StartCountdown is what sets it.
  if (!self->running) return;
  if (!stub::Object_op_Implicit(f, self->timeText.get().address)) return;
  const double left = script::Widen(fn::CentralManager_GetTimeRemaining(f, Manager(f)));
  self->timeLeft = script::ToSingle(left - FrameStep(f));

  const uint32_t bar = stub::Component_get_transform(f, self->timeBar.get().address);
  Vector3 scale = stub::Transform_get_localScale(f, bar);
  // The limit is read afresh each frame. With a limit of 60, 30 left and a full width of 2, the
  // bar gets 30 / 60 * 2 = 1.
  scale.x = script::ToSingle(script::Widen(self->timeLeft) / script::Widen(Limit(f)) *
                             script::Widen(self->barFullScaleX));
  stub::Transform_set_localScale(f, bar, scale);

  if (self->timeLeft < SlotFloat(f, kRtdLowTimeThreshold)) {
    // The effect's enabled state doubles as the mark that the warning has begun, so the tint and
    // first delay are set once on crossing the threshold. If another method switches the effect
    // off while time is still low, the next running update enters here again and restarts the
    // delay.
    if (!stub::Behaviour_get_enabled(f, self->lowTimeEffect.get().address)) {
      SwitchEffect(f, self, true);
      Tint(f, self, WarningTint(f));
      self->tickTimer = SlotFloat(f, kRtdFirstTickDelay);
    }
    // This also runs in the frame that set the first delay, and uses the scaled step, so ticks
    // slow down with the clock.
    self->tickTimer = script::ToSingle(script::Widen(self->tickTimer) - FrameStep(f));
    if (self->tickTimer <= SlotFloat(f, kRtdTickLevel)) {
      // The timer is reloaded whole and any overshoot is dropped, so ticks can drift slightly
      // later than the exact interval.
      self->tickTimer = SlotFloat(f, kRtdTickInterval);
      stub::SoundManager_PlayEffectAt(f, stub::SoundManager_get_Instance(f), kRtdTickSound,
                                      script::SlotVector3(f, kRtdTickPosition));
    }
  } else {
    // Runs on every frame at or above the threshold, so time added by other code also ends the
    // warning.
    SwitchEffect(f, self, false);
    Tint(f, self, NormalTint(f));
  }
  // Only the text is rounded, to the nearest whole number: 29.98 shows as 30, while the unrounded
  // value goes back to the manager.
  ShowTime(f, self, stub::Mathf_Round(f, self->timeLeft));
  fn::CentralManager_SetTimeRemaining(f, Manager(f), self->timeLeft);
}

// The remaining time is left as it stands, so a later StartCountdown carries on from the manager's
// value.
void RoundTimerDisplay_StopCountdown(Frame& f, gref<RoundTimerDisplay> self) {
  Tint(f, self, NormalTint(f));
  self->running = false;
  if (Mode(f) != kRtdNoClockMode) SwitchEffect(f, self, false);
}

void RoundTimerDisplay_ResetCountdown(Frame& f, gref<RoundTimerDisplay> self) {
  const int32_t mode = Mode(f);
  self->running = false;
  if (mode == kRtdNoClockMode) return;
  // Refills the manager's value as well as the local copy; otherwise the next update would go on
  // from the old time. The bar keeps its width until that update.
  fn::CentralManager_SetTimeRemaining(f, Manager(f), Limit(f));
  self->timeLeft = Limit(f);
  if (stub::Object_op_Implicit(f, self->timeText.get().address)) {
    ShowTime(f, self, stub::Mathf_Floor(f, self->timeLeft));
  }
  Tint(f, self, NormalTint(f));
  SwitchEffect(f, self, false);
}

void RoundTimerDisplay_StartCountdown(Frame& f, gref<RoundTimerDisplay> self) {
  // Undoes DisableCountdown: while the behaviour is disabled the engine does not call Update,
  // whatever the running flag says.
  stub::Behaviour_set_enabled(f, self.address, true);
  if (Mode(f) == kRtdNoClockMode) {
    self->running = false;
    return;
  }
  self->running = true;
  // If time is already low, the next update switches the effect back on and starts the warning
  // anew.
  SwitchEffect(f, self, false);
}

// Unlike StopCountdown this leaves the tint alone, so a display paused during the warning stays
// red.
void RoundTimerDisplay_PauseCountdown(Frame& f, gref<RoundTimerDisplay> self) {
  self->running = false;
  SwitchEffect(f, self, false);
}

void RoundTimerDisplay_DisableCountdown(Frame& f, gref<RoundTimerDisplay> self) {
  // The running flag is not cleared, so enabling the behaviour again by itself would resume a
  // countdown that was running.
  stub::Behaviour_set_enabled(f, self.address, false);
  SwitchEffect(f, self, false);
}

void RoundTimerDisplay_DisableCountdownAgain(Frame& f, gref<RoundTimerDisplay> self) {
  fn::RoundTimerDisplay_DisableCountdown(f, self);
}
