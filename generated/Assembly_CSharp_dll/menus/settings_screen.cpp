// SettingsScreen: the merged buttons, the per-frame steps and moves, the markers, the rows and
// their operations, and the close.
//
// Closing saves the settings: the levels the screen changed live in the manager's settings
// record, and nothing else stores them, so without the save a changed level would be lost at the
// next start of the game.
#include "menus/settings_screen.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "menus/menu_screen.h"
#include "menus/menu_widget.h"
#include "menus/panel_return_behaviour.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "save/save_data.h"
#include "sound/sound_manager.h"

namespace {

// An element of one of the screen's arrays (a missing array raises the null-reference exception,
// an index outside it the index-out-of-range exception), and an array's length.
uint32_t At(bref<ArrayOf<uint32_t>> array, uint32_t index) {
  if (!array.get()) managed::ThrowNullReference();
  return array.get()->at(index);
}
uint32_t LengthOf(bref<ArrayOf<uint32_t>> array) {
  if (!array.get()) managed::ThrowNullReference();
  return array.get()->length();
}

float CallGetter(Frame& f, uint32_t getter) {
  return managed::InvokeDelegate<float>(f, DelegateRef(getter));
}
float CallSetter(Frame& f, uint32_t setter, float level) {
  return managed::InvokeDelegate<float>(f, DelegateRef(setter), level);
}

// A level shown as a whole number: rounded by the engine, in the class library's text of a float.
void ShowLevel(Frame& f, uint32_t text, float level, float factor) {
  const float shown = stub::Mathf_Round(
      f, script::ToSingle(script::Widen(level) * script::Widen(factor)));
  stub::TextMesh_set_text(f, text, stub::Single_ToString(f, f.AllocValue(be<float>(shown))));
}

// A step of the selected row by delta: the level set and read back, the stored level shown.
void Step(Frame& f, gref<SettingsScreen> self, float delta, uint32_t factor_slot) {
  const uint32_t row = static_cast<uint32_t>(self->row.get());
  const float level = CallGetter(f, At(self->getters, row));
  CallSetter(f, At(self->setters, row),
             script::ToSingle(script::Widen(level) + script::Widen(delta)));
  const float stored = CallGetter(f, At(self->getters, row));
  ShowLevel(f, At(self->valueTexts, row), stored, SlotFloat(f, factor_slot));
}

// A marker's local x set, its y and z kept; an absent or destroyed marker is left alone.
void PlaceMarker(Frame& f, uint32_t marker, float x) {
  if (!stub::Object_op_Implicit(f, marker)) return;
  const uint32_t transform = stub::GameObject_get_transform(f, marker);
  const Vector3 p = stub::Transform_get_localPosition(f, transform);
  stub::Transform_set_localPosition(f, transform, Vector3{x, p.y, p.z});
}

float RowX(gref<SettingsScreen> self, float spacing) {
  return script::ToSingle(static_cast<double>(self->row.get()) * script::Widen(spacing));
}

gref<SoundManager> Sound(Frame& f) { return stub::SoundManager_get_Instance(f); }

}  // namespace

void SettingsScreen_HandleInput(Frame& f, gref<SettingsScreen> self) {
  ReadAllPlayersWords(f, self->buttons, self->previousButtons);
}

int32_t SettingsScreen_WasPressed(Frame&, gref<SettingsScreen> self, int32_t mask) {
  return NewPress(self->buttons, self->previousButtons, mask);
}

void SettingsScreen_Open(Frame& f, gref<SettingsScreen> self) {
  HoldConfirmWords(self->buttons, self->previousButtons);
  fn::SettingsScreen_Prepare(f, self);
}

void SettingsScreen_Prepare(Frame& f, gref<SettingsScreen> self) {
  fn::SettingsScreen_BuildRows(f, self);
  fn::SettingsScreen_ShowAllValues(f, self);
  fn::SettingsScreen_ResetSelection(f, self);
}

