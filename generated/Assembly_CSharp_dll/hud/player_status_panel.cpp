// PlayerStatusPanel: every renderer switch goes through the library's renderer enabled setter;
// the manager is fetched anew before each of its calls. The player index is playerNumber - 1.
#include "hud/player_status_panel.h"

#include "character/player_character.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/player_value_display.h"
#include "manager/central_manager.h"
#include "manager/player_record.h"
#include "player/managed/array.h"

namespace {

int32_t Index(gref<PlayerStatusPanel> self) { return self->playerNumber - 1; }

// An object of the scene data that fails the engine's truth test is skipped.
void ShowObject(Frame& f, uint32_t object, bool on) {
  if (!stub::Object_op_Implicit(f, object)) return;
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, object), on);
}

void SetNumber(Frame& f, uint32_t text, int32_t value) {
  stub::TextMesh_set_text(f, text, stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value))));
}

bool NameIs(Frame& f, uint32_t object, uint32_t name_slot) {
  return stub::String_op_Equality(f, stub::Object_get_name(f, object), SlotString(f, name_slot));
}

bool PipsHeld(Frame& f) { return fn::CentralManager_HasFlag(f, Manager(f), kPspHiddenPipsFlag); }

// Whether the manager keeps a record for the panel's player. The display makes a panel for each
// of the manager's count, which a set-up may not fill (mode 4 sets up two players of four): a
// panel without a record stays stopped, since the manager's player queries require one.
bool HasRecord(Frame& f, gref<PlayerStatusPanel> self) {
  const gref<ArrayOf<gref<PlayerRecord>>> records = Manager(f)->playerRecords;
  const auto i = static_cast<uint32_t>(Index(self));  // a panel without a player reads past the end
  return records && i < records->length() && records->at(i);
}

}  // namespace

void PlayerStatusPanel_ctor(Frame& f, gref<PlayerStatusPanel> self) {
  self->playerNumber = 1;
  self->spareArray = managed::NewArray<gref<Object>>(SlotClass(f, kClassGameObject), 2);
  self->colourProperty = SlotString(f, kPspColourProperty);
  self->rising = true;
}

void PlayerStatusPanel_RoundReset(Frame& f, gref<PlayerStatusPanel> self) {
  ShowObject(f, self->absentMarker.get().address, false);
  stub::Behaviour_set_enabled(f, self, false);
}

// PlayerStatusPanel::PlayStart: the panel runs (with a record for its player), and keeps the
// character of the player's object when there is one.
void PlayerStatusPanel_PlayStart(Frame& f, gref<PlayerStatusPanel> self) {
  if (!HasRecord(f, self)) return;
  stub::Behaviour_set_enabled(f, self, true);
  const uint32_t object = fn::CentralManager_GetActiveCharacterObject(f, Manager(f), Index(self));
  if (stub::Object_op_Inequality(f, object, 0u)) {
    self->playerCharacter =
        gref<Object>(stub::GameObject_GetComponent(f, object, SlotClass(f, kClassPlayerCharacter)));
  }
}

void PlayerStatusPanel_RoundComplete(Frame& f, gref<PlayerStatusPanel> self) {
  stub::Behaviour_set_enabled(f, self, false);
}

void PlayerStatusPanel_NextRound(Frame& f, gref<PlayerStatusPanel> self) {
  if (!HasRecord(f, self)) return;
  stub::Behaviour_set_enabled(f, self, true);
}

void PlayerStatusPanel_Ignore(Frame&, gref<PlayerStatusPanel>) {}

