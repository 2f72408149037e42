// MenuItem: construction, preparation, the default look, and the label and value strings with
// their text styles.
#include "menus/menu_item.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "player/managed/class.h"

namespace {

uint32_t TextOf(Frame& f, uint32_t text_object) {
  return stub::GameObject_GetComponent(f, text_object, SlotClass(f, kClassTextMesh));
}
uint32_t RendererOf(Frame& f, uint32_t text_object) {
  return stub::GameObject_GetComponent(f, text_object, SlotClass(f, kClassRenderer));
}
// The engine's own truth test, which is false for a destroyed object as well as for a null one.
bool Live(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

// The main style (or, for a shadow copy, the second style) on a text object, with the service,
// the text component and the renderer fetched anew.
void Style(Frame& f, uint32_t text_object, bool shadow, float size) {
  const gref<FontSet> service = stub::FontSet_get_Instance(f);
  const uint32_t text = TextOf(f, text_object);
  const uint32_t renderer = RendererOf(f, text_object);
  if (shadow) {
    stub::FontSet_ApplySecondary(f, service, text, renderer, size);
  } else {
    stub::FontSet_Apply(f, service, text, renderer, size);
  }
}

void SetTextIfAny(Frame& f, uint32_t text_object, StringRef text) {
  const uint32_t component = TextOf(f, text_object);
  if (Live(f, component)) stub::TextMesh_set_text(f, component, text);
}

}  // namespace

void MenuItem_ctor(Frame& f, gref<MenuItem> self) {
  // Both ids need the explicit none value, because a zero would be looked up in the text table
  // like any other id.
  self->labelTextId = kNoTextId;
  self->valueTextId = kNoTextId;
  self->moveDuration = SlotFloat(f, kMiMoveDuration);
  self->viewY = SlotFloat(f, kMiViewY);
}

// The base item's value operations do nothing; item kinds replace them.
void MenuItem_Apply(Frame&, gref<MenuItem>) {}
void MenuItem_StepForward(Frame&, gref<MenuItem>) {}
void MenuItem_StepBack(Frame&, gref<MenuItem>) {}
void MenuItem_Activate(Frame&, gref<MenuItem>) {}

// A missing fixed value text counts as empty.
void MenuItem_Prepare(Frame& f, gref<MenuItem> self) {
  // The default goes in before the build, which may already show the value text.
  if (self->useFixedValueText) {
    const gref<managed::String> text = self->fixedValueText;
    if (!text || stub::String_get_Length(f, text) == 0) {
      self->fixedValueText = SlotString(f, kMiDefaultValueText);
    }
  }
  // The base build returns early when the scene supplied a background, so Apply is called again
  // here to set the value for those items too. The refresh comes last, to write the strings that
  // Apply has chosen.
  script::CallVirtual(f, self, kSlotItemBuildTexts);
  script::CallVirtual(f, self, kSlotItemApply);
  fn::MenuItem_RefreshTexts(f, self);
}

void ApplyItemStyle(Frame& f, gref<MenuItem> self, uint32_t first_constant, bool with_background,
                    uint32_t prefab) {
  const Vector3 focus{SlotFloat(f, first_constant), SlotFloat(f, first_constant + 1),
                      SlotFloat(f, first_constant + 2)};
  self->focusScale = focus;
  const double factor = SlotFloat(f, first_constant + 3);
  // One factor shrinks or grows all three axes alike: a focus scale of 1.2 with a factor of 0.5
  // gives a base scale of 0.6.
  self->baseScale = Vector3{script::ToSingle(script::Widen(focus.x) * factor),
                            script::ToSingle(script::Widen(focus.y) * factor),
                            script::ToSingle(script::Widen(focus.z) * factor)};
  self->labelOffset =
      unity::Vector2{SlotFloat(f, first_constant + 4), SlotFloat(f, first_constant + 5)};
  self->valueOffset =
      unity::Vector2{SlotFloat(f, first_constant + 6), SlotFloat(f, first_constant + 7)};
  // The scales and offsets above are set even when no background is wanted.
  if (!with_background) return;
  const uint32_t copy =
      stub::Object_Instantiate(f, stub::Resources_Load(f, SlotString(f, prefab)));
  self->background = gref<Object>(managed::CastClass(copy, SlotClass(f, kClassGameObject)));
}

void MenuItem_ApplyDefaultStyle(Frame& f, gref<MenuItem> self) {
  // With noBackground set, no background is created here, and the base build then stops before
  // making any text objects.
  ApplyItemStyle(f, self, kMiFocusScale, !self->noBackground);
}

StringRef MenuItem_GetLabelText(Frame& f, gref<MenuItem> self) {
  if (self->labelTextId == kNoTextId) return StringRef{};
  return stub::LocalizedText_GetText(f, self->labelTextId);
}

StringRef MenuItem_GetValueText(Frame& f, gref<MenuItem> self) {
  // The none id is tested first and wins even when useFixedValueText is set.
  if (self->valueTextId == kNoTextId) return StringRef{};
  // Either the flag or id 46 selects the item's own string, so 46 is not looked up in the table
  // here.
  if (self->useFixedValueText || self->valueTextId == kFixedValueTextId) {
    return self->fixedValueText.get();
  }
  return stub::LocalizedText_GetText(f, self->valueTextId);
}

void MenuItem_RefreshTexts(Frame& f, gref<MenuItem> self) {
  if (!Live(f, self->background.raw)) return;
  const uint32_t label = self->labelText.raw, label_shadow = self->labelShadowText.raw;
  // The label and its shadow are handled as a pair: if either is gone, neither is updated.
  if (Live(f, label) && Live(f, label_shadow)) {
    SetTextIfAny(f, label, fn::MenuItem_GetLabelText(f, self));
    SetTextIfAny(f, label_shadow, fn::MenuItem_GetLabelText(f, self));
    // Four sizes sit in a row from kMiRefreshSizes: label, label shadow, value, value shadow.
    Style(f, label, false, SlotFloat(f, kMiRefreshSizes));
    Style(f, label_shadow, true, SlotFloat(f, kMiRefreshSizes + 1));
  }
  // Leaving here keeps whatever string the value texts already show.
  if (!self->hasValue || self->valueTextId == kNoTextId) return;
  const uint32_t value = self->valueText.raw, value_shadow = self->valueShadowText.raw;
  // Unlike the label pair, the value and its shadow are tested separately, so one can be updated
  // without the other.
  if (Live(f, value) && Live(f, TextOf(f, value))) {
    // The string comes through the virtual slot, so an item kind can supply its own value; the
    // label above uses the base getter directly.
    stub::TextMesh_set_text(f, TextOf(f, value),
                            script::CallVirtual<StringRef>(f, self, kSlotItemGetValueText));
    Style(f, value, false, SlotFloat(f, kMiRefreshSizes + 2));
  }
  if (Live(f, value_shadow) && Live(f, TextOf(f, value_shadow))) {
    stub::TextMesh_set_text(f, TextOf(f, value_shadow),
                            script::CallVirtual<StringRef>(f, self, kSlotItemGetValueText));
    Style(f, value_shadow, true, SlotFloat(f, kMiRefreshSizes + 3));
  }
}

// Follows the same tests as MenuItem_RefreshTexts but changes only the style, with its own row of
// four sizes. No string is fetched or written, so a changed value or language needs the refresh
// instead.
void MenuItem_RestyleTexts(Frame& f, gref<MenuItem> self) {
  if (!Live(f, self->background.raw)) return;
  const uint32_t label = self->labelText.raw, label_shadow = self->labelShadowText.raw;
  if (Live(f, label) && Live(f, label_shadow)) {
    Style(f, label, false, SlotFloat(f, kMiRestyleSizes));
    Style(f, label_shadow, true, SlotFloat(f, kMiRestyleSizes + 1));
  }
  if (!self->hasValue || self->valueTextId == kNoTextId) return;
  const uint32_t value = self->valueText.raw, value_shadow = self->valueShadowText.raw;
  // The text component is tested although no string is written, because Style passes it on without
  // a test of its own.
  if (Live(f, value) && Live(f, TextOf(f, value))) {
    Style(f, value, false, SlotFloat(f, kMiRestyleSizes + 2));
  }
  if (Live(f, value_shadow) && Live(f, TextOf(f, value_shadow))) {
    Style(f, value_shadow, true, SlotFloat(f, kMiRestyleSizes + 3));
  }
}
