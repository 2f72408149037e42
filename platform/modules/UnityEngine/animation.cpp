// UnityEngine.Animation, AnimationState, AnimationClip, AnimationCurve and Keyframe: the animation
// component of an object, its states by clip name, playing, stopping and cross-fading clips, and
// curves evaluated between their keys. (The states', clips' and component's plain properties are
// in properties.inc.)
#include <algorithm>

#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "script/abi.h"
#include "unity_engine.h"

// The component's methods here resolve their wrapper through this on each call and keep no engine
// pointer; a failed lookup becomes a script exception, not a null dereference.
engine::Animation& NeedAnimation(uint32_t wrapper) {
  auto* animation = Current().scene().FindAs<engine::Animation>(wrapper);
  if (!animation) managed::ThrowNullReference();
  return *animation;
}

engine::AnimationClip& NeedAnimationClip(uint32_t wrapper) {
  auto* clip = Current().scene().FindAs<engine::AnimationClip>(wrapper);
  if (!clip) managed::ThrowNullReference();
  return *clip;
}

// A state's script object holds its component's id and an index, not a pointer, so it survives a
// reallocation of the states vector. The index is checked against the present size, but it names a
// position: removing or reordering states would make existing objects refer to other states.
engine::AnimationState& NeedAnimationState(uint32_t wrapper) {
  if (!wrapper) managed::ThrowNullReference();
  const auto layout = gref<AnimationStateLayout>(wrapper);
  auto* animation =
      dynamic_cast<engine::Animation*>(Current().scene().FindById(layout->animation));
  const uint32_t index = layout->index;
  if (!animation || index >= animation->states.size()) managed::ThrowNullReference();
  return animation->states[index];
}

namespace {

// The object of a state, made when script code first asks for it.
uint32_t StateObject(engine::Animation& animation, engine::AnimationState* state) {
  // A lookup that found no state reaches script code as null, not as an exception.
  if (!state) return 0;
  // The object is kept in the state, so asking for the same state again yields the same object and
  // script comparisons by reference hold.
  if (!state->wrapper) {
    const auto object = gref<AnimationStateLayout>(
        managed::NewObject(managed::FindClass(engine::class_name::kAnimationState)));
    object->animation = animation.id;
    // The subtraction needs a state that is an element of this component's own vector; the third
    // element gives index 2, which NeedAnimationState later uses to find it again.
    object->index = static_cast<uint32_t>(state - animation.states.data());
    state->wrapper = object.address;
  }
  return state->wrapper;
}

uint32_t AnimationOf(const engine::GameObject& go) {
  for (const engine::Component* c : go.components) {
    // A component already marked for destruction is passed over, so the first remaining animation
    // in component order is returned, or 0 when there is none.
    if (dynamic_cast<const engine::Animation*>(c) && !c->destroy_pending) return c->wrapper;
  }
  return 0;
}

}  // namespace

uint32_t Component_get_animation(Frame&, uint32_t self) {
  return AnimationOf(*NeedComponent(self).game_object);
}

uint32_t GameObject_get_animation(Frame&, uint32_t self) {
  return AnimationOf(NeedGameObject(self));
}

uint32_t Animation_get_Item(Frame&, uint32_t self, StringRef name) {
  engine::Animation& animation = NeedAnimation(self);
  return StateObject(animation, Current().animations().State(&animation, FromGuest(name)));
}

bool Animation_Play(Frame&, uint32_t self) {
  return Current().animations().Play(&NeedAnimation(self));
}

// The name is checked first, so a null one raises before anything starts to play.
bool Animation_PlayNamed(Frame&, uint32_t self, StringRef name) {
  if (!name) managed::ThrowNullReference();
  return Current().animations().Play(&NeedAnimation(self), FromGuest(name));
}

void Animation_Stop(Frame&, uint32_t self) { Current().animations().Stop(&NeedAnimation(self)); }

void Animation_StopNamed(Frame&, uint32_t self, StringRef name) {
  Current().animations().Stop(&NeedAnimation(self), FromGuest(name));
}

bool Animation_get_isPlaying(Frame&, uint32_t self) {
  return Current().animations().IsPlaying(&NeedAnimation(self));
}

bool Animation_IsPlaying(Frame&, uint32_t self, StringRef name) {
  return Current().animations().IsPlaying(&NeedAnimation(self), FromGuest(name));
}

// Passes no fade length, leaving it to the engine's own choice; the variant below takes it from
// the caller.
void Animation_CrossFade(Frame&, uint32_t self, StringRef name) {
  Current().animations().CrossFade(&NeedAnimation(self), FromGuest(name));
}

void Animation_CrossFadeLength(Frame&, uint32_t self, StringRef name, float fade_length) {
  Current().animations().CrossFade(&NeedAnimation(self), FromGuest(name), fade_length);
}

