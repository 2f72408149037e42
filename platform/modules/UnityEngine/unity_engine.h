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

#include "console_awards.h"   // the console award request
#include "console_players.h"  // the console's players
#include "console_presence.h"  // the console's presence object
#include "console_ranking.h"  // the console's ranking boards
#include "console_region.h"  // the console's game region
#include "console_storage.h"  // the console storage operations
#include "player/engine/effects.h"
#include "player/engine/lights.h"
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
inline Matrix4x4 ToGuest(const engine::Mat4& m) {
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out.m[c][r] = m.m[r][c];
  }
  return out;
}
inline engine::Mat4 FromGuest(const Matrix4x4& m) {
  engine::Mat4 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
  }
  return out;
}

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
engine::Light& NeedLight(uint32_t wrapper);
engine::MeshFilter& NeedMeshFilter(uint32_t wrapper);
engine::Renderer& NeedRenderer(uint32_t wrapper);
engine::Material& NeedMaterial(uint32_t wrapper);
engine::AudioSource& NeedAudioSource(uint32_t wrapper);
engine::ParticleSystem& NeedParticleSystem(uint32_t wrapper);
engine::ParticleEmitter& NeedParticleEmitter(uint32_t wrapper);
engine::ParticleAnimator& NeedParticleAnimator(uint32_t wrapper);
engine::AudioClip& NeedAudioClip(uint32_t wrapper);
engine::TextMesh& NeedTextMesh(uint32_t wrapper);
engine::Collider& NeedCollider(uint32_t wrapper);
// A collider of one shape; raises the invalid-cast exception for the other shape.
engine::Collider& NeedBoxCollider(uint32_t wrapper);
engine::Collider& NeedSphereCollider(uint32_t wrapper);
engine::Rigidbody& NeedRigidbody(uint32_t wrapper);
engine::Joint& NeedJoint(uint32_t wrapper);
engine::SpringJoint& NeedSpringJoint(uint32_t wrapper);
engine::CharacterController& NeedCharacterController(uint32_t wrapper);
engine::RenderTexture& NeedRenderTexture(uint32_t wrapper);
// A render texture, or null for null and a dead object; anything else raises the invalid-cast
// exception.
engine::RenderTexture* TextureOrNull(uint32_t wrapper);
// The first live component of the object of record type T (null when none).
template <typename T>
T* FirstComponentOf(const engine::GameObject& go) {
  for (engine::Component* c : go.components) {
    if (auto* found = dynamic_cast<T*>(c); found && !found->destroy_pending) return found;
  }
  return nullptr;
}
// The first renderer among the object's components (0 when none).
inline uint32_t FirstRenderer(const engine::GameObject& go) {
  return Wrap(FirstComponentOf<engine::Renderer>(go));
}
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
// Destroy once `delay` seconds of game time have passed (at once, at the frame's end, for none).
void Object_DestroyAfter(Frame& f, uint32_t object, float delay);
// The copy placed at a world position and rotation (its root has no parent).
uint32_t Object_InstantiateAt(Frame& f, uint32_t original, Vector3 position, Quaternion rotation);
void Object_DontDestroyOnLoad(Frame& f, uint32_t object);
uint32_t Object_FindObjectsOfType(Frame& f, ClassHandle type);
// The first live object of the class (or a class derived from it), in creation order; null when
// none.
uint32_t Object_FindObjectOfType(Frame& f, ClassHandle type);
uint32_t Object_GetType(Frame& f, uint32_t object);

