// The engine's particle effects: a component that emits while its emission switch is on, for a
// duration in seconds. The stand-in draws no particles; the switch and the duration are what
// scripts see.
#pragma once

#include "player/engine/objects.h"

namespace engine {

namespace class_name {
inline constexpr const char* kParticleSystem = "UnityEngine.ParticleSystem";
}  // namespace class_name

struct ENGINE_API ParticleSystem : Component {
  static constexpr const char* kClassName = class_name::kParticleSystem;
  bool emitting = true;   // the emission switch
  float duration = 1.0f;  // seconds
};

class Engine;

// A particle effect on the object with its defaults (null for a null object).
ENGINE_API ParticleSystem* AddParticleSystem(Engine& engine, GameObject* go);

}  // namespace engine
