// The scene model and the frame loop.
#include "player/engine/engine.h"
#include "player/engine/text.h"  // --- Text ---

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "rex/logging.h"
#include "script/frame.h"

namespace engine {

namespace {

Engine* g_current = nullptr;

ClassHandle RequireClass(const char* name) {
  const ClassHandle cls = managed::FindClass(name);
  if (!cls) throw std::runtime_error(std::string("engine class not registered: ") + name);
  return cls;
}

float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

}  // namespace

rex::LogCategoryId EngineLogCategory() {
  static const rex::LogCategoryId id = [] {
    rex::LogCategoryId v = -1;
    rex::RegisterLogCategory(&v, "engine");
    return v;
  }();
  return id;
}

namespace {
rex::LogCategoryId EngineLog() { return EngineLogCategory(); }

// Copies a component's settings into a freshly made component of a copied object, keeping the
// new one's own identity (id, wrapper) and its object.
template <typename T>
T* CopyInto(T* made, const T& original, GameObject* copy) {
  const InstanceId id = made->id;
  const uint32_t wrapper = made->wrapper;
  *made = original;
  made->id = id;
  made->wrapper = wrapper;
  made->destroy_pending = false;
  made->game_object = copy;
  return made;
}
}  // namespace

Engine* CurrentEngine() { return g_current; }
void SetCurrentEngine(Engine* engine) { g_current = engine; }

// --- Construction ---

Engine::Engine(uint8_t* base, uint32_t width, uint32_t height) : base_(base) {
  object_cls_ = RequireClass(class_name::kObject);
  game_object_cls_ = RequireClass(class_name::kGameObject);
  component_cls_ = RequireClass(class_name::kComponent);
  transform_cls_ = RequireClass(class_name::kTransform);
  behaviour_cls_ = RequireClass(class_name::kBehaviour);
  mono_behaviour_cls_ = RequireClass(class_name::kMonoBehaviour);
  camera_cls_ = RequireClass(class_name::kCamera);
  renderer_cls_ = RequireClass(class_name::kRenderer);
  material_cls_ = RequireClass(class_name::kMaterial);
  framebuffer_.Resize(width, height);
}

Engine::~Engine() {
  if (g_current == this) g_current = nullptr;
}

ClassHandle Engine::class_of(ObjectKind kind) const {
  switch (kind) {
    case ObjectKind::kGameObject: return game_object_cls_;
    case ObjectKind::kTransform: return transform_cls_;
    case ObjectKind::kCamera: return camera_cls_;
    case ObjectKind::kRenderer: return renderer_cls_;
    case ObjectKind::kScript: return mono_behaviour_cls_;
    case ObjectKind::kMaterial: return material_cls_;
    // --- Audio ---
    case ObjectKind::kAudioSource: return managed::FindClass(class_name::kAudioSource);
    case ObjectKind::kAudioClip: return managed::FindClass(class_name::kAudioClip);
    // --- Text ---
    case ObjectKind::kText: return managed::FindClass(class_name::kTextMesh);
    // --- Physics ---
    case ObjectKind::kCollider: return managed::FindClass(class_name::kCollider);
  }
  return 0;
}

template <typename T>
T* Engine::Make(ObjectKind kind, ClassHandle cls) {
  auto object = std::make_unique<T>();
  T* raw = object.get();
  raw->id = next_id_++;
  raw->kind = kind;
  raw->wrapper = managed::NewObject(cls);
  script::gref<WrapperLayout>(raw->wrapper)->instanceId = raw->id;
  wrappers_[raw->wrapper] = raw->id;
  objects_[raw->id] = std::move(object);
  order_.push_back(raw->id);
  return raw;
}

// --- Audio --- (the audio objects are made in audio.cpp)
template AudioSource* Engine::Make<AudioSource>(ObjectKind kind, ClassHandle cls);
template AudioClip* Engine::Make<AudioClip>(ObjectKind kind, ClassHandle cls);
// --- Physics --- (the colliders are made in physics.cpp)
template Collider* Engine::Make<Collider>(ObjectKind kind, ClassHandle cls);
// --- Text --- (the text components are made in text.cpp)
template TextMesh* Engine::Make<TextMesh>(ObjectKind kind, ClassHandle cls);

SceneObject* Engine::Find(uint32_t wrapper) const {
  if (wrapper == 0) return nullptr;
  auto w = wrappers_.find(wrapper);
  if (w == wrappers_.end()) return nullptr;
  auto it = objects_.find(w->second);
  return it == objects_.end() ? nullptr : it->second.get();
}

GameObject* Engine::FindGameObject(uint32_t wrapper) const {
  SceneObject* o = Find(wrapper);
  if (auto* go = dynamic_cast<GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<Component*>(o)) return c->game_object;
  return nullptr;
}

PPCContext* Engine::Ctx(PPCContext* ctx) const { return ctx ? ctx : default_ctx_; }

GameObject* Engine::CreateGameObject(std::string_view name) {
  auto* go = Make<GameObject>(ObjectKind::kGameObject, game_object_cls_);
  go->name = std::string(name);
  auto* t = Make<Transform>(ObjectKind::kTransform, transform_cls_);
  go->transform = t;
  Attach(go, t);
  return go;
}

void Engine::Attach(GameObject* go, Component* c) {
  c->game_object = go;
  go->components.push_back(c);
}

Material* Engine::CreateMaterial(std::string_view name) {
  auto* m = Make<Material>(ObjectKind::kMaterial, material_cls_);
  m->name = std::string(name);
  m->colors["_Color"] = Color{1, 1, 1, 1};
  return m;
}

Camera* Engine::AddCamera(GameObject* go) {
  auto* c = Make<Camera>(ObjectKind::kCamera, camera_cls_);
  Attach(go, c);
  return c;
}

Renderer* Engine::AddRenderer(GameObject* go, Material* material) {
  auto* r = Make<Renderer>(ObjectKind::kRenderer, renderer_cls_);
  r->materials.push_back(material ? material : CreateMaterial("Default-Material"));
  Attach(go, r);
  return r;
}

ScriptBehaviour* Engine::AddScript(GameObject* go, ClassHandle cls, PPCContext* ctx) {
  if (!managed::DerivesFrom(cls, mono_behaviour_cls_)) {
    throw std::invalid_argument("not a script behaviour class: " + managed::ClassInfoOf(cls).name);
  }
  auto* b = Make<ScriptBehaviour>(ObjectKind::kScript, cls);
  b->cls = cls;
  Attach(go, b);
  // A new behaviour gets its field defaults from its instance constructor, which its class lists
  // as the message ".ctor", before it hears Awake.
  InvokeMessage(b, ".ctor", ctx);
  Awaken(b, ctx);
  return b;
}

Component* Engine::AddComponent(GameObject* go, ClassHandle cls, PPCContext* ctx) {
  if (!go || !cls) return nullptr;
  if (managed::DerivesFrom(cls, camera_cls_)) return AddCamera(go);
  if (managed::DerivesFrom(cls, renderer_cls_)) return AddRenderer(go);
  if (managed::DerivesFrom(cls, transform_cls_)) return go->transform;
  // --- Audio ---
  if (const ClassHandle audio = managed::FindClass(class_name::kAudioSource);
      audio && managed::DerivesFrom(cls, audio)) {
    return AddAudioSource(go);
  }
  // --- Physics ---
  if (const ClassHandle box = managed::FindClass(class_name::kBoxCollider);
      box && managed::DerivesFrom(cls, box)) {
    return AddBoxCollider(go);
  }
  if (const ClassHandle sphere = managed::FindClass(class_name::kSphereCollider);
      sphere && managed::DerivesFrom(cls, sphere)) {
    return AddSphereCollider(go);
  }
  // --- Text ---
  if (const ClassHandle text = managed::FindClass(class_name::kTextMesh);
      text && managed::DerivesFrom(cls, text)) {
    return AddTextMesh(go);
  }
  if (managed::DerivesFrom(cls, mono_behaviour_cls_)) return AddScript(go, cls, ctx);
  return nullptr;
}

Component* Engine::GetComponent(GameObject* go, ClassHandle cls) const {
  if (!go || !cls) return nullptr;
  for (Component* c : go->components) {
    if (!c->destroy_pending && managed::IsInstanceOf(c->wrapper, cls)) return c;
  }
  return nullptr;
}

// --- Activity ---

bool Engine::ActiveInHierarchy(const GameObject* go) const {
  for (const Transform* t = go ? go->transform : nullptr; t; t = t->parent) {
    if (!t->game_object->active_self) return false;
  }
  return go != nullptr;
}

bool Engine::Runs(const ScriptBehaviour* b) const {
  return b->enabled && !b->destroy_pending && ActiveInHierarchy(b->game_object);
}

void Engine::Awaken(ScriptBehaviour* b, PPCContext* ctx) {
  if (!ActiveInHierarchy(b->game_object)) return;
  if (!b->awoken) {
    b->awoken = true;
    InvokeMessage(b, "Awake", ctx);
  }
  if (b->enabled && !b->enable_sent && !b->destroy_pending) {
    b->enable_sent = true;
    InvokeMessage(b, "OnEnable", ctx);
  }
}

void Engine::CollectTree(GameObject* go, std::vector<GameObject*>& out) const {
  out.push_back(go);
  for (Transform* child : go->transform->children) CollectTree(child->game_object, out);
}

// After a change of activity somewhere above or at go: OnEnable (and a first Awake) for the
// behaviours that became active, OnDisable for those that stopped.
void Engine::Propagate(GameObject* go, PPCContext* ctx) {
  std::vector<GameObject*> tree;
  CollectTree(go, tree);
  for (GameObject* node : tree) {
    const bool active = ActiveInHierarchy(node);
    const std::vector<Component*> components = node->components;
    for (Component* c : components) {
      auto* b = dynamic_cast<ScriptBehaviour*>(c);
      if (!b) continue;
      if (active) {
        Awaken(b, ctx);
      } else if (b->enable_sent) {
        b->enable_sent = false;
        InvokeMessage(b, "OnDisable", ctx);
      }
    }
  }
}

void Engine::SetActive(GameObject* go, bool active, PPCContext* ctx) {
  if (!go || go->active_self == active) return;
  go->active_self = active;
  Propagate(go, ctx);
}

void Engine::SetEnabled(Behaviour* behaviour, bool enabled, PPCContext* ctx) {
  if (!behaviour || behaviour->enabled == enabled) return;
  behaviour->enabled = enabled;
  auto* b = dynamic_cast<ScriptBehaviour*>(behaviour);
  if (!b) return;
  if (enabled) {
    Awaken(b, ctx);
  } else if (b->enable_sent) {
    b->enable_sent = false;
    InvokeMessage(b, "OnDisable", ctx);
  }
}

// --- Transforms ---

Quat Engine::WorldRotation(const Transform* t) const {
  return t->parent ? WorldRotation(t->parent) * t->local_rotation : t->local_rotation;
}

Vec3 Engine::WorldScale(const Transform* t) const {
  return t->parent ? WorldScale(t->parent) * t->local_scale : t->local_scale;
}

Vec3 Engine::WorldPosition(const Transform* t) const {
  if (!t->parent) return t->local_position;
  return WorldPosition(t->parent) +
         WorldRotation(t->parent).Rotate(WorldScale(t->parent) * t->local_position);
}

void Engine::SetWorldPosition(Transform* t, Vec3 p) {
  if (!t->parent) {
    t->local_position = p;
    return;
  }
  const Vec3 s = WorldScale(t->parent);
  const Vec3 v = WorldRotation(t->parent).Inverse().Rotate(p - WorldPosition(t->parent));
  t->local_position = {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)};
}

