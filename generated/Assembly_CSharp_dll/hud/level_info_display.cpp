// LevelInfoDisplay: the template is looked up in the own object's children (the display itself
// carries no text), so the clones, which become children of the display, carry no display of
// their own and a per-frame Refresh never clones again once the title clone lives. In mode 5
// the title numbers the round by the manager's round stage.
#include "hud/level_info_display.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "player/managed/box.h"
#include "player/managed/class.h"
#include "player/managed/string.h"

namespace {

// A clone of the template's object at the anchor, under the display; its text component.
uint32_t CloneLine(Frame& f, gref<LevelInfoDisplay> self, uint32_t anchor) {
  const uint32_t copy = stub::Object_Instantiate(
      f, stub::Component_get_gameObject(f, self->templateText.get().address));
  // The instantiated copy comes back as a general object; the cast checks that it is a game object
  // before components are asked of it.
  const uint32_t clone = managed::CastClass(copy, SlotClass(f, kClassGameObject));
  const uint32_t text = stub::GameObject_GetComponent(f, clone, SlotClass(f, kClassTextMesh));
  const uint32_t transform = stub::GameObject_get_transform(f, clone);
  // The world position is set before the parent. Setting the parent keeps the world position, so
  // the line stays at its anchor wherever the display itself stands.
  stub::Transform_set_position(
      f, transform, stub::Transform_get_position(f, stub::GameObject_get_transform(f, anchor)));
  stub::Transform_set_parent(f, transform, stub::Component_get_transform(f, self.address));
  return text;
}

// The last argument names the slot that holds the size as a float; it is not the size itself.
void ApplyFont(Frame& f, uint32_t text, uint32_t size) {
  stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), text,
                      stub::Component_get_renderer(f, text), SlotFloat(f, size));
}

void SetText(Frame& f, gref<Object> text, StringRef value) {
  stub::TextMesh_set_text(f, text.address, value);
}

StringRef Decimal(Frame& f, int32_t value) {
  return stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value)));
}

void HideOwnObject(Frame& f, gref<LevelInfoDisplay> self) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
}

}  // namespace

void LevelInfoDisplay_ctor(Frame&, gref<LevelInfoDisplay>) {}

void LevelInfoDisplay_SetUp(Frame& f, gref<LevelInfoDisplay> self) {
  // The engine's test is false for a destroyed object as well as for null, so the lines are made
  // anew if the title has been destroyed.
  if (stub::Object_op_Implicit(f, self->titleText.get().address)) return;
  Manager(f)->valueDisplay = gref<Object>(self.address);
  // The template has to be found before the clones are made: CloneLine copies it, and the clones
  // become children with texts of their own, which this search could then meet.
  self->templateText = gref<Object>(
      stub::Component_GetComponentInChildren(f, self.address, SlotClass(f, kClassTextMesh)));
  self->titleText = gref<Object>(CloneLine(f, self, self->titleAnchor.get().address));
  self->subtitleText = gref<Object>(CloneLine(f, self, self->subtitleAnchor.get().address));
  ApplyFont(f, self->titleText.get().address, kLidTitleSize);
  ApplyFont(f, self->subtitleText.get().address, kLidSubtitleSize);
  ApplyFont(f, self->templateText.get().address, kLidTemplateSize);
}

// Start makes no lines; cloning waits for the first Refresh outside the hidden mode.
void LevelInfoDisplay_Start(Frame& f, gref<LevelInfoDisplay> self) {
  if (stub::CentralManager_GetMode(f, Manager(f)) == kLidHiddenMode) HideOwnObject(f, self);
}

void LevelInfoDisplay_Refresh(Frame& f, gref<LevelInfoDisplay> self) {
  // This check comes before the set-up, so in the hidden mode nothing is cloned.
  if (stub::CentralManager_GetMode(f, Manager(f)) == kLidHiddenMode) {
    HideOwnObject(f, self);
    return;
  }
  if (!stub::Object_op_Implicit(f, self->titleText.get().address)) {
    fn::LevelInfoDisplay_SetUp(f, self);
  }
  // This mode writes one line per call: the subtitle when the flag is set, the title otherwise.
  // The other line keeps the text it had.
  if (stub::CentralManager_GetMode(f, Manager(f)) == kLidChallengeMode) {
    if (fn::CentralManager_HasFlag(f, Manager(f), kLidChallengeFlag)) {
      SetText(f, self->subtitleText, stub::LocalizedText_GetText(f, kLidChallengeText));
    } else {
      // Stages count from 0 and rounds from 1, so stage 2 is shown as round 3.
      const int32_t round = stub::CentralManager_GetRoundStage(f, Manager(f)) + 1;
      SetText(f, self->titleText,
              stub::String_Format(f, stub::LocalizedText_GetText(f, kLidRoundFormatText),
                                  gref<Object>(managed::BoxInt32(round))));
    }
    return;
  }
  SetText(f, self->titleText,
          stub::String_Concat2(f, stub::LocalizedText_GetText(f, kLidLevelLabelText),
                               Decimal(f, stub::CentralManager_GetRoundStage(f, Manager(f)) + 1)));
  const int32_t stage = stub::CentralManager_GetRoundStage(f, Manager(f));
  // The caption id is the base plus the stage: at stage 1 a single player gets 152 + 1 = 153, more
  // players get 148 + 1 = 149. Stage 0 takes the empty string without a lookup, so neither base is
  // used as an id by itself.
  const int32_t base = stub::CentralManager_GetPlayerCount(f, Manager(f)) == 1
                           ? kLidSoloCaptionBase
                           : kLidSharedCaptionBase;
  SetText(f, self->subtitleText,
          stage == 0 ? managed::EmptyString() : stub::LocalizedText_GetText(f, base + stage));
}
