// The engine's animation: clips (a name, a length and a wrap mode), the animation component that
// plays them through one state per clip, and animation curves. Nothing is posed: a state keeps
// its time, speed, weight and whether it plays, advanced by each frame's game time, so that the
// game's animation logic can be followed and tested.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "player/engine/objects.h"

namespace engine {

class Engine;

namespace class_name {
inline constexpr const char* kAnimation = "UnityEngine.Animation";
inline constexpr const char* kAnimationClip = "UnityEngine.AnimationClip";
inline constexpr const char* kAnimationState = "UnityEngine.AnimationState";
inline constexpr const char* kAnimationCurve = "UnityEngine.AnimationCurve";
}  // namespace class_name

// How a state goes on at the end of its clip (the engine's WrapMode values). kDefault takes the
// clip's mode, and a clip's kDefault the component's; Once (= Clamp) stops and rewinds.
enum class WrapMode : int32_t {
  kDefault = 0,
  kOnce = 1,
  kLoop = 2,
  kPingPong = 4,
  kClampForever = 8,
};

struct ENGINE_API AnimationClip : SceneObject {
  static constexpr const char* kClassName = class_name::kAnimationClip;
  std::string name;
  float length = 1.0f;  // seconds
  WrapMode wrap_mode = WrapMode::kDefault;
};

// The playback of one clip on one component. `time` runs on by speed times the game time; the
// weight fades toward `target_weight` over a cross-fade.
struct AnimationState {
  std::string name;  // the clip's name when the state was made
  uint32_t clip = 0;
  float speed = 1.0f;
  float time = 0.0f;
  float weight = 0.0f;
  float target_weight = 0.0f;
  float fade_rate = 0.0f;  // weight per second toward the target (0: none)
  WrapMode wrap_mode = WrapMode::kDefault;
  bool enabled = false;  // playing
  uint32_t wrapper = 0;  // its AnimationState object, made when script code first asks
};

// The animation component: its clips and their states (one per clip, in the clips' order, the
// default clip first when it is not among them).
struct ENGINE_API Animation : Behaviour {
  static constexpr const char* kClassName = class_name::kAnimation;
  uint32_t clip = 0;            // the default clip's wrapper
  std::vector<uint32_t> clips;  // the clip wrappers
  bool play_automatically = true;
  WrapMode wrap_mode = WrapMode::kDefault;
  std::vector<AnimationState> states;  // made from the clips when first needed
  bool auto_played = false;
};

// One key of an animation curve: a value at a time, with the slopes on either side.
struct CurveKey {
  float time = 0.0f, value = 0.0f, in_tangent = 0.0f, out_tangent = 0.0f;
};

// The value of a curve at a time: cubic Hermite interpolation between the keys about it (sorted
// by time), the first and last key's value before and after them, 0 for no key. An infinite
// tangent holds the left key's value up to the right key (a step).
ENGINE_API float EvaluateCurve(const std::vector<CurveKey>& keys, float time);

class ENGINE_API Animations {
 public:
  // The cross-fade the engine uses when none is given, in seconds.
  static constexpr float kDefaultFadeLength = 0.3f;

  explicit Animations(Engine& engine) : engine_(engine) {}
  Animations(const Animations&) = delete;
  Animations& operator=(const Animations&) = delete;

  Animation* AddAnimation(GameObject* go);
  AnimationClip* CreateClip(std::string_view name, float length,
                            WrapMode wrap_mode = WrapMode::kDefault);
  // The state of the clip of that name (null when the component has none).
  AnimationState* State(Animation* animation, std::string_view name);
  // Plays the named clip (the default one with no name) at full weight from its state's time
  // (0 unless set: stopping and running off the end of a clip played once rewind it), stopping
  // the others; false when there is no such clip.
  bool Play(Animation* animation, std::string_view name = {});
  void Stop(Animation* animation);                         // every state, rewound
  void Stop(Animation* animation, std::string_view name);  // one state, rewound
  bool IsPlaying(const Animation* animation) const;        // any state
  bool IsPlaying(Animation* animation, std::string_view name);
  // Fades the named clip in over `fade_length` seconds (playing it from its state's time) and the
  // others out; a state faded out stops. Nothing for a clip the component lacks.
  void CrossFade(Animation* animation, std::string_view name,
                 float fade_length = kDefaultFadeLength);
  // The wrap mode that applies to a state (its own, else its clip's, else the component's).
  WrapMode EffectiveWrapMode(const Animation& animation, const AnimationState& state) const;
  // Moves every playing state of the enabled components active in the hierarchy on by dt
  // seconds of game time; a component that plays automatically starts its default clip first.
  void Advance(float dt);

 private:
  void MakeStates(Animation& animation);
  void Step(Animation& animation, AnimationState& state, float dt);

  Engine& engine_;
};

}  // namespace engine