void Engine::SetWorldRotation(Transform* t, Quat q) {
  t->local_rotation = t->parent ? WorldRotation(t->parent).Inverse() * q : q;
}

Transform* Engine::Root(Transform* t) const {
  while (t && t->parent) t = t->parent;
  return t;
}

void Engine::SetParent(Transform* child, Transform* parent, bool keep_world) {
  if (!child || child->parent == parent) return;
  for (Transform* p = parent; p; p = p->parent) {
    if (p == child) return;  // a transform cannot go below itself
  }
  const Vec3 position = WorldPosition(child);
  const Quat rotation = WorldRotation(child);
  const Vec3 scale = WorldScale(child);
  const bool was_active = ActiveInHierarchy(child->game_object);
  if (child->parent) std::erase(child->parent->children, child);
  child->parent = parent;
  if (parent) parent->children.push_back(child);
  if (keep_world) {
    SetWorldPosition(child, position);
    SetWorldRotation(child, rotation);
    const Vec3 ps = parent ? WorldScale(parent) : Vec3{1, 1, 1};
    child->local_scale = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
  }
  if (was_active != ActiveInHierarchy(child->game_object)) {
    Propagate(child->game_object, nullptr);
  }
}

// --- Queries ---

std::vector<uint32_t> Engine::ObjectsOfClass(ClassHandle cls) const {
  std::vector<uint32_t> out;
  if (!cls) return out;
  for (InstanceId id : order_) {
    auto it = objects_.find(id);
    if (it != objects_.end() && managed::IsInstanceOf(it->second->wrapper, cls)) {
      out.push_back(it->second->wrapper);
    }
  }
  return out;
}