// --- UnityEngine.GameObject (game_object.cpp) ---
void GameObject_SetActive(Frame& f, uint32_t self, bool value);
void GameObject_SetActiveRecursively(Frame& f, uint32_t self, bool value);
bool GameObject_get_activeInHierarchy(Frame& f, uint32_t self);
bool GameObject_CompareTag(Frame& f, uint32_t self, StringRef tag);
void GameObject_set_layer(Frame& f, uint32_t self, int32_t layer);  // clamped to 0..31
uint32_t GameObject_GetComponent(Frame& f, uint32_t self, ClassHandle type);
// The first component whose class (or a base) has the name, with or without its namespace.
uint32_t GameObject_GetComponentByName(Frame& f, uint32_t self, StringRef type);
uint32_t GameObject_AddComponent(Frame& f, uint32_t self, ClassHandle type);
// AddComponent by a class name: a component kind's name ("Rigidbody"), or a class's name in full
// or without "UnityEngine."; an unknown name logs an error and adds nothing (null).
uint32_t GameObject_AddComponentByName(Frame& f, uint32_t self, StringRef type);
// A message to every script behaviour of the object that has its method; without options one is
// required (an error line when none has it), options 1 requires none.
void GameObject_SendMessage(Frame& f, uint32_t self, StringRef message);
void GameObject_SendMessageOptions(Frame& f, uint32_t self, StringRef message, int32_t options);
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
// The first component of the class on the component's object or, depth first, its children
// (inactive children included); null when none has one.
uint32_t Component_GetComponentInChildren(Frame& f, uint32_t self, ClassHandle type);
// The first renderer of the component's object; null when it has none.
uint32_t Component_get_renderer(Frame& f, uint32_t self);
// The first collider (a character controller too) of the component's object; null when none.
uint32_t Component_get_collider(Frame& f, uint32_t self);
// The first camera of the component's object; null when none.
uint32_t Component_get_camera(Frame& f, uint32_t self);
// The rigid body of the component's object; null when none.
uint32_t Component_get_rigidbody(Frame& f, uint32_t self);
// The messages of the component's game object.
void Component_SendMessage(Frame& f, uint32_t self, StringRef message);
void Component_SendMessageOptions(Frame& f, uint32_t self, StringRef message, int32_t options);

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
// Rotate and Translate without a space work in the transform's own (Space: 0 world, 1 self);
// a translation along the own axes is not scaled. LookAt does nothing for a target at the
// transform's own position; Euler angles read back in 0..360.
void Transform_Rotate(Frame& f, uint32_t self, Vector3 euler_angles);
void Transform_RotateSpace(Frame& f, uint32_t self, Vector3 euler_angles, int32_t space);
void Transform_RotateFloats(Frame& f, uint32_t self, float x, float y, float z);
void Transform_RotateAxis(Frame& f, uint32_t self, Vector3 axis, float angle);
void Transform_RotateAround(Frame& f, uint32_t self, Vector3 point, Vector3 axis, float angle);
void Transform_Translate(Frame& f, uint32_t self, Vector3 translation);
void Transform_TranslateSpace(Frame& f, uint32_t self, Vector3 translation, int32_t space);
void Transform_TranslateFloats(Frame& f, uint32_t self, float x, float y, float z);
void Transform_LookAt(Frame& f, uint32_t self, uint32_t target);
void Transform_LookAtPoint(Frame& f, uint32_t self, Vector3 point);
void Transform_LookAtPointUp(Frame& f, uint32_t self, Vector3 point, Vector3 up);
void Transform_DetachChildren(Frame& f, uint32_t self);
Vector3 Transform_get_eulerAngles(Frame& f, uint32_t self);
void Transform_set_eulerAngles(Frame& f, uint32_t self, Vector3 value);
Vector3 Transform_get_localEulerAngles(Frame& f, uint32_t self);
void Transform_set_localEulerAngles(Frame& f, uint32_t self, Vector3 value);
Vector3 Transform_get_forward(Frame& f, uint32_t self);
// Turns the transform so that its forward axis points along `value` (its up toward the world's).
void Transform_set_forward(Frame& f, uint32_t self, Vector3 value);
Vector3 Transform_get_right(Frame& f, uint32_t self);
Vector3 Transform_get_up(Frame& f, uint32_t self);
Vector3 Transform_TransformPoint(Frame& f, uint32_t self, Vector3 point);
Vector3 Transform_TransformDirection(Frame& f, uint32_t self, Vector3 direction);
Vector3 Transform_InverseTransformPoint(Frame& f, uint32_t self, Vector3 point);
Vector3 Transform_InverseTransformDirection(Frame& f, uint32_t self, Vector3 direction);
Matrix4x4 Transform_get_localToWorldMatrix(Frame& f, uint32_t self);

// --- UnityEngine.Behaviour, UnityEngine.MonoBehaviour (behaviour.cpp) ---
void Behaviour_set_enabled(Frame& f, uint32_t self, bool value);
uint32_t MonoBehaviour_StartCoroutine(Frame& f, uint32_t self, uint32_t enumerator);
uint32_t MonoBehaviour_StartCoroutineByName(Frame& f, uint32_t self, StringRef method);
uint32_t MonoBehaviour_StartCoroutineByNameWithArgument(Frame& f, uint32_t self, StringRef method,
                                                        uint32_t argument);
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
// Rays through a point of the view (engine::Rendering::ScreenPointToRay, ViewportPointToRay).
Ray Camera_ScreenPointToRay(Frame& f, uint32_t self, Vector3 point);
Ray Camera_ViewportPointToRay(Frame& f, uint32_t self, Vector3 point);
// A world point in the camera's view: x and y across the view (0..1) or in pixels of its
// rectangle, z its depth in front of the camera (negative behind it).
Vector3 Camera_WorldToViewportPoint(Frame& f, uint32_t self, Vector3 point);
Vector3 Camera_WorldToScreenPoint(Frame& f, uint32_t self, Vector3 point);
Vector3 Camera_ViewportToWorldPoint(Frame& f, uint32_t self, Vector3 point);

// --- UnityEngine.Ray (ray.cpp): `self` is the address of the value ---
Vector3 Ray_get_origin(Frame& f, uint32_t self);
Vector3 Ray_get_direction(Frame& f, uint32_t self);
Vector3 Ray_GetPoint(Frame& f, uint32_t self, float distance);  // origin + direction * distance
// The constructor normalises the direction.
void Ray_ctor(Frame& f, uint32_t self, Vector3 origin, Vector3 direction);

// --- UnityEngine.Physics, the colliders, the hit record (physics.cpp) ---
// Ray casts write the whole record (zero where nothing was hit); a null record with a hit raises
// the null-reference exception. Masks select layers by bit; a cast without one sees every layer
// but layer 2 (engine::kDefaultRaycastLayers).
bool Physics_Raycast(Frame& f, Vector3 origin, Vector3 direction, uint32_t hit, float distance,
                     int32_t mask);
bool Physics_RaycastUnmasked(Frame& f, Vector3 origin, Vector3 direction, uint32_t hit,
                             float distance);
bool Physics_RaycastRay(Frame& f, Ray ray, uint32_t hit, float distance);  // unmasked
bool Physics_RaycastNoHit(Frame& f, Vector3 origin, Vector3 direction, float distance,
                          int32_t mask);
