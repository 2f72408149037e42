// MenuCompanionBehaviour: the screen area from the stored size setting (start) or from a new
// scale (while the player adjusts it), stored back into the manager's settings.
#include "menus/menu_companion_behaviour.h"

#include "class_library_stubs.h"
#include "effects/screen_area_component.h"
#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "player/managed/exception.h"

namespace {

// Arithmetic in this file runs on widened values and goes back to single through ToSingle once per
// result, so intermediate steps are not rounded.
double W(be<float> v) { return script::Widen(v); }
double W(float v) { return script::Widen(v); }
float C(Frame& f, uint32_t slot) { return SlotFloat(f, slot); }

// The size, offset (margins by the two factors) and rectangle of the area for a scale.
void ComputeArea(Frame& f, gref<MenuCompanionBehaviour> self, double scale, uint32_t factors) {
  const unity::Vector2 ref = self->referenceSize;
  // The size has to be written first, because the offset below reads it back, already rounded to
  // single.
  self->scaledSize = unity::Vector2{script::ToSingle(scale * W(ref.x)),
                                    script::ToSingle(scale * W(ref.y))};
  // Each margin is its factor times the part of the reference size the area leaves free. With a
  // width of 1000, a scale of 0.9 and a factor of 0.5, the area is 900 wide and starts at 50.
  self->areaOffset = unity::Vector2{
      script::ToSingle(W(C(f, factors)) * (W(ref.x) - W(self->scaledSize.x))),
      script::ToSingle(W(C(f, factors + 1)) * (W(ref.y) - W(self->scaledSize.y)))};
  self->screenArea = Rect{self->areaOffset.x, self->areaOffset.y, self->scaledSize.x,
                          self->scaledSize.y};
}

// Reads three constants in a row from factors and the current areaOffset, so ComputeArea must run
// first. The size is stored as a constant minus the scale; Start subtracts again to recover it,
// which gives back the same scale only if both constants are equal.
void StoreSettings(Frame& f, gref<MenuCompanionBehaviour> self, double size, uint32_t factors) {
  SettingsRecord& s = Manager(f)->settings;
  s.valueX = script::ToSingle(W(C(f, factors)) - size);
  s.valueY = script::ToSingle(W(C(f, factors + 1)) * W(self->areaOffset.x));
  s.valueZ = script::ToSingle(W(C(f, factors + 2)) * W(self->areaOffset.y));
}

void LayOut(Frame& f, gref<MenuCompanionBehaviour> self, gref<MenuScreen> screen) {
  script::CallVirtual(f, screen, kSlotScreenLayoutAll, self->scaledSize, self->areaScale,
                      self->areaOffset);
}

// A missing list throws before the loop. In Start the settings and the camera are already updated
// by then; in ApplyScreenScale the settings are not yet stored.
gref<ArrayOf<gref<MenuScreen>>> Screens(gref<MenuCompanionBehaviour> self) {
  const gref<ArrayOf<gref<MenuScreen>>> screens = self->screens;
  if (!screens) managed::ThrowNullReference();
  return screens;
}

}  // namespace

void MenuCompanionBehaviour_ctor(Frame& f, gref<MenuCompanionBehaviour> self) {
  self->referenceSize = unity::Vector2{C(f, kMcReferenceSize), C(f, kMcReferenceSize + 1)};
}

void MenuCompanionBehaviour_Start(Frame& f, gref<MenuCompanionBehaviour> self) {
  // The constants from kMcStart are used in order: 0 for this subtraction, 1 and 2 for the
  // margins, 3 and 4 for the area scale, 5 to 7 for StoreSettings.
  const float t = script::ToSingle(W(C(f, kMcStart)) - W(Manager(f)->settings.valueX));
  stub::Debug_Log(f, stub::String_Concat2(f, SlotString(f, kMcLogLabel),
                                          stub::Single_ToString(f, f.AllocValue(be<float>(t))))
                         .address);
  ComputeArea(f, self, t, kMcStart + 1);
  const unity::Vector2 ref = self->referenceSize;
  // This scale depends on the reference size and two constants, not on t, unlike the one in
  // ApplyScreenScale.
  self->areaScale = unity::Vector2{script::ToSingle(W(ref.x) / W(C(f, kMcStart + 3))),
                                   script::ToSingle(W(ref.y) / W(C(f, kMcStart + 4)))};
  // Must precede the push, which reads the manager's settings and not this object's fields.
  StoreSettings(f, self, t, kMcStart + 5);
  fn::MenuCompanionBehaviour_PushToCamera(f, self);
  const gref<CentralManager> manager = Manager(f);
  fn::CentralManager_EnsureSettingsDefaults(f, manager);
  fn::CentralManager_RefreshSoundManager(f, Manager(f));
  fn::CentralManager_ClearRegistries(f, Manager(f));
  const gref<ArrayOf<gref<MenuScreen>>> screens = Screens(self);
  for (uint32_t i = 0; i < screens->length(); ++i) {
    const gref<MenuScreen> screen = screens->at(i);
    // Each screen is set up, then given the four shared groups, and laid out last, so its layout
    // can already use them.
    fn::MenuScreen_SetUp(f, screen);
    screen->firstGroupA = self->firstGroupA;
    screen->firstGroupB = self->firstGroupB;
    screen->secondGroupA = self->secondGroupA;
    screen->secondGroupB = self->secondGroupB;
    LayOut(f, self, screen);
  }
}

void MenuCompanionBehaviour_PushToCamera(Frame& f, gref<MenuCompanionBehaviour>) {
  PushScreenSettings(f, CameraScreenArea(f));
}

uint32_t CameraScreenArea(Frame& f) {
  return stub::Component_GetComponent(f, stub::Camera_get_main(f),
                                      SlotClass(f, kClassScreenAreaComponent));
}

void PushScreenSettings(Frame& f, uint32_t component) {
  if (!stub::Object_op_Inequality(f, component, 0)) return;
  const gref<ScreenAreaComponent> area(component);
  const SettingsRecord& s = Manager(f)->settings;
  area->changed = true;
  area->size = s.valueX;
  area->offsetX = s.valueY;
  area->offsetY = s.valueZ;
}

void MenuCompanionBehaviour_ApplyScreenScale(Frame& f, gref<MenuCompanionBehaviour> self,
                                             float scale, unity::Vector2) {
  ComputeArea(f, self, scale, kMcScale);
  const unity::Vector2 ref = self->referenceSize;
  // The area as a fraction of the reference size: 900 of 1000 gives 0.9. It must be set before the
  // loop, since LayOut passes it to each screen.
  self->areaScale =
      unity::Vector2{script::ToSingle(W(self->screenArea.width) / W(ref.x)),
                     script::ToSingle(W(self->screenArea.height) / W(ref.y))};
  const gref<ArrayOf<gref<MenuScreen>>> screens = Screens(self);
  for (uint32_t i = 0; i < screens->length(); ++i) LayOut(f, self, screens->at(i));
  // Only the manager's record changes here; the camera's component gets the new values through a
  // later PushScreenSettings.
  StoreSettings(f, self, scale, kMcScale + 2);
}
