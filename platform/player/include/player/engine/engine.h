// The engine core of the console player: a headless scene model (game objects, components,
// transforms, behaviours, cameras, renderers, materials) whose objects are managed objects in
// guest memory, and the frame loop that invokes script behaviours' messages at their guest
// addresses.
//
// Every engine object has a wrapper: a managed object of its engine class (a script behaviour's
// wrapper is an object of its script class) that carries the instance id at +8. Guest code only
// ever holds wrappers; the engine finds its host record through the id. A destroyed object's
// record goes away at the end of the frame while its wrapper stays in guest memory, so the truth
// test (IsAlive) fails for it from then on.
//
// One engine is current at a time (the console player's, or a test's); the engine's guest
// functions (the console player's targets and the UnityEngine module) work on the current one.
// The engine runs on one guest thread: the thread that steps frames also runs every call into it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "player/engine/engine_math.h"
#include "player/managed/api.h"
#include "rex/logging.h"
#include "rex/ppc.h"

#define ENGINE_API __attribute__((visibility("default")))

namespace rex::input {
class InputSystem;
}
namespace rex::graphics {
class Presenter;
}

namespace engine {

using managed::ClassHandle;
using InstanceId = int32_t;

// Guest layout of every engine object's wrapper (the class library's engine header).
struct WrapperLayout {
  managed::Object header;
  script::be<int32_t> instanceId;  // +0x08
  script::be<uint32_t> engineWord; // +0x0C
};
static_assert(offsetof(WrapperLayout, instanceId) == 0x08);
static_assert(sizeof(WrapperLayout) == 0x10);

// Managed names of the engine's classes (registered by the UnityEngine module).
namespace class_name {
inline constexpr const char* kObject = "UnityEngine.Object";
inline constexpr const char* kGameObject = "UnityEngine.GameObject";
inline constexpr const char* kComponent = "UnityEngine.Component";
inline constexpr const char* kTransform = "UnityEngine.Transform";
inline constexpr const char* kBehaviour = "UnityEngine.Behaviour";
inline constexpr const char* kMonoBehaviour = "UnityEngine.MonoBehaviour";
inline constexpr const char* kCamera = "UnityEngine.Camera";
inline constexpr const char* kRenderer = "UnityEngine.Renderer";
inline constexpr const char* kMaterial = "UnityEngine.Material";
inline constexpr const char* kWaitForFixedUpdate = "UnityEngine.WaitForFixedUpdate";
inline constexpr const char* kEnumerator = "System.Collections.IEnumerator";
}  // namespace class_name

// Guest addresses the engine's own guest calls come from: the return address of a message call
// and the code range whose table r30 points at during it (the UnityEngine module's).
inline constexpr uint32_t kEngineCodeBase = 0x89110000;
inline constexpr uint32_t kEngineCallerAddress = 0x89110020;
inline constexpr uint32_t kEngineReturnAddress = kEngineCallerAddress + 4;

enum class ObjectKind : uint8_t {
  kGameObject, kTransform, kCamera, kRenderer, kScript, kMaterial,
  // --- Audio ---
  kAudioSource, kAudioClip,
  // --- Text --- (player/engine/text.h)
  kText,
  // --- Physics --- (physics.cpp)
  kCollider,
};

class ENGINE_API GameObject;

struct ENGINE_API SceneObject {
  virtual ~SceneObject() = default;
  InstanceId id = 0;
  uint32_t wrapper = 0;
  ObjectKind kind = ObjectKind::kGameObject;
  bool destroy_pending = false;
};

struct ENGINE_API Component : SceneObject {
  GameObject* game_object = nullptr;
};

struct ENGINE_API Transform : Component {
  Vec3 local_position{};
  Quat local_rotation{};
  Vec3 local_scale{1, 1, 1};
  Transform* parent = nullptr;
  std::vector<Transform*> children;
};

struct ENGINE_API Behaviour : Component {
  bool enabled = true;
};

struct ENGINE_API ScriptBehaviour : Behaviour {
  ClassHandle cls = 0;
  bool awoken = false;
  bool started = false;
  bool enable_sent = false;  // OnEnable ran and OnDisable has not since
};

struct ENGINE_API Camera : Behaviour {
  Color clear_color{0.19f, 0.30f, 0.47f, 1.0f};
  Rect viewport{0, 0, 1, 1};
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  bool orthographic = false;
  float orthographic_size = 5.0f;
  float field_of_view = 60.0f;
  uint32_t culling_mask = 0xFFFFFFFFu;
  float depth = 0.0f;
};

struct ENGINE_API Material : SceneObject {
  std::string name;
  std::string shader = "Diffuse";
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vec4, std::less<>> vectors;
};

struct ENGINE_API Renderer : Component {
  bool enabled = true;
  std::vector<Material*> materials;  // a destroyed material leaves null behind
  bool owns_first_material = false;  // the first material is this renderer's own copy
  // --- Text ---: the local box of the mesh it draws (a text on its object replaces it)
  Vec3 mesh_center{};
  Vec3 mesh_size{1, 1, 1};
};

// --- Text --- (player/engine/text.h)
struct TextMesh;
struct Bounds;

// --- Audio ---
// A sound asset: the engine keeps its name and length; nothing is decoded or heard.
struct ENGINE_API AudioClip : SceneObject {
  std::string name;
  float length = 1.0f;  // seconds
};

// A component that plays one clip at a time. Playing is recorded, not heard: `time` is the
// position in the clip, advanced by each frame's real time; a source that is not looping stops
// at the clip's end.
struct ENGINE_API AudioSource : Behaviour {
  uint32_t clip = 0;          // the clip's wrapper (0: none)
  float volume = 1.0f;        // 0..1
  float pitch = 1.0f;
  bool loop = false;
  bool playing = false;
  float time = 0.0f;
  uint32_t play_count = 0;    // how often Play started it
};

// A clip played once at a world position (AudioSource.PlayClipAtPoint), as recorded.
struct PointSound {
  uint32_t clip = 0;  // the clip's wrapper
  Vec3 position{};
  float volume = 1.0f;
};

// The platform's background-music control: whether the game may play its own music now.
struct MusicControl {
  bool game_music_allowed = true;
};

// --- Physics --- (physics.cpp)
// A collider: a box (centre offset and size) or a sphere (centre offset and radius) in its
// object's local space; its world shape follows the object's position, rotation and scale.
enum class ColliderShape : uint8_t { kBox, kSphere };
struct ENGINE_API Collider : Component {
  ColliderShape shape = ColliderShape::kBox;
  bool enabled = true;
  bool is_trigger = false;
  Vec3 center{};
  Vec3 size{1, 1, 1};   // box
  float radius = 0.5f;  // sphere
};
// What a ray cast reports about its nearest hit.
struct RaycastResult {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0.0f;
  Collider* collider = nullptr;
};
// A debug ray or line drawn by script code (kept for the frame; tests read them).
struct DebugLine {
  Vec3 start{}, end{};
  Color color{};
};
// A debug box drawn by the gizmo drawing, in the gizmo colour of its moment.
struct GizmoBox {
  Vec3 center{}, size{};
  Color color{};
};

class ENGINE_API GameObject : public SceneObject {
 public:
  std::string name;
  std::string tag = "Untagged";
  int32_t layer = 0;
  bool active_self = true;
  bool dont_destroy_on_load = false;
  Transform* transform = nullptr;
  std::vector<Component*> components;  // the transform first, then in the order added
};

// One pad of the input system as the engine read it this frame.
struct PadState {
  bool connected = false;
  uint16_t buttons = 0;
  uint8_t left_trigger = 0, right_trigger = 0;
  int16_t thumb_lx = 0, thumb_ly = 0, thumb_rx = 0, thumb_ry = 0;
};
inline constexpr uint32_t kPadCount = 4;

struct TimeState {
  float delta_time = 0.0f;
  float fixed_delta_time = 0.02f;
  float time = 0.0f;        // scaled time since the engine started
  float fixed_time = 0.0f;  // time of the last fixed step
  float time_scale = 1.0f;
  uint32_t frame_count = 0;
  float maximum_delta_time = 0.3333333f;  // a longer frame is cut to this
};

// The frame the engine draws into: RGBA bytes, row after row from the top.
struct Framebuffer {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  void Resize(uint32_t w, uint32_t h);
  std::array<uint8_t, 4> Pixel(uint32_t x, uint32_t y) const;
};

// A scene: a function that builds its objects.
using SceneBuilder = std::function<void(class Engine&)>;

class ENGINE_API Engine {
 public:
  Engine(uint8_t* base, uint32_t width, uint32_t height);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  uint8_t* base() const { return base_; }