bool Physics_CheckSphere(Frame& f, Vector3 point, float radius, int32_t mask);
// Properties of a hit record: `self` is the address of the value.
Vector3 RaycastHit_get_point(Frame& f, uint32_t self);
float RaycastHit_get_distance(Frame& f, uint32_t self);
uint32_t RaycastHit_get_collider(Frame& f, uint32_t self);
// The body the hit collider moves with (engine::Physics::AttachedBody); null when none.
uint32_t RaycastHit_get_rigidbody(Frame& f, uint32_t self);
// The world-aligned box around the collider's world shape.
Bounds Collider_get_bounds(Frame& f, uint32_t self);

// --- UnityEngine.Joint (joint.cpp; the other properties are plain) ---
// Joins the body (null: none) by engine::Physics::Connect; a dead body raises the null-reference
// exception.
void Joint_set_connectedBody(Frame& f, uint32_t self, uint32_t body);

// --- UnityEngine.RenderTexture, Shader, the cameras' targets and replacement shaders, the
// materials' textures and passes (render_texture.cpp) ---
// "new RenderTexture(width, height, depth[, format])": the engine makes the wrapper. A negative
// size counts as 0.
uint32_t RenderTexture_New(Frame& f, int32_t width, int32_t height, int32_t depth);
uint32_t RenderTexture_NewWithFormat(Frame& f, int32_t width, int32_t height, int32_t depth,
                                     int32_t format);
// Makes the pixels (true); Release frees them; IsCreated tells.
bool RenderTexture_Create(Frame& f, uint32_t self);
void RenderTexture_Release(Frame& f, uint32_t self);
bool RenderTexture_IsCreated(Frame& f, uint32_t self);
// The pool (engine::Rendering::GetTemporary, ReleaseTemporary); a null or dead texture given back
// logs a warning.
uint32_t RenderTexture_GetTemporary(Frame& f, int32_t width, int32_t height, int32_t depth);
void RenderTexture_ReleaseTemporary(Frame& f, uint32_t texture);
// The shader of the name; null when none has it.
uint32_t Shader_Find(Frame& f, StringRef name);
// A null shader means none (as ResetReplacementShader).
void Camera_SetReplacementShader(Frame& f, uint32_t self, uint32_t shader, StringRef tag);
void Camera_ResetReplacementShader(Frame& f, uint32_t self);
// The camera's render texture (null: the screen); a dead texture reads as null. Setting anything
// but a render texture or null raises the invalid-cast exception.
uint32_t Camera_get_targetTexture(Frame& f, uint32_t self);
void Camera_set_targetTexture(Frame& f, uint32_t self, uint32_t texture);
// "new Material(source)": a material from a shader's source text.
uint32_t Material_Create(Frame& f, StringRef source);
// A texture property by name (null clears it); a dead texture reads as null.
void Material_SetTexture(Frame& f, uint32_t self, StringRef name, uint32_t texture);
void Material_set_mainTexture(Frame& f, uint32_t self, uint32_t texture);
uint32_t Material_GetTexture(Frame& f, uint32_t self, StringRef name);
int32_t Material_get_passCount(Frame& f, uint32_t self);
// Selects the pass for the immediate drawing that follows; false for a pass it does not have.
bool Material_SetPass(Frame& f, uint32_t self, int32_t pass);

// --- Image effects (image_effects.cpp) ---
void Object_set_hideFlags(Frame& f, uint32_t self, int32_t flags);
bool Shader_get_isSupported(Frame& f, uint32_t self);
void Material_ctorShader(Frame& f, uint32_t self, uint32_t shader);
uint32_t Material_get_shader(Frame& f, uint32_t self);
void Graphics_Blit(Frame& f, uint32_t source, uint32_t destination);
void Graphics_BlitMaterial(Frame& f, uint32_t source, uint32_t destination, uint32_t material);
void Graphics_BlitPass(Frame& f, uint32_t source, uint32_t destination, uint32_t material,
                       int32_t pass);
bool SystemInfo_get_supportsImageEffects(Frame& f);
bool SystemInfo_get_supportsRenderTextures(Frame& f);
bool SystemInfo_SupportsRenderTextureFormat(Frame& f, int32_t format);
uint32_t RenderTexture_GetTemporary2(Frame& f, int32_t width, int32_t height);
void Vector4_ctor(Frame& f, uint32_t self, float x, float y, float z, float w);
Vector4 Vector4_op_ImplicitColor(Frame& f, Colour colour);
void Color_ctor(Frame& f, uint32_t self, float r, float g, float b, float a);
void RenderTexture_set_active(Frame& f, uint32_t texture);
void GL_TexCoord2(Frame& f, float u, float v);

// --- UnityEngine.GL (gl.cpp): immediate drawing, recorded in the draw log ---
void GL_PushMatrix(Frame& f);
void GL_PopMatrix(Frame& f);
void GL_LoadOrtho(Frame& f);
void GL_Begin(Frame& f, int32_t mode);
void GL_Vertex3(Frame& f, float x, float y, float z);
void GL_End(Frame& f);