GameObject* Engine::FindByName(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject<GameObject>([&](GameObject* go) {
    if (!found && !go->destroy_pending && go->name == name && ActiveInHierarchy(go)) found = go;
  });
  return found;
}

std::vector<Camera*> Engine::Cameras() const {
  std::vector<Camera*> cameras;
  ForEachObject<Camera>([&](Camera* c) {
    if (c->enabled && ActiveInHierarchy(c->game_object)) cameras.push_back(c);
  });
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> roots;
  ForEachObject<GameObject>([&](GameObject* go) {
    if (!go->transform->parent) roots.push_back(go);
  });
  return roots;
}

std::string Engine::NameOf(uint32_t wrapper) const {
  SceneObject* o = Find(wrapper);
  if (auto* m = dynamic_cast<Material*>(o)) return m->name;
  if (GameObject* go = FindGameObject(wrapper)) return go->name;
  return {};
}

void Engine::SetName(uint32_t wrapper, std::string_view name) {
  SceneObject* o = Find(wrapper);
  if (auto* m = dynamic_cast<Material*>(o)) {
    m->name = std::string(name);
  } else if (GameObject* go = FindGameObject(wrapper)) {
    go->name = std::string(name);
  }
}

// --- Destroy, instantiate ---

void Engine::Destroy(uint32_t wrapper) {
  SceneObject* o = Find(wrapper);
  if (!o || o->destroy_pending) return;
  if (o->kind == ObjectKind::kTransform) {
    REX_LOG_WARN(EngineLog(), "Destroying a transform is not allowed; destroy its game object");
    return;
  }
  o->destroy_pending = true;
  destroy_queue_.push_back(wrapper);
}