  // --- Object model ---

  // The host record of a wrapper; null for 0, a wrapper that is no engine object, or a destroyed
  // object.
  SceneObject* Find(uint32_t wrapper) const;
  template <typename T>
  T* FindAs(uint32_t wrapper) const;
  GameObject* FindGameObject(uint32_t wrapper) const;  // a game object, or a component's object
  // The engine's truth test: set, and its engine object not destroyed.
  bool IsAlive(uint32_t wrapper) const { return Find(wrapper) != nullptr; }

  // A new, active game object with its transform at the origin, at the scene's root.
  GameObject* CreateGameObject(std::string_view name);
  // Components. Awake (and OnEnable when enabled and active) run at once for a script behaviour;
  // they run on `ctx`, the calling guest thread's context (the engine's own when null).
  Camera* AddCamera(GameObject* go);
  Renderer* AddRenderer(GameObject* go, Material* material = nullptr);
  ScriptBehaviour* AddScript(GameObject* go, ClassHandle cls, PPCContext* ctx = nullptr);
  // AddComponent by class: the engine classes (Camera, Renderer) or a script class.
  Component* AddComponent(GameObject* go, ClassHandle cls, PPCContext* ctx = nullptr);
  // The first component of the object whose class is (or derives from) cls; null when none.
  Component* GetComponent(GameObject* go, ClassHandle cls) const;
  Material* CreateMaterial(std::string_view name);

