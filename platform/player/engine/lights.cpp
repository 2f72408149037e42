// The light's kind (player/engine/lights.h): made with its defaults, copied whole by
// Instantiate; scene data sets its switch, intensity, colour and range.
#include "player/engine/lights.h"

#include "player/engine/component_kinds.h"
#include "player/engine/engine.h"

namespace engine {

namespace {

const ComponentKind& kLightKind = RegisterComponentKind<Light>({
    .name = "Light",
    .class_name = class_name::kLight,
    .properties =
        {
            Field("enabled", &Light::enabled),
            Field("intensity", &Light::intensity),
            Field("color", &Light::color),
            Field("range", &Light::range),
        },
});

}  // namespace

Light* AddLight(Engine& engine, GameObject* go) {
  if (!go) return nullptr;
  return static_cast<Light*>(engine.scene().AddComponent(go, kLightKind));
}

}  // namespace engine