void Engine::DontDestroyOnLoad(uint32_t wrapper) {
  if (GameObject* go = FindGameObject(wrapper)) {
    Root(go->transform)->game_object->dont_destroy_on_load = true;
  }
}

void Engine::DestroyNow(SceneObject* object, PPCContext* ctx) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    const std::vector<Transform*> children = go->transform->children;
    for (Transform* child : children) DestroyNow(child->game_object, ctx);
    const std::vector<Component*> components = go->components;
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
      if (*it != go->transform) DestroyNow(*it, ctx);
    }
    Transform* t = go->transform;
    if (t->parent) std::erase(t->parent->children, t);
    wrappers_.erase(t->wrapper);
    objects_.erase(t->id);
    wrappers_.erase(go->wrapper);
    objects_.erase(go->id);
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object)) {
    if (auto* b = dynamic_cast<ScriptBehaviour*>(c)) {
      if (b->enable_sent) {
        b->enable_sent = false;
        InvokeMessage(b, "OnDisable", ctx);
      }
      if (b->awoken) InvokeMessage(b, "OnDestroy", ctx);
    }
    std::erase(c->game_object->components, c);
  }
  if (auto* m = dynamic_cast<Material*>(object)) {
    for (auto& [id, o] : objects_) {
      auto* r = dynamic_cast<Renderer*>(o.get());
      if (r) std::replace(r->materials.begin(), r->materials.end(), m, static_cast<Material*>(nullptr));
    }
  }
  wrappers_.erase(object->wrapper);
  objects_.erase(object->id);
}

