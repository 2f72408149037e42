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
void Material_SetColor(Frame& f, uint32_t self, StringRef name, Colour value);
Colour Material_GetColor(Frame& f, uint32_t self, StringRef name);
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
Colour Camera_GetBackgroundColor(Frame& f, uint32_t self);
void Camera_SetBackgroundColor(Frame& f, uint32_t self, Colour value);
Rect Camera_GetRect(Frame& f, uint32_t self);
void Camera_SetRect(Frame& f, uint32_t self, Rect value);
Rect Camera_GetPixelRect(Frame& f, uint32_t self);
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

// --- Scene look-ups and colour constants of the central manager (scene_lookup.cpp) ---
// Every active game object with the tag, in creation order (a GameObject array).
uint32_t GameObject_FindGameObjectsWithTag(Frame& f, StringRef tag);
// Every component of the class on the object and its children, depth first (an array of the
// class; inactive children included).
uint32_t GameObject_GetComponentsInChildren(Frame& f, uint32_t self, ClassHandle type);
// The renderer's materials, in order (a Material array; a destroyed material stays null).
uint32_t Renderer_GetMaterials(Frame& f, uint32_t self);
Colour Color_GetWhite(Frame& f);
Colour Color_GetBlack(Frame& f);

// --- Named input: buttons and axes by name (named_input.cpp) ---
// A button name is "<Button>" (the first pad) or "Pad<k>_<Button>" (pad k, 0..3); an axis name is
// "<Axis><k>" (pad k - 1, k from 1 to 4). Unknown names read as released and 0.
bool Input_GetButtonDown(Frame& f, StringRef name);
bool Input_GetButtonUp(Frame& f, StringRef name);
bool Input_GetButton(Frame& f, StringRef name);
float Input_GetAxis(Frame& f, StringRef name);

// --- Audio (audio.cpp): audio sources and clips, the platform's music control ---
// Addresses 0x8912D000 (AudioSource), 0x8912E000 (AudioClip), 0x8912F000 (ConsoleMusic) and
// 0x8912F800 (GameObject::GetComponent(string)), 0x10 apart. A dead or null source or clip
// raises the null-reference exception.
uint32_t AudioSource_GetClip(Frame& f, uint32_t self);
void AudioSource_SetClip(Frame& f, uint32_t self, uint32_t clip);
float AudioSource_GetVolume(Frame& f, uint32_t self);
void AudioSource_SetVolume(Frame& f, uint32_t self, float value);  // clamped to 0..1
float AudioSource_GetPitch(Frame& f, uint32_t self);
void AudioSource_SetPitch(Frame& f, uint32_t self, float value);
bool AudioSource_GetLoop(Frame& f, uint32_t self);
void AudioSource_SetLoop(Frame& f, uint32_t self, bool value);
bool AudioSource_GetIsPlaying(Frame& f, uint32_t self);
float AudioSource_GetTime(Frame& f, uint32_t self);
void AudioSource_Play(Frame& f, uint32_t self);
void AudioSource_Stop(Frame& f, uint32_t self);
void AudioSource_PlayClipAtPoint(Frame& f, uint32_t clip, Vector3 position, float volume);
float AudioClip_GetLength(Frame& f, uint32_t self);
bool ConsoleMusic_GetIsGameMusicAllowed(Frame& f);
// The first component whose class (or a base) has the name, with or without its namespace.
uint32_t GameObject_GetComponentByName(Frame& f, uint32_t self, StringRef type);

