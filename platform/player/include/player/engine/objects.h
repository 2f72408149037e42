// The records of the scene model: game objects, their components, transforms and behaviours.
//
// Every engine object has a wrapper: a managed object of its engine class (a script behaviour's
// wrapper is an object of its script class) that carries the instance id at +8. Guest code only
// ever holds wrappers; the engine finds its host record through the id. A destroyed object's
// record goes away at the end of the frame while its wrapper stays in guest memory, so the truth
// test (Scene::IsAlive) fails for it from then on.
//
// Each record type names its managed class (kClassName); ManagedClass<T>() gives the handle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/engine/engine_math.h"
#include "player/managed/api.h"
#include "player/managed/class.h"
#include "rex/ppc.h"

#define ENGINE_API __attribute__((visibility("default")))

namespace engine {

using managed::ClassHandle;
using InstanceId = int32_t;

// Guest layout of every engine object's wrapper (the class library's engine header).
struct WrapperLayout {
  managed::Object header;
  script::be<int32_t> instanceId;   // +0x08
  script::be<uint32_t> engineWord;  // +0x0C
};
static_assert(offsetof(WrapperLayout, instanceId) == 0x08);
static_assert(sizeof(WrapperLayout) == 0x10);

// Managed names of the scene model's classes (registered by the UnityEngine module).
namespace class_name {
inline constexpr const char* kObject = "UnityEngine.Object";
inline constexpr const char* kGameObject = "UnityEngine.GameObject";
inline constexpr const char* kComponent = "UnityEngine.Component";
inline constexpr const char* kTransform = "UnityEngine.Transform";
inline constexpr const char* kBehaviour = "UnityEngine.Behaviour";
inline constexpr const char* kMonoBehaviour = "UnityEngine.MonoBehaviour";
inline constexpr const char* kWaitForFixedUpdate = "UnityEngine.WaitForFixedUpdate";
inline constexpr const char* kEnumerator = "System.Collections.IEnumerator";
}  // namespace class_name

// Guest addresses the engine's own guest calls come from: the return address of a message call
// and the code range whose table r30 points at during it (the UnityEngine module's).
inline constexpr uint32_t kEngineCodeBase = 0x89110000;
inline constexpr uint32_t kEngineCallerAddress = 0x89110020;
inline constexpr uint32_t kEngineReturnAddress = kEngineCallerAddress + 4;

struct ComponentKind;  // player/engine/component_kinds.h
class ENGINE_API GameObject;

struct ENGINE_API SceneObject {
  virtual ~SceneObject() = default;
  InstanceId id = 0;
  uint32_t wrapper = 0;
  bool destroy_pending = false;
  int32_t hide_flags = 0;  // kept for script code; the stand-in shows every object alike
};

struct ENGINE_API Component : SceneObject {
  static constexpr const char* kClassName = class_name::kComponent;
  GameObject* game_object = nullptr;
  // The registered kind that made it (creation, copy, destruction); null for a transform and a
  // script behaviour, which the scene makes itself.
  const ComponentKind* kind = nullptr;
};

struct ENGINE_API Transform : Component {
  static constexpr const char* kClassName = class_name::kTransform;
  Vec3 local_position{};
  Quat local_rotation{};
  Vec3 local_scale{1, 1, 1};
  Transform* parent = nullptr;
  std::vector<Transform*> children;
};

struct ENGINE_API Behaviour : Component {
  static constexpr const char* kClassName = class_name::kBehaviour;
  bool enabled = true;
};

struct ENGINE_API ScriptBehaviour : Behaviour {
  static constexpr const char* kClassName = class_name::kMonoBehaviour;
  ClassHandle cls = 0;
  bool awoken = false;
  bool started = false;
  bool enable_sent = false;  // OnEnable ran and OnDisable has not since
};

class ENGINE_API GameObject : public SceneObject {
 public:
  static constexpr const char* kClassName = class_name::kGameObject;
  std::string name;
  std::string tag = "Untagged";
  int32_t layer = 0;
  bool active_self = true;
  bool dont_destroy_on_load = false;
  // Part of a prefab asset (loaded from scene data): kept apart from the scene, never active in
  // the hierarchy, so it gets no messages, is not drawn or hit, and outlives scene loads; what
  // Instantiate makes of it is an ordinary object of the scene.
  bool asset = false;
  Transform* transform = nullptr;
  std::vector<Component*> components;  // the transform first, then in the order added
};

// The handle of a record type's managed class (0 while no module has registered it).
template <typename T>
ClassHandle ManagedClass() {
  return managed::FindClass(T::kClassName);
}
// The handle of an engine class; throws std::runtime_error when it is not registered.
ENGINE_API ClassHandle RequireClass(const char* name);

}  // namespace engine