// --- UnityEngine.CharacterController, ControllerColliderHit (character_controller.cpp; the
// controller's other properties are plain) ---
// Moves by engine::Physics::Move; its OnControllerColliderHit messages run before it returns.
// Returns the collision flags.
int32_t CharacterController_Move(Frame& f, uint32_t self, Vector3 motion);
// The contact record's parts; a null record raises the null-reference exception. The game
// object and transform are the touched collider's.
uint32_t ControllerColliderHit_get_controller(Frame& f, uint32_t self);
uint32_t ControllerColliderHit_get_collider(Frame& f, uint32_t self);
uint32_t ControllerColliderHit_get_gameObject(Frame& f, uint32_t self);
uint32_t ControllerColliderHit_get_transform(Frame& f, uint32_t self);
Vector3 ControllerColliderHit_get_point(Frame& f, uint32_t self);
Vector3 ControllerColliderHit_get_normal(Frame& f, uint32_t self);
Vector3 ControllerColliderHit_get_moveDirection(Frame& f, uint32_t self);
float ControllerColliderHit_get_moveLength(Frame& f, uint32_t self);

// --- UnityEngine.AudioSource, AudioClip, ConsoleMusic (audio.cpp) ---
// Addresses 0x8912D000 (AudioSource), 0x8912E000 (AudioClip), 0x8912F000 (ConsoleMusic), 0x10
// apart. A dead or null source or clip raises the null-reference exception.
void AudioSource_set_clip(Frame& f, uint32_t self, uint32_t clip);
void AudioSource_set_volume(Frame& f, uint32_t self, float value);  // clamped to 0..1
void AudioSource_Play(Frame& f, uint32_t self);
void AudioSource_Stop(Frame& f, uint32_t self);
void AudioSource_PlayClipAtPoint(Frame& f, uint32_t clip, Vector3 position, float volume);

// --- UnityEngine.ParticleAnimator (particles.cpp; the emitter's properties and the animator's
// size growth are plain) ---
// Addresses from 0x891E9100, 0x10 apart. The colour animation is read as a new array of its
// colours and written back whole from an array (null raises the null-reference exception).
uint32_t ParticleAnimator_get_colorAnimation(Frame& f, uint32_t self);
void ParticleAnimator_set_colorAnimation(Frame& f, uint32_t self, uint32_t colours);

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
// Keys by key code (the mouse buttons are the codes 323 to 329 too), mouse buttons (0 left,
// 1 right, 2 middle), the mouse position in screen pixels from the bottom left, and the reset of
// every button, key and axis for the rest of the frame.
bool Input_GetKey(Frame& f, int32_t key);
bool Input_GetKeyDown(Frame& f, int32_t key);
bool Input_GetKeyUp(Frame& f, int32_t key);
bool Input_GetMouseButton(Frame& f, int32_t button);
bool Input_GetMouseButtonDown(Frame& f, int32_t button);
bool Input_GetMouseButtonUp(Frame& f, int32_t button);
Vector3 Input_get_mousePosition(Frame& f);
void Input_ResetInputAxes(Frame& f);
// This frame's touches: their count and one by index (an index outside them raises the argument
// exception); a touch's properties (self is its address).
int32_t Input_get_touchCount(Frame& f);
Touch Input_GetTouch(Frame& f, int32_t index);
int32_t Touch_get_fingerId(Frame& f, uint32_t self);
Vector2 Touch_get_position(Frame& f, uint32_t self);
int32_t Touch_get_phase(Frame& f, uint32_t self);  // engine::TouchPhase

// --- UnityEngine.Time (time.cpp) ---
void Time_set_fixedDeltaTime(Frame& f, float value);  // a positive step only
void Time_set_timeScale(Frame& f, float value);       // not below 0

// --- UnityEngine.Debug, UnityEngine.Gizmos (debug.cpp) ---
void Debug_Log(Frame& f, uint32_t message);
void Debug_LogWarning(Frame& f, uint32_t message);
void Debug_LogError(Frame& f, uint32_t message);
void MonoBehaviour_print(Frame& f, uint32_t message);
// The same lines with a context object (which the log line does not show).
void Debug_LogContext(Frame& f, uint32_t message, uint32_t context);
void Debug_LogWarningContext(Frame& f, uint32_t message, uint32_t context);
void Debug_LogErrorContext(Frame& f, uint32_t message, uint32_t context);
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
int32_t Application_get_platform(Frame& f);  // the engine's platform identifier
uint32_t Resources_Load(Frame& f, StringRef name);

