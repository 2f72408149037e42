// The particle effect's component kind (player/engine/effects.h): made with its defaults, copied
// whole by Instantiate; scene data sets the switch and the duration.
#include "player/engine/effects.h"

#include "player/engine/component_kinds.h"
#include "player/engine/engine.h"

namespace engine {

namespace {

const ComponentKind& kParticleSystemKind = RegisterComponentKind<ParticleSystem>({
    .name = "ParticleSystem",
    .class_name = class_name::kParticleSystem,
    .properties =
        {
            Field("emitting", &ParticleSystem::emitting),
            Field("duration", &ParticleSystem::duration),
        },
});

}  // namespace

ParticleSystem* AddParticleSystem(Engine& engine, GameObject* go) {
  if (!go) return nullptr;
  return static_cast<ParticleSystem*>(engine.scene().AddComponent(go, kParticleSystemKind));
}

}  // namespace engine
