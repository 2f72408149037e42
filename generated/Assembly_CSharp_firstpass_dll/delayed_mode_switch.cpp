// DelayedModeSwitch: the countdown of activations and the six actions.
#include "delayed_mode_switch.h"

#include "engine_stubs.h"
#include "player/managed/class.h"

// With these defaults the first trigger-enter activates the target.
void DelayedModeSwitch_ctor(Frame& f, gref<DelayedModeSwitch> self) {
  self->actionMode = kDmsDefaultAction;
  self->activationsLeft = kDmsDefaultActivations;
  stub::MonoBehaviour_ctor(f, self.address);
}

void DelayedModeSwitch_ActivateOnMessage(Frame& f, gref<DelayedModeSwitch> self, uint32_t) {
  fn::DelayedModeSwitch_Activate(f, self);
}

// No target game object (a target of another kind) and an object without an animation are not
// tested: the engine raises the null-reference exception at their use.
void DelayedModeSwitch_Activate(Frame& f, gref<DelayedModeSwitch> self) {
  // The unsigned subtraction makes the lowest value wrap instead of overflowing. The count goes on
  // below zero: starting at 3 it acts on the third activation, then reads -1, -2 and stays idle
  // unless actEveryTime is set. A start at 0 goes straight to -1 and misses the exact match.
  self->activationsLeft = static_cast<int32_t>(static_cast<uint32_t>(self->activationsLeft) - 1u);
  if (self->activationsLeft != 0 && !self->actEveryTime) return;
  // The engine's comparison also counts a destroyed target as none, so the own object takes over
  // then too.
  const uint32_t t = stub::Object_op_Inequality(f, self->targetObject.raw, 0)
                         ? static_cast<uint32_t>(self->targetObject.raw)
                         : stub::Component_get_gameObject(f, self.address);
  const uint32_t target_behaviour = managed::AsInstance(t, SlotClass(f, kClassBehaviour));
  uint32_t target_object = managed::AsInstance(t, SlotClass(f, kClassGameObject));
  if (stub::Object_op_Inequality(f, target_behaviour, 0)) {
    target_object = stub::Component_get_gameObject(f, target_behaviour);
  }
  // As unsigned, a negative mode becomes a huge number (-1 is 4294967295), so one comparison
  // rejects both ends.
  const auto action = static_cast<uint32_t>(static_cast<int32_t>(self->actionMode));
  if (action > kDmsDeactivate) return;
  switch (action) {
    case kDmsSendMessage:
      stub::GameObject_SendMessage(f, target_object, SlotString(f, kDmsMessageName));
      break;
    case kDmsReplace:
      // Without a template the target is left alone rather than destroyed with nothing in its
      // place.
      if (stub::Object_op_Inequality(f, self->replacementTemplate.raw, 0)) {
        const Vector3 position =
            stub::Transform_get_position(f, stub::GameObject_get_transform(f, target_object));
        const Quaternion rotation =
            stub::Transform_get_rotation(f, stub::GameObject_get_transform(f, target_object));
        stub::Object_InstantiateAt(f, self->replacementTemplate.raw, position, rotation);
        stub::Object_Destroy(f, target_object);
      }
      break;
    case kDmsActivate:
      stub::GameObject_SetActive(f, target_object, true);
      break;
    case kDmsEnable:
      // A target given as a game object, or the default one, has no behaviour here and is left as
      // it is.
      if (stub::Object_op_Inequality(f, target_behaviour, 0)) {
        stub::Behaviour_set_enabled(f, target_behaviour, true);
      }
      break;
    case kDmsPlayAnimation:
      stub::Animation_Play(f, stub::GameObject_get_animation(f, target_object));
      break;
    // Only kDmsDeactivate gets here, as larger values returned above.
    default:
      stub::GameObject_SetActive(f, target_object, false);
      break;
  }
}
