// The engine's animation (player/engine/animation.h), and the animation component's kind.
#include "player/engine/animation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "player/engine/engine.h"

namespace engine {

namespace {

bool IsWrapMode(int32_t mode) {
  return mode == 0 || mode == 1 || mode == 2 || mode == 4 || mode == 8;
}

// The component's wrap mode in scene data: one of the engine's WrapMode values.
ComponentProperty WrapModeProperty() {
  ComponentProperty p;
  p.name = "wrap_mode";
  p.type = PropertyType::kInt;
  p.set = [](Engine&, Component& c, const PropertyValue& v) {
    static_cast<Animation&>(c).wrap_mode = static_cast<WrapMode>(std::get<int32_t>(v));
  };
  // An empty text accepts the value. The setter above casts without testing, so numbers between
  // the modes, such as 3, have to be turned away here.
  p.check = [](const PropertyValue& v) -> std::string {
    return IsWrapMode(std::get<int32_t>(v)) ? "" : "a wrap mode is 0, 1, 2, 4 or 8";
  };
  return p;
}

ComponentProperty ClipsProperty() {
  ComponentProperty p;
  p.name = "clips";
  p.type = PropertyType::kReferences;
  p.reference_class = class_name::kAnimationClip;
  p.set = [](Engine&, Component& c, const PropertyValue& v) {
    static_cast<Animation&>(c).clips = std::get<std::vector<uint32_t>>(v);
  };
  return p;
}

// Instantiate copies the clips and settings; the copy's states are its own, made afresh, and it
// plays automatically again.
const ComponentKind& kAnimationKind = RegisterComponentKind<Animation>({
    .name = "Animation",
    .class_name = class_name::kAnimation,
    .copy =
        [](const Animation& from, Animation& to) {
          to.enabled = from.enabled;
          to.clip = from.clip;
          to.clips = from.clips;
          to.play_automatically = from.play_automatically;
          to.wrap_mode = from.wrap_mode;
        },
    .properties =
        {
            Field("enabled", &Animation::enabled),
            ReferenceField("clip", &Animation::clip, class_name::kAnimationClip),
            ClipsProperty(),
            Field("play_automatically", &Animation::play_automatically),
            WrapModeProperty(),
        },
});

// Moves `time` on within a clip of `length` by the wrap mode; false when the state stops.
bool Wrap(WrapMode mode, float length, float& time, float speed) {
  // A clip without length has nowhere to move to, so its time is pinned at 0. Looping and clamped
  // states stay enabled on it, and the other modes end at once.
  if (length <= 0.0f) {
    time = 0.0f;
    return mode == WrapMode::kLoop || mode == WrapMode::kPingPong || mode == WrapMode::kClampForever;
  }
  switch (mode) {
    case WrapMode::kLoop:
    case WrapMode::kPingPong:
      // The state's time runs on; where it stands in the clip is the caller's to read.
      return true;
    // The state holds its last pose and stays enabled: on a clip of 2 seconds, a time of 2.3
    // becomes 2 at each step.
    case WrapMode::kClampForever:
      time = std::clamp(time, 0.0f, length);
      return true;
    default:  // once: stops (and rewinds) at the end it runs toward
      // The sign of the speed picks the end that counts, with speed 0 taken as forward. A state
      // run backwards from time 0 therefore stops on its first step, unless its time is set
      // further into the clip beforehand.
      if ((speed >= 0.0f && time >= length) || (speed < 0.0f && time <= 0.0f)) {
        time = 0.0f;
        return false;
      }
      return true;
  }
}

}  // namespace

// Cubic Hermite interpolation between the two keys around the time; outside the keys the nearest
// end value holds. Keys must be in ascending time order. With flat tangents, keys (0, 0) and (2,
// 10) give 5 at time 1 but only 1.5625 at time 0.5, as the curve eases in.
float EvaluateCurve(const std::vector<CurveKey>& keys, float time) {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  size_t i = 1;
  while (keys[i].time < time) ++i;
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  // An infinite tangent marks a step: the earlier key's value holds across the span. The formula
  // below would yield infinities or NaN from it.
  if (std::isinf(a.out_tangent) || std::isinf(b.in_tangent)) return a.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, so they are multiplied by the span to suit s, which runs
  // from 0 to 1.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.out_tangent +
         (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.in_tangent;
}

Animation* Animations::AddAnimation(GameObject* go) {
  if (!go) return nullptr;
  return static_cast<Animation*>(engine_.scene().AddComponent(go, kAnimationKind));
}

AnimationClip* Animations::CreateClip(std::string_view name, float length, WrapMode wrap_mode) {
  auto* clip = engine_.scene().Make<AnimationClip>(RequireClass(AnimationClip::kClassName));
  clip->name = std::string(name);
  clip->length = length;
  clip->wrap_mode = wrap_mode;
  return clip;
}

// Adds a state for each clip that lacks one and leaves existing states alone, so it can be called
// repeatedly. States are matched by clip handle, which means a clip that is both the default and
// in the list gets one state. Handles that no longer resolve to a clip are skipped.
void Animations::MakeStates(Animation& animation) {
  auto has_state = [&](uint32_t clip) {
    return std::any_of(animation.states.begin(), animation.states.end(),
                       [&](const AnimationState& s) { return s.clip == clip; });
  };
  std::vector<uint32_t> clips;
  if (animation.clip) clips.push_back(animation.clip);
  clips.insert(clips.end(), animation.clips.begin(), animation.clips.end());
  for (uint32_t wrapper : clips) {
    const AnimationClip* clip = engine_.scene().FindAs<AnimationClip>(wrapper);
    if (!clip || has_state(wrapper)) continue;
    AnimationState state;
    state.name = clip->name;
    state.clip = wrapper;
    animation.states.push_back(std::move(state));
  }
}

// States are made on demand here, so a clip added later is found by its name. The first state with
// that name wins. The result points into the component's state list and should not be kept across
// calls that may add to it.
AnimationState* Animations::State(Animation* animation, std::string_view name) {
  if (!animation) return nullptr;
  MakeStates(*animation);
  for (AnimationState& state : animation->states) {
    if (state.name == name) return &state;
  }
  return nullptr;
}

bool Animations::Play(Animation* animation, std::string_view name) {
  if (!animation) return false;
  AnimationState* state = nullptr;
  if (name.empty()) {
    const AnimationClip* clip = engine_.scene().FindAs<AnimationClip>(animation->clip);
    state = clip ? State(animation, clip->name) : nullptr;
  } else {
    state = State(animation, name);
  }
  if (!state) return false;
  // The other states are switched off but keep their time, unlike in Stop, so playing one of them
  // later resumes where it left off. The chosen state's time is not reset either.
  for (AnimationState& other : animation->states) {
    if (&other != state) {
      other.enabled = false;
      other.weight = other.target_weight = 0.0f;
      other.fade_rate = 0.0f;
    }
  }
  state->enabled = true;
  state->weight = state->target_weight = 1.0f;
  state->fade_rate = 0.0f;
  return true;
}

void Animations::Stop(Animation* animation) {
  if (!animation) return;
  for (AnimationState& state : animation->states) {
    state.enabled = false;
    state.time = 0.0f;
    state.weight = state.target_weight = state.fade_rate = 0.0f;
  }
}

void Animations::Stop(Animation* animation, std::string_view name) {
  if (AnimationState* state = State(animation, name)) {
    state->enabled = false;
    state->time = 0.0f;
    state->weight = state->target_weight = state->fade_rate = 0.0f;
  }
}

// A looping or clamped state counts as playing until something stops it, since Wrap does not end
// those modes.
bool Animations::IsPlaying(const Animation* animation) const {
  return animation && std::any_of(animation->states.begin(), animation->states.end(),
                                  [](const AnimationState& s) { return s.enabled; });
}

bool Animations::IsPlaying(Animation* animation, std::string_view name) {
  const AnimationState* state = State(animation, name);
  return state && state->enabled;
}

// Sends the target's weight toward 1 and the weights of the others toward 0; Step then does the
// fading. A length of 0 or less switches over immediately.
void Animations::CrossFade(Animation* animation, std::string_view name, float fade_length) {
  AnimationState* target = State(animation, name);
  if (!target) return;
  const float length = std::max(fade_length, 0.0f);
  for (AnimationState& state : animation->states) {
    const bool in = &state == target;
    if (in) state.enabled = true;
    state.target_weight = in ? 1.0f : 0.0f;
    if (length == 0.0f) {
      state.weight = state.target_weight;
      state.fade_rate = 0.0f;
      if (!in) state.enabled = false;
    } else {
      // The rate is for a full change of weight: a fade of 0.5 seconds gives 2 per second, so a
      // state already at weight 0.5 arrives after 0.25 seconds.
      state.fade_rate = 1.0f / length;
    }
  }
}

// The state's own mode comes first, then the clip's, then the component's. The result can still be
// the default mode, which Wrap plays once.
WrapMode Animations::EffectiveWrapMode(const Animation& animation,
                                       const AnimationState& state) const {
  if (state.wrap_mode != WrapMode::kDefault) return state.wrap_mode;
  const AnimationClip* clip = engine_.scene().FindAs<AnimationClip>(state.clip);
  if (clip && clip->wrap_mode != WrapMode::kDefault) return clip->wrap_mode;
  return animation.wrap_mode;
}

void Animations::Step(Animation& animation, AnimationState& state, float dt) {
  const AnimationClip* clip = engine_.scene().FindAs<AnimationClip>(state.clip);
  // The clip is looked up at every step, so a state whose clip has gone is disabled here.
  if (!clip) {
    state.enabled = false;
    return;
  }
  if (state.fade_rate > 0.0f) {
    const float step = state.fade_rate * dt;
    // Landing exactly on the target when it is within one step prevents overshooting and swinging
    // around it. It also makes the exact comparison with 0 below reliable.
    if (std::fabs(state.target_weight - state.weight) <= step) {
      state.weight = state.target_weight;
      state.fade_rate = 0.0f;
      // A state faded out stops.
      if (state.weight == 0.0f) {
        state.enabled = false;
        state.time = 0.0f;
        return;
      }
    } else {
      state.weight += state.target_weight > state.weight ? step : -step;
    }
  }
  state.time += state.speed * dt;
  // A state that reaches its end loses its weight as well, leaving it as Stop would.
  if (!Wrap(EffectiveWrapMode(animation, state), clip->length, state.time, state.speed)) {
    state.enabled = false;
    state.weight = state.target_weight = state.fade_rate = 0.0f;
  }
}

void Animations::Advance(float dt) {
  // Components are gathered first, so that playing and stepping happen outside the scene's walk
  // over its objects.
  std::vector<Animation*> running;
  engine_.scene().ForEachObject<Animation>([&](Animation* a) {
    if (a->enabled && !a->destroy_pending && engine_.scene().ActiveInHierarchy(a->game_object)) {
      running.push_back(a);
    }
  });
  for (Animation* animation : running) {
    if (animation->play_automatically && !animation->auto_played) {
      // Set before Play and whatever its outcome, so a component without a usable clip does not
      // try again every frame, and one that was stopped does not restart by itself.
      animation->auto_played = true;
      Play(animation);
      continue;  // it starts at time 0 this frame
    }
    for (AnimationState& state : animation->states) {
      if (state.enabled) Step(*animation, state, dt);
    }
  }
}

}  // namespace engine
