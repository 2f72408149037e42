// The UnityEngine module's functions: thin typed adapters over the console player's engine.
#include "unity_engine.h"

#include <algorithm>

#include <fmt/format.h>

#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/random.h"
#include "player/managed/string.h"

namespace unity {

engine::Engine& Current() {
  engine::Engine* e = engine::CurrentEngine();
  if (!e) managed::ThrowNullReference();
  return *e;
}

namespace {

template <typename T>
T& Need(uint32_t wrapper) {
  T* o = Current().scene().FindAs<T>(wrapper);
  if (!o) managed::ThrowNullReference();
  return *o;
}

std::string Text(StringRef s) { return s ? managed::ToUtf8(s) : std::string(); }

}  // namespace

engine::GameObject& NeedGameObject(uint32_t wrapper) {
  engine::GameObject* go = Current().scene().FindGameObject(wrapper);
  if (!go) managed::ThrowNullReference();
  return *go;
}
engine::Transform& NeedTransform(uint32_t wrapper) {
  if (auto* t = Current().scene().FindAs<engine::Transform>(wrapper)) return *t;
  return *NeedGameObject(wrapper).transform;
}
engine::Behaviour& NeedBehaviour(uint32_t wrapper) { return Need<engine::Behaviour>(wrapper); }
engine::ScriptBehaviour& NeedScript(uint32_t wrapper) {
  return Need<engine::ScriptBehaviour>(wrapper);
}
engine::Camera& NeedCamera(uint32_t wrapper) { return Need<engine::Camera>(wrapper); }
engine::Renderer& NeedRenderer(uint32_t wrapper) { return Need<engine::Renderer>(wrapper); }
engine::Material& NeedMaterial(uint32_t wrapper) { return Need<engine::Material>(wrapper); }
uint32_t Wrap(const engine::SceneObject* o) { return o ? o->wrapper : 0; }

}  // namespace unity

// --- UnityEngine.Object ---

bool Object_OpImplicit(Frame&, uint32_t object) {
  engine::Engine* e = engine::CurrentEngine();
  return e && e->scene().IsAlive(object);
}

// Equality of engine objects: a destroyed object equals null.
bool Object_OpEquality(Frame&, uint32_t a, uint32_t b) {
  engine::Engine* e = engine::CurrentEngine();
  const bool live_a = e && e->scene().IsAlive(a), live_b = e && e->scene().IsAlive(b);
  if (!live_a && !live_b) return true;
  return a == b && live_a;
}
bool Object_OpInequality(Frame& f, uint32_t a, uint32_t b) { return !Object_OpEquality(f, a, b); }

StringRef Object_GetName(Frame&, uint32_t self) {
  if (!Current().scene().IsAlive(self)) managed::ThrowNullReference();
  return managed::NewStringUtf8(Current().scene().NameOf(self));
}
void Object_SetName(Frame&, uint32_t self, StringRef name) {
  if (!Current().scene().IsAlive(self)) managed::ThrowNullReference();
  Current().scene().SetName(self, Text(name));
}
int32_t Object_GetInstanceID(Frame&, uint32_t self) {
  if (!self) managed::ThrowNullReference();
  return gref<EngineObjectLayout>(self)->instanceId;
}
void Object_Destroy(Frame&, uint32_t object) { Current().scene().Destroy(object); }
uint32_t Object_Instantiate(Frame& f, uint32_t original) {
  return Current().scene().Instantiate(original, &f.ctx());
}
void Object_DontDestroyOnLoad(Frame&, uint32_t object) {
  Current().scene().DontDestroyOnLoad(object);
}
uint32_t Object_FindObjectsOfType(Frame&, ClassHandle type) {
  if (!type) managed::ThrowNullReference();
  const std::vector<uint32_t> found = Current().scene().ObjectsOfClass(type);
  const uint32_t array = managed::NewArray(type, static_cast<int32_t>(found.size()));
  for (uint32_t i = 0; i < found.size(); ++i) {
    script::Store<uint32_t>(managed::ArrayElementAddress(array, i), found[i]);
  }
  return array;
}
uint32_t Object_GetType(Frame&, uint32_t object) {
  if (!object) managed::ThrowNullReference();
  return managed::ClassOf(object);
}

// --- UnityEngine.GameObject ---

