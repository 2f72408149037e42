// ResultPanel: its behaviours and sounds come from the scene and are used untested; only the two
// winner markers may be missing. Scores compare unsigned.
#include "hud/result_panel.h"

#include "engine_stubs.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"

namespace {

// Moves one panel between three states: prepared, result shown and closed. Start registers the
// panel with the manager and prepares it, OnNextRound shows the result, and Update polls two
// controllers and closes it. Each state sets all four behaviours itself, so none depends on what
// the state before left on. The winner markers differ: ShowResult only turns them on and relies on
// Prepare or Close having hidden them.
void Enable(Frame& f, const bref<Object>& behaviour, bool on) {
  stub::Behaviour_set_enabled(f, behaviour.get().address, on);
}

// Changes one bit and keeps the camera's other layers: clearing turns 0x2005 into 0x0005, and
// setting turns that back into 0x2005. ShowResult leaves the mask alone, so the bit cleared by
// Prepare stays clear until Close.
void Mask(Frame& f, gref<ResultPanel> self, bool set) {
  const uint32_t camera = self->maskedBehaviour.get().address;
  const int32_t mask = stub::Camera_get_cullingMask(f, camera);
  stub::Camera_set_cullingMask(f, camera, set ? (mask | kRpMaskBit) : (mask & ~kRpMaskBit));
}

// The opposite sound is stopped first, so the open and closed sounds do not overlap.
void Sounds(Frame& f, gref<ResultPanel> self, bool open) {
  stub::AudioSource_Stop(f, (open ? self->closedSound : self->openSound).get().address);
  stub::AudioSource_Play(f, (open ? self->openSound : self->closedSound).get().address);
}

// The engine's inequality with null is also false for a destroyed object, so a marker that is
// missing or already destroyed is skipped.
void SetMarker(Frame& f, const bref<Object>& marker, bool active) {
  const uint32_t m = marker.get().address;
  if (stub::Object_op_Inequality(f, m, 0u)) stub::GameObject_SetActive(f, m, active);
}

void OwnRendererOn(Frame& f, gref<ResultPanel> self) {
  stub::Renderer_set_enabled(f, stub::Component_get_renderer(f, self.address), true);
}

uint32_t Score(Frame& f, int32_t slot) { return fn::CentralManager_GetScore(f, Manager(f), slot); }

int32_t Buttons(Frame& f, int32_t controller) {
  return stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f),
                                              controller);
}

}  // namespace

void ResultPanel_Ignore(Frame&, gref<ResultPanel>) {}

void ResultPanel_OnNextRound(Frame& f, gref<ResultPanel> self) {
  fn::ResultPanel_ShowResult(f, self);
}

void ResultPanel_Prepare(Frame& f, gref<ResultPanel> self) {
  OwnRendererOn(f, self);
  Enable(f, self->fourthBehaviour, false);
  Enable(f, self->secondBehaviour, false);
  Enable(f, self->firstBehaviour, true);
  Enable(f, self->maskedBehaviour, true);
  Mask(f, self, false);
  Sounds(f, self, true);
  SetMarker(f, self->firstWinnerMarker, false);
  SetMarker(f, self->secondWinnerMarker, false);
}

void ResultPanel_ShowResult(Frame& f, gref<ResultPanel> self) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), true);
  OwnRendererOn(f, self);
  Enable(f, self->fourthBehaviour, true);
  Enable(f, self->secondBehaviour, true);
  Enable(f, self->firstBehaviour, true);
  Enable(f, self->maskedBehaviour, true);
  Sounds(f, self, true);
  const uint32_t a = Score(f, 0);
  const uint32_t b = Score(f, 1);
  if (a > b) {
    SetMarker(f, self->firstWinnerMarker, true);
    return;
  }
  // Reached when the first score is not higher. Scores 5 and 7 light the second marker; 5 and 5
  // light neither.
  const uint32_t second = Score(f, 1);
  if (second > Score(f, 0)) SetMarker(f, self->secondWinnerMarker, true);
}

void ResultPanel_Close(Frame& f, gref<ResultPanel> self) {
  // Both flags and the player count are set before StartPlay, so they are already in place when
  // play starts.
  fn::CentralManager_SetFlag(f, Manager(f), kRpFlagA);
  fn::CentralManager_SetFlag(f, Manager(f), kRpFlagB);
  fn::CentralManager_SetPlayerCount(f, Manager(f), kRpPlayers);
  fn::CentralManager_StartPlay(f, Manager(f));
  Sounds(f, self, false);
  Enable(f, self->maskedBehaviour, false);
  Enable(f, self->firstBehaviour, false);
  Enable(f, self->secondBehaviour, true);
  Enable(f, self->fourthBehaviour, true);
  Mask(f, self, true);
  SetMarker(f, self->firstWinnerMarker, false);
  SetMarker(f, self->secondWinnerMarker, false);
  // Comes last: the engine calls no Update on an inactive object, so a button still held cannot
  // close the panel again. ShowResult makes the object active again.
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
}

void ResultPanel_Start(Frame& f, gref<ResultPanel> self) {
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
  fn::ResultPanel_Prepare(f, self);
}

void ResultPanel_Update(Frame& f, gref<ResultPanel> self) {
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;
  // Joining both words lets either controller close the panel; no state is tested here.
  const int32_t buttons = Buttons(f, 0) | Buttons(f, 1);
  if ((buttons & kRpStartButton) != 0) fn::ResultPanel_Close(f, self);
}
