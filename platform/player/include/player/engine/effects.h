// The engine's particle effects: a component that emits while its emission switch is on, for a
// duration in seconds; and the older pair of an emitter (its emission switch and its minimum and
// maximum emission) and an animator (the colour animation over a particle's life, five colours,
// and its size growth). The stand-in draws no particles; these settings are what scripts see.
#pragma once

#include <vector>

#include "player/engine/engine_math.h"
#include "player/engine/objects.h"

namespace engine {

namespace class_name {
inline constexpr const char* kParticleSystem = "UnityEngine.ParticleSystem";
inline constexpr const char* kParticleEmitter = "UnityEngine.ParticleEmitter";
inline constexpr const char* kParticleAnimator = "UnityEngine.ParticleAnimator";
}  // namespace class_name

struct ENGINE_API ParticleSystem : Component {
  static constexpr const char* kClassName = class_name::kParticleSystem;
  bool emitting = true;   // the emission switch
  float duration = 1.0f;  // seconds
};

struct ENGINE_API ParticleEmitter : Component {
  static constexpr const char* kClassName = class_name::kParticleEmitter;
  bool emit = true;           // the emission switch
  float min_emission = 10.0f;  // particles a second
  float max_emission = 10.0f;
};

struct ENGINE_API ParticleAnimator : Component {
  static constexpr const char* kClassName = class_name::kParticleAnimator;
  static constexpr size_t kColourCount = 5;
  std::vector<Color> color_animation = std::vector<Color>(kColourCount, Color{1, 1, 1, 1});
  float size_grow = 0.0f;
};

class Engine;

// A particle effect on the object with its defaults (null for a null object).
ENGINE_API ParticleSystem* AddParticleSystem(Engine& engine, GameObject* go);
ENGINE_API ParticleEmitter* AddParticleEmitter(Engine& engine, GameObject* go);
ENGINE_API ParticleAnimator* AddParticleAnimator(Engine& engine, GameObject* go);

}  // namespace engine
