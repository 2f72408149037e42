// MessageLabel: the central manager's on-screen message line. Construction sets nothing: the
// label's object, text and renderers stay null until the label is set up.
//
// The label is a copy of a stored prefab: a text component with its renderer on the root, and a
// direct child with the background name whose renderer is the backing plate. Whether the message
// shows is only the two renderers' enabled flags; every switch goes through the library's
// renderer enabled setter stub. The operations rely on the prefab's parts and add no checks.
#include "ZandrelRecomp_pch.h"

namespace {

void SetRendererEnabled(Frame& f, uint32_t renderer, bool enabled) {
  f.Call(kRendererSetEnabledStub, renderer, enabled);
}

uint32_t RendererOfObject(Frame& f, uint32_t game_object) {
  return f.Call<uint32_t>(StubAddress(kStubGameObjectRenderer), game_object);
}

uint32_t RendererOfComponent(Frame& f, uint32_t component) {
  return f.Call<uint32_t>(StubAddress(kStubComponentRenderer), component);
}

uint32_t TransformOf(Frame& f, uint32_t game_object) {
  return f.Call<uint32_t>(StubAddress(kStubGameObjectTransform), game_object);
}

uint32_t GameObjectOf(Frame& f, uint32_t component) {
  return f.Call<uint32_t>(StubAddress(kStubComponentGameObject), component);
}

uint32_t RendererComponent(Frame& f, uint32_t game_object) {
  return f.Call<uint32_t>(StubAddress(kStubGetComponent), game_object,
                          SlotClass(f, kClassRenderer));
}

// The size of a renderer's world bounds.
Vector3 BoundsSize(Frame& f, uint32_t renderer) {
  const Bounds bounds = f.Call<Bounds>(StubAddress(kStubRendererBounds), renderer);
  return f.Call<Vector3>(StubAddress(kStubBoundsSize), f.AllocValue(bounds));
}

}  // namespace

void MessageLabel_ctor(Frame& f, gref<MessageLabel> self) {}

// MessageLabel::SetUp: a new copy of the label prefab, its text set to the initial text, its own
// renderer off and styled by the font set; the background is the renderer of the last direct
// child with the background name. A further call makes a further copy and takes it over.
void MessageLabel_SetUp(Frame& f, gref<MessageLabel> self) {
  const uint32_t prefab =
      f.Call<uint32_t>(StubAddress(kStubResourcesLoad), SlotString(f, kMlPrefabName));
  const uint32_t copy = f.Call<uint32_t>(StubAddress(kStubInstantiate), prefab);
  self->labelObject = gref<Object>(managed::CastClass(copy, SlotClass(f, kClassGameObject)));

  const uint32_t label = self->labelObject.get().address;
  self->labelText = gref<Object>(
      f.Call<uint32_t>(StubAddress(kStubGetComponent), label, SlotClass(f, kClassTextMesh)));
  f.Call(StubAddress(kStubTextMeshSetText), self->labelText.get(), SlotString(f, kMlInitialText));
  SetRendererEnabled(f, RendererOfObject(f, label), false);

  const uint32_t font_set = f.Call<uint32_t>(StubAddress(kStubFontSetInstance));
  const uint32_t text = self->labelText.get().address;
  f.Call(StubAddress(kStubFontSetApply), font_set, text,
         RendererComponent(f, GameObjectOf(f, text)), SlotFloat(f, kMlCharacterSize));
  self->labelRenderer = gref<Object>(RendererComponent(f, label));

  const uint32_t transform = TransformOf(f, label);
  for (int32_t i = 0; i < f.Call<int32_t>(StubAddress(kStubTransformChildCount), transform); ++i) {
    const uint32_t child = f.Call<uint32_t>(StubAddress(kStubTransformGetChild), transform, i);
    const StringRef name = f.Call<StringRef>(StubAddress(kStubObjectName), child);
    if (managed::StringEquals(name, SlotString(f, kMlBackgroundName))) {
      self->backgroundRenderer = gref<Object>(RendererComponent(f, GameObjectOf(f, child)));
    }
  }
}

// MessageLabel::AttachTo: the label follows the parent, at the fixed offset from it.
void MessageLabel_AttachTo(Frame& f, gref<MessageLabel> self, uint32_t parent) {
  const uint32_t transform = TransformOf(f, self->labelObject.get().address);
  f.Call(StubAddress(kStubTransformSetParent), transform, TransformOf(f, parent));
  const Vector3 offset{SlotFloat(f, kMlOffsetX), SlotFloat(f, kMlOffsetY),
                       SlotFloat(f, kMlOffsetZ)};
  f.Call(StubAddress(kStubTransformSetLocalPosition), transform, offset);
}

// MessageLabel::Show
void MessageLabel_Show(Frame& f, gref<MessageLabel> self, StringRef text) {
  f.Call(StubAddress(kStubTextMeshSetText), self->labelText.get(), text);
  SetRendererEnabled(f, RendererOfObject(f, self->labelObject.get().address), true);
  SetRendererEnabled(f, RendererOfComponent(f, self->backgroundRenderer.get().address), true);
  f.Call(game_address::kLabelFitBackground, self);
}

// MessageLabel::FitBackground: the plate is measured at its natural size (unit scale) and then
// scaled along x and z to the text's bounds; its y scale is the height constant.
void MessageLabel_FitBackground(Frame& f, gref<MessageLabel> self) {
  const uint32_t background = self->backgroundRenderer.get().address;
  const uint32_t plate = TransformOf(f, GameObjectOf(f, background));
  f.Call(StubAddress(kStubTransformSetLocalScale), plate,
         f.Call<Vector3>(StubAddress(kStubVector3One)));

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
  f.Call(StubAddress(kStubTransformSetLocalScale), plate, scale);
}

// MessageLabel::SetColour: every material of the label's own renderer that has the colour
// property takes the colour; the background's materials are not touched.
void MessageLabel_SetColour(Frame& f, gref<MessageLabel> self, Colour colour) {
  const uint32_t renderer = RendererOfObject(f, self->labelObject.get().address);
  const Array<gref<Object>> materials(
      f.Call<uint32_t>(StubAddress(kStubRendererMaterials), renderer));
  const StringRef property = SlotString(f, kMlColourProperty);
  for (uint32_t i = 0; i < materials->length(); ++i) {
    const uint32_t material = materials->at(i).address;
    if (f.Call<bool>(StubAddress(kStubMaterialHasProperty), material, property)) {
      f.Call(StubAddress(kStubMaterialSetColour), material, property, colour);
    }
  }
}

// MessageLabel::Hide
void MessageLabel_Hide(Frame& f, gref<MessageLabel> self) {
  SetRendererEnabled(f, RendererOfComponent(f, self->backgroundRenderer.get().address), false);
  SetRendererEnabled(f, RendererOfObject(f, self->labelObject.get().address), false);
}
