// The UnityEngine module: the engine's scripting interface as script code reaches it at guest
// addresses. Every function forwards to the console player's engine (player/engine), which holds
// the scene; engine objects travel as their wrappers (guest addresses of managed objects).
//
// The functions are organised by engine class: each class (or family of classes) has its own
// source, named after it (transform.cpp, game_object.cpp, physics.cpp, ...), and its section
// below. Plain field properties, whose getter and setter only read and write one field of the
// engine's record, are not written out: each is one line of properties.inc (see property_list.h),
// which gives their function-list lines, declarations and definitions.
//
// Guest addresses: 0x89110000 holds the module's global offset table address and 0x89110020 is
// the return address of the engine's own guest calls (messages, coroutine steps); both are bound
// to nothing. The three fixed addresses 0x892005C0, 0x89200DD0 and 0x89201680 are the ones the
// console player and the game's patches call; every other function has an address of ours from
// 0x89120000 on, in blocks per class, 0x10 apart.
//
// A type argument ("GetComponent(Type)") is a class handle. A dead or null engine object where
// one is required raises the null-reference exception; the truth test, the equality operators,
// Destroy and Instantiate take null and dead objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console_storage.h"  // the console storage operations
#include "player/engine/engine.h"
#include "player/managed/managed.h"
#include "script/method.h"
#include "script/value_types.h"

