// The particle components' kinds (player/engine/effects.h): made with their defaults, copied
// whole by Instantiate; scene data sets the switches, the duration, the emission and the size
// growth.
#include "player/engine/effects.h"

#include "player/engine/component_kinds.h"
#include "player/engine/engine.h"

namespace engine {

namespace {

// Registration runs during static initialisation, and the reference kept here is what
// AddParticleSystem later passes to the scene.
const ComponentKind& kParticleSystemKind = RegisterComponentKind<ParticleSystem>({
    .name = "ParticleSystem",
    .class_name = class_name::kParticleSystem,
    .properties =
        {
            Field("emitting", &ParticleSystem::emitting),
            Field("duration", &ParticleSystem::duration),
        },
});

// Property names are matched as whole strings and differ from the C++ fields: "minEmission" sets
// min_emission, while asking for "min_emission" finds nothing.
const ComponentKind& kParticleEmitterKind = RegisterComponentKind<ParticleEmitter>({
    .name = "ParticleEmitter",
    .class_name = class_name::kParticleEmitter,
    .properties =
        {
            Field("emit", &ParticleEmitter::emit),
            Field("minEmission", &ParticleEmitter::min_emission),
            Field("maxEmission", &ParticleEmitter::max_emission),
        },
});

const ComponentKind& kParticleAnimatorKind = RegisterComponentKind<ParticleAnimator>({
    .name = "ParticleAnimator",
    .class_name = class_name::kParticleAnimator,
    .properties = {Field("sizeGrow", &ParticleAnimator::size_grow)},
});

}  // namespace

// A null object gives null before the scene is touched. The downcast relies on the kind having
// been registered for ParticleSystem.
ParticleSystem* AddParticleSystem(Engine& engine, GameObject* go) {
  if (!go) return nullptr;
  return static_cast<ParticleSystem*>(engine.scene().AddComponent(go, kParticleSystemKind));
}

ParticleEmitter* AddParticleEmitter(Engine& engine, GameObject* go) {
  if (!go) return nullptr;
  return static_cast<ParticleEmitter*>(engine.scene().AddComponent(go, kParticleEmitterKind));
}

// Kind and cast type must change together: another kind here would still compile, but the pointer
// returned would have the wrong type.
ParticleAnimator* AddParticleAnimator(Engine& engine, GameObject* go) {
  if (!go) return nullptr;
  return static_cast<ParticleAnimator*>(engine.scene().AddComponent(go, kParticleAnimatorKind));
}

}  // namespace engine