// Host code calls this one with addresses it was given from outside (the harness's hide command),
// so a value that is no live game object is passed over with a warning instead of raising.
void GameObject_SetActive(Frame& f, uint32_t self, bool value) {
  engine::GameObject* go = Current().scene().FindGameObject(self);
  if (!go) {
    engine::LogFromScript(engine::ScriptLogLevel::kWarning,
                          fmt::format("SetActive on {:08X}, which is no live game object", self));
    return;
  }
  Current().scene().SetActive(go, value, &f.ctx());
}
uint32_t GameObject_GetTransform(Frame&, uint32_t self) {
  return Wrap(NeedGameObject(self).transform);
}
bool GameObject_GetActiveSelf(Frame&, uint32_t self) { return NeedGameObject(self).active_self; }
bool GameObject_GetActiveInHierarchy(Frame&, uint32_t self) {
  return Current().scene().ActiveInHierarchy(&NeedGameObject(self));
}
StringRef GameObject_GetTag(Frame&, uint32_t self) {
  return managed::NewStringUtf8(NeedGameObject(self).tag);
}
void GameObject_SetTag(Frame&, uint32_t self, StringRef tag) { NeedGameObject(self).tag = Text(tag); }
bool GameObject_CompareTag(Frame&, uint32_t self, StringRef tag) {
  return NeedGameObject(self).tag == Text(tag);
}
int32_t GameObject_GetLayer(Frame&, uint32_t self) { return NeedGameObject(self).layer; }
void GameObject_SetLayer(Frame&, uint32_t self, int32_t layer) {
  NeedGameObject(self).layer = std::clamp(layer, 0, 31);
}
uint32_t GameObject_GetComponent(Frame&, uint32_t self, ClassHandle type) {
  return Wrap(Current().scene().GetComponent(&NeedGameObject(self), type));
}
uint32_t GameObject_AddComponent(Frame& f, uint32_t self, ClassHandle type) {
  return Wrap(Current().scene().AddComponent(&NeedGameObject(self), type, &f.ctx()));
}
void GameObject_SendMessage(Frame& f, uint32_t self, StringRef message) {
  Current().scripts().SendMessage(&NeedGameObject(self), Text(message), &f.ctx());
}
uint32_t GameObject_Find(Frame&, StringRef name) {
  return Wrap(Current().scene().FindByName(Text(name)));
}
uint32_t GameObject_Create(Frame&, StringRef name) {
  return Wrap(Current().scene().CreateGameObject(name ? Text(name) : "New Game Object"));
}

// --- UnityEngine.Component ---

uint32_t Component_GetGameObject(Frame&, uint32_t self) {
  return Wrap(Need<engine::Component>(self).game_object);
}
uint32_t Component_GetTransform(Frame&, uint32_t self) {
  return Wrap(Need<engine::Component>(self).game_object->transform);
}
uint32_t Component_GetComponent(Frame&, uint32_t self, ClassHandle type) {
  return Wrap(Current().scene().GetComponent(Need<engine::Component>(self).game_object, type));
}

// --- UnityEngine.Transform ---

Vector3 Transform_GetPosition(Frame&, uint32_t self) {
  return ToGuest(Current().scene().WorldPosition(&NeedTransform(self)));
}
void Transform_SetPosition(Frame&, uint32_t self, Vector3 value) {
  Current().scene().SetWorldPosition(&NeedTransform(self), FromGuest(value));
}
Vector3 Transform_GetLocalPosition(Frame&, uint32_t self) {
  return ToGuest(NeedTransform(self).local_position);
}
void Transform_SetLocalPosition(Frame&, uint32_t self, Vector3 value) {
  NeedTransform(self).local_position = FromGuest(value);
}
Vector3 Transform_GetLocalScale(Frame&, uint32_t self) {
  return ToGuest(NeedTransform(self).local_scale);
}
void Transform_SetLocalScale(Frame&, uint32_t self, Vector3 value) {
  NeedTransform(self).local_scale = FromGuest(value);
}
Vector3 Transform_GetLossyScale(Frame&, uint32_t self) {
  return ToGuest(Current().scene().WorldScale(&NeedTransform(self)));
}
Quaternion Transform_GetRotation(Frame&, uint32_t self) {
  return ToGuest(Current().scene().WorldRotation(&NeedTransform(self)));
}
void Transform_SetRotation(Frame&, uint32_t self, Quaternion value) {
  Current().scene().SetWorldRotation(&NeedTransform(self), FromGuest(value));
}
Quaternion Transform_GetLocalRotation(Frame&, uint32_t self) {
  return ToGuest(NeedTransform(self).local_rotation);
}
void Transform_SetLocalRotation(Frame&, uint32_t self, Quaternion value) {
  NeedTransform(self).local_rotation = FromGuest(value);
}
uint32_t Transform_GetParent(Frame&, uint32_t self) { return Wrap(NeedTransform(self).parent); }
void Transform_SetParent(Frame&, uint32_t self, uint32_t parent, bool keep_world) {
  engine::Transform& t = NeedTransform(self);
  engine::Transform* p = parent ? &NeedTransform(parent) : nullptr;
  Current().scene().SetParent(&t, p, keep_world);
}
void Transform_SetParentProperty(Frame& f, uint32_t self, uint32_t parent) {
  Transform_SetParent(f, self, parent, true);
}
uint32_t Transform_GetRoot(Frame&, uint32_t self) {
  return Wrap(Current().scene().Root(&NeedTransform(self)));
}
int32_t Transform_GetChildCount(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedTransform(self).children.size());
}
uint32_t Transform_GetChild(Frame&, uint32_t self, int32_t index) {
  const auto& children = NeedTransform(self).children;
  if (static_cast<uint32_t>(index) >= children.size()) managed::ThrowIndexOutOfRange();
  return Wrap(children[static_cast<uint32_t>(index)]);
}

