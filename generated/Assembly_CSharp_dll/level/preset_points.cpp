#include "level/preset_points.h"

#include "engine_stubs.h"

namespace {

// Logs the set's line, then replaces `points` with a new array of the set's five points; an
// array held before is left as it was.
void UseSet(Frame& f, gref<PresetPoints> self, uint32_t message_slot, uint32_t first_slot) {
  stub::Debug_Log(f, SlotString(f, message_slot).address);
  const Array<Vector3> points =
      managed::NewArray<Vector3>(SlotClass(f, kPpClassVector3), kPresetPointCount);
  for (int32_t i = 0; i < kPresetPointCount; ++i) {
    const uint32_t at = first_slot + 3 * static_cast<uint32_t>(i);
    points->set(static_cast<uint32_t>(i),
                Vector3{SlotFloat(f, at), SlotFloat(f, at + 1), SlotFloat(f, at + 2)});
  }
  self->points = points;
}

}  // namespace

void PresetPoints_ctor(Frame&, gref<PresetPoints>) {}

// Start and the per-frame message do nothing.
void PresetPoints_Start(Frame&, gref<PresetPoints>) {}
void PresetPoints_Update(Frame&, gref<PresetPoints>) {}

void PresetPoints_UseFirstSet(Frame& f, gref<PresetPoints> self) {
  UseSet(f, self, kPpFirstMessage, kPpFirstSet);
}

void PresetPoints_UseSecondSet(Frame& f, gref<PresetPoints> self) {
  UseSet(f, self, kPpSecondMessage, kPpSecondSet);
}

void PresetPoints_ClearPoints(Frame&, gref<PresetPoints> self) { self->points = Array<Vector3>(); }