uint32_t Engine::Instantiate(uint32_t original, PPCContext* ctx) {
  SceneObject* o = Find(original);
  if (!o) return 0;
  if (auto* m = dynamic_cast<Material*>(o)) {
    Material* copy = CreateMaterial(m->name + " (Instance)");
    copy->shader = m->shader;
    copy->colors = m->colors;
    copy->floats = m->floats;
    copy->vectors = m->vectors;
    return copy->wrapper;
  }
  GameObject* source = FindGameObject(original);
  std::vector<GameObject*> tree;
  CollectTree(source, tree);

  std::unordered_map<uint32_t, uint32_t> remap;  // wrapper in the original -> its copy
  std::unordered_map<const GameObject*, GameObject*> copies;
  std::vector<ScriptBehaviour*> scripts;
  for (GameObject* node : tree) {
    GameObject* copy = CreateGameObject(node == source ? node->name + "(Clone)" : node->name);
    copy->tag = node->tag;
    copy->layer = node->layer;
    copy->active_self = node->active_self;
    copies[node] = copy;
    remap[node->wrapper] = copy->wrapper;
    remap[node->transform->wrapper] = copy->transform->wrapper;
    Transform* t = copy->transform;
    if (node == source) {
      t->local_position = WorldPosition(node->transform);
      t->local_rotation = WorldRotation(node->transform);
      t->local_scale = WorldScale(node->transform);
    } else {
      t->local_position = node->transform->local_position;
      t->local_rotation = node->transform->local_rotation;
      t->local_scale = node->transform->local_scale;
      Transform* parent = copies.at(node->transform->parent->game_object)->transform;
      t->parent = parent;
      parent->children.push_back(t);
    }
    for (Component* c : node->components) {
      if (c == node->transform || c->destroy_pending) continue;
      Component* made = nullptr;
      if (auto* cam = dynamic_cast<Camera*>(c)) {
        made = CopyInto(AddCamera(copy), *cam, copy);
      } else if (auto* r = dynamic_cast<Renderer*>(c)) {
        Renderer* nr = Make<Renderer>(ObjectKind::kRenderer, renderer_cls_);
        nr->enabled = r->enabled;
        nr->materials = r->materials;
        nr->mesh_center = r->mesh_center;
        nr->mesh_size = r->mesh_size;
        Attach(copy, nr);
        made = nr;
      } else if (auto* a = dynamic_cast<AudioSource*>(c)) {  // --- Audio ---
        AudioSource* na = AddAudioSource(copy);
        na->enabled = a->enabled;
        na->clip = a->clip;
        na->volume = a->volume;
        na->pitch = a->pitch;
        na->loop = a->loop;
        made = na;
      } else if (auto* col = dynamic_cast<Collider*>(c)) {  // --- Physics ---
        Collider* nc = MakeCollider(copy, col->shape);
        nc->enabled = col->enabled;
        nc->is_trigger = col->is_trigger;
        nc->center = col->center;
        nc->size = col->size;
        nc->radius = col->radius;
        made = nc;
      } else if (auto* tm = dynamic_cast<TextMesh*>(c)) {  // --- Text ---
        made = CopyInto(AddTextMesh(copy), *tm, copy);
      } else if (auto* b = dynamic_cast<ScriptBehaviour*>(c)) {
        auto record = std::make_unique<ScriptBehaviour>();
        ScriptBehaviour* nb = record.get();
        nb->id = next_id_++;
        nb->kind = ObjectKind::kScript;
        nb->cls = b->cls;
        nb->enabled = b->enabled;
        nb->wrapper = managed::CloneObject(b->wrapper);
        script::gref<WrapperLayout>(nb->wrapper)->instanceId = nb->id;
        wrappers_[nb->wrapper] = nb->id;
        objects_[nb->id] = std::move(record);
        order_.push_back(nb->id);
        Attach(copy, nb);
        scripts.push_back(nb);
        made = nb;
      }
      if (made) remap[c->wrapper] = made->wrapper;
    }
  }

  // References inside the copied behaviours that point into the original tree now point at
  // the copies; references to anything else stay as they are.
  for (ScriptBehaviour* b : scripts) {
    for (const managed::ClassInfo* info = managed::GetClassInfo(b->cls); info; info = info->base) {
      for (const managed::FieldDesc& field : info->fields) {
        if (field.is_static || field.size != 4) continue;
        const managed::ClassInfo* type = managed::GetClassInfo(managed::FindClass(field.type));
        if (!type || !type->is_reference_type()) continue;
        const uint32_t at = b->wrapper + field.offset;
        const uint32_t value = script::Load<uint32_t>(at);
        if (auto it = remap.find(value); it != remap.end()) script::Store<uint32_t>(at, it->second);
      }
    }
  }
  for (ScriptBehaviour* b : scripts) Awaken(b, ctx);
  auto it = remap.find(original);
  return it == remap.end() ? 0 : it->second;
}