// --- Text, renderer bounds (text.cpp) ---
// UnityEngine.TextMesh: the text component (player/engine/text.h). A null or dead text raises
// the null-reference exception; set_text with null shows no text.
StringRef TextMesh_GetText(Frame& f, uint32_t self);
void TextMesh_SetText(Frame& f, uint32_t self, StringRef text);
Colour TextMesh_GetColor(Frame& f, uint32_t self);
void TextMesh_SetColor(Frame& f, uint32_t self, Colour value);
int32_t TextMesh_GetFontSize(Frame& f, uint32_t self);
void TextMesh_SetFontSize(Frame& f, uint32_t self, int32_t value);
float TextMesh_GetCharacterSize(Frame& f, uint32_t self);
void TextMesh_SetCharacterSize(Frame& f, uint32_t self, float value);
int32_t TextMesh_GetAnchor(Frame& f, uint32_t self);  // engine::TextAnchor
void TextMesh_SetAnchor(Frame& f, uint32_t self, int32_t value);
float TextMesh_GetLineSpacing(Frame& f, uint32_t self);
void TextMesh_SetLineSpacing(Frame& f, uint32_t self, float value);
uint32_t TextMesh_GetFont(Frame& f, uint32_t self);
void TextMesh_SetFont(Frame& f, uint32_t self, uint32_t font);
// The first renderer of the object (of a component's object); null when it has none.
uint32_t GameObject_GetRenderer(Frame& f, uint32_t self);
uint32_t Component_GetRenderer(Frame& f, uint32_t self);
// The renderer's world bounds (player/engine/text.h); its first material := the material.
Bounds Renderer_GetBounds(Frame& f, uint32_t self);
void Renderer_SetMaterial(Frame& f, uint32_t self, uint32_t material);
// Instance properties of a Bounds value: `self` is the address of the value.
Vector3 Bounds_GetSize(Frame& f, uint32_t self);
Vector3 Bounds_GetCenter(Frame& f, uint32_t self);
Vector3 Bounds_GetExtents(Frame& f, uint32_t self);
Vector3 Vector3_GetOne(Frame& f);

// --- Physics, debug drawing (physics.cpp) ---
// Ray casts write the whole record (zero where nothing was hit); a null record with a hit raises
// the null-reference exception. Masks select layers by bit.
bool Physics_Raycast(Frame& f, Vector3 origin, Vector3 direction, uint32_t hit, float distance,
                     int32_t mask);
bool Physics_RaycastNoHit(Frame& f, Vector3 origin, Vector3 direction, float distance,
                          int32_t mask);
bool Physics_CheckSphere(Frame& f, Vector3 point, float radius, int32_t mask);
bool Collider_GetEnabled(Frame& f, uint32_t self);
void Collider_SetEnabled(Frame& f, uint32_t self, bool value);
bool Collider_GetIsTrigger(Frame& f, uint32_t self);
void Collider_SetIsTrigger(Frame& f, uint32_t self, bool value);
Vector3 BoxCollider_GetCenter(Frame& f, uint32_t self);
void BoxCollider_SetCenter(Frame& f, uint32_t self, Vector3 value);
Vector3 BoxCollider_GetSize(Frame& f, uint32_t self);
void BoxCollider_SetSize(Frame& f, uint32_t self, Vector3 value);
Vector3 SphereCollider_GetCenter(Frame& f, uint32_t self);
void SphereCollider_SetCenter(Frame& f, uint32_t self, Vector3 value);
float SphereCollider_GetRadius(Frame& f, uint32_t self);
void SphereCollider_SetRadius(Frame& f, uint32_t self, float value);
// The engine's static debug switch and its debug drawing (kept for the frame).
bool Debug_GetIsDebugBuild(Frame& f);
void Debug_DrawRay(Frame& f, Vector3 start, Vector3 direction, Colour colour);
void Debug_DrawLine(Frame& f, Vector3 start, Vector3 end, Colour colour);
void Gizmos_SetColor(Frame& f, Colour colour);
Colour Gizmos_GetColor(Frame& f);
void Gizmos_DrawWireCube(Frame& f, Vector3 center, Vector3 size);
// The first live object of the class (or a class derived from it), in creation order; null when
// none.
uint32_t Object_FindObjectOfType(Frame& f, ClassHandle type);

// --- Rotations and integer math of the central manager (cm_math.cpp) ---
// A rotation from Euler angles in degrees (z, then x, then y, as the engine composes them).
Quaternion Quaternion_Euler(Frame& f, Vector3 angles);
// Mathf.Clamp of ints and Mathf.RoundToInt (halves to even, saturating).
int32_t Mathf_ClampInt(Frame& f, int32_t value, int32_t min, int32_t max);
int32_t Mathf_RoundToInt(Frame& f, float value);
float Mathf_ClampFloat(Frame& f, float value, float min, float max);

// Entries and bodies of the function list.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