  // Active state. SetActive runs OnEnable/OnDisable of the script behaviours whose active in
  // hierarchy changes.
  void SetActive(GameObject* go, bool active, PPCContext* ctx = nullptr);
  bool ActiveInHierarchy(const GameObject* go) const;
  void SetEnabled(Behaviour* behaviour, bool enabled, PPCContext* ctx = nullptr);

  // Transforms: world values from the hierarchy; re-parenting keeps the world values.
  void SetParent(Transform* child, Transform* parent, bool keep_world = true);
  Vec3 WorldPosition(const Transform* t) const;
  Quat WorldRotation(const Transform* t) const;
  Vec3 WorldScale(const Transform* t) const;  // the product of the local scales (lossy scale)
  void SetWorldPosition(Transform* t, Vec3 p);
  void SetWorldRotation(Transform* t, Quat q);
  Transform* Root(Transform* t) const;

  // Destroy at the end of the frame (a game object with its components and children).
  void Destroy(uint32_t wrapper);
  void DontDestroyOnLoad(uint32_t wrapper);
  // A copy of an object tree (a game object, or the object of a component, whose matching
  // component is returned); behaviour fields are copied and references to objects inside the
  // original tree are remapped to their copies. Returns the copy's wrapper (0 for a dead one).
  uint32_t Instantiate(uint32_t original, PPCContext* ctx = nullptr);

