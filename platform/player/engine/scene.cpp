// The scene: objects, components, activity, destruction and look-ups (player/engine/scene.h).
#include "player/engine/scene.h"

#include <algorithm>
#include <stdexcept>

#include "class_memo.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "rex/logging.h"

namespace engine {

// Turns an unregistered class into an exception here, so callers can use the handle without a
// check.
ClassHandle RequireClass(const char* name) {
  const ClassHandle cls = managed::FindClass(name);
  if (!cls) throw std::runtime_error(std::string("engine class not registered: ") + name);
  return cls;
}

namespace {

// The managed name of a class without its namespace ("UnityEngine.AudioSource" -> "AudioSource").
std::string_view ShortName(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace

// The list of all SceneObjects must stay at the front of kinds_: Adopt adds each record to it
// unasked, and EntriesOf fills new lists from it. Classes whose handles are not kept are still
// looked up, so that an unregistered one fails at construction.
Scene::Scene(Engine& engine) : engine_(engine) {
  kinds_.push_back(
      std::make_unique<KindList>(KindList{&typeid(SceneObject), &Holds<SceneObject>, {}}));
  RequireClass(class_name::kObject);
  game_object_cls_ = RequireClass(class_name::kGameObject);
  RequireClass(class_name::kComponent);
  transform_cls_ = RequireClass(class_name::kTransform);
  RequireClass(class_name::kBehaviour);
  mono_behaviour_cls_ = RequireClass(class_name::kMonoBehaviour);
}

// --- Records ---

SceneObject* Scene::Register(std::unique_ptr<SceneObject> record, ClassHandle cls) {
  return Adopt(std::move(record), managed::NewObject(cls));
}

// Takes ownership of the record and ties it to its wrapper in both directions. Ids only grow and
// entries are only appended, so each kind's list stays sorted by id, which the binary search in
// Remove depends on.
SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> record, uint32_t wrapper) {
  SceneObject* raw = record.get();
  raw->id = next_id_++;
  raw->wrapper = wrapper;
  script::gref<WrapperLayout>(wrapper)->instanceId = raw->id;
  wrappers_[wrapper] = raw;
  objects_[raw->id] = std::move(record);
  kinds_.front()->entries.push_back({raw->id, raw});
  for (size_t k = 1; k < kinds_.size(); ++k) {
    if (kinds_[k]->holds(*raw)) kinds_[k]->entries.push_back({raw->id, raw});
  }
  return raw;
}

// Blanks the list entries instead of erasing them, because a walk may be going over those vectors;
// CompactLists drops them later. Erasing from objects_ frees the record, so it comes last and the
// caller's pointer is dead afterwards.
void Scene::Remove(SceneObject* object) {
  for (const std::unique_ptr<KindList>& list : kinds_) {
    auto at = std::lower_bound(list->entries.begin(), list->entries.end(), object->id,
                               [](const Entry& e, InstanceId id) { return e.id < id; });
    if (at != list->entries.end() && at->id == object->id) {
      at->record = nullptr;
      holes_ = true;
    }
  }
  wrappers_.erase(object->wrapper);
  objects_.erase(object->id);
}

// Tries the address of the type first, then equality of types, and builds a list only if both
// fail. The returned reference survives growth of kinds_, since each KindList has its own
// allocation.
const std::vector<Scene::Entry>& Scene::EntriesOf(const std::type_info& type,
                                                  bool (*holds)(const SceneObject&)) const {
  for (const auto& [known, entries] : known_types_) {
    if (known == &type) return *entries;
  }
  // The same type as another library sees it, or a type not walked before.
  for (const std::unique_ptr<KindList>& list : kinds_) {
    if (*list->type == type) {
      known_types_.emplace_back(&type, &list->entries);
      return list->entries;
    }
  }
  auto list = std::make_unique<KindList>(KindList{&type, holds, {}});
  // Copying from the full list keeps the id order and leaves out removed records. From here on
  // Adopt keeps the new list up to date.
  for (const Entry& e : kinds_.front()->entries) {
    if (e.record && holds(*e.record)) list->entries.push_back(e);
  }
  kinds_.push_back(std::move(list));
  known_types_.emplace_back(&type, &kinds_.back()->entries);
  return kinds_.back()->entries;
}

// Shifts entries within the vectors, so it must not run during a walk; ForgetDestroyed checks
// that.
void Scene::CompactLists() const {
  for (const std::unique_ptr<KindList>& list : kinds_) {
    std::erase_if(list->entries, [](const Entry& e) { return e.record == nullptr; });
  }
  holes_ = false;
}

SceneObject* Scene::Find(uint32_t wrapper) const {
  if (wrapper == 0) return nullptr;
  auto w = wrappers_.find(wrapper);
  return w == wrappers_.end() ? nullptr : w->second;
}

SceneObject* Scene::FindById(InstanceId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second.get();
}

// Accepts the wrapper of a game object or of one of its components. Other records, such as
// materials, and unknown wrappers give null.
GameObject* Scene::FindGameObject(uint32_t wrapper) const {
  SceneObject* o = Find(wrapper);
  if (auto* go = dynamic_cast<GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<Component*>(o)) return c->game_object;
  return nullptr;
}

// --- Creation ---

GameObject* Scene::CreateGameObject(std::string_view name) {
  // The transform is attached at once and so is the first component. Much of this class reads
  // go->transform without a null check and relies on this.
  auto* go = Make<GameObject>(game_object_cls_);
  go->name = std::string(name);
  auto* t = Make<Transform>(transform_cls_);
  go->transform = t;
  Attach(go, t);
  return go;
}

void Scene::Attach(GameObject* go, Component* c) {
  c->game_object = go;
  go->components.push_back(c);
}

Component* Scene::MakeComponent(GameObject* go, const ComponentKind& kind) {
  const ClassHandle cls = RequireClass(kind.class_name.c_str());
  auto* c = static_cast<Component*>(Register(kind.make_record(), cls));
  c->kind = &kind;
  Attach(go, c);
  return c;
}

// configure runs before the kind's init, so init sees the configured values; the scene maker
// applies a file's properties this way.
Component* Scene::AddComponent(GameObject* go, const ComponentKind& kind,
                               const std::function<void(Component&)>& configure) {
  if (!go) return nullptr;
  Component* c = MakeComponent(go, kind);
  if (configure) configure(*c);
  if (kind.init) kind.init(engine_, *c);
  return c;
}

// Throws for a class that does not derive from MonoBehaviour. With awaken false the caller can
// still write fields after the constructor, and must call Awaken itself.
ScriptBehaviour* Scene::AddScript(GameObject* go, ClassHandle cls, PPCContext* ctx, bool awaken) {
  if (!managed::DerivesFrom(cls, mono_behaviour_cls_)) {
    throw std::invalid_argument("not a script behaviour class: " + managed::ClassInfoOf(cls).name);
  }
  auto* b = Make<ScriptBehaviour>(cls);
  b->cls = cls;
  Attach(go, b);
  // A new behaviour gets its field defaults from its instance constructor, which its class lists
  // as the message ".ctor", before it hears Awake.
  engine_.scripts().InvokeMessage(b, ".ctor", ctx);
  if (awaken) Awaken(b, ctx);
  return b;
}

Component* Scene::AddComponent(GameObject* go, ClassHandle cls, PPCContext* ctx) {
  if (!go || !cls) return nullptr;
  // A game object has one transform, so asking for another returns the one it has.
  if (managed::DerivesFrom(cls, transform_cls_)) return go->transform;
  if (const ComponentKind* kind = ComponentKindForClass(cls)) return AddComponent(go, *kind);
  if (managed::DerivesFrom(cls, mono_behaviour_cls_)) return AddScript(go, cls, ctx);
  return nullptr;
}

// Returns the first match in the order of attachment; a component of a derived class matches too.
Component* Scene::GetComponent(GameObject* go, ClassHandle cls) const {
  if (!go || !cls) return nullptr;
  for (Component* c : go->components) {
    if (!c->destroy_pending && managed::IsInstanceOf(c->wrapper, cls)) return c;
  }
  return nullptr;
}

Component* Scene::GetComponentByName(GameObject* go, std::string_view name) const {
  if (!go) return nullptr;
  for (Component* c : go->components) {
    if (c->destroy_pending) continue;
    // Climbs the base classes, so the name of a base finds a derived component. Both
    // "UnityEngine.AudioSource" and "AudioSource" match at each level.
    for (const managed::ClassInfo* info = managed::GetClassInfo(managed::ClassOf(c->wrapper)); info;
         info = info->base) {
      if (info->name == name || ShortName(info->name) == name) return c;
    }
  }
  return nullptr;
}

// --- Activity ---

bool Scene::ActiveInHierarchy(const GameObject* go) const {
  // One inactive ancestor is enough to make the object inactive. An asset mark on the way up
  // counts the same, which keeps prefab objects from hearing Awake or being found by name.
  for (const Transform* t = go ? go->transform : nullptr; t; t = t->parent) {
    if (!t->game_object->active_self || t->game_object->asset) return false;
  }
  return go != nullptr;
}

bool Scene::Runs(const ScriptBehaviour* b) const {
  return b->enabled && !b->destroy_pending && ActiveInHierarchy(b->game_object);
}

// Sends Awake once in a behaviour's life, even if it is disabled, and OnEnable only if it is
// enabled. Each flag is set before its message, so a message that leads back here does not send it
// twice.
void Scene::Awaken(ScriptBehaviour* b, PPCContext* ctx) {
  if (!ActiveInHierarchy(b->game_object)) return;
  if (!b->awoken) {
    b->awoken = true;
    engine_.scripts().InvokeMessage(b, "Awake", ctx);
  }
  // Tested after Awake, because Awake may have disabled or destroyed the behaviour.
  if (b->enabled && !b->enable_sent && !b->destroy_pending) {
    b->enable_sent = true;
    engine_.scripts().InvokeMessage(b, "OnEnable", ctx);
  }
}

void Scene::CollectTree(GameObject* go, std::vector<GameObject*>& out) const {
  out.push_back(go);
  for (Transform* child : go->transform->children) CollectTree(child->game_object, out);
}

// After a change of activity somewhere above or at go: OnEnable (and a first Awake) for the
// behaviours that became active, OnDisable for those that stopped.
void Scene::Propagate(GameObject* go, PPCContext* ctx) {
  std::vector<GameObject*> tree;
  CollectTree(go, tree);
  for (GameObject* node : tree) {
    // Asked for each node, since a child switched off itself stays inactive under an active
    // parent.
    const bool active = ActiveInHierarchy(node);
    // A copy, because a message may add or remove components while this loop runs.
    const std::vector<Component*> components = node->components;
    for (Component* c : components) {
      auto* b = dynamic_cast<ScriptBehaviour*>(c);
      if (!b) continue;
      if (active) {
        Awaken(b, ctx);
      } else if (b->enable_sent) {
        // enable_sent pairs the messages: OnDisable goes only to a behaviour that has had OnEnable
        // since the last one.
        b->enable_sent = false;
        engine_.scripts().InvokeMessage(b, "OnDisable", ctx);
      }
    }
  }
}

void Scene::SetActive(GameObject* go, bool active, PPCContext* ctx) {
  if (!go || go->active_self == active) return;
  go->active_self = active;
  Propagate(go, ctx);
}

void Scene::SetActiveRecursively(GameObject* go, bool active, PPCContext* ctx) {
  if (!go) return;
  std::vector<GameObject*> tree;
  CollectTree(go, tree);
  // All flags are set before the first message goes out, so no script sees a half-switched tree.
  for (GameObject* node : tree) node->active_self = active;
  Propagate(go, ctx);
}

// The flag changes for any behaviour, but only scripts hear messages. Enabling a script on an
// inactive object sends nothing yet; Propagate does so once the object becomes active.
void Scene::SetEnabled(Behaviour* behaviour, bool enabled, PPCContext* ctx) {
  if (!behaviour || behaviour->enabled == enabled) return;
  behaviour->enabled = enabled;
  auto* b = dynamic_cast<ScriptBehaviour*>(behaviour);
  if (!b) return;
  if (enabled) {
    Awaken(b, ctx);
  } else if (b->enable_sent) {
    b->enable_sent = false;
    engine_.scripts().InvokeMessage(b, "OnDisable", ctx);
  }
}

// --- Destroy ---

void Scene::Destroy(uint32_t wrapper) {
  // Only marks and queues: the record can still be found until DestroyQueued runs. The mark makes
  // a second request do nothing, and the queue holds wrappers, so an entry already gone by then is
  // skipped.
  SceneObject* o = Find(wrapper);
  if (!o || o->destroy_pending) return;
  if (dynamic_cast<Transform*>(o)) {
    REX_LOG_WARN(EngineLogCategory(),
                 "Destroying a transform is not allowed; destroy its game object");
    return;
  }
  o->destroy_pending = true;
  destroy_queue_.push_back(wrapper);
}

void Scene::DestroyAfter(uint32_t wrapper, float delay) {
  SceneObject* o = Find(wrapper);
  if (!o) return;
  // Zero, negative and NaN delays queue the object at once. Otherwise a delay of 2.5 asked at time
  // 10 falls due at 12.5.
  if (!(delay > 0.0f)) {
    Destroy(wrapper);
    return;
  }
  delayed_destructions_.push_back({o->id, engine_.time().time + delay});
}

void Scene::QueueDueDestructions(float now) {
  // An entry due exactly now is taken. One whose object is already gone is dropped without effect.
  std::erase_if(delayed_destructions_, [&](const DelayedDestruction& d) {
    if (d.due > now) return false;
    if (SceneObject* o = FindById(d.id)) Destroy(o->wrapper);
    return true;
  });
}

void Scene::DestroyImmediate(uint32_t wrapper, PPCContext* ctx) {
  SceneObject* o = Find(wrapper);
  if (!o || dynamic_cast<Transform*>(o)) return;
  DestroyNow(o, ctx);
  ForgetDestroyed();
}

void Scene::DontDestroyOnLoad(uint32_t wrapper) {
  if (GameObject* go = FindGameObject(wrapper)) {
    // The mark goes on the root because Clear looks at roots only; the whole tree is kept with it.
    Root(go->transform)->game_object->dont_destroy_on_load = true;
  }
}

// Takes children first, then components from last to first, then the transform and the object
// itself, so parents still exist while their children's last messages run.
void Scene::DestroyNow(SceneObject* object, PPCContext* ctx) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // An object in the middle of its destruction is going: a destroy asked of it from its
    // children's or components' last messages (a scene's clear reaches them unqueued) is void.
    go->destroy_pending = true;
    // A copy, because each child erases itself from its parent's children as it goes.
    const std::vector<Transform*> children = go->transform->children;
    for (Transform* child : children) DestroyNow(child->game_object, ctx);
    const std::vector<Component*> components = go->components;
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
      // The transform is kept to the end, since activity checks and parent links still need it.
      if (*it != go->transform) DestroyNow(*it, ctx);
    }
    Transform* t = go->transform;
    if (t->parent) std::erase(t->parent->children, t);
    Remove(t);
    Remove(go);
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object)) {
    if (auto* b = dynamic_cast<ScriptBehaviour*>(c)) {
      // OnDisable comes before OnDestroy, and a behaviour that never had Awake gets no OnDestroy.
      if (b->enable_sent) {
        b->enable_sent = false;
        engine_.scripts().InvokeMessage(b, "OnDisable", ctx);
      }
      if (b->awoken) engine_.scripts().InvokeMessage(b, "OnDestroy", ctx);
    }
    // Runs while the component is still attached and registered, so the hook can reach its game
    // object.
    if (c->kind && c->kind->destroy) c->kind->destroy(engine_, *c);
    std::erase(c->game_object->components, c);
  }
  // The renderer has to let go before Remove frees the record.
  if (auto* m = dynamic_cast<Material*>(object)) engine_.render().ForgetMaterial(m);
  if (auto* s = dynamic_cast<Shader*>(object)) engine_.render().ForgetShader(s);
  Remove(object);
}

