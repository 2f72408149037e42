// The scene and its transforms: every live engine object by id and by wrapper, game objects and
// their components, activity, the transform hierarchy, deferred destruction, Instantiate, and the
// look-ups over the scene.
//
// Lifecycle messages of script behaviours (Awake, OnEnable, OnDisable, OnDestroy) are sent from
// here, through the engine's scripts (player/engine/scripts.h), on `ctx`: the calling guest
// thread's context (the engine's own when null).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "player/engine/component_kinds.h"
#include "player/engine/objects.h"

namespace engine {

class Engine;

class ENGINE_API Scene {
 public:
  explicit Scene(Engine& engine);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // --- Look-ups ---

  // The host record of a wrapper; null for 0, a wrapper that is no engine object, or a destroyed
  // object.
  SceneObject* Find(uint32_t wrapper) const;
  template <typename T>
  T* FindAs(uint32_t wrapper) const {
    return dynamic_cast<T*>(Find(wrapper));
  }
  GameObject* FindGameObject(uint32_t wrapper) const;  // a game object, or a component's object
  // The engine's truth test: set, and its engine object not destroyed.
  bool IsAlive(uint32_t wrapper) const { return Find(wrapper) != nullptr; }

  // --- Creation ---

  // A new, active game object with its transform at the origin, at the scene's root.
  GameObject* CreateGameObject(std::string_view name);
  // A record of type T with a fresh instance id and a new wrapper of class cls, not attached to
  // any object (game objects, transforms and assets; components come through their kinds).
  template <typename T>
  T* Make(ClassHandle cls) {
    return static_cast<T*>(Register(std::make_unique<T>(), cls));
  }
  // The same on a wrapper that script code allocated (the second step of its construction).
  template <typename T>
  T* MakeOn(uint32_t wrapper) {
    return static_cast<T*>(Adopt(std::make_unique<T>(), wrapper));
  }
  // A component of the kind on the object: its record with the kind's defaults, `configure` (the
  // settings given, when set), then the kind's init. Throws std::runtime_error when the kind's
  // class is not registered.
  Component* AddComponent(GameObject* go, const ComponentKind& kind,
                          const std::function<void(Component&)>& configure = {});
  // The same for the one kind of record type T.
  template <typename T>
  T* Add(GameObject* go, const std::function<void(T&)>& configure = {});
  // A script behaviour: its instance constructor (the ".ctor" message), then Awake and OnEnable
  // when it is enabled and active (unless `awaken` is false: Awaken does that later).
  ScriptBehaviour* AddScript(GameObject* go, ClassHandle cls, PPCContext* ctx = nullptr,
                             bool awaken = true);
  // AddComponent by class: a registered kind, the transform (the object's own), or a script
  // class; null for anything else.
  Component* AddComponent(GameObject* go, ClassHandle cls, PPCContext* ctx = nullptr);
  // The first component of the object whose class is (or derives from) cls; null when none.
  Component* GetComponent(GameObject* go, ClassHandle cls) const;
  // The first component of the object whose class (or a base class) has this name, in full or
  // without its namespace; null when none.
  Component* GetComponentByName(GameObject* go, std::string_view name) const;

  // --- Activity ---

  // SetActive runs OnEnable/OnDisable of the script behaviours whose active in hierarchy changes.
  void SetActive(GameObject* go, bool active, PPCContext* ctx = nullptr);
  // The object's own active flag and that of every object below it, set alike (the engine's
  // second on/off switch of an object); OnEnable/OnDisable run as for SetActive.
  void SetActiveRecursively(GameObject* go, bool active, PPCContext* ctx = nullptr);
  bool ActiveInHierarchy(const GameObject* go) const;
  void SetEnabled(Behaviour* behaviour, bool enabled, PPCContext* ctx = nullptr);
  // Awake (once) and OnEnable for a behaviour that is active in the hierarchy.
  void Awaken(ScriptBehaviour* b, PPCContext* ctx);
  // Whether the behaviour gets frame messages: enabled, not being destroyed, active.
  bool Runs(const ScriptBehaviour* b) const;

  // --- Transforms (transforms.cpp): world values from the hierarchy ---