// --- UnityEngine.Animation, AnimationState, AnimationClip, AnimationCurve (animation.cpp) ---
// An AnimationState object names its state by the component's instance id and the state's
// index; an AnimationCurve object holds its keys as an array of Keyframe values.
struct AnimationStateLayout {
  managed::Object header;
  be<int32_t> animation;  // +0x08
  be<uint32_t> index;     // +0x0C
};
static_assert(sizeof(AnimationStateLayout) == 0x10);
struct AnimationCurveLayout {
  managed::Object header;
  be<uint32_t> keys;  // +0x08: Keyframe[]
  be<uint32_t> pad;
};
static_assert(sizeof(AnimationCurveLayout) == 0x10);
engine::Animation& NeedAnimation(uint32_t wrapper);
engine::AnimationClip& NeedAnimationClip(uint32_t wrapper);
// A state of a live component; raises the null-reference exception otherwise.
engine::AnimationState& NeedAnimationState(uint32_t wrapper);
// The first animation component of the object (0 when none).
uint32_t Component_get_animation(Frame& f, uint32_t self);
uint32_t GameObject_get_animation(Frame& f, uint32_t self);
// The state of the clip of that name (null when the component has no such clip).
uint32_t Animation_get_Item(Frame& f, uint32_t self, StringRef name);
// Play returns false when there is no such clip (or, unnamed, no default clip).
bool Animation_Play(Frame& f, uint32_t self);
bool Animation_PlayNamed(Frame& f, uint32_t self, StringRef name);
void Animation_Stop(Frame& f, uint32_t self);
void Animation_StopNamed(Frame& f, uint32_t self, StringRef name);
bool Animation_get_isPlaying(Frame& f, uint32_t self);
bool Animation_IsPlaying(Frame& f, uint32_t self, StringRef name);
void Animation_CrossFade(Frame& f, uint32_t self, StringRef name);  // the default fade length
void Animation_CrossFadeLength(Frame& f, uint32_t self, StringRef name, float fade_length);
float AnimationState_get_length(Frame& f, uint32_t self);  // its clip's
uint32_t AnimationState_get_clip(Frame& f, uint32_t self);
// A state's fields (its wrap mode an engine WrapMode value).
float AnimationState_get_speed(Frame& f, uint32_t self);
void AnimationState_set_speed(Frame& f, uint32_t self, float value);
float AnimationState_get_time(Frame& f, uint32_t self);
void AnimationState_set_time(Frame& f, uint32_t self, float value);
float AnimationState_get_weight(Frame& f, uint32_t self);
void AnimationState_set_weight(Frame& f, uint32_t self, float value);
int32_t AnimationState_get_wrapMode(Frame& f, uint32_t self);
void AnimationState_set_wrapMode(Frame& f, uint32_t self, int32_t value);
bool AnimationState_get_enabled(Frame& f, uint32_t self);
void AnimationState_set_enabled(Frame& f, uint32_t self, bool value);
StringRef AnimationState_get_name(Frame& f, uint32_t self);
void Keyframe_ctor(Frame& f, uint32_t self, float time, float value);  // flat tangents
void Keyframe_ctorTangents(Frame& f, uint32_t self, float time, float value, float in_tangent,
                           float out_tangent);
void AnimationCurve_ctor(Frame& f, uint32_t self, uint32_t keys);
float AnimationCurve_Evaluate(Frame& f, uint32_t self, float time);

// --- UnityEngine.Quaternion (quaternion.cpp) ---
// Rotations from Euler angles in degrees apply z, then x, then y, as the engine composes them.
// Instance members (get_eulerAngles) take the address of the value.
Quaternion Quaternion_get_identity(Frame& f);
Quaternion Quaternion_Euler(Frame& f, Vector3 angles);
Quaternion Quaternion_EulerFloats(Frame& f, float x, float y, float z);
Quaternion Quaternion_AngleAxis(Frame& f, float angle, Vector3 axis);
Quaternion Quaternion_FromToRotation(Frame& f, Vector3 from, Vector3 to);
// Along `forward` with the y axis up (or `up`); no rotation for a zero `forward`.
Quaternion Quaternion_LookRotation(Frame& f, Vector3 forward);
Quaternion Quaternion_LookRotationUp(Frame& f, Vector3 forward, Vector3 up);
Quaternion Quaternion_Slerp(Frame& f, Quaternion a, Quaternion b, float t);  // t clamped to 0..1
Quaternion Quaternion_Inverse(Frame& f, Quaternion q);
Quaternion Quaternion_op_Multiply(Frame& f, Quaternion a, Quaternion b);     // a after b
Vector3 Quaternion_op_MultiplyVector(Frame& f, Quaternion q, Vector3 v);     // v turned by q
Vector3 Quaternion_get_eulerAngles(Frame& f, uint32_t self);                 // each 0..360

// --- UnityEngine.Mathf (mathf.cpp) ---
// Mathf.Clamp of ints and floats, RoundToInt (halves to even, saturating), the elementary
// functions, Lerp and LerpAngle (t clamped to 0..1; LerpAngle the shorter way round), Repeat
// (t wrapped into 0..length), and the damped smoothing of a value or an angle over the frame
// time, with the velocity at the address `velocity` read and written back.
int32_t Mathf_ClampInt(Frame& f, int32_t value, int32_t min, int32_t max);
int32_t Mathf_RoundToInt(Frame& f, float value);
float Mathf_Round(Frame& f, float value);  // to the nearest whole number, halves to even
float Mathf_ClampFloat(Frame& f, float value, float min, float max);
float Mathf_Clamp01(Frame& f, float value);
float Mathf_Abs(Frame& f, float value);
float Mathf_Min(Frame& f, float a, float b);
float Mathf_Max(Frame& f, float a, float b);
float Mathf_Pow(Frame& f, float value, float power);
float Mathf_Sqrt(Frame& f, float value);
float Mathf_Sin(Frame& f, float radians);
float Mathf_Cos(Frame& f, float radians);
float Mathf_Asin(Frame& f, float value);
float Mathf_Lerp(Frame& f, float a, float b, float t);
float Mathf_LerpAngle(Frame& f, float a, float b, float t);
float Mathf_Repeat(Frame& f, float t, float length);
float Mathf_SmoothDamp(Frame& f, float current, float target, uint32_t velocity, float smooth_time);
float Mathf_SmoothDampAngle(Frame& f, float current, float target, uint32_t velocity,
                            float smooth_time, float max_speed);