void Scene::ForgetDestroyed() {
  if (walks_ == 0 && holes_) CompactLists();
}

bool Scene::DestroyQueued(PPCContext* ctx) {
  bool destroyed = false;
  while (!destroy_queue_.empty()) {
    std::vector<uint32_t> queue;
    // Swapping lets last messages queue further destructions without disturbing this loop; the
    // outer loop goes on until none are left.
    queue.swap(destroy_queue_);
    for (uint32_t wrapper : queue) {
      if (SceneObject* o = Find(wrapper)) {
        DestroyNow(o, ctx);
        destroyed = true;
      }
    }
  }
  if (destroyed) ForgetDestroyed();
  return destroyed;
}

// Roots marked to be kept stay with their whole trees. Prefab objects stay too, as RootObjects
// leaves out assets, and so do records that belong to no game object, such as materials.
void Scene::Clear(PPCContext* ctx) {
  for (GameObject* root : RootObjects()) {
    if (!root->dont_destroy_on_load) DestroyNow(root, ctx);
  }
  ForgetDestroyed();
}

// --- Queries ---

std::vector<uint32_t> Scene::ObjectsOfClass(ClassHandle cls) const {
  std::vector<uint32_t> out;
  if (!cls) return out;
  // Every record of one wrapper class gets the same answer: each class is tested once a call.
  ClassMemo<bool> answers;
  const auto of_class = [cls](ClassHandle of) { return managed::IsAssignableTo(of, cls); };
  ForEachObject<SceneObject>([&](const SceneObject* o) {
    if (!answers.Get(managed::ClassOf(o->wrapper), of_class)) return;
    // Leaves out parts of prefabs. A record without a game object, such as a material, passes.
    if (const GameObject* go = FindGameObject(o->wrapper); go && go->asset) return;
    out.push_back(o->wrapper);
  });
  return out;
}