// PlayerStatusPanel::Start: stopped, marker and indicator hidden, the value and label children
// found by name among the transforms below the panel, the pips coloured (or, under flag 8, left
// as they are), the score and the label written, every pip hidden, the tinted object's materials
// multiplied by the player colour, and the panel registered with the manager.
void PlayerStatusPanel_Start(Frame& f, gref<PlayerStatusPanel> self) {
  stub::Behaviour_set_enabled(f, self, false);
  ShowObject(f, self->absentMarker.get().address, false);
  ShowObject(f, self->actionIndicator.get().address, false);
  const uint32_t own = stub::Component_get_gameObject(f, self);
  self->childComponents = gref<ArrayOf<gref<Object>>>(
      stub::GameObject_GetComponentsInChildren(f, own, SlotClass(f, kClassTransform)));
  const uint32_t digits = stub::GameObject_GetComponent(f, own, SlotClass(f, kClassPlayerValueDisplay));
  if (stub::Object_op_Implicit(f, digits)) stub::Behaviour_set_enabled(f, digits, false);

  const gref<ArrayOf<gref<Object>>> children = self->childComponents;
  if (!children) managed::ThrowNullReference();
  for (uint32_t k = 0; k < children->length(); ++k) {
    const uint32_t child = stub::Component_get_gameObject(f, children->at(k).address);
    if (NameIs(f, child, kPspValueChildName)) {
      self->valueObject = gref<Object>(child);
    } else if (NameIs(f, child, kPspLabelChildName)) {
      self->labelObject = gref<Object>(child);
    }
  }
  const ClassHandle text = SlotClass(f, kClassTextMesh);
  if (stub::Object_op_Implicit(f, self->valueObject.get().address)) {
    self->valueText = gref<Object>(stub::GameObject_GetComponent(f, self->valueObject.get().address, text));
  }
  if (stub::Object_op_Implicit(f, self->labelObject.get().address)) {
    self->labelText = gref<Object>(stub::GameObject_GetComponent(f, self->labelObject.get().address, text));
  }

  const gref<ArrayOf<gref<Object>>> pips = self->pips;
  if (!pips) managed::ThrowNullReference();
  if (pips->length() > 0) {
    if (PipsHeld(f)) {
      fn::PlayerStatusPanel_ShowCount(f, self, 0);
    } else {
      for (uint32_t k = 0; k < self->pips.get()->length(); ++k) {
        const uint32_t pip = self->pips.get()->at(k).address;
        if (!stub::Object_op_Implicit(f, pip)) continue;
        const uint32_t renderer = stub::GameObject_get_renderer(f, pip);
        stub::Material_SetColor(f, stub::Renderer_get_material(f, renderer),
                                SlotString(f, kPspColourProperty),
                                fn::CentralManager_GetPlayerColour(f, Manager(f), Index(self)));
      }
    }
  }
  if (stub::Object_op_Implicit(f, self->valueText.get().address)) {
    self->shownValue =
        static_cast<int32_t>(stub::CentralManager_GetScore(f, Manager(f), Index(self)));
    SetNumber(f, self->valueText.get().address, self->shownValue);
  }
  if (stub::Object_op_Implicit(f, self->labelText.get().address)) {
    const StringRef number =
        stub::Int32_ToString(f, f.AllocValue(be<int32_t>(self->playerNumber)));
    stub::TextMesh_set_text(f, self->labelText.get().address,
                            stub::String_Concat3(f, SlotString(f, kPspLabelPrefix), number,
                                                 SlotString(f, kPspLabelSuffix)));
  }
  if (!PipsHeld(f)) fn::PlayerStatusPanel_ShowCount(f, self, 0);

  const uint32_t tinted_object = self->tintedObject.get().address;
  const uint32_t tinted =
      stub::Object_op_Implicit(f, tinted_object) ? stub::GameObject_get_renderer(f, tinted_object) : 0;
  if (stub::Object_op_Implicit(f, tinted)) {
    const auto materials = [&] {
      const gref<ArrayOf<gref<Object>>> m(stub::Renderer_get_materials(f, tinted));
      if (!m) managed::ThrowNullReference();
      return m;
    };
    for (uint32_t k = 0; k < materials()->length(); ++k) {
      const Colour c = stub::Material_GetColor(f, materials()->at(k).address,
                                               self->colourProperty.get());
      stub::Material_SetColor(
          f, materials()->at(k).address, self->colourProperty.get(),
          stub::Color_op_Multiply(f, c, fn::CentralManager_GetPlayerColour(f, Manager(f), Index(self))));
    }
  }
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
}

// PlayerStatusPanel::ShowCount: the first n pips on, the others off.
void PlayerStatusPanel_ShowCount(Frame& f, gref<PlayerStatusPanel> self, int32_t n) {
  const gref<ArrayOf<gref<Object>>> pips = self->pips;
  if (!pips) managed::ThrowNullReference();
  for (uint32_t k = 0; k < pips->length(); ++k) {
    ShowObject(f, pips->at(k).address, static_cast<int32_t>(k) < n);
  }
}

// PlayerStatusPanel::Update: the marker while the player has no object, else the pips when the
// lives changed; the indicator while the character has an action pending; the value when it
// changed.
void PlayerStatusPanel_Update(Frame& f, gref<PlayerStatusPanel> self) {
  if (!stub::Behaviour_get_enabled(f, self) || self->playerNumber <= 0) return;
  const int32_t i = Index(self);
  if (!PipsHeld(f)) {
    const uint32_t marker_object = self->absentMarker.get().address;
    const uint32_t marker = stub::Object_op_Implicit(f, marker_object)
                                ? stub::GameObject_get_renderer(f, marker_object)
                                : 0;
    if (marker != 0 && !stub::Renderer_get_enabled(f, marker) &&
        stub::Object_op_Equality(f, fn::CentralManager_GetActiveCharacterObject(f, Manager(f), i),
                                 0u)) {
      stub::Renderer_set_enabled(f, marker, true);
    } else if (static_cast<int32_t>(stub::CentralManager_GetLives(f, Manager(f), i)) !=
               self->shownCount) {
      ShowObject(f, self->absentMarker.get().address, false);
      self->shownCount = static_cast<int32_t>(stub::CentralManager_GetLives(f, Manager(f), i));
      fn::PlayerStatusPanel_ShowCount(f, self, self->shownCount);
    }
  }
  const uint32_t character = self->playerCharacter.get().address;
  const bool pending = stub::Object_op_Implicit(f, character) &&
                       gref<PlayerCharacter>(character)->pendingAction >= 0;
  ShowObject(f, self->actionIndicator.get().address, pending);
  const int32_t value =
      stub::CentralManager_GetMode(f, Manager(f)) == kPspCounterMode
          ? stub::CentralManager_GetPlayerCounter(f, Manager(f), kPspCounterKind, i)
          : static_cast<int32_t>(stub::CentralManager_GetScore(f, Manager(f), i));
  if (value != self->shownValue) {
    self->shownValue = value;
    SetNumber(f, self->valueText.get().address, value);
  }
}

// PlayerStatusPanel::Oscillate: the value turns at the bounds and moves one frame's step.
void PlayerStatusPanel_Oscillate(Frame& f, gref<PlayerStatusPanel> self, uint32_t value,
                                 float low, float high) {
  const float v = script::Load<float>(value);
  if (v > high) {
    self->rising = false;
  } else if (v < low) {
    self->rising = true;
  }
  const double step = script::Widen(stub::Time_get_deltaTime(f));
  const double moved =
      self->rising ? script::Widen(v) + script::Widen(SlotFloat(f, kPspRiseSpeed)) * step
                   : script::Widen(v) - script::Widen(SlotFloat(f, kPspFallSpeed)) * step;
  script::Store<float>(value, script::ToSingle(moved));
}