// --- Messages ---

bool Engine::InvokeMessage(ScriptBehaviour* b, std::string_view message, PPCContext* ctx,
                           bool has_argument, uint32_t argument) {
  const uint32_t target = managed::MessageMethodOf(b->cls, message);
  if (target == 0) return false;
  PPCContext* c = Ctx(ctx);
  if (!c) {
    REX_LOG_ERROR(EngineLog(), "No guest thread to run {} of {}", message,
                  managed::ClassInfoOf(b->cls).name);
    return true;
  }
  try {
    script::Frame frame(*c, base_, kEngineCallerAddress, kEngineCodeBase);
    if (has_argument) {
      frame.CallAt<void>(kEngineReturnAddress, target, b->wrapper, argument);
    } else {
      frame.CallAt<void>(kEngineReturnAddress, target, b->wrapper);
    }
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLog(), "{} in {}.{} of object {:08X}", e.class_name(),
                  managed::ClassInfoOf(b->cls).name, message, b->wrapper);
  }
  return true;
}

int Engine::SendMessage(GameObject* go, std::string_view message, PPCContext* ctx,
                        bool has_argument, uint32_t argument) {
  if (!go) return 0;
  int count = 0;
  const std::vector<Component*> components = go->components;
  for (Component* c : components) {
    if (auto* b = dynamic_cast<ScriptBehaviour*>(c); b && Find(b->wrapper)) {
      if (InvokeMessage(b, message, ctx, has_argument, argument)) ++count;
    }
  }
  return count;
}

void Engine::ForEachScript(const std::function<void(ScriptBehaviour*)>& fn) {
  std::vector<InstanceId> ids;
  for (InstanceId id : order_) {
    auto it = objects_.find(id);
    if (it != objects_.end() && it->second->kind == ObjectKind::kScript) ids.push_back(id);
  }
  for (InstanceId id : ids) {
    auto it = objects_.find(id);  // an earlier message may not remove records, but be sure
    if (it != objects_.end()) fn(static_cast<ScriptBehaviour*>(it->second.get()));
  }
}

// --- Coroutines and timed calls ---

void Engine::StepCoroutine(Coroutine& co, PPCContext* ctx) {
  PPCContext* c = Ctx(ctx);
  const ClassHandle enumerator_cls = managed::FindClass(class_name::kEnumerator);
  if (!c || !enumerator_cls) {
    co.done = true;
    return;
  }
  co.stepped_frame = time_.frame_count;
  try {
    script::Frame frame(*c, base_, kEngineCallerAddress, kEngineCodeBase);
    const uint32_t move_next = managed::InterfaceTarget(co.enumerator, enumerator_cls, "MoveNext");
    if (!frame.CallAt<bool>(kEngineReturnAddress, move_next, co.enumerator)) {
      co.done = true;
      return;
    }
    const uint32_t get_current =
        managed::InterfaceTarget(co.enumerator, enumerator_cls, "get_Current");
    const uint32_t current = frame.CallAt<uint32_t>(kEngineReturnAddress, get_current, co.enumerator);
    const ClassHandle fixed_cls = managed::FindClass(class_name::kWaitForFixedUpdate);
    co.wait_fixed = fixed_cls && managed::IsInstanceOf(current, fixed_cls);
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLog(), "{} in a coroutine of object {:08X}", e.class_name(),
                  co.owner ? co.owner->wrapper : 0);
    co.done = true;
  }
}