// --- UnityEngine.Vector3 (vector3.cpp) ---
// == and != are the engine's approximate comparison; a vector shorter than 1e-5 normalises to
// zero. Instance members take the address of the value (Normalize() changes it there).
Vector3 Vector3_get_zero(Frame& f);
Vector3 Vector3_get_one(Frame& f);
Vector3 Vector3_get_up(Frame& f);
Vector3 Vector3_get_down(Frame& f);
Vector3 Vector3_get_right(Frame& f);
Vector3 Vector3_get_left(Frame& f);
Vector3 Vector3_get_forward(Frame& f);
Vector3 Vector3_get_back(Frame& f);
Vector3 Vector3_op_Addition(Frame& f, Vector3 a, Vector3 b);
Vector3 Vector3_op_Subtraction(Frame& f, Vector3 a, Vector3 b);
Vector3 Vector3_op_UnaryNegation(Frame& f, Vector3 a);
Vector3 Vector3_op_MultiplyVectorFloat(Frame& f, Vector3 a, float s);
Vector3 Vector3_op_MultiplyFloatVector(Frame& f, float s, Vector3 a);
Vector3 Vector3_op_Division(Frame& f, Vector3 a, float s);
bool Vector3_op_Equality(Frame& f, Vector3 a, Vector3 b);
bool Vector3_op_Inequality(Frame& f, Vector3 a, Vector3 b);
Vector3 Vector3_NormalizeStatic(Frame& f, Vector3 v);
Vector3 Vector3_get_normalized(Frame& f, uint32_t self);
void Vector3_Normalize(Frame& f, uint32_t self);
float Vector3_get_magnitude(Frame& f, uint32_t self);
float Vector3_get_sqrMagnitude(Frame& f, uint32_t self);
float Vector3_Dot(Frame& f, Vector3 a, Vector3 b);
Vector3 Vector3_Cross(Frame& f, Vector3 a, Vector3 b);
Vector3 Vector3_Scale(Frame& f, Vector3 a, Vector3 b);
float Vector3_Distance(Frame& f, Vector3 a, Vector3 b);
float Vector3_Angle(Frame& f, Vector3 from, Vector3 to);  // degrees; 0 for a zero vector
Vector3 Vector3_Project(Frame& f, Vector3 v, Vector3 on_normal);
Vector3 Vector3_Lerp(Frame& f, Vector3 a, Vector3 b, float t);
Vector3 Vector3_Slerp(Frame& f, Vector3 a, Vector3 b, float t);
Vector3 Vector3_RotateTowards(Frame& f, Vector3 current, Vector3 target, float max_radians,
                              float max_length);

// --- UnityEngine.Vector2 (vector2.cpp) ---
Vector2 Vector2_op_Subtraction(Frame& f, Vector2 a, Vector2 b);
Vector2 Vector2_op_Addition(Frame& f, Vector2 a, Vector2 b);
Vector2 Vector2_get_normalized(Frame& f, uint32_t self);

// --- UnityEngine.Color (color.cpp) ---
Colour Color_get_white(Frame& f);
Colour Color_get_black(Frame& f);
Colour Color_get_red(Frame& f);
Colour Color_get_green(Frame& f);
Colour Color_get_blue(Frame& f);
Colour Color_get_yellow(Frame& f);
Colour Color_get_cyan(Frame& f);
Colour Color_get_magenta(Frame& f);
Colour Color_get_gray(Frame& f);
Colour Color_get_grey(Frame& f);
Colour Color_get_clear(Frame& f);
Colour Color_op_Multiply(Frame& f, Colour a, Colour b);  // component by component

// --- UnityEngine.Matrix4x4 (matrix4x4.cpp): `self` is the address of the value ---
Vector3 Matrix4x4_MultiplyPoint(Frame& f, uint32_t self, Vector3 point);
Vector3 Matrix4x4_MultiplyPoint3x4(Frame& f, uint32_t self, Vector3 point);
Vector3 Matrix4x4_MultiplyVector(Frame& f, uint32_t self, Vector3 direction);

// --- UnityEngine.Bounds (math.cpp) ---
// Instance properties of a Bounds value: `self` is the address of the value.
Vector3 Bounds_get_size(Frame& f, uint32_t self);
Vector3 Bounds_get_center(Frame& f, uint32_t self);
Vector3 Bounds_get_extents(Frame& f, uint32_t self);
Vector3 Bounds_get_max(Frame& f, uint32_t self);  // centre + extents

// --- What the late script library's level behaviours use ---
// The timed wait's layout: the duration in seconds after the header.
struct WaitForSecondsLayout {
  managed::Object header;
  be<float> seconds;  // +0x08
};
static_assert(offsetof(WaitForSecondsLayout, seconds) == engine::kWaitForSecondsDurationOffset);
void MonoBehaviour_ctor(Frame& f, uint32_t self);  // the engine's part is made with the component
uint32_t Component_get_light(Frame& f, uint32_t self);  // the object's first light, or null
void WaitForSeconds_ctor(Frame& f, uint32_t self, float seconds);
Colour Color_op_MultiplyColorFloat(Frame& f, Colour a, float b);  // each of the four times b
float Mathf_Floor(Frame& f, float value);
// The message to the object's script behaviours with one object argument (engine::Scripts).
void GameObject_SendMessageArgument(Frame& f, uint32_t self, StringRef message, ObjectRef value,
                                    int32_t options);