  // Re-parenting keeps the world values unless keep_world is false.
  void SetParent(Transform* child, Transform* parent, bool keep_world = true);
  Vec3 WorldPosition(const Transform* t) const;
  Quat WorldRotation(const Transform* t) const;
  Vec3 WorldScale(const Transform* t) const;  // the product of the local scales (lossy scale)
  void SetWorldPosition(Transform* t, Vec3 p);
  void SetWorldRotation(Transform* t, Quat q);
  Transform* Root(Transform* t) const;
  // The transform's own axes in world space (unit vectors of its rotation).
  Vec3 Forward(const Transform* t) const { return WorldRotation(t).Rotate({0, 0, 1}); }
  Vec3 Right(const Transform* t) const { return WorldRotation(t).Rotate({1, 0, 0}); }
  Vec3 Up(const Transform* t) const { return WorldRotation(t).Rotate({0, 1, 0}); }
  // Local space to world space: a point with scale, rotation and position; a direction with the
  // rotation alone.
  Mat4 LocalToWorld(const Transform* t) const;
  Vec3 TransformPoint(const Transform* t, Vec3 p) const;
  Vec3 TransformDirection(const Transform* t, Vec3 d) const { return WorldRotation(t).Rotate(d); }
  Vec3 InverseTransformPoint(const Transform* t, Vec3 p) const;
  Vec3 InverseTransformDirection(const Transform* t, Vec3 d) const {
    return WorldRotation(t).Inverse().Rotate(d);
  }
  // Turns the transform by Euler angles in degrees (z, then x, then y), about its own axes
  // (`self_space`) or the world's.
  void Rotate(Transform* t, Vec3 euler_degrees, bool self_space = true);
  // Turns the transform by `angle` degrees about `axis`, given in its own or in world space.
  void RotateAxis(Transform* t, Vec3 axis, float angle, bool self_space = true);
  // Turns the transform by `angle` degrees about the world axis through `point`, moving it round.
  void RotateAround(Transform* t, Vec3 point, Vec3 axis, float angle);
  // Moves the transform by `translation`, along its own axes (`self_space`, unscaled) or the
  // world's.
  void Translate(Transform* t, Vec3 translation, bool self_space = true);
  // Turns the transform so that its forward axis points at `target` and its up axis lies toward
  // `up`; nothing when the target is where the transform is.
  void LookAt(Transform* t, Vec3 target, Vec3 up = {0, 1, 0});
  // Unparents every child of the transform, keeping their world values.
  void DetachChildren(Transform* t);

  // --- Destroy, instantiate (instantiate.cpp) ---

  // Destroy at the end of the frame (a game object with its components and children).
  void Destroy(uint32_t wrapper);
  // Destroy at the end of the first frame whose game time has reached now + delay (this frame's
  // end for a delay that is not positive). An object already destroyed by then stays so.
  void DestroyAfter(uint32_t wrapper, float delay);
  // Destroy at once (null, a dead object and a transform do nothing, as for Destroy).
  void DestroyImmediate(uint32_t wrapper, PPCContext* ctx);
  // Queues the delayed destructions that are due at game time `now`.
  void QueueDueDestructions(float now);
  void DontDestroyOnLoad(uint32_t wrapper);
  // Destroys what Destroy queued, as the frame ends; true when anything went.
  bool DestroyQueued(PPCContext* ctx);
  // Destroys every root object of the scene but those kept by DontDestroyOnLoad (and assets).
  void Clear(PPCContext* ctx);
  // A copy of an object tree (a game object, or the object of a component, whose matching
  // component is returned) made by the rule of the class lists: every component is copied by
  // its kind, every script behaviour's fields whole, and then every instance field of a script
  // behaviour in the copy whose class list type is a reference type and that holds an object of
  // the original tree (the game objects, their transforms and components) is made to hold that
  // object's copy; references to anything else, and fields of other types, stay as copied.
  // A material is copied alone. The copy's behaviours awaken (unless awaken is false). Returns
  // the copy's wrapper (0 for a dead one). With a pose, the copy's root stands at that world
  // position and rotation (before its behaviours awaken) instead of the original's.
  struct Pose {
    Vec3 position{};
    Quat rotation{};
  };
  uint32_t Instantiate(uint32_t original, PPCContext* ctx = nullptr, bool awaken = true,
                       const Pose* pose = nullptr);

  // --- Queries ---