void Engine::StartCoroutine(ScriptBehaviour* owner, uint32_t enumerator, PPCContext* ctx) {
  if (!owner || enumerator == 0) return;
  Coroutine co{owner, owner->id, enumerator, false, false, 0};
  StepCoroutine(co, ctx);
  if (!co.done) coroutines_.push_back(co);
}

void Engine::StopAllCoroutines(ScriptBehaviour* owner) {
  for (Coroutine& co : coroutines_) {
    if (co.owner_id == owner->id) co.done = true;
  }
}

size_t Engine::RunningCoroutines() const {
  return static_cast<size_t>(std::count_if(coroutines_.begin(), coroutines_.end(),
                                           [](const Coroutine& c) { return !c.done; }));
}

void Engine::Invoke(ScriptBehaviour* owner, std::string_view method, float delay, float repeat) {
  if (!owner) return;
  timed_calls_.push_back({owner->id, std::string(method), time_.time + delay, repeat, false});
}

void Engine::CancelInvoke(ScriptBehaviour* owner, std::string_view method) {
  for (TimedCall& call : timed_calls_) {
    if (call.owner_id == owner->id && (method.empty() || call.method == method)) {
      call.cancelled = true;
    }
  }
}

bool Engine::IsInvoking(ScriptBehaviour* owner, std::string_view method) const {
  return std::any_of(timed_calls_.begin(), timed_calls_.end(), [&](const TimedCall& call) {
    return !call.cancelled && call.owner_id == owner->id &&
           (method.empty() || call.method == method);
  });
}

// --- Resources and scenes ---

void Engine::RegisterResource(std::string_view name, uint32_t wrapper) {
  resources_.insert_or_assign(std::string(name), wrapper);
}

uint32_t Engine::LoadResource(std::string_view name) const {
  auto it = resources_.find(name);
  return it != resources_.end() && IsAlive(it->second) ? it->second : 0;
}

void Engine::RegisterScene(std::string_view name, SceneBuilder builder) {
  scenes_.insert_or_assign(std::string(name), std::move(builder));
}

bool Engine::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    REX_LOG_ERROR(EngineLog(), "Scene \"{}\" is not known", name);
    return false;
  }
  pending_scene_ = std::string(name);
  return true;
}

bool Engine::LoadSceneNow(std::string_view name, PPCContext* ctx) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    REX_LOG_ERROR(EngineLog(), "Scene \"{}\" is not known", name);
    return false;
  }
  if (ctx) default_ctx_ = ctx;
  for (GameObject* root : RootObjects()) {
    if (!root->dont_destroy_on_load) DestroyNow(root, ctx);
  }
  std::erase_if(order_, [this](InstanceId id) { return objects_.find(id) == objects_.end(); });
  pending_scene_.clear();
  scene_name_ = it->first;
  REX_LOG_INFO(EngineLog(), "Loading scene {}", scene_name_);
  SceneBuilder builder = it->second;  // the builder may register scenes
  builder(*this);
  return true;
}

// --- Frames ---

void Engine::SetPad(uint32_t slot, const PadState& pad) { pads_[slot % kPadCount] = pad; }