  // Every live object whose wrapper class is (or derives from) cls, in creation order.
  std::vector<uint32_t> ObjectsOfClass(ClassHandle cls) const;
  GameObject* FindByName(std::string_view name) const;
  std::vector<Camera*> Cameras() const;  // every enabled camera on an active object, by depth
  std::vector<GameObject*> RootObjects() const;
  std::string NameOf(uint32_t wrapper) const;
  void SetName(uint32_t wrapper, std::string_view name);

  // --- Messages, coroutines, timed calls ---

  // Invokes the message on every script behaviour of the object (disabled ones too); one
  // integer argument in r4 when has_argument. Returns how many behaviours had the method.
  int SendMessage(GameObject* go, std::string_view message, PPCContext* ctx = nullptr,
                  bool has_argument = false, uint32_t argument = 0);
  // Invokes one message of one behaviour if its class has it; exceptions are caught, logged,
  // and the engine goes on. True when the behaviour had the method.
  bool InvokeMessage(ScriptBehaviour* b, std::string_view message, PPCContext* ctx = nullptr,
                     bool has_argument = false, uint32_t argument = 0);
  // Starts a coroutine: runs its first step at once.
  void StartCoroutine(ScriptBehaviour* owner, uint32_t enumerator, PPCContext* ctx = nullptr);
  void StopAllCoroutines(ScriptBehaviour* owner);
  size_t RunningCoroutines() const;
  // Invoke by name after a delay in seconds of game time; repeat > 0 repeats at that rate.
  void Invoke(ScriptBehaviour* owner, std::string_view method, float delay, float repeat = 0.0f);
  void CancelInvoke(ScriptBehaviour* owner, std::string_view method = {});
  bool IsInvoking(ScriptBehaviour* owner, std::string_view method = {}) const;

  // --- Resources and scenes ---

  void RegisterResource(std::string_view name, uint32_t wrapper);
  uint32_t LoadResource(std::string_view name) const;
  void RegisterScene(std::string_view name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads a scene at the end of the current frame: every object not kept by DontDestroyOnLoad
  // is destroyed, then the scene's builder runs. False for an unknown scene.
  bool LoadScene(std::string_view name);
  // The same at once (the boot's first scene).
  bool LoadSceneNow(std::string_view name, PPCContext* ctx = nullptr);
  const std::string& scene_name() const { return scene_name_; }

  // --- Frames ---

  // One frame of dt seconds (real time; scaled by the time scale): Start for behaviours that
  // have not started, the fixed steps due, Update, Invoke calls and coroutines, LateUpdate, the
  // drawing of the frame, then the deferred destroys and a pending scene load.
  void Step(PPCContext& ctx, float dt);
  // Reads the four pads of the runtime's input system (a null system disconnects them).
  void PollInput(rex::input::InputSystem* input);
  void SetPad(uint32_t slot, const PadState& pad);
  const PadState& pad(uint32_t slot) const { return pads_[slot % kPadCount]; }
  // --- Named input ---
  // The pads as they stood when the previous frame ended: a named button went down in this frame
  // when it is held now and was not then (Input.GetButtonDown / GetButtonUp).
  const PadState& previous_pad(uint32_t slot) const { return previous_pads_[slot % kPadCount]; }
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }

  // Draws the frame: per camera (by depth) its clear colour over its pixel rectangle, then every
  // enabled renderer of an active object whose layer the camera sees, as a flat square in its
  // first material's "_Color".
  void Render();
  const Framebuffer& framebuffer() const { return framebuffer_; }
  void Present(rex::graphics::Presenter* presenter) const;
  uint32_t screen_width() const { return framebuffer_.width; }
  uint32_t screen_height() const { return framebuffer_.height; }
  Rect PixelRect(const Camera* camera) const;
  float Aspect(const Camera* camera) const;

  // Class handles of the engine's classes.
  ClassHandle class_of(ObjectKind kind) const;
  ClassHandle monobehaviour_class() const { return mono_behaviour_cls_; }

  // The guest context messages run on when a caller gives none (set by Step).
  void set_context(PPCContext* ctx) { default_ctx_ = ctx; }

