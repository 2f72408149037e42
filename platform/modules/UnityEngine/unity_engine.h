// The UnityEngine module: the engine's scripting interface as script code reaches it at guest
// addresses. Every function forwards to the console player's engine (player/engine), which holds
// the scene; engine objects travel as their wrappers (guest addresses of managed objects).
//
// Guest addresses: 0x89110000 holds the module's global offset table address and 0x89110020 is
// the return address of the engine's own guest calls (messages, coroutine steps); both are bound
// to nothing. The three fixed addresses 0x892005C0, 0x89200DD0 and 0x89201680 are the ones the
// console player and the game's patches call; every other function has an address of ours from
// 0x89120000 on, one block of 0x1000 per class, 0x10 apart.
//
// A type argument ("GetComponent(Type)") is a class handle. A dead or null engine object where
// one is required raises the null-reference exception; the truth test, the equality operators,
// Destroy and Instantiate take null and dead objects.
#pragma once

#include <cstdint>

#include "player/engine/engine.h"
#include "console_storage.h"  // the console storage operations
#include "player/managed/managed.h"
#include "script/method.h"

namespace unity {

using managed::ClassHandle;
using managed::ObjectRef;
using managed::StringRef;
using script::be;
using script::Frame;
using script::gref;

// Value types as they travel between script code and the engine.
struct Vector3 {
  be<float> x, y, z;
};
static_assert(sizeof(Vector3) == 12);
struct Vector4 {
  be<float> x, y, z, w;
};
static_assert(sizeof(Vector4) == 16);
struct Quaternion {
  be<float> x, y, z, w;
};
static_assert(sizeof(Quaternion) == 16);
struct ColorValue {
  be<float> r, g, b, a;
};
static_assert(sizeof(ColorValue) == 16);
struct RectValue {
  be<float> x, y, width, height;
};
static_assert(sizeof(RectValue) == 16);

// Instance layout of every engine class: the engine header only.
using EngineObjectLayout = engine::WrapperLayout;

inline Vector3 ToGuest(engine::Vec3 v) { return {v.x, v.y, v.z}; }
inline engine::Vec3 FromGuest(const Vector3& v) { return {v.x, v.y, v.z}; }
inline ColorValue ToGuest(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
inline engine::Color FromGuest(const ColorValue& c) { return {c.r, c.g, c.b, c.a}; }
inline Quaternion ToGuest(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline engine::Quat FromGuest(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline RectValue ToGuest(engine::Rect r) { return {r.x, r.y, r.width, r.height}; }
inline engine::Rect FromGuest(const RectValue& r) { return {r.x, r.y, r.width, r.height}; }
inline Vector4 ToGuest(engine::Vec4 v) { return {v.x, v.y, v.z, v.w}; }
inline engine::Vec4 FromGuest(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// The current engine; raises the null-reference exception when none runs.
engine::Engine& Current();
// The live engine object of a wrapper, of the wanted kind; raises the null-reference exception
// for null, dead or mismatched objects.
engine::GameObject& NeedGameObject(uint32_t wrapper);  // a game object or a component's object
engine::Transform& NeedTransform(uint32_t wrapper);    // a transform, or an object's transform
engine::Behaviour& NeedBehaviour(uint32_t wrapper);
engine::ScriptBehaviour& NeedScript(uint32_t wrapper);
engine::Camera& NeedCamera(uint32_t wrapper);
engine::Renderer& NeedRenderer(uint32_t wrapper);
engine::Material& NeedMaterial(uint32_t wrapper);
uint32_t Wrap(const engine::SceneObject* o);  // 0 for null

}  // namespace unity

using namespace unity;  // NOLINT: the function list names the typed functions unqualified

// UnityEngine.Object
bool Object_OpImplicit(Frame& f, uint32_t object);
bool Object_OpEquality(Frame& f, uint32_t a, uint32_t b);
bool Object_OpInequality(Frame& f, uint32_t a, uint32_t b);
StringRef Object_GetName(Frame& f, uint32_t self);
void Object_SetName(Frame& f, uint32_t self, StringRef name);
int32_t Object_GetInstanceID(Frame& f, uint32_t self);
void Object_Destroy(Frame& f, uint32_t object);
uint32_t Object_Instantiate(Frame& f, uint32_t original);
void Object_DontDestroyOnLoad(Frame& f, uint32_t object);
uint32_t Object_FindObjectsOfType(Frame& f, ClassHandle type);
uint32_t Object_GetType(Frame& f, uint32_t object);

// UnityEngine.GameObject
void GameObject_SetActive(Frame& f, uint32_t self, bool value);
uint32_t GameObject_GetTransform(Frame& f, uint32_t self);
bool GameObject_GetActiveSelf(Frame& f, uint32_t self);
bool GameObject_GetActiveInHierarchy(Frame& f, uint32_t self);
StringRef GameObject_GetTag(Frame& f, uint32_t self);
void GameObject_SetTag(Frame& f, uint32_t self, StringRef tag);
bool GameObject_CompareTag(Frame& f, uint32_t self, StringRef tag);
int32_t GameObject_GetLayer(Frame& f, uint32_t self);
void GameObject_SetLayer(Frame& f, uint32_t self, int32_t layer);
uint32_t GameObject_GetComponent(Frame& f, uint32_t self, ClassHandle type);
uint32_t GameObject_AddComponent(Frame& f, uint32_t self, ClassHandle type);
void GameObject_SendMessage(Frame& f, uint32_t self, StringRef message);
uint32_t GameObject_Find(Frame& f, StringRef name);
// A new game object at the scene's root ("new GameObject(name)": the engine makes the wrapper).
uint32_t GameObject_Create(Frame& f, StringRef name);

// UnityEngine.Component
uint32_t Component_GetGameObject(Frame& f, uint32_t self);
uint32_t Component_GetTransform(Frame& f, uint32_t self);
uint32_t Component_GetComponent(Frame& f, uint32_t self, ClassHandle type);

// UnityEngine.Transform
Vector3 Transform_GetPosition(Frame& f, uint32_t self);
void Transform_SetPosition(Frame& f, uint32_t self, Vector3 value);
Vector3 Transform_GetLocalPosition(Frame& f, uint32_t self);
void Transform_SetLocalPosition(Frame& f, uint32_t self, Vector3 value);
Vector3 Transform_GetLocalScale(Frame& f, uint32_t self);
void Transform_SetLocalScale(Frame& f, uint32_t self, Vector3 value);
Vector3 Transform_GetLossyScale(Frame& f, uint32_t self);
Quaternion Transform_GetRotation(Frame& f, uint32_t self);
void Transform_SetRotation(Frame& f, uint32_t self, Quaternion value);
Quaternion Transform_GetLocalRotation(Frame& f, uint32_t self);
void Transform_SetLocalRotation(Frame& f, uint32_t self, Quaternion value);
uint32_t Transform_GetParent(Frame& f, uint32_t self);
void Transform_SetParentProperty(Frame& f, uint32_t self, uint32_t parent);
void Transform_SetParent(Frame& f, uint32_t self, uint32_t parent, bool keep_world);
uint32_t Transform_GetRoot(Frame& f, uint32_t self);
int32_t Transform_GetChildCount(Frame& f, uint32_t self);
uint32_t Transform_GetChild(Frame& f, uint32_t self, int32_t index);

// UnityEngine.Behaviour, UnityEngine.MonoBehaviour
bool Behaviour_GetEnabled(Frame& f, uint32_t self);
void Behaviour_SetEnabled(Frame& f, uint32_t self, bool value);
uint32_t MonoBehaviour_StartCoroutine(Frame& f, uint32_t self, uint32_t enumerator);
void MonoBehaviour_StopAllCoroutines(Frame& f, uint32_t self);
void MonoBehaviour_Invoke(Frame& f, uint32_t self, StringRef method, float delay);
void MonoBehaviour_InvokeRepeating(Frame& f, uint32_t self, StringRef method, float delay,
                                   float rate);
void MonoBehaviour_CancelInvoke(Frame& f, uint32_t self);
bool MonoBehaviour_IsInvoking(Frame& f, uint32_t self, StringRef method);

// UnityEngine.Renderer, UnityEngine.Material
bool Renderer_GetEnabled(Frame& f, uint32_t self);
void Renderer_SetEnabled(Frame& f, uint32_t self, bool value);
uint32_t Renderer_GetMaterial(Frame& f, uint32_t self);
uint32_t Renderer_GetSharedMaterial(Frame& f, uint32_t self);
void Renderer_SetSharedMaterial(Frame& f, uint32_t self, uint32_t material);
void Material_SetColor(Frame& f, uint32_t self, StringRef name, ColorValue value);
ColorValue Material_GetColor(Frame& f, uint32_t self, StringRef name);
void Material_SetFloat(Frame& f, uint32_t self, StringRef name, float value);
float Material_GetFloat(Frame& f, uint32_t self, StringRef name);
void Material_SetVector(Frame& f, uint32_t self, StringRef name, Vector4 value);
Vector4 Material_GetVector(Frame& f, uint32_t self, StringRef name);
bool Material_HasProperty(Frame& f, uint32_t self, StringRef name);

// UnityEngine.Camera
uint32_t Camera_GetMain(Frame& f);
uint32_t Camera_GetAllCameras(Frame& f);
float Camera_GetAspect(Frame& f, uint32_t self);
bool Camera_GetOrthographic(Frame& f, uint32_t self);
void Camera_SetOrthographic(Frame& f, uint32_t self, bool value);
float Camera_GetOrthographicSize(Frame& f, uint32_t self);
void Camera_SetOrthographicSize(Frame& f, uint32_t self, float value);
float Camera_GetFarClipPlane(Frame& f, uint32_t self);
void Camera_SetFarClipPlane(Frame& f, uint32_t self, float value);
float Camera_GetNearClipPlane(Frame& f, uint32_t self);
void Camera_SetNearClipPlane(Frame& f, uint32_t self, float value);
int32_t Camera_GetCullingMask(Frame& f, uint32_t self);
void Camera_SetCullingMask(Frame& f, uint32_t self, int32_t value);
ColorValue Camera_GetBackgroundColor(Frame& f, uint32_t self);
void Camera_SetBackgroundColor(Frame& f, uint32_t self, ColorValue value);
RectValue Camera_GetRect(Frame& f, uint32_t self);
void Camera_SetRect(Frame& f, uint32_t self, RectValue value);
RectValue Camera_GetPixelRect(Frame& f, uint32_t self);
float Camera_GetDepth(Frame& f, uint32_t self);
void Camera_SetDepth(Frame& f, uint32_t self, float value);

// UnityEngine.Input reads the pads by slot (0..3): the button word, one button mask, an axis
// (0/1 left stick x/y, 2/3 right stick x/y, 4/5 left/right trigger) and whether a pad is there.
// UnityEngine.Time, UnityEngine.Input, UnityEngine.Debug, UnityEngine.Random, scenes, resources
float Time_GetDeltaTime(Frame& f);
float Time_GetFixedDeltaTime(Frame& f);
void Time_SetFixedDeltaTime(Frame& f, float value);
float Time_GetTime(Frame& f);
int32_t Time_GetFrameCount(Frame& f);
float Time_GetTimeScale(Frame& f);
void Time_SetTimeScale(Frame& f, float value);
int32_t Input_GetPadButtons(Frame& f, int32_t slot);
bool Input_GetPadButton(Frame& f, int32_t slot, int32_t mask);
float Input_GetPadAxis(Frame& f, int32_t slot, int32_t axis);
bool Input_IsPadConnected(Frame& f, int32_t slot);
void Debug_Log(Frame& f, uint32_t message);
void Debug_LogWarning(Frame& f, uint32_t message);
void Debug_LogError(Frame& f, uint32_t message);
int32_t Random_RangeInt(Frame& f, int32_t min, int32_t max);
float Random_RangeFloat(Frame& f, float min, float max);
float Random_GetValue(Frame& f);
void Random_SetSeed(Frame& f, int32_t seed);
void Application_LoadLevel(Frame& f, StringRef name);
StringRef Application_GetLoadedLevelName(Frame& f);
uint32_t Resources_Load(Frame& f, StringRef name);

// Entries and bodies of the function list.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
