// The engine core of the console player: one engine object that owns the engine's subsystems and
// runs the frame loop over them.
//
//   scene()    the scene and its transforms (player/engine/scene.h)
//   scripts()  messages, coroutines and timed calls of script behaviours (scripts.h)
//   physics()  colliders, ray casts, trigger contacts (physics.h)
//   audio()    audio sources and clips, the music control (audio.h)
//   text()     the text component and its layout (text.h)
//   render()   cameras, renderers, materials, the framebuffer, debug drawing (rendering.h)
//   input()    the pads, keys, mouse and touches (input.h)
//   time()     frame and fixed-step time (time.h)
//   scenes()   scenes by name and the resources registry (scenes.h)
//
// Components come in kinds, each registered by its own source (component_kinds.h; text.cpp
// registers the text component).
//
// One engine is current at a time (the console player's, or a test's); the engine's guest
// functions (the console player's targets and the UnityEngine module) work on the current one.
// The engine runs on one guest thread: the thread that steps frames also runs every call into it.
#pragma once

#include <cstdint>
#include <string_view>

#include "player/engine/animation.h"
#include "player/engine/audio.h"
#include "player/engine/component_kinds.h"
#include "player/engine/input.h"
#include "player/engine/objects.h"
#include "player/engine/physics.h"
#include "player/engine/rendering.h"
#include "player/engine/scene.h"
#include "player/engine/scenes.h"
#include "player/engine/scripts.h"
#include "player/engine/text.h"
#include "player/engine/time.h"
#include "rex/logging.h"

namespace engine {

// The engine's identifier of the platform it runs on (Application.platform): the console's.
inline constexpr int32_t kConsolePlatform = 10;
// The console's game-region code the engine reports until a test sets another (a region that no
// title-screen item is restricted in).
inline constexpr int32_t kDefaultGameRegion = 0xFF;

class ENGINE_API Engine {
 public:
  // Throws std::runtime_error when an engine class is not registered.
  Engine(uint8_t* base, uint32_t width, uint32_t height);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  uint8_t* base() const { return base_; }

  Scene& scene() { return scene_; }
  const Scene& scene() const { return scene_; }
  Scripts& scripts() { return scripts_; }
  Physics& physics() { return physics_; }
  const Physics& physics() const { return physics_; }
  Audio& audio() { return audio_; }
  const Audio& audio() const { return audio_; }
  Animations& animations() { return animations_; }
  const Animations& animations() const { return animations_; }
  Text& text() { return text_; }
  const Text& text() const { return text_; }
  Rendering& render() { return render_; }
  const Rendering& render() const { return render_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scenes& scenes() { return scenes_; }
  const Scenes& scenes() const { return scenes_; }

  // One frame of dt seconds (real time; scaled by the time scale): Start for behaviours that
  // have not started, the fixed steps due (FixedUpdate, then the rigid bodies), trigger
  // contacts, Update, Invoke calls and coroutines, the animations, LateUpdate, the drawing of the
  // frame, then the deferred destroys (those of Destroy with a delay that are due included) and a
  // pending scene load.
  void Step(PPCContext& ctx, float dt);

  // The guest context messages run on when a caller gives none (set by Step).
  void set_context(PPCContext* ctx) { default_ctx_ = ctx; }
  PPCContext* Ctx(PPCContext* ctx) const { return ctx ? ctx : default_ctx_; }

  // The engine's static debug switch (Debug.isDebugBuild).
  bool debug_build() const { return debug_build_; }
  void set_debug_build(bool on) { debug_build_ = on; }

  // The platform identifier the engine reports (kConsolePlatform unless a test sets another).
  int32_t platform() const { return platform_; }
  void set_platform(int32_t id) { platform_ = id; }

  // The console's game-region code (ConsoleRegion.get_GameRegion).
  int32_t game_region() const { return game_region_; }
  void set_game_region(int32_t code) { game_region_ = code; }

 private:
  uint8_t* base_;
  PPCContext* default_ctx_ = nullptr;
  bool debug_build_ = false;
  int32_t platform_ = kConsolePlatform;
  int32_t game_region_ = kDefaultGameRegion;
  // In the order they are made: each may use those above it.
  Time time_;
  Input input_;
  Scene scene_;
  Scripts scripts_;
  Physics physics_;
  Audio audio_;
  Animations animations_;
  Text text_;
  Rendering render_;
  Scenes scenes_;
};

// The engine's log category, "engine" (script lines of Debug.Log, exceptions in messages).
ENGINE_API rex::LogCategoryId EngineLogCategory();

// The current engine (null when none runs).
ENGINE_API Engine* CurrentEngine();
ENGINE_API void SetCurrentEngine(Engine* engine);

// The title's first scene (a scene file of the data folder, data/scenes/Title.scene.toml).
inline constexpr const char* kFirstScene = "Title";

// A line of script code's logging (Debug.Log and its kin), in the engine's log category.
enum class ScriptLogLevel { kInfo, kWarning, kError };
ENGINE_API void LogFromScript(ScriptLogLevel level, std::string_view text);

}  // namespace engine