GameObject* Scene::FindByName(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject<GameObject>([&](GameObject* go) {
    // The walk is not cut short, so the test of found is what keeps the first match.
    if (!found && !go->destroy_pending && go->name == name && ActiveInHierarchy(go)) found = go;
  });
  return found;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  ForEachObject<GameObject>([&](GameObject* go) {
    if (!go->transform->parent && !go->asset) roots.push_back(go);
  });
  return roots;
}

namespace {

// The name an asset record keeps itself (materials, shaders, animation and audio clips); null for
// the rest, whose name is their game object's.
std::string* AssetName(SceneObject* o) {
  // A null record fails each cast and gives null, so callers can pass the result of Find
  // unchecked.
  if (auto* m = dynamic_cast<Material*>(o)) return &m->name;
  if (auto* s = dynamic_cast<Shader*>(o)) return &s->name;
  if (auto* a = dynamic_cast<AnimationClip*>(o)) return &a->name;
  if (auto* a = dynamic_cast<AudioClip*>(o)) return &a->name;
  if (auto* m = dynamic_cast<Mesh*>(o)) return &m->name;
  if (auto* t = dynamic_cast<RenderTexture*>(o)) return &t->name;
  return nullptr;
}

}  // namespace

// A component answers with its game object's name, and an unknown wrapper with an empty string.
// SetName follows the same rule, so naming a component renames its object.
std::string Scene::NameOf(uint32_t wrapper) const {
  if (const std::string* name = AssetName(Find(wrapper))) return *name;
  if (GameObject* go = FindGameObject(wrapper)) return go->name;
  return {};
}

void Scene::SetName(uint32_t wrapper, std::string_view name) {
  if (std::string* own = AssetName(Find(wrapper))) {
    *own = std::string(name);
  } else if (GameObject* go = FindGameObject(wrapper)) {
    go->name = std::string(name);
  }
}

}  // namespace engine
