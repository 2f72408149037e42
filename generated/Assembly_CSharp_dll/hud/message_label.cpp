// MessageLabel: the central manager's on-screen message line. Construction sets nothing: the
// label's object, text and renderers stay null until the label is set up.
//
// The label is a copy of a stored prefab: a text component with its renderer on the root, and a
// direct child with the background name whose renderer is the backing plate. Whether the message
// shows is only the two renderers' enabled flags; every switch goes through the library's
// renderer enabled setter stub. The operations rely on the prefab's parts and add no checks.
#include "hud/message_label.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"

namespace {

uint32_t RendererComponent(Frame& f, uint32_t game_object) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, kClassRenderer));
}

// The size of a renderer's world bounds.
Vector3 BoundsSize(Frame& f, uint32_t renderer) {
  const Bounds bounds = stub::Renderer_get_bounds(f, renderer);
  return stub::Bounds_get_size(f, f.AllocValue(bounds));
}

}  // namespace

void MessageLabel_ctor(Frame& f, gref<MessageLabel> self) {}

// MessageLabel::SetUp: a new copy of the label prefab, its text set to the initial text, its own
// renderer off and styled by the font set; the background is the renderer of the last direct
// child with the background name. A further call makes a further copy and takes it over.
void MessageLabel_SetUp(Frame& f, gref<MessageLabel> self) {
  const uint32_t prefab = stub::Resources_Load(f, SlotString(f, kMlPrefabName));
  const uint32_t copy = stub::Object_Instantiate(f, prefab);
  self->labelObject = gref<Object>(managed::CastClass(copy, SlotClass(f, kClassGameObject)));

  const uint32_t label = self->labelObject.get().address;
  self->labelText =
      gref<Object>(stub::GameObject_GetComponent(f, label, SlotClass(f, kClassTextMesh)));
  stub::TextMesh_set_text(f, self->labelText.get(), SlotString(f, kMlInitialText));
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, label), false);

  const gref<FontSet> font_set = stub::FontSet_get_Instance(f);
  const uint32_t text = self->labelText.get().address;
  stub::FontSet_Apply(f, font_set, text,
                      RendererComponent(f, stub::Component_get_gameObject(f, text)),
                      SlotFloat(f, kMlCharacterSize));
  self->labelRenderer = gref<Object>(RendererComponent(f, label));

  const uint32_t transform = stub::GameObject_get_transform(f, label);
  for (int32_t i = 0; i < stub::Transform_get_childCount(f, transform); ++i) {
    const uint32_t child = stub::Transform_GetChild(f, transform, i);
    const StringRef name = stub::Object_get_name(f, child);
    if (stub::String_op_Equality(f, name, SlotString(f, kMlBackgroundName))) {
      self->backgroundRenderer =
          gref<Object>(RendererComponent(f, stub::Component_get_gameObject(f, child)));
    }
  }
}

// MessageLabel::AttachTo: the label follows the parent, at the fixed offset from it.
void MessageLabel_AttachTo(Frame& f, gref<MessageLabel> self, uint32_t parent) {
  const uint32_t transform = stub::GameObject_get_transform(f, self->labelObject.get().address);
  stub::Transform_set_parent(f, transform, stub::GameObject_get_transform(f, parent));
  const Vector3 offset{SlotFloat(f, kMlOffsetX), SlotFloat(f, kMlOffsetY),
                       SlotFloat(f, kMlOffsetZ)};
  stub::Transform_set_localPosition(f, transform, offset);
}

// MessageLabel::Show
void MessageLabel_Show(Frame& f, gref<MessageLabel> self, StringRef text) {
  stub::TextMesh_set_text(f, self->labelText.get(), text);
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, self->labelObject.get().address),
                             true);
  stub::Renderer_set_enabled(
      f, stub::Component_get_renderer(f, self->backgroundRenderer.get().address), true);
  fn::MessageLabel_FitBackground(f, self);
}

// MessageLabel::FitBackground: the plate is measured at its natural size (unit scale) and then
// scaled along x and z to the text's bounds; its y scale is the height constant.
void MessageLabel_FitBackground(Frame& f, gref<MessageLabel> self) {
  const uint32_t background = self->backgroundRenderer.get().address;
  const uint32_t plate =
      stub::GameObject_get_transform(f, stub::Component_get_gameObject(f, background));
  stub::Transform_set_localScale(f, plate, stub::Vector3_get_one(f));

  const uint32_t label = self->labelRenderer.get().address;
  const double text_width = BoundsSize(f, label).x;
  const double plate_width = BoundsSize(f, background).x;
  const float sx = static_cast<float>(text_width / (plate_width - SlotFloat(f, kMlMargin)));
  const double text_depth = BoundsSize(f, label).z;
  const double plate_depth = BoundsSize(f, background).z;
  const float sz = static_cast<float>(text_depth / plate_depth);

  const Vector3 scale{static_cast<float>(static_cast<double>(sx) + SlotFloat(f, kMlAddendX)),
                      SlotFloat(f, kMlHeight),
                      static_cast<float>(static_cast<double>(sz) + SlotFloat(f, kMlAddendZ))};
  stub::Transform_set_localScale(f, plate, scale);
}

// MessageLabel::SetColour: every material of the label's own renderer that has the colour
// property takes the colour; the background's materials are not touched.
void MessageLabel_SetColour(Frame& f, gref<MessageLabel> self, Colour colour) {
  const uint32_t renderer = stub::GameObject_get_renderer(f, self->labelObject.get().address);
  const Array<gref<Object>> materials(stub::Renderer_get_materials(f, renderer));
  const StringRef property = SlotString(f, kMlColourProperty);
  for (uint32_t i = 0; i < materials->length(); ++i) {
    const uint32_t material = materials->at(i).address;
    if (stub::Material_HasProperty(f, material, property)) {
      stub::Material_SetColor(f, material, property, colour);
    }
  }
}

// MessageLabel::Hide
void MessageLabel_Hide(Frame& f, gref<MessageLabel> self) {
  stub::Renderer_set_enabled(
      f, stub::Component_get_renderer(f, self->backgroundRenderer.get().address), false);
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, self->labelObject.get().address),
                             false);
}