void Engine::Step(PPCContext& ctx, float dt) {
  default_ctx_ = &ctx;
  dt = std::clamp(dt, 0.0f, time_.maximum_delta_time);
  time_.delta_time = dt * time_.time_scale;
  time_.time += time_.delta_time;
  ++time_.frame_count;
  AdvanceAudio(dt);  // --- Audio ---: sounds play in real time

  ForEachScript([&](ScriptBehaviour* b) {
    if (!b->started && Runs(b)) {
      b->started = true;
      InvokeMessage(b, "Start", &ctx);
    }
  });

  // Coroutines that yielded before this frame's fixed steps resume after the next one.
  const size_t waiting = coroutines_.size();
  fixed_accumulator_ += time_.delta_time;
  bool fixed_done = false;
  while (time_.fixed_delta_time > 0.0f && fixed_accumulator_ >= time_.fixed_delta_time) {
    fixed_accumulator_ -= time_.fixed_delta_time;
    time_.fixed_time += time_.fixed_delta_time;
    ForEachScript([&](ScriptBehaviour* b) {
      if (b->started && Runs(b)) InvokeMessage(b, "FixedUpdate", &ctx);
    });
    if (!fixed_done) {
      fixed_done = true;
      for (size_t i = 0; i < waiting; ++i) {
        // A copy: a step may start further coroutines, which moves the list.
        Coroutine co = coroutines_[i];
        if (co.done || !co.wait_fixed) continue;
        if (!objects_.count(co.owner_id)) {
          coroutines_[i].done = true;
          continue;
        }
        if (!ActiveInHierarchy(co.owner->game_object)) continue;
        StepCoroutine(co, &ctx);
        coroutines_[i] = co;
      }
    }
  }

  StepTriggers(&ctx);  // --- Physics ---: trigger contacts of this frame, before Update

  ForEachScript([&](ScriptBehaviour* b) {
    if (b->started && Runs(b)) InvokeMessage(b, "Update", &ctx);
  });

  // Timed calls that are due, in the order they were made.
  const size_t calls = timed_calls_.size();
  for (size_t i = 0; i < calls; ++i) {
    if (timed_calls_[i].cancelled || timed_calls_[i].due > time_.time) continue;
    auto it = objects_.find(timed_calls_[i].owner_id);
    if (it == objects_.end()) {
      timed_calls_[i].cancelled = true;
      continue;
    }
    auto* owner = static_cast<ScriptBehaviour*>(it->second.get());
    if (!ActiveInHierarchy(owner->game_object)) continue;
    const std::string method = timed_calls_[i].method;
    if (timed_calls_[i].repeat > 0.0f) {
      timed_calls_[i].due += timed_calls_[i].repeat;
    } else {
      timed_calls_[i].cancelled = true;
    }
    InvokeMessage(owner, method, &ctx);
  }
  std::erase_if(timed_calls_, [](const TimedCall& c) { return c.cancelled; });

  // Coroutines that yielded anything else resume on the next frame.
  for (size_t i = 0; i < waiting; ++i) {
    Coroutine co = coroutines_[i];
    if (co.done || co.wait_fixed || co.stepped_frame == time_.frame_count) continue;
    if (!objects_.count(co.owner_id)) {
      coroutines_[i].done = true;
      continue;
    }
    if (!ActiveInHierarchy(co.owner->game_object)) continue;
    StepCoroutine(co, &ctx);
    coroutines_[i] = co;
  }
  std::erase_if(coroutines_, [](const Coroutine& c) { return c.done; });

  ForEachScript([&](ScriptBehaviour* b) {
    if (b->started && Runs(b)) InvokeMessage(b, "LateUpdate", &ctx);
  });

  Render();
  FinishFrame(&ctx);
  // Named input: this frame's pads are the previous ones of the next frame.
  previous_pads_ = pads_;
}

void Engine::FinishFrame(PPCContext* ctx) {
  bool destroyed = false;
  while (!destroy_queue_.empty()) {
    std::vector<uint32_t> queue;
    queue.swap(destroy_queue_);
    for (uint32_t wrapper : queue) {
      if (SceneObject* o = Find(wrapper)) {
        DestroyNow(o, ctx);
        destroyed = true;
      }
    }
  }
  if (destroyed) {
    std::erase_if(order_, [this](InstanceId id) { return objects_.find(id) == objects_.end(); });
    for (Coroutine& co : coroutines_) {
      if (!objects_.count(co.owner_id)) co.done = true;
    }
    std::erase_if(coroutines_, [](const Coroutine& c) { return c.done; });
  }
  if (!pending_scene_.empty()) {
    const std::string scene = pending_scene_;
    LoadSceneNow(scene, ctx);
  }
}

}  // namespace engine