// --- What the second group of image effects calls (effect_drawing.cpp) ---
// A mesh is made on the wrapper script code allocated; its arrays are copied in. Matrix members
// take the address of the value; a row outside 0..3 raises the index exception.
void Mesh_ctor(Frame& f, uint32_t self);
void Mesh_set_vertices(Frame& f, uint32_t self, uint32_t vertices);    // Vector3[]
void Mesh_set_uv(Frame& f, uint32_t self, uint32_t uv);                // Vector2[]
void Mesh_set_triangles(Frame& f, uint32_t self, uint32_t triangles);  // int[]
void Graphics_DrawMeshNow(Frame& f, uint32_t mesh, Matrix4x4 matrix);
void Material_SetMatrix(Frame& f, uint32_t self, StringRef name, Matrix4x4 value);
Matrix4x4 Matrix4x4_get_identity(Frame& f);
void Matrix4x4_SetRow(Frame& f, uint32_t self, int32_t row, Vector4 value);
Matrix4x4 Camera_get_projectionMatrix(Frame& f, uint32_t self);
void GL_LoadIdentity(Frame& f);
void GL_LoadProjectionMatrix(Frame& f, Matrix4x4 matrix);
void GL_Clear(Frame& f, bool clear_depth, bool clear_color, Colour color);
// The mesh filter's `mesh`: the one mesh it holds, as `sharedMesh` reads and writes it.
uint32_t MeshFilter_get_mesh(Frame& f, uint32_t self);
void MeshFilter_set_mesh(Frame& f, uint32_t self, uint32_t mesh);
void GL_ClearWithSkybox(Frame& f, bool clear_depth, uint32_t camera);
void GL_MultiTexCoord2(Frame& f, int32_t unit, float u, float v);
float Mathf_Tan(Frame& f, float radians);
void Vector3_ctor(Frame& f, uint32_t self, float x, float y, float z);
Vector4 Vector4_op_ImplicitVector3(Frame& f, Vector3 v);  // w = 0
void Vector4_ctor2(Frame& f, uint32_t self, float x, float y);  // (x, y, 0, 0)
Vector4 Vector4_op_Multiply(Frame& f, Vector4 a, float d);
Vector4 Vector4_get_zero(Frame& f);

// --- What the first-pass effects library's screen filters use (screen_filters.cpp) ---
// Destroys at once (engine::Scene::DestroyImmediate); null does nothing.
void Object_DestroyImmediate(Frame& f, uint32_t object);
// The material's unnamed colour, its "_Color".
void Material_set_color(Frame& f, uint32_t self, Colour value);
// A texture's size in pixels and its texel size (1 / width, 1 / height; the height negative for
// a texture whose rows run from the top). Textures are render textures on this engine.
int32_t Texture_get_width(Frame& f, uint32_t self);
int32_t Texture_get_height(Frame& f, uint32_t self);
Vector2 Texture_get_texelSize(Frame& f, uint32_t self);
Matrix4x4 Matrix4x4_TRS(Frame& f, Vector3 position, Quaternion rotation, Vector3 scale);
// Blits through every pass of the material, reading the source at each of the offsets (a
// Vector2 array, in source texels); null source or destination as for Blit, null material or
// offsets raise the null-reference exception.
void Graphics_BlitMultiTap(Frame& f, uint32_t source, uint32_t destination, uint32_t material,
                           uint32_t offsets);

