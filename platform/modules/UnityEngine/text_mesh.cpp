// UnityEngine.TextMesh: the anchor. (Its other properties are plain ones: properties.inc.)
#include "unity_engine.h"

// An anchor outside the engine's nine is ignored, as the engine ignores unknown enum values.
void TextMesh_set_anchor(Frame&, uint32_t self, int32_t value) {
  engine::TextMesh& t = NeedTextMesh(self);
  if (value >= 0 && value <= static_cast<int32_t>(engine::TextAnchor::kLowerRight)) {
    t.anchor = static_cast<engine::TextAnchor>(value);
  }
}