// The length is the clip's own, not divided by the state's speed. It raises when the clip cannot
// be found, where the clip getter below returns null.
float AnimationState_get_length(Frame&, uint32_t self) {
  return NeedAnimationClip(NeedAnimationState(self).clip).length;
}

// The state may still hold the wrapper of a clip that is no longer alive; script code then gets
// null.
uint32_t AnimationState_get_clip(Frame&, uint32_t self) {
  const uint32_t clip = NeedAnimationState(self).clip;
  return Current().scene().IsAlive(clip) ? clip : 0u;
}

float AnimationState_get_speed(Frame&, uint32_t self) { return NeedAnimationState(self).speed; }
void AnimationState_set_speed(Frame&, uint32_t self, float value) {
  NeedAnimationState(self).speed = value;
}
float AnimationState_get_time(Frame&, uint32_t self) { return NeedAnimationState(self).time; }
void AnimationState_set_time(Frame&, uint32_t self, float value) {
  NeedAnimationState(self).time = value;
}
float AnimationState_get_weight(Frame&, uint32_t self) { return NeedAnimationState(self).weight; }
// Setting the weight also ends a fade in progress. With a state fading from 0.2 towards 1, writing
// 0.5 makes the target 0.5 and the rate zero; if only the weight were written, the old target and
// rate would remain to move it on.
void AnimationState_set_weight(Frame&, uint32_t self, float value) {
  engine::AnimationState& state = NeedAnimationState(self);
  state.weight = state.target_weight = value;
  state.fade_rate = 0.0f;
}
int32_t AnimationState_get_wrapMode(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedAnimationState(self).wrap_mode);
}
// The number is cast without a range check, so engine::WrapMode must use the same values as script
// code, such as 8 for the mode that plays once and holds.
void AnimationState_set_wrapMode(Frame&, uint32_t self, int32_t value) {
  NeedAnimationState(self).wrap_mode = static_cast<engine::WrapMode>(value);
}
bool AnimationState_get_enabled(Frame&, uint32_t self) { return NeedAnimationState(self).enabled; }
void AnimationState_set_enabled(Frame&, uint32_t self, bool value) {
  NeedAnimationState(self).enabled = value;
}
StringRef AnimationState_get_name(Frame&, uint32_t self) {
  return ToGuest(NeedAnimationState(self).name);
}

// --- Curves ---

void Keyframe_ctor(Frame&, uint32_t self, float time, float value) {
  // Here self is the address of the key's storage, which is filled in place. Without given
  // tangents both are zero, so the curve is flat at this key.
  if (!self) managed::ThrowNullReference();
  script::abi::WriteValue(self, Keyframe{time, value, 0.0f, 0.0f});
}

void Keyframe_ctorTangents(Frame&, uint32_t self, float time, float value, float in_tangent,
                           float out_tangent) {
  if (!self) managed::ThrowNullReference();
  script::abi::WriteValue(self, Keyframe{time, value, in_tangent, out_tangent});
}

// The curve keeps a copy of the keys, sorted by time.
void AnimationCurve_ctor(Frame&, uint32_t self, uint32_t keys) {
  if (!self) managed::ThrowNullReference();
  std::vector<Keyframe> copy;
  // A null array is accepted and gives a curve with no keys.
  if (keys) {
    for (uint32_t i = 0; i < managed::ArrayLength(keys); ++i) {
      copy.push_back(script::abi::ReadValue<Keyframe>(managed::ArrayElementAddress(keys, i)));
    }
  }
  // Stable, so keys with equal times stay in the order given: times 1, 0, 1 become 0, then the
  // first 1, then the second.
  std::stable_sort(copy.begin(), copy.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // The curve gets a new array, so neither the sort nor later writes by the caller to its own
  // array affect the other side.
  const uint32_t array = managed::NewArray(managed::FindClass("UnityEngine.Keyframe"),
                                           static_cast<int32_t>(copy.size()));
  for (uint32_t i = 0; i < copy.size(); ++i) {
    script::abi::WriteValue(managed::ArrayElementAddress(array, i), copy[i]);
  }
  gref<AnimationCurveLayout>(self)->keys = array;
}

// The keys are read afresh from the managed array on each call, so the cost grows with their
// number even for a single sample.
float AnimationCurve_Evaluate(Frame&, uint32_t self, float time) {
  if (!self) managed::ThrowNullReference();
  const uint32_t keys = gref<AnimationCurveLayout>(self)->keys;
  std::vector<engine::CurveKey> host;
  if (keys) {
    for (uint32_t i = 0; i < managed::ArrayLength(keys); ++i) {
      const Keyframe k = script::abi::ReadValue<Keyframe>(managed::ArrayElementAddress(keys, i));
      // The initialiser goes by position: CurveKey must keep the order time, value, incoming
      // tangent, outgoing tangent.
      host.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
  }
  // Nothing is sorted here; the time order comes from the constructor. Missing or empty keys
  // arrive as an empty vector, which EvaluateCurve has to handle.
  return engine::EvaluateCurve(host, time);
}