  // Calls fn with every live object of record type T (or of a type derived from it), in
  // creation order. The walk visits the objects there are as it starts: one made during the walk
  // is not visited, one removed during it (by the end-of-frame destruction or a scene clear) is
  // not visited once removed. An object whose destruction is only queued is still visited.
  template <typename T, typename F>
  void ForEachObject(F&& fn) const {
    using Record = std::remove_cv_t<T>;
    const std::vector<Entry>& entries = EntriesOf(typeid(Record), &Holds<Record>);
    const WalkGuard walking(*this);
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
      if (SceneObject* o = entries[i].record) fn(static_cast<T*>(o));
    }
  }
  // Every live object whose wrapper class is (or derives from) cls, in creation order; assets
  // are no part of the scene.
  std::vector<uint32_t> ObjectsOfClass(ClassHandle cls) const;
  GameObject* FindByName(std::string_view name) const;
  std::vector<GameObject*> RootObjects() const;  // of the scene (assets apart)
  std::string NameOf(uint32_t wrapper) const;
  void SetName(uint32_t wrapper, std::string_view name);
  // The object of a record (null for a record that has none).
  SceneObject* FindById(InstanceId id) const;

 private:
  SceneObject* Register(std::unique_ptr<SceneObject> record, ClassHandle cls);
  SceneObject* Adopt(std::unique_ptr<SceneObject> record, uint32_t wrapper);
  Component* MakeComponent(GameObject* go, const ComponentKind& kind);
  void Attach(GameObject* go, Component* c);
  void Propagate(GameObject* go, PPCContext* ctx);
  void CollectTree(GameObject* go, std::vector<GameObject*>& out) const;
  void DestroyNow(SceneObject* object, PPCContext* ctx);
  // Takes a record out of the scene and frees it.
  void Remove(SceneObject* object);
  void ForgetDestroyed();

  // The walk by record type: for each record type walked so far (and for every record), the
  // live records of that type in creation order, kept as records are made and removed, so that
  // a walk needs neither a look-up by id nor a type test per record. Ids rise in creation order,
  // so a list is sorted by id. A removed record leaves a hole (its entry's record null) that
  // goes when no walk is under way.
  struct Entry {
    InstanceId id;
    SceneObject* record;  // null once removed
  };
  struct KindList {
    const std::type_info* type;
    bool (*holds)(const SceneObject&);
    std::vector<Entry> entries;
  };
  template <typename T>
  static bool Holds(const SceneObject& o) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return true;
    } else {
      return dynamic_cast<const T*>(&o) != nullptr;
    }
  }
  // The list of a record type, made from every record's list on the first walk of the type.
  const std::vector<Entry>& EntriesOf(const std::type_info& type,
                                      bool (*holds)(const SceneObject&)) const;
  void CompactLists() const;
  // Holes are filled only while no walk is under way, so that the indices of a walk stay put.
  class WalkGuard {
   public:
    explicit WalkGuard(const Scene& scene) : scene_(scene) { ++scene_.walks_; }
    ~WalkGuard() {
      if (--scene_.walks_ == 0 && scene_.holes_) scene_.CompactLists();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

   private:
    const Scene& scene_;
  };

  Engine& engine_;
  InstanceId next_id_ = 1;
  std::unordered_map<InstanceId, std::unique_ptr<SceneObject>> objects_;
  std::unordered_map<uint32_t, SceneObject*> wrappers_;  // wrapper guest address -> live object
  // The first list holds every record; each list is held by pointer, so that a walk's list stays
  // where it is while a walk of another type adds a list.
  mutable std::vector<std::unique_ptr<KindList>> kinds_;
  // Each type_info seen by a walk (one type may have one in each library) and its list's entries.
  mutable std::vector<std::pair<const std::type_info*, const std::vector<Entry>*>> known_types_;
  mutable int walks_ = 0;       // walks under way
  mutable bool holes_ = false;  // a list has a removed record's hole
  std::vector<uint32_t> destroy_queue_;
  struct DelayedDestruction {
    InstanceId id;
    float due;  // game time
  };
  std::vector<DelayedDestruction> delayed_destructions_;
  ClassHandle game_object_cls_ = 0, transform_cls_ = 0, mono_behaviour_cls_ = 0;
};

template <typename T>
T* Scene::Add(GameObject* go, const std::function<void(T&)>& configure) {
  const ComponentKind* kind = ComponentKindOfType(typeid(T));
  if (!kind) return nullptr;
  std::function<void(Component&)> erased;
  if (configure) erased = [&configure](Component& c) { configure(static_cast<T&>(c)); };
  return static_cast<T*>(AddComponent(go, *kind, erased));
}

}  // namespace engine