  // --- Text (text.cpp) ---
  TextMesh* AddTextMesh(GameObject* go);
  // The world bounds of what the renderer draws: its object's text block, or its mesh box.
  Bounds WorldBounds(const Renderer* renderer) const;

  // --- Audio (audio.cpp) ---
  AudioSource* AddAudioSource(GameObject* go);
  AudioClip* CreateAudioClip(std::string_view name, float length);
  // Starts the source's clip from its beginning (nothing without a clip); Stop rewinds it.
  void PlayAudio(AudioSource* source);
  void StopAudio(AudioSource* source);
  // Plays the clip once at the position; every such sound is kept in point_sounds().
  void PlayClipAtPoint(uint32_t clip, Vec3 position, float volume);
  const std::vector<PointSound>& point_sounds() const { return point_sounds_; }
  void ClearPointSounds() { point_sounds_.clear(); }
  // Moves every playing source on by dt seconds of real time (called by Step).
  void AdvanceAudio(float dt);
  // The first component of the object whose class (or a base class) has this name, in full or
  // without its namespace; null when none.
  Component* GetComponentByName(GameObject* go, std::string_view name) const;
  MusicControl& music_control() { return music_control_; }
  const MusicControl& music_control() const { return music_control_; }

  // --- Physics (physics.cpp) ---
  Collider* AddBoxCollider(GameObject* go, Vec3 center = {}, Vec3 size = {1, 1, 1});
  Collider* AddSphereCollider(GameObject* go, Vec3 center = {}, float radius = 0.5f);
  // The nearest enabled collider of an active object on the masked layers that the ray from the
  // origin along the (normalised) direction meets within max_distance; a ray that starts inside
  // a shape does not hit that shape; a zero direction hits nothing.
  bool Raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
               RaycastResult* hit = nullptr) const;
  // Whether an enabled collider of an active object on the masked layers lies within the radius
  // of the point.
  bool CheckSphere(Vec3 point, float radius, uint32_t layer_mask) const;
  // Trigger contacts: every pair of overlapping colliders of which one is a trigger gets
  // OnTriggerEnter when it starts, OnTriggerStay while it lasts and OnTriggerExit when it ends,
  // sent to the script behaviours of both objects with the other collider (called by Step).
  void StepTriggers(PPCContext* ctx);
  bool debug_build() const { return debug_build_; }
  void set_debug_build(bool on) { debug_build_ = on; }
  std::vector<DebugLine>& debug_lines() { return debug_lines_; }
  Color& gizmo_color() { return gizmo_color_; }
  std::vector<GizmoBox>& gizmo_boxes() { return gizmo_boxes_; }

 private:
  struct Coroutine {
    ScriptBehaviour* owner;
    InstanceId owner_id;
    uint32_t enumerator;
    bool wait_fixed;
    bool done;
    uint32_t stepped_frame;  // frame of its last step: one step per frame at most
  };
  struct TimedCall {
    InstanceId owner_id;
    std::string method;
    float due;
    float repeat;
    bool cancelled;
  };

  template <typename T>
  T* Make(ObjectKind kind, ClassHandle cls);
  void Attach(GameObject* go, Component* c);
  PPCContext* Ctx(PPCContext* ctx) const;
  void Awaken(ScriptBehaviour* b, PPCContext* ctx);
  void Propagate(GameObject* go, PPCContext* ctx);
  void CollectTree(GameObject* go, std::vector<GameObject*>& out) const;
  void StepCoroutine(Coroutine& co, PPCContext* ctx);
  void ForEachScript(const std::function<void(ScriptBehaviour*)>& fn);
  // Calls fn with every live object of kind T, in creation order.
  template <typename T, typename F>
  void ForEachObject(F&& fn) const {
    for (InstanceId id : order_) {
      auto it = objects_.find(id);
      if (it == objects_.end()) continue;
      if (auto* o = dynamic_cast<T*>(it->second.get())) fn(o);
    }
  }
  bool Runs(const ScriptBehaviour* b) const;
  void FinishFrame(PPCContext* ctx);
  void DestroyNow(SceneObject* object, PPCContext* ctx);
  void DrawRenderer(const Camera* camera, const Renderer* renderer, const Rect& pixels);