// --- UnityEngine.Behaviour, UnityEngine.MonoBehaviour ---

bool Behaviour_GetEnabled(Frame&, uint32_t self) { return NeedBehaviour(self).enabled; }
void Behaviour_SetEnabled(Frame& f, uint32_t self, bool value) {
  Current().scene().SetEnabled(&NeedBehaviour(self), value, &f.ctx());
}
uint32_t MonoBehaviour_StartCoroutine(Frame& f, uint32_t self, uint32_t enumerator) {
  if (!enumerator) managed::ThrowNullReference();
  Current().scripts().StartCoroutine(&NeedScript(self), enumerator, &f.ctx());
  return enumerator;
}
void MonoBehaviour_StopAllCoroutines(Frame&, uint32_t self) {
  Current().scripts().StopAllCoroutines(&NeedScript(self));
}
void MonoBehaviour_Invoke(Frame&, uint32_t self, StringRef method, float delay) {
  Current().scripts().Invoke(&NeedScript(self), Text(method), delay);
}
void MonoBehaviour_InvokeRepeating(Frame&, uint32_t self, StringRef method, float delay,
                                   float rate) {
  Current().scripts().Invoke(&NeedScript(self), Text(method), delay, rate);
}
void MonoBehaviour_CancelInvoke(Frame&, uint32_t self) {
  Current().scripts().CancelInvoke(&NeedScript(self));
}
bool MonoBehaviour_IsInvoking(Frame&, uint32_t self, StringRef method) {
  return Current().scripts().IsInvoking(&NeedScript(self), Text(method));
}

// --- UnityEngine.Renderer, UnityEngine.Material ---

