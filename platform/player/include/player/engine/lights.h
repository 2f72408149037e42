// The engine's light: a behaviour (its enabled flag is the behaviour's) with an intensity, a
// colour and a range. The stand-in lights nothing; these settings are what scripts see and set.
#pragma once

#include "player/engine/engine_math.h"
#include "player/engine/objects.h"

namespace engine {

namespace class_name {
inline constexpr const char* kLight = "UnityEngine.Light";
}  // namespace class_name

struct ENGINE_API Light : Behaviour {
  static constexpr const char* kClassName = class_name::kLight;
  float intensity = 1.0f;
  Color color{1, 1, 1, 1};
  float range = 10.0f;
};

class Engine;

// A light on the object with its defaults (null for a null object).
ENGINE_API Light* AddLight(Engine& engine, GameObject* go);

}  // namespace engine