  uint8_t* base_;
  PPCContext* default_ctx_ = nullptr;
  InstanceId next_id_ = 1;
  std::unordered_map<InstanceId, std::unique_ptr<SceneObject>> objects_;
  std::unordered_map<uint32_t, InstanceId> wrappers_;  // wrapper guest address -> live object
  std::vector<InstanceId> order_;  // creation order of every object ever made
  std::vector<uint32_t> destroy_queue_;
  std::vector<Coroutine> coroutines_;
  std::vector<TimedCall> timed_calls_;
  std::map<std::string, uint32_t, std::less<>> resources_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string scene_name_;
  std::string pending_scene_;
  std::array<PadState, kPadCount> pads_{};
  std::array<PadState, kPadCount> previous_pads_{};  // named input: the pads at the last frame end
  TimeState time_;
  float fixed_accumulator_ = 0.0f;
  Framebuffer framebuffer_;
  // --- Physics ---
  Collider* MakeCollider(GameObject* go, ColliderShape shape);
  std::vector<std::pair<InstanceId, InstanceId>> trigger_contacts_;  // touching pairs, low id first
  bool debug_build_ = false;
  std::vector<DebugLine> debug_lines_;
  Color gizmo_color_{1, 1, 1, 1};
  std::vector<GizmoBox> gizmo_boxes_;
  // --- Audio ---
  std::vector<PointSound> point_sounds_;
  MusicControl music_control_;
  ClassHandle object_cls_ = 0, game_object_cls_ = 0, component_cls_ = 0, transform_cls_ = 0,
              behaviour_cls_ = 0, mono_behaviour_cls_ = 0, camera_cls_ = 0, renderer_cls_ = 0,
              material_cls_ = 0;
};

template <typename T>
T* Engine::FindAs(uint32_t wrapper) const {
  return dynamic_cast<T*>(Find(wrapper));
}

// The engine's log category, "engine" (script lines of Debug.Log, exceptions in messages).
ENGINE_API rex::LogCategoryId EngineLogCategory();

// --- Audio ---
// Names of the audio classes and of the platform's music control (registered by the UnityEngine
// module; looked up when first needed).
namespace class_name {
inline constexpr const char* kAudioSource = "UnityEngine.AudioSource";
inline constexpr const char* kAudioClip = "UnityEngine.AudioClip";
inline constexpr const char* kConsoleMusic = "UnityEngine.ConsoleMusic";
}  // namespace class_name
// Sets the platform's music allowance; when it changes, the callback the game stored in
// UnityEngine.ConsoleMusic's static StateChanged slot runs on ctx (a failure in it is logged).
ENGINE_API void SetGameMusicAllowed(Engine& engine, bool allowed, PPCContext* ctx = nullptr);

// --- Physics ---
namespace class_name {
inline constexpr const char* kCollider = "UnityEngine.Collider";
inline constexpr const char* kBoxCollider = "UnityEngine.BoxCollider";
inline constexpr const char* kSphereCollider = "UnityEngine.SphereCollider";
}  // namespace class_name

// The current engine (null when none runs).
ENGINE_API Engine* CurrentEngine();
ENGINE_API void SetCurrentEngine(Engine* engine);

// The stand-in title's scenes; "Title" is the first one.
inline constexpr const char* kFirstScene = "Title";
ENGINE_API void RegisterStandInScenes(Engine& engine);

}  // namespace engine

namespace engine {
// A line of script code's logging (Debug.Log and its kin), in the engine's log category.
enum class ScriptLogLevel { kInfo, kWarning, kError };
ENGINE_API void LogFromScript(ScriptLogLevel level, std::string_view text);
}  // namespace engine