void SettingsScreen_HandleButtons(Frame& f, gref<SettingsScreen> self) {
  fn::SettingsScreen_HandleInput(f, self);
  if (fn::SettingsScreen_WasPressed(f, self, kMenuStepForward) != 0) {
    Step(f, self, SlotFloat(f, kSetStepUp), kSetStepUpFactor);
  } else if (fn::SettingsScreen_WasPressed(f, self, kMenuStepBack) != 0) {
    Step(f, self, script::ToSingle(-script::Widen(SlotFloat(f, kSetStepDown))), kSetStepDownFactor);
  } else if (fn::SettingsScreen_WasPressed(f, self, kMenuPrevious) != 0) {
    self->row = self->row - 1;
    if (self->row < 0) self->row = 1;
    fn::SettingsScreen_PlaceMarkers(f, self);
  } else if (fn::SettingsScreen_WasPressed(f, self, kMenuNext) != 0) {
    self->row = self->row + 1;
    if (self->row >= static_cast<int32_t>(LengthOf(self->valueTexts))) self->row = 0;
    fn::SettingsScreen_PlaceMarkers(f, self);
  } else if (fn::SettingsScreen_WasPressed(f, self, kMenuConfirm) != 0 ||
             fn::SettingsScreen_WasPressed(f, self, kMenuBack) != 0) {
    fn::SettingsScreen_GoBack(f, self);
  }
}

void SettingsScreen_PlaceMarkers(Frame& f, gref<SettingsScreen> self) {
  PlaceMarker(f, self->markerA.raw, RowX(self, SlotFloat(f, kSetSpacingA)));
  PlaceMarker(f, self->markerB.raw, RowX(self, SlotFloat(f, kSetSpacingB)));
}

void SettingsScreen_ResetSelection(Frame& f, gref<SettingsScreen> self) {
  self->row = 0;
  PlaceMarker(f, self->markerA.raw, SlotFloat(f, kSetStartA));
  PlaceMarker(f, self->markerB.raw, SlotFloat(f, kSetStartB));
}

void SettingsScreen_ShowAllValues(Frame& f, gref<SettingsScreen> self) {
  for (uint32_t i = 0; i < LengthOf(self->getters); ++i) {
    const uint32_t text = At(self->valueTexts, i);
    const uint32_t setter = At(self->setters, i);
    const uint32_t getter = At(self->getters, i);
    const float level = CallSetter(f, setter, CallGetter(f, getter));
    ShowLevel(f, text, level, SlotFloat(f, kSetRefreshFactor));
  }
}

void SettingsScreen_GoBack(Frame& f, gref<SettingsScreen> self) {
  if (stub::Object_op_Implicit(f, self->owningPanel.raw)) {
    WidgetFade(f, kSetFade);
    stub::MenuPanel_Show(f, self->owningPanel);
  }
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
  stub::SaveData_Save(f);
}

void SettingsScreen_BuildRows(Frame& f, gref<SettingsScreen> self) {
  const gref<ArrayOf<uint32_t>> setters =
      managed::NewArray<uint32_t>(SlotClass(f, kClassLevelSetter), kSettingsRows);
  const gref<ArrayOf<uint32_t>> getters =
      managed::NewArray<uint32_t>(SlotClass(f, kClassLevelGetter), kSettingsRows);
  for (uint32_t row = 0; row < kSettingsRows; ++row) {
    setters->set(row, managed::NewDelegate(SlotClass(f, kClassLevelSetter), self.address,
                                           SlotWord(f, kSetSetterMethods + row))
                          .address);
    getters->set(row, managed::NewDelegate(SlotClass(f, kClassLevelGetter), self.address,
                                           SlotWord(f, kSetGetterMethods + row))
                          .address);
  }
  self->setters = setters;
  self->getters = getters;
}

float SettingsScreen_GetEffectsLevel(Frame& f, gref<SettingsScreen>) {
  return stub::SoundManager_GetLevel(f, Sound(f), kSettingsEffectsChannel);
}

float SettingsScreen_SetEffectsLevel(Frame& f, gref<SettingsScreen>, float level) {
  stub::SoundManager_SetLevel(f, Sound(f), kSettingsEffectsChannel, level);
  stub::SoundManager_PlayEffect(f, Sound(f), kSettingsEffectsSound);
  return stub::SoundManager_GetLevel(f, Sound(f), kSettingsEffectsChannel);
}

float SettingsScreen_GetMusicLevel(Frame& f, gref<SettingsScreen>) {
  return stub::SoundManager_GetLevel(f, Sound(f), kSettingsMusicChannel);
}

float SettingsScreen_SetMusicLevel(Frame& f, gref<SettingsScreen>, float level) {
  stub::SoundManager_SetLevel(f, Sound(f), kSettingsMusicChannel, level);
  stub::SoundManager_ApplyMusicLevelWithDefault(f, Sound(f));
  return stub::SoundManager_GetLevel(f, Sound(f), kSettingsMusicChannel);
}