namespace unity {

using managed::ClassHandle;
using managed::ObjectRef;
using managed::StringRef;
using script::be;
using script::Frame;
using script::gref;

// Instance layout of every engine class: the engine header only.
using EngineObjectLayout = engine::WrapperLayout;

inline Vector3 ToGuest(engine::Vec3 v) { return {v.x, v.y, v.z}; }
inline engine::Vec3 FromGuest(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Colour ToGuest(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
inline engine::Color FromGuest(const Colour& c) { return {c.r, c.g, c.b, c.a}; }
inline Quaternion ToGuest(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline engine::Quat FromGuest(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Rect ToGuest(engine::Rect r) { return {r.x, r.y, r.width, r.height}; }
inline engine::Rect FromGuest(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
inline Vector4 ToGuest(engine::Vec4 v) { return {v.x, v.y, v.z, v.w}; }
inline engine::Vec4 FromGuest(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Texts: a null string reads as empty.
std::string FromGuest(StringRef text);
StringRef ToGuest(const std::string& text);
// An engine object as guest code holds it: its wrapper (0 for null).
inline uint32_t ToGuest(const engine::SceneObject* o) { return o ? o->wrapper : 0; }
inline uint32_t Wrap(const engine::SceneObject* o) { return ToGuest(o); }

// --- Look-ups shared by every class's source (unity_engine.cpp) ---

// The current engine; raises the null-reference exception when none runs.
engine::Engine& Current();
engine::Time& CurrentTime();
engine::Rendering& CurrentRendering();
engine::MusicControl& CurrentMusicControl();
// The live engine object of a wrapper, of the wanted kind; raises the null-reference exception
// for null, dead or mismatched objects.
engine::GameObject& NeedGameObject(uint32_t wrapper);  // a game object or a component's object
engine::Component& NeedComponent(uint32_t wrapper);
engine::Transform& NeedTransform(uint32_t wrapper);    // a transform, or an object's transform
engine::Behaviour& NeedBehaviour(uint32_t wrapper);
engine::ScriptBehaviour& NeedScript(uint32_t wrapper);
engine::Camera& NeedCamera(uint32_t wrapper);
engine::Renderer& NeedRenderer(uint32_t wrapper);
engine::Material& NeedMaterial(uint32_t wrapper);
engine::AudioSource& NeedAudioSource(uint32_t wrapper);
engine::AudioClip& NeedAudioClip(uint32_t wrapper);
engine::TextMesh& NeedTextMesh(uint32_t wrapper);
engine::Collider& NeedCollider(uint32_t wrapper);
// A collider of one shape; raises the invalid-cast exception for the other shape.
engine::Collider& NeedBoxCollider(uint32_t wrapper);
engine::Collider& NeedSphereCollider(uint32_t wrapper);
// The first renderer among the object's components (0 when none).
uint32_t FirstRenderer(const engine::GameObject& go);
// A new array of the class holding the wrappers, in order.
uint32_t WrapperArray(ClassHandle element_class, const std::vector<uint32_t>& wrappers);

}  // namespace unity

using namespace unity;  // NOLINT: the function list names the typed functions unqualified

// --- Plain field properties (properties.inc, properties.cpp) ---
#define PROPERTY_DECLARE
#include "property_list.h"

// --- UnityEngine.Object (object.cpp) ---
bool Object_OpImplicit(Frame& f, uint32_t object);
bool Object_OpEquality(Frame& f, uint32_t a, uint32_t b);
bool Object_OpInequality(Frame& f, uint32_t a, uint32_t b);
StringRef Object_get_name(Frame& f, uint32_t self);
void Object_set_name(Frame& f, uint32_t self, StringRef name);
int32_t Object_GetInstanceID(Frame& f, uint32_t self);
void Object_Destroy(Frame& f, uint32_t object);
uint32_t Object_Instantiate(Frame& f, uint32_t original);
void Object_DontDestroyOnLoad(Frame& f, uint32_t object);
uint32_t Object_FindObjectsOfType(Frame& f, ClassHandle type);
// The first live object of the class (or a class derived from it), in creation order; null when
// none.
uint32_t Object_FindObjectOfType(Frame& f, ClassHandle type);
uint32_t Object_GetType(Frame& f, uint32_t object);

// --- UnityEngine.GameObject (game_object.cpp) ---
void GameObject_SetActive(Frame& f, uint32_t self, bool value);
bool GameObject_get_activeInHierarchy(Frame& f, uint32_t self);
bool GameObject_CompareTag(Frame& f, uint32_t self, StringRef tag);
void GameObject_set_layer(Frame& f, uint32_t self, int32_t layer);  // clamped to 0..31
uint32_t GameObject_GetComponent(Frame& f, uint32_t self, ClassHandle type);
// The first component whose class (or a base) has the name, with or without its namespace.
uint32_t GameObject_GetComponentByName(Frame& f, uint32_t self, StringRef type);
uint32_t GameObject_AddComponent(Frame& f, uint32_t self, ClassHandle type);
void GameObject_SendMessage(Frame& f, uint32_t self, StringRef message);
uint32_t GameObject_Find(Frame& f, StringRef name);
// A new game object at the scene's root ("new GameObject(name)": the engine makes the wrapper).
uint32_t GameObject_Create(Frame& f, StringRef name);
// Every active game object with the tag, in creation order (a GameObject array).
uint32_t GameObject_FindGameObjectsWithTag(Frame& f, StringRef tag);
// Every component of the class on the object and its children, depth first (an array of the
// class; inactive children included).
uint32_t GameObject_GetComponentsInChildren(Frame& f, uint32_t self, ClassHandle type);
// The first renderer of the object; null when it has none.
uint32_t GameObject_get_renderer(Frame& f, uint32_t self);

// --- UnityEngine.Component (component.cpp) ---
uint32_t Component_get_transform(Frame& f, uint32_t self);
uint32_t Component_GetComponent(Frame& f, uint32_t self, ClassHandle type);
// The first renderer of the component's object; null when it has none.
uint32_t Component_get_renderer(Frame& f, uint32_t self);

// --- UnityEngine.Transform (transform.cpp) ---
Vector3 Transform_get_position(Frame& f, uint32_t self);
void Transform_set_position(Frame& f, uint32_t self, Vector3 value);
Vector3 Transform_get_lossyScale(Frame& f, uint32_t self);
Quaternion Transform_get_rotation(Frame& f, uint32_t self);
void Transform_set_rotation(Frame& f, uint32_t self, Quaternion value);
void Transform_set_parent(Frame& f, uint32_t self, uint32_t parent);
void Transform_SetParent(Frame& f, uint32_t self, uint32_t parent, bool keep_world);
uint32_t Transform_get_root(Frame& f, uint32_t self);
int32_t Transform_get_childCount(Frame& f, uint32_t self);
uint32_t Transform_GetChild(Frame& f, uint32_t self, int32_t index);

// --- UnityEngine.Behaviour, UnityEngine.MonoBehaviour (behaviour.cpp) ---
void Behaviour_set_enabled(Frame& f, uint32_t self, bool value);
uint32_t MonoBehaviour_StartCoroutine(Frame& f, uint32_t self, uint32_t enumerator);
void MonoBehaviour_StopAllCoroutines(Frame& f, uint32_t self);
void MonoBehaviour_Invoke(Frame& f, uint32_t self, StringRef method, float delay);
void MonoBehaviour_InvokeRepeating(Frame& f, uint32_t self, StringRef method, float delay,
                                   float rate);
void MonoBehaviour_CancelInvoke(Frame& f, uint32_t self);
bool MonoBehaviour_IsInvoking(Frame& f, uint32_t self, StringRef method);

// --- UnityEngine.Renderer (renderer.cpp) ---
uint32_t Renderer_get_material(Frame& f, uint32_t self);
void Renderer_set_material(Frame& f, uint32_t self, uint32_t material);  // its first material
uint32_t Renderer_get_sharedMaterial(Frame& f, uint32_t self);
void Renderer_set_sharedMaterial(Frame& f, uint32_t self, uint32_t material);
// The renderer's materials, in order (a Material array; a destroyed material stays null).
uint32_t Renderer_get_materials(Frame& f, uint32_t self);
// The renderer's world bounds (engine::Rendering::WorldBounds).
Bounds Renderer_get_bounds(Frame& f, uint32_t self);

// --- UnityEngine.Material (material.cpp) ---
void Material_SetColor(Frame& f, uint32_t self, StringRef name, Colour value);
Colour Material_GetColor(Frame& f, uint32_t self, StringRef name);
void Material_SetFloat(Frame& f, uint32_t self, StringRef name, float value);
float Material_GetFloat(Frame& f, uint32_t self, StringRef name);
void Material_SetVector(Frame& f, uint32_t self, StringRef name, Vector4 value);
Vector4 Material_GetVector(Frame& f, uint32_t self, StringRef name);
bool Material_HasProperty(Frame& f, uint32_t self, StringRef name);

// --- UnityEngine.Camera (camera.cpp) ---
uint32_t Camera_get_main(Frame& f);
uint32_t Camera_get_allCameras(Frame& f);
float Camera_get_aspect(Frame& f, uint32_t self);
Rect Camera_get_pixelRect(Frame& f, uint32_t self);

// --- UnityEngine.Physics, the colliders (physics.cpp) ---
// Ray casts write the whole record (zero where nothing was hit); a null record with a hit raises
// the null-reference exception. Masks select layers by bit.
bool Physics_Raycast(Frame& f, Vector3 origin, Vector3 direction, uint32_t hit, float distance,
                     int32_t mask);
bool Physics_RaycastNoHit(Frame& f, Vector3 origin, Vector3 direction, float distance,
                          int32_t mask);
bool Physics_CheckSphere(Frame& f, Vector3 point, float radius, int32_t mask);

// --- UnityEngine.AudioSource, AudioClip, ConsoleMusic (audio.cpp) ---
// Addresses 0x8912D000 (AudioSource), 0x8912E000 (AudioClip), 0x8912F000 (ConsoleMusic), 0x10
// apart. A dead or null source or clip raises the null-reference exception.
void AudioSource_set_clip(Frame& f, uint32_t self, uint32_t clip);
void AudioSource_set_volume(Frame& f, uint32_t self, float value);  // clamped to 0..1
void AudioSource_Play(Frame& f, uint32_t self);
void AudioSource_Stop(Frame& f, uint32_t self);
void AudioSource_PlayClipAtPoint(Frame& f, uint32_t clip, Vector3 position, float volume);

// --- UnityEngine.TextMesh (text_mesh.cpp): the text component (player/engine/text.h) ---
// A null or dead text raises the null-reference exception; set_text with null shows no text.
void TextMesh_set_anchor(Frame& f, uint32_t self, int32_t value);  // engine::TextAnchor

// --- UnityEngine.Input (input.cpp) ---
// By pad slot (0..3): the button word, one button mask, an axis (0/1 left stick x/y, 2/3 right
// stick x/y, 4/5 left/right trigger) and whether a pad is there.
int32_t Input_GetPadButtons(Frame& f, int32_t slot);
bool Input_GetPadButton(Frame& f, int32_t slot, int32_t mask);
float Input_GetPadAxis(Frame& f, int32_t slot, int32_t axis);
bool Input_IsPadConnected(Frame& f, int32_t slot);
// By name: a button name is "<Button>" (the first pad) or "Pad<k>_<Button>" (pad k, 0..3); an
// axis name is "<Axis><k>" (pad k - 1, k from 1 to 4). Unknown names read as released and 0.
bool Input_GetButtonDown(Frame& f, StringRef name);
bool Input_GetButtonUp(Frame& f, StringRef name);
bool Input_GetButton(Frame& f, StringRef name);
float Input_GetAxis(Frame& f, StringRef name);

// --- UnityEngine.Time (time.cpp) ---
void Time_set_fixedDeltaTime(Frame& f, float value);  // a positive step only
void Time_set_timeScale(Frame& f, float value);       // not below 0

// --- UnityEngine.Debug, UnityEngine.Gizmos (debug.cpp) ---
void Debug_Log(Frame& f, uint32_t message);
void Debug_LogWarning(Frame& f, uint32_t message);
void Debug_LogError(Frame& f, uint32_t message);
void MonoBehaviour_print(Frame& f, uint32_t message);
// The debug drawing (kept for the frame).
void Debug_DrawRay(Frame& f, Vector3 start, Vector3 direction, Colour colour);
void Debug_DrawLine(Frame& f, Vector3 start, Vector3 end, Colour colour);
void Gizmos_DrawWireCube(Frame& f, Vector3 center, Vector3 size);

// --- UnityEngine.Random (random.cpp) ---
int32_t Random_RangeInt(Frame& f, int32_t min, int32_t max);
float Random_RangeFloat(Frame& f, float min, float max);
float Random_get_value(Frame& f);
void Random_set_seed(Frame& f, int32_t seed);

// --- UnityEngine.Application, UnityEngine.Resources (application.cpp) ---
void Application_LoadLevel(Frame& f, StringRef name);
StringRef Application_get_loadedLevelName(Frame& f);
bool Application_CanStreamedLevelBeLoaded(Frame& f, StringRef name);
uint32_t Resources_Load(Frame& f, StringRef name);

// --- The value types' operations and Mathf (math.cpp) ---
// A rotation from Euler angles in degrees (z, then x, then y, as the engine composes them).
Quaternion Quaternion_Euler(Frame& f, Vector3 angles);
// Mathf.Clamp of ints and Mathf.RoundToInt (halves to even, saturating).
int32_t Mathf_ClampInt(Frame& f, int32_t value, int32_t min, int32_t max);
int32_t Mathf_RoundToInt(Frame& f, float value);
float Mathf_ClampFloat(Frame& f, float value, float min, float max);
Vector3 Vector3_get_one(Frame& f);
Colour Color_get_white(Frame& f);
Colour Color_get_black(Frame& f);
// Instance properties of a Bounds value: `self` is the address of the value.
Vector3 Bounds_get_size(Frame& f, uint32_t self);
Vector3 Bounds_get_center(Frame& f, uint32_t self);
Vector3 Bounds_get_extents(Frame& f, uint32_t self);

// Entries and bodies of the function list.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