// Constructs the render texture of an allocated wrapper at that size (negative sizes as 0) and
// depth-buffer size; a wrapper constructed already is left as it is, null raises the
// null-reference exception.
void RenderTexture_ctor(Frame& f, uint32_t self, int32_t width, int32_t height, int32_t depth);
// --- What the first-pass effects library's water uses (water_rendering.cpp; the mesh arrays in
// effect_drawing.cpp) ---
// A shader's level-of-detail limit; a null or dead shader raises the null-reference exception.
void Shader_set_maximumLOD(Frame& f, uint32_t self, int32_t value);
// The engine-wide keywords, for every material.
void Shader_EnableKeyword(Frame& f, StringRef keyword);
void Shader_DisableKeyword(Frame& f, StringRef keyword);
// A mesh's positions and normals as new arrays (none: an empty array), and its normals set from
// an array (null: none).
uint32_t Mesh_get_vertices(Frame& f, uint32_t self);
uint32_t Mesh_get_normals(Frame& f, uint32_t self);
void Mesh_set_normals(Frame& f, uint32_t self, uint32_t normals);
// The zero matrix, the product a * b, the inverse (a singular matrix: the zero matrix), the
// transpose, the matrix times a 4-vector; the element of index row + 4 x column of the matrix at
// `self` (another index raises the index exception); a transform's world-to-local matrix (the
// inverse of its local-to-world); the 4-vector dot product.
Matrix4x4 Matrix4x4_get_zero(Frame& f);
Matrix4x4 Matrix4x4_op_Multiply(Frame& f, Matrix4x4 a, Matrix4x4 b);
Vector4 Matrix4x4_op_MultiplyVector4(Frame& f, Matrix4x4 m, Vector4 v);
Matrix4x4 Matrix4x4_Inverse(Frame& f, Matrix4x4 m);
Matrix4x4 Matrix4x4_Transpose(Frame& f, Matrix4x4 m);
float Matrix4x4_get_Item(Frame& f, uint32_t self, int32_t index);
void Matrix4x4_set_Item(Frame& f, uint32_t self, int32_t index, float value);
Matrix4x4 Transform_get_worldToLocalMatrix(Frame& f, uint32_t self);
float Vector4_Dot(Frame& f, Vector4 a, Vector4 b);
// --- What the first-pass effects library's mesh merging uses (effect_drawing.cpp) ---
// A mesh's vertex and sub-mesh counts; its tangents, first and second texture coordinates and
// colours as new arrays (none: an empty array) and set from arrays (null: none); a sub-mesh's
// triangle strip and list as new arrays (a sub-mesh the mesh does not have raises the index
// exception), and a sub-mesh set from a strip (engine::SetTriangleStrip).
int32_t Mesh_get_vertexCount(Frame& f, uint32_t self);
int32_t Mesh_get_subMeshCount(Frame& f, uint32_t self);
uint32_t Mesh_get_tangents(Frame& f, uint32_t self);
void Mesh_set_tangents(Frame& f, uint32_t self, uint32_t tangents);  // Vector4[]
uint32_t Mesh_get_uv(Frame& f, uint32_t self);
uint32_t Mesh_get_uv2(Frame& f, uint32_t self);
void Mesh_set_uv2(Frame& f, uint32_t self, uint32_t uv);  // Vector2[]
uint32_t Mesh_get_colors(Frame& f, uint32_t self);
void Mesh_set_colors(Frame& f, uint32_t self, uint32_t colors);  // Color[]
uint32_t Mesh_GetTriangleStrip(Frame& f, uint32_t self, int32_t submesh);
uint32_t Mesh_GetTriangles(Frame& f, uint32_t self, int32_t submesh);
void Mesh_SetTriangleStrip(Frame& f, uint32_t self, uint32_t strip, int32_t submesh);
// The renderer's materials as they are, shared ones not copied (a destroyed one: null).
uint32_t Renderer_get_sharedMaterials(Frame& f, uint32_t self);
int32_t Mathf_MinInt(Frame& f, int32_t a, int32_t b);
// --- What the first-pass library's image effects use (texture_2d.cpp) ---
// A 2D texture made on the allocated wrapper: its size (all texels clear), format and mipmaps;
// a negative size raises the argument exception.
void Texture2D_ctor(Frame& f, uint32_t self, int32_t width, int32_t height, int32_t format,
                    bool mipmaps);
// The addressing at the edges of a 2D texture (0 repeat, 1 clamp).
void Texture_set_wrapMode(Frame& f, uint32_t self, int32_t mode);
// One texel, held apart until Apply; a texel outside the texture is dropped there.
void Texture2D_SetPixel(Frame& f, uint32_t self, int32_t x, int32_t y, Colour colour);
// Writes the held texels into the texture's surface, in the order they were set.
void Texture2D_Apply(Frame& f, uint32_t self);
// The three-component colour: alpha 1.
void Color_ctor3(Frame& f, uint32_t self, float r, float g, float b);

// --- What the first-pass library's extended flare glow uses (effect_drawing.cpp) ---
// A draw of the mesh through the matrix and material, queued for the camera's view of this frame
// on the layer; a null camera raises the null-reference exception.
void Graphics_DrawMesh(Frame& f, uint32_t mesh, Matrix4x4 matrix, uint32_t material,
                       int32_t layer, uint32_t camera);
// --- What the first-pass effects library's reflecting water uses (camera_rendering.cpp) ---
// The camera rendering now (null outside a render); a camera rendered now (refused inside its
// own render); its world-to-camera matrix (set: kept until set again) and projection set; its
// pixel width and height; its aspect set (0: its pixel rectangle's again).
uint32_t Camera_get_current(Frame& f);
void Camera_Render(Frame& f, uint32_t self);
Matrix4x4 Camera_get_worldToCameraMatrix(Frame& f, uint32_t self);
void Camera_set_worldToCameraMatrix(Frame& f, uint32_t self, Matrix4x4 value);
void Camera_set_projectionMatrix(Frame& f, uint32_t self, Matrix4x4 value);
float Camera_get_pixelWidth(Frame& f, uint32_t self);
float Camera_get_pixelHeight(Frame& f, uint32_t self);
void Camera_set_aspect(Frame& f, uint32_t self, float value);
// Culling inversion; the layer of a name (-1: none); a material's shader tag ("" when none).
void GL_SetRevertBackfacing(Frame& f, bool revert);
int32_t LayerMask_NameToLayer(Frame& f, StringRef name);
StringRef Material_GetTag(Frame& f, uint32_t self, StringRef tag, bool search_fallbacks);
// The sky component's material; a game object with a component of each type, in order; a
// 4-vector's component by index (0..3, another raises the index exception).
uint32_t Skybox_get_material(Frame& f, uint32_t self);
void Skybox_set_material(Frame& f, uint32_t self, uint32_t material);
uint32_t GameObject_CreateWithComponents(Frame& f, StringRef name, uint32_t types);
float Vector4_get_Item(Frame& f, uint32_t self, int32_t index);
// --- What the test harness reads of the frame just drawn (drawn_texts.cpp) ---
// The texts the frame's renderers drew (the draw log's texts, in draw order), as a string array.
uint32_t Rendering_GetDrawnTexts(Frame& f);

// Entries and bodies of the function list.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
