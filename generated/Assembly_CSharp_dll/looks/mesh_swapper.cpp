// MeshSwapper: shows one of the ordered parts of a player model (each an object with a renderer)
// by switching the parts' renderers. The hop animation calls MeshSwapSet with its progress every
// frame; MeshSwapReset puts part 0 back alone.
//
// Every renderer switch goes through the library's renderer enabled setter stub, and MeshSwapSet
// asks this behaviour's enabled flag through the library's enabled-flag stub, at the fixed call
// sites the visibility trace recognises.
#include "looks/mesh_swapper.h"

#include "engine_stubs.h"
#include "player/managed/math.h"

namespace {

// The renderer of a part; null when the part has none, and the engine's missing-object failure
// for a missing or destroyed part.
uint32_t RendererOf(Frame& f, gref<Object> part) {
  return stub::GameObject_GetComponent(f, part, SlotClass(f, kClassRenderer));
}

void SwitchRenderer(Frame& f, gref<Object> part, bool on) {
  stub::Renderer_set_enabled(f, RendererOf(f, part), on);
}

// Switches off the renderer of every part that passes the truth test; missing or destroyed
// parts are skipped. The array is taken once; its length is read before every pass.
void HideParts(Frame& f, gref<MeshSwapper> self) {
  const auto parts = self->parts.get();
  for (int32_t i = 0; i < static_cast<int32_t>(parts->length()); ++i) {
    const gref<Object> part = parts->at(static_cast<uint32_t>(i));
    if (!stub::Object_op_Implicit(f, part)) continue;
    SwitchRenderer(f, part, false);
  }
}

}  // namespace

// MeshSwapper::.ctor: the behaviour base only; parts null, currentIndex 0.
void MeshSwapper_ctor(Frame&, gref<MeshSwapper>) {}

// MeshSwapper::MeshSwapEnable (the enable hook): part 0 on, nothing else touched.
void MeshSwapper_MeshSwapEnable(Frame& f, gref<MeshSwapper> self) {
  SwitchRenderer(f, self->parts.get()->at(0), true);
}

// MeshSwapper::HideAll (the disable hook).
void MeshSwapper_HideAll(Frame& f, gref<MeshSwapper> self) { HideParts(f, self); }

// MeshSwapper::Begin (the start hook).
void MeshSwapper_Begin(Frame& f, gref<MeshSwapper> self) { fn::MeshSwapper_MeshSwapReset(f, self); }

// MeshSwapper::MeshSwapReset: every present part hidden, then part 0 alone shown.
void MeshSwapper_MeshSwapReset(Frame& f, gref<MeshSwapper> self) {
  HideParts(f, self);
  self->currentIndex = 0;
  SwitchRenderer(f, self->parts.get()->at(0), true);
}

// MeshSwapper::MeshSwapSet: shows the part at `fraction` (0 to 1) through the parts and hides
// the one shown before. Only the part at currentIndex is hidden; the others are assumed off.
void MeshSwapper_MeshSwapSet(Frame& f, gref<MeshSwapper> self, float fraction) {
  if (!stub::Behaviour_get_enabled.At(f, kMeshSwapEnabledReturn, self)) return;
  const auto parts = self->parts.get();
  const int32_t length = static_cast<int32_t>(parts->length());
  const float n = static_cast<float>(length);
  // The exact product, truncated toward zero; out of range or NaN gives an index outside.
  int32_t k = managed::SaturatingToInt32(static_cast<double>(fraction) * static_cast<double>(n));
  if (k >= length) k -= 1;  // fraction 1 selects the last part
  const gref<Object> current = parts->at(static_cast<uint32_t>(self->currentIndex.get()));
  stub::Renderer_set_enabled.At(f, kMeshSwapHideReturn, RendererOf(f, current), false);
  const gref<Object> next = parts->at(static_cast<uint32_t>(k));
  stub::Renderer_set_enabled.At(f, kMeshSwapShowReturn, RendererOf(f, next), true);
  self->currentIndex = k;
}
