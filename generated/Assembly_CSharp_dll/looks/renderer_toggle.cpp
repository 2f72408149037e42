// RendererToggle: the start (the mode by what it finds, the first look, the companion, the
// subscription), the speed of the current animation state by the time factor, the alternation at
// every expiry, and the subscription's removal when the behaviour goes. The manager's event passes
// the new factor; the toggle's handler ignores it and reads the factor anew.
#include "looks/renderer_toggle.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "character/player_character.h"

namespace {

// Each call makes a new delegate on the same target and method. That is enough for OnDestroy to
// remove what Start added, because delegates compare by target and method and not by identity.
DelegateRef FactorHandler(Frame& f, gref<RendererToggle> self) {
  return managed::NewDelegate(SlotClass(f, kClassValueChangedHandler), self.address,
                              SlotWord(f, kRtFactorHandlerMethod));
}

bool AnimationPresent(Frame& f, gref<RendererToggle> self) {
  return stub::Object_op_Implicit(f, self->parentAnimation.raw);
}

uint32_t FixedState(Frame& f, gref<RendererToggle> self) {
  return stub::Animation_get_Item(f, self->parentAnimation.raw, SlotString(f, kRtFixedStateName));
}

// A negative entry turns into a very large unsigned index: -1 becomes 4294967295, far beyond the
// two looks.
void SetRendered(Frame& f, gref<RendererToggle> self, int32_t entry, bool on) {
  const gref<Object> object = self->objects.get()->at(static_cast<uint32_t>(entry));
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, object.address), on);
}

// The collider beside the companion, on when the index is 0.
void SwitchCompanion(Frame& f, gref<RendererToggle> self, bool on) {
  // The null test comes first, so a null companion raises the exception before its game object is
  // asked for.
  if (!self->companion) managed::ThrowNullReference();
  const uint32_t go = stub::Component_get_gameObject(f, self->companion.raw);
  stub::Collider_set_enabled(
      f, stub::GameObject_GetComponent(f, go, SlotClass(f, kRtClassCompanion)), on);
}

}  // namespace

void RendererToggle_ctor(Frame& f, gref<RendererToggle> self) {
  self->baseSpeed = SlotFloat(f, kRtDefaultBaseSpeed);
  self->interval = SlotFloat(f, kRtDefaultInterval);
}

// The objects array decides the set-up: null or empty leads to the parent's animation, otherwise
// entry 0 is hidden and parentAnimation stays as it was.
void RendererToggle_Start(Frame& f, gref<RendererToggle> self) {
  const gref<ArrayOf<gref<Object>>> objects = self->objects.get();
  if (!objects || objects->length() == 0) {
    const uint32_t parent =
        stub::Transform_get_parent(f, stub::Component_get_transform(f, self.address));
    // A transform at the root of the scene has no parent, so in animation mode this object has to
    // be a child.
    if (!parent) managed::ThrowNullReference();
    self->parentAnimation = gref<Object>(stub::GameObject_GetComponent(
        f, stub::Component_get_gameObject(f, parent), SlotClass(f, kClassAnimation)));
  }
  // Tested apart from the lookup above, since the lookup can yield nothing and parentAnimation can
  // also be set beforehand.
  if (AnimationPresent(f, self)) {
    stub::AnimationState_set_wrapMode(f, FixedState(f, self), self->stateMode);
  }
  // Only entry 0 is switched here; entry 1 is taken to be rendered already. The index of 1 names
  // the entry on show, so the first expiry hides 1 and shows 0.
  if (objects && objects->length() > 0) {
    SetRendered(f, self, 0, false);
    self->index = 1;
  }
  // If the lookup yields null, SwitchCompanion throws, and neither the subscription nor the timer
  // below is set.
  self->companion =
      gref<Object>(stub::Component_GetComponent(f, self.address, SlotClass(f, kRtClassCompanion)));
  SwitchCompanion(f, self, true);
  stub::CentralManager_add_ValueChanged(f, Manager(f), FactorHandler(f, self));
  self->timer = self->interval.get();
}

void RendererToggle_ApplySpeed(Frame& f, gref<RendererToggle> self) {
  if (!AnimationPresent(f, self)) return;
  // The name is picked by the current index, so the state that receives the speed is the one
  // Update played last, once it has played one.
  const StringRef name = self->stateNames.get()->at(static_cast<uint32_t>(self->index.get()));
  const float factor = stub::CentralManager_GetTimeFactor(f, Manager(f));
  // The product is formed in double and rounded once to single: a base speed of 1.5 at a factor of
  // 0.5 gives 0.75.
  stub::AnimationState_set_speed(
      f, stub::Animation_get_Item(f, self->parentAnimation.raw, name),
      script::ToSingle(script::Widen(self->baseSpeed) * script::Widen(factor)));
}

void RendererToggle_OnTimeFactorChanged(Frame& f, gref<RendererToggle> self, float) {
  fn::RendererToggle_ApplySpeed(f, self);
}

void RendererToggle_Update(Frame& f, gref<RendererToggle> self) {
  // The test precedes the countdown, so the call that takes the timer to the threshold or below
  // still returns; the next call makes the switch.
  if (self->timer > SlotFloat(f, kRtExpiryThreshold)) {
    const double step = script::Widen(stub::Time_get_deltaTime(f)) *
                        script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
    self->timer = script::ToSingle(script::Widen(self->timer) - step);
    return;
  }
  // The timer restarts from the full interval, so time run past the threshold is not carried into
  // the next period.
  self->timer = self->interval.get();
  // The animation is tested first and ends the call, so with both an animation and objects present
  // the renderers are left alone.
  if (AnimationPresent(f, self)) {
    stub::AnimationState_set_wrapMode(f, FixedState(f, self), self->stateMode);
    // Only the lowest bit counts, so the result is 0 or 1 whatever was stored: 0 gives 1, 1 gives
    // 0, 3 gives 0.
    self->index = (self->index & 1) ^ 1;
    SwitchCompanion(f, self, self->index == 0);
    const StringRef name = self->stateNames.get()->at(static_cast<uint32_t>(self->index.get()));
    stub::Animation_Play(f, self->parentAnimation.raw, name);
    stub::Animation_StopNamed(f, self->parentAnimation.raw, SlotString(f, kRtFixedStateName));
    return;
  }
  // With neither an animation nor an array, an expiry does no more than restart the timer.
  if (!self->objects) return;
  // Hiding has to come before the flip, while the index still names the entry on show; after the
  // flip it names the one to show.
  SetRendered(f, self, self->index, false);
  self->index = (self->index & 1) ^ 1;
  SetRendered(f, self, self->index, true);
  SwitchCompanion(f, self, self->index == 0);
}

void RendererToggle_OnDestroy(Frame& f, gref<RendererToggle> self) {
  stub::CentralManager_remove_ValueChanged(f, Manager(f), FactorHandler(f, self));
}
