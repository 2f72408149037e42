// UnityEngine.Light: a component's light (its intensity, colour and range are plain properties:
// properties.inc).
#include "unity_engine.h"

uint32_t Component_get_light(Frame&, uint32_t self) {
  return Wrap(FirstComponentOf<engine::Light>(*NeedComponent(self).game_object));
}
