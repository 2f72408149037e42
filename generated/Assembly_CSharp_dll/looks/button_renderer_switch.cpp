// ButtonRendererSwitch: a release is looked for only while the target is valid, so a release
// in a frame without a target is not remembered; with `once`, the first switch finishes it.
#include "looks/button_renderer_switch.h"

#include "engine_stubs.h"

void ButtonRendererSwitch_ctor(Frame& f, gref<ButtonRendererSwitch> self) {
  self->visible = true;
  self->buttonName = SlotString(f, kFirstButtonName);
}

void ButtonRendererSwitch_ChooseButton(Frame& f, gref<ButtonRendererSwitch> self) {
  if (stub::Application_get_platform(f) == kSecondButtonPlatform) {
    self->buttonName = SlotString(f, kSecondButtonName);
  }
}

void ButtonRendererSwitch_Poll(Frame& f, gref<ButtonRendererSwitch> self) {
  if (self->once && self->done) return;
  if (!stub::Object_op_Implicit(f, self->target.raw)) return;
  if (!stub::Input_GetButtonUp(f, self->buttonName.get())) return;
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, self->target.raw),
                             static_cast<bool>(self->visible));
  self->done = true;
}