bool Renderer_GetEnabled(Frame&, uint32_t self) { return NeedRenderer(self).enabled; }
void Renderer_SetEnabled(Frame&, uint32_t self, bool value) { NeedRenderer(self).enabled = value; }
// The renderer's own material: a shared one is copied on first use, as the engine does.
uint32_t Renderer_GetMaterial(Frame& f, uint32_t self) {
  engine::Renderer& r = NeedRenderer(self);
  if (r.materials.empty() || !r.materials.front()) return 0;
  engine::Material* shared = r.materials.front();
  if (r.owns_first_material) return shared->wrapper;
  const uint32_t copy = Current().scene().Instantiate(shared->wrapper, &f.ctx());
  r.materials.front() = Current().scene().FindAs<engine::Material>(copy);
  r.owns_first_material = true;
  return copy;
}
uint32_t Renderer_GetSharedMaterial(Frame&, uint32_t self) {
  engine::Renderer& r = NeedRenderer(self);
  return r.materials.empty() ? 0 : Wrap(r.materials.front());
}
void Renderer_SetSharedMaterial(Frame&, uint32_t self, uint32_t material) {
  engine::Renderer& r = NeedRenderer(self);
  engine::Material* m = material ? &NeedMaterial(material) : nullptr;
  if (r.materials.empty()) {
    r.materials.push_back(m);
  } else {
    r.materials.front() = m;
  }
  r.owns_first_material = false;
}
void Material_SetColor(Frame&, uint32_t self, StringRef name, ColorValue value) {
  NeedMaterial(self).colors.insert_or_assign(Text(name), FromGuest(value));
}
ColorValue Material_GetColor(Frame&, uint32_t self, StringRef name) {
  const auto& colors = NeedMaterial(self).colors;
  auto it = colors.find(Text(name));
  return ToGuest(it == colors.end() ? engine::Color{} : it->second);
}
void Material_SetFloat(Frame&, uint32_t self, StringRef name, float value) {
  NeedMaterial(self).floats.insert_or_assign(Text(name), value);
}
float Material_GetFloat(Frame&, uint32_t self, StringRef name) {
  const auto& floats = NeedMaterial(self).floats;
  auto it = floats.find(Text(name));
  return it == floats.end() ? 0.0f : it->second;
}
void Material_SetVector(Frame&, uint32_t self, StringRef name, Vector4 value) {
  NeedMaterial(self).vectors.insert_or_assign(Text(name), FromGuest(value));
}
Vector4 Material_GetVector(Frame&, uint32_t self, StringRef name) {
  const auto& vectors = NeedMaterial(self).vectors;
  auto it = vectors.find(Text(name));
  return ToGuest(it == vectors.end() ? engine::Vec4{} : it->second);
}
bool Material_HasProperty(Frame&, uint32_t self, StringRef name) {
  const engine::Material& m = NeedMaterial(self);
  const std::string n = Text(name);
  return m.colors.count(n) || m.floats.count(n) || m.vectors.count(n);
}

// --- UnityEngine.Camera ---

// The first enabled camera tagged "MainCamera".
uint32_t Camera_GetMain(Frame&) {
  for (engine::Camera* c : Current().render().Cameras()) {
    if (c->game_object->tag == "MainCamera") return c->wrapper;
  }
  return 0;
}
uint32_t Camera_GetAllCameras(Frame&) {
  const std::vector<engine::Camera*> cameras = Current().render().Cameras();
  const ClassHandle cls = engine::ManagedClass<engine::Camera>();
  const uint32_t array = managed::NewArray(cls, static_cast<int32_t>(cameras.size()));
  for (uint32_t i = 0; i < cameras.size(); ++i) {
    script::Store<uint32_t>(managed::ArrayElementAddress(array, i), cameras[i]->wrapper);
  }
  return array;
}
float Camera_GetAspect(Frame&, uint32_t self) {
  return Current().render().Aspect(&NeedCamera(self));
}
bool Camera_GetOrthographic(Frame&, uint32_t self) { return NeedCamera(self).orthographic; }
void Camera_SetOrthographic(Frame&, uint32_t self, bool value) { NeedCamera(self).orthographic = value; }
float Camera_GetOrthographicSize(Frame&, uint32_t self) { return NeedCamera(self).orthographic_size; }
void Camera_SetOrthographicSize(Frame&, uint32_t self, float value) {
  NeedCamera(self).orthographic_size = value;
}
float Camera_GetFarClipPlane(Frame&, uint32_t self) { return NeedCamera(self).far_clip; }
void Camera_SetFarClipPlane(Frame&, uint32_t self, float value) { NeedCamera(self).far_clip = value; }
float Camera_GetNearClipPlane(Frame&, uint32_t self) { return NeedCamera(self).near_clip; }
void Camera_SetNearClipPlane(Frame&, uint32_t self, float value) { NeedCamera(self).near_clip = value; }
int32_t Camera_GetCullingMask(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedCamera(self).culling_mask);
}
void Camera_SetCullingMask(Frame&, uint32_t self, int32_t value) {
  NeedCamera(self).culling_mask = static_cast<uint32_t>(value);
}
ColorValue Camera_GetBackgroundColor(Frame&, uint32_t self) {
  return ToGuest(NeedCamera(self).clear_color);
}
void Camera_SetBackgroundColor(Frame&, uint32_t self, ColorValue value) {
  NeedCamera(self).clear_color = FromGuest(value);
}
RectValue Camera_GetRect(Frame&, uint32_t self) { return ToGuest(NeedCamera(self).viewport); }
void Camera_SetRect(Frame&, uint32_t self, RectValue value) {
  NeedCamera(self).viewport = FromGuest(value);
}
RectValue Camera_GetPixelRect(Frame&, uint32_t self) {
  return ToGuest(Current().render().PixelRect(&NeedCamera(self)));
}
float Camera_GetDepth(Frame&, uint32_t self) { return NeedCamera(self).depth; }
void Camera_SetDepth(Frame&, uint32_t self, float value) { NeedCamera(self).depth = value; }

