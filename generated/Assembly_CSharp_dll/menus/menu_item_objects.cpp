// MenuItem: the text objects an item without a background builds under the default background
// (label and value texts from the text prefab, their shadow copies from the shadow prefab), and
// the value text shown while the item has the focus.
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "menus/menu_item.h"
#include "player/managed/class.h"

namespace {

bool Live(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }
uint32_t TransformOf(Frame& f, uint32_t game_object) {
  return stub::GameObject_get_transform(f, game_object);
}

// A copy of the prefab named by the slot, as a game object (invalid cast when the copy is
// another kind of object); nothing when the load or the copy gives nothing.
uint32_t CreateFrom(Frame& f, uint32_t prefab_slot) {
  const uint32_t copy =
      stub::Object_Instantiate(f, stub::Resources_Load(f, SlotString(f, prefab_slot)));
  return managed::CastClass(copy, SlotClass(f, kClassGameObject));
}

// Places the object at the world point of the view point (x, y, view depth) with z replaced by
// the depth; returns the point.
Vector3 PlaceAtView(Frame& f, uint32_t object, unity::Vector2 at, float view_depth, float depth) {
  Vector3 p = stub::Camera_ViewportToWorldPoint(f, stub::Camera_get_main(f),
                                                Vector3{at.x.get(), at.y.get(), view_depth});
  p.z = depth;
  stub::Transform_set_position(f, TransformOf(f, object), p);
  return p;
}

void StartStyle(Frame& f, uint32_t text_object) {
  const gref<FontSet> service = stub::FontSet_get_Instance(f);
  const uint32_t text = stub::GameObject_GetComponent(f, text_object, SlotClass(f, kClassTextMesh));
  const uint32_t renderer =
      stub::GameObject_GetComponent(f, text_object, SlotClass(f, kClassRenderer));
  stub::FontSet_ApplyScaled(f, service, text, renderer);
}

void SetText(Frame& f, uint32_t text_object, StringRef text) {
  stub::TextMesh_set_text(
      f, stub::GameObject_GetComponent(f, text_object, SlotClass(f, kClassTextMesh)), text);
}

Vector3 Offset(Frame& f, Vector3 p, uint32_t slot) {
  return Vector3{script::ToSingle(script::Widen(p.x) + SlotFloat(f, slot)),
                 script::ToSingle(script::Widen(p.y) + SlotFloat(f, slot + 1)),
                 script::ToSingle(script::Widen(p.z) + SlotFloat(f, slot + 2))};
}

}  // namespace

void MenuItem_BuildTexts(Frame& f, gref<MenuItem> self) {
  if (stub::Object_op_Inequality(f, self->background.raw, 0)) return;
  script::CallVirtual(f, self, kSlotItemApplyDefaultStyle);
  const uint32_t background = self->background.raw;
  if (!Live(f, background)) return;
  stub::Transform_set_parent(f, TransformOf(f, background),
                             stub::Component_get_transform(f, self.address));
  stub::Object_set_name(f, background, stub::Object_get_name(f, self.address));
  if (Live(f, background) && Live(f, self->backgroundTexture.raw)) {
    stub::Material_set_mainTexture(
        f, stub::Renderer_get_material(f, stub::GameObject_get_renderer(f, background)),
        self->backgroundTexture.raw);
  }
  self->labelText = gref<Object>(CreateFrom(f, kMiTextPrefab));
  const uint32_t label = self->labelText.raw;
  if (Live(f, label)) {
    const Vector3 p = PlaceAtView(f, label, self->labelOffset, SlotFloat(f, kMiLabelViewDepth),
                                  SlotFloat(f, kMiLabelDepth));
    stub::Transform_set_parent(f, TransformOf(f, label), TransformOf(f, background));
    SetText(f, label, fn::MenuItem_GetLabelText(f, self));
    self->labelShadowText = gref<Object>(CreateFrom(f, kMiShadowPrefab));
    StartStyle(f, label);
    const uint32_t shadow = self->labelShadowText.raw;
    if (Live(f, shadow)) {
      // The shadow stands at the label's point plus the label shadow point, under the label.
      stub::Transform_set_position(f, TransformOf(f, shadow), Offset(f, p, kMiLabelShadowPoint));
      stub::Transform_set_parent(f, TransformOf(f, shadow), TransformOf(f, label));
      SetText(f, shadow, fn::MenuItem_GetLabelText(f, self));
      StartStyle(f, shadow);
    }
  }
  if (!self->hasValue) return;
  script::CallVirtual(f, self, kSlotItemApply);
  self->valueText = gref<Object>(CreateFrom(f, kMiTextPrefab));
  const uint32_t value = self->valueText.raw;
  if (!Live(f, value)) return;
  const Vector3 p = PlaceAtView(f, value, self->valueOffset, SlotFloat(f, kMiValueViewDepth),
                                SlotFloat(f, kMiValueDepth));
  stub::Transform_set_parent(f, TransformOf(f, value), TransformOf(f, background));
  StartStyle(f, value);
  SetText(f, value, script::CallVirtual<StringRef>(f, self, kSlotItemGetValueText));
  self->valueShadowText = gref<Object>(CreateFrom(f, kMiShadowPrefab));
  const uint32_t shadow = self->valueShadowText.raw;
  if (!Live(f, shadow)) return;
  stub::Transform_set_position(f, TransformOf(f, shadow), Offset(f, p, kMiValueShadowOffset));
  stub::Transform_set_parent(f, TransformOf(f, shadow), TransformOf(f, value));
  SetText(f, shadow, script::CallVirtual<StringRef>(f, self, kSlotItemGetValueText));
  StartStyle(f, shadow);
}

void MenuItem_ShowHighlight(Frame& f, gref<MenuItem> self) {
  if (!stub::Object_op_Inequality(f, self->valueText.raw, 0)) return;
  stub::GameObject_SetActive(f, self->valueText.raw, true);
  fn::MenuItem_RefreshTexts(f, self);
}

void MenuItem_HideHighlight(Frame& f, gref<MenuItem> self) {
  if (!stub::Object_op_Inequality(f, self->valueText.raw, 0)) return;
  stub::GameObject_SetActive(f, self->valueText.raw, false);
}

// The value text is hidden, detached and forgotten, not destroyed; its shadow stays its child.
void MenuItem_ReleaseValueText(Frame& f, gref<MenuItem> self) {
  if (!stub::Object_op_Inequality(f, self->valueText.raw, 0) || self->hasValue) return;
  stub::GameObject_SetActive(f, self->valueText.raw, false);
  stub::Transform_set_parent(f, TransformOf(f, self->valueText.raw), 0);
  self->valueText = gref<Object>();
}
