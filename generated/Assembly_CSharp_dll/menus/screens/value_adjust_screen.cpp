// ValueAdjustScreen: the scale comes from the manager's size setting at start and is held by the
// screen from then on; a step tests its limit before it changes the scale, so it may pass the
// limit by less than one step. The start does not apply the scale. A missing companion raises the
// null-reference exception in the step, after the scale changed.
#include "menus/screens/value_adjust_screen.h"

#include "manager/central_manager.h"
#include "script/calls.h"

void ValueAdjustScreen_ctor(Frame& f, gref<ValueAdjustScreen> self) {
  self->screenScale = SlotFloat(f, kVaDefaultScale);
  fn::MenuScreen_ctor(f, self.as<MenuScreen>());
}

void ValueAdjustScreen_Start(Frame& f, gref<ValueAdjustScreen> self) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  fn::MenuScreen_SetUp(f, screen);
  self->screenScale = script::ToSingle(script::Widen(SlotFloat(f, kVaStartBase)) -
                                       script::Widen(Manager(f)->settings.valueX));
  script::CallVirtual(f, screen, kSlotScreenBuildLayoutSlots);
  StartShownFromScene(screen);
  if (!screen->shown) script::CallVirtual(f, screen, kSlotScreenHide);
  self->scaleArgument =
      unity::Vector2{SlotFloat(f, kVaScaleArgument), SlotFloat(f, kVaScaleArgument + 1)};
}

void ValueAdjustScreen_Confirm(Frame& f, gref<ValueAdjustScreen> self) {
  script::CallVirtual(f, self, kSlotScreenGoBack);
}

void ValueAdjustScreen_StepItemForward(Frame& f, gref<ValueAdjustScreen> self) {
  if (!(self->screenScale < SlotFloat(f, kVaHighLimit))) return;
  self->screenScale = script::ToSingle(script::Widen(SlotFloat(f, kVaRaiseStep)) +
                                       script::Widen(self->screenScale));
  fn::ValueAdjustScreen_ApplyArea(f, self);
}

void ValueAdjustScreen_StepItemBack(Frame& f, gref<ValueAdjustScreen> self) {
  if (!(self->screenScale > SlotFloat(f, kVaLowLimit))) return;
  self->screenScale = script::ToSingle(script::Widen(self->screenScale) -
                                       script::Widen(SlotFloat(f, kVaLowerStep)));
  fn::ValueAdjustScreen_ApplyArea(f, self);
}

void ValueAdjustScreen_SelectNext(Frame&, gref<ValueAdjustScreen>) {}
void ValueAdjustScreen_SelectPrevious(Frame&, gref<ValueAdjustScreen>) {}

// The companion lays every screen out for the scale and stores the settings; the camera then
// receives the settings it has just written.
void ValueAdjustScreen_ApplyArea(Frame& f, gref<ValueAdjustScreen> self) {
  const uint32_t area = CameraScreenArea(f);
  fn::MenuCompanionBehaviour_ApplyScreenScale(f, self->companionBehaviour.get(), self->screenScale,
                                              self->scaleArgument);
  PushScreenSettings(f, area);
}