// --- UnityEngine.Time ---

float Time_GetDeltaTime(Frame&) { return Current().time().delta_time; }
float Time_GetFixedDeltaTime(Frame&) { return Current().time().fixed_delta_time; }
void Time_SetFixedDeltaTime(Frame&, float value) {
  if (value > 0.0f) Current().time().fixed_delta_time = value;
}
float Time_GetTime(Frame&) { return Current().time().time; }
int32_t Time_GetFrameCount(Frame&) { return static_cast<int32_t>(Current().time().frame_count); }
float Time_GetTimeScale(Frame&) { return Current().time().time_scale; }
void Time_SetTimeScale(Frame&, float value) { Current().time().time_scale = std::max(value, 0.0f); }

// --- UnityEngine.Input: the four pads as the engine read them this frame ---

namespace {
const engine::PadState* Pad(int32_t slot) {
  if (slot < 0 || static_cast<uint32_t>(slot) >= engine::kPadCount) return nullptr;
  return &Current().input().pad(static_cast<uint32_t>(slot));
}
float Stick(int16_t v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }
}  // namespace

int32_t Input_GetPadButtons(Frame&, int32_t slot) {
  const engine::PadState* p = Pad(slot);
  return p ? p->buttons : 0;
}
bool Input_GetPadButton(Frame&, int32_t slot, int32_t mask) {
  const engine::PadState* p = Pad(slot);
  return p && (p->buttons & static_cast<uint32_t>(mask)) != 0;
}
// Axes: 0 left stick x, 1 left stick y, 2 right stick x, 3 right stick y, 4 left trigger,
// 5 right trigger; sticks from -1 to 1, triggers from 0 to 1.
float Input_GetPadAxis(Frame&, int32_t slot, int32_t axis) {
  const engine::PadState* p = Pad(slot);
  if (!p) return 0.0f;
  switch (axis) {
    case 0: return Stick(p->thumb_lx);
    case 1: return Stick(p->thumb_ly);
    case 2: return Stick(p->thumb_rx);
    case 3: return Stick(p->thumb_ry);
    case 4: return static_cast<float>(p->left_trigger) / 255.0f;
    case 5: return static_cast<float>(p->right_trigger) / 255.0f;
    default: return 0.0f;
  }
}
bool Input_IsPadConnected(Frame&, int32_t slot) {
  const engine::PadState* p = Pad(slot);
  return p && p->connected;
}

// --- UnityEngine.Debug ---

namespace {
void LogObject(Frame& f, engine::ScriptLogLevel level, uint32_t message) {
  const StringRef text = message ? managed::ObjectText(f, message) : managed::NewStringUtf8("Null");
  engine::LogFromScript(level, managed::ToUtf8(text));
}
}  // namespace

void Debug_Log(Frame& f, uint32_t message) { LogObject(f, engine::ScriptLogLevel::kInfo, message); }
void Debug_LogWarning(Frame& f, uint32_t message) {
  LogObject(f, engine::ScriptLogLevel::kWarning, message);
}
void Debug_LogError(Frame& f, uint32_t message) {
  LogObject(f, engine::ScriptLogLevel::kError, message);
}

// --- UnityEngine.Random ---

int32_t Random_RangeInt(Frame&, int32_t min, int32_t max) {
  return managed::GlobalRandom().Range(min, max);
}
float Random_RangeFloat(Frame&, float min, float max) { return managed::GlobalRandom().Range(min, max); }
float Random_GetValue(Frame&) { return managed::GlobalRandom().Value(); }
void Random_SetSeed(Frame&, int32_t seed) { managed::GlobalRandom().Seed(seed); }

// --- Scenes and resources ---

void Application_LoadLevel(Frame&, StringRef name) { Current().scenes().LoadScene(Text(name)); }
StringRef Application_GetLoadedLevelName(Frame&) {
  return managed::NewStringUtf8(Current().scenes().scene_name());
}
uint32_t Resources_Load(Frame&, StringRef name) {
  return Current().scenes().LoadResource(Text(name));
}
