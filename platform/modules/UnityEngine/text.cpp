// The engine's text component, a game object's renderer and a renderer's world bounds, as
// script code reaches them (player/engine/text.h holds the engine side).
#include <string>

#include "player/engine/text.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {

// Gives script code direct access to a text component's fields, and finds renderers and their
// bounds. Each text accessor resolves its wrapper here first, so a wrapper that is no text
// component raises before a field is touched, and what is written is what the next read converts
// back. The renderer calls search an object's component list, and the bounds calls at the end work
// on a value in guest memory, named by its address.
engine::TextMesh& NeedText(uint32_t wrapper) {
  auto* t = Current().scene().FindAs<engine::TextMesh>(wrapper);
  if (!t) managed::ThrowNullReference();
  return *t;
}

// The first renderer among the object's components.
uint32_t FirstRenderer(const engine::GameObject& go) {
  for (const engine::Component* c : go.components) {
    // The cast accepts every type derived from the renderer, and one awaiting destruction is
    // passed over so that a later live one can be found.
    if (const auto* r = dynamic_cast<const engine::Renderer*>(c); r && !r->destroy_pending) {
      return r->wrapper;
    }
  }
  return 0;
}

}  // namespace

// --- UnityEngine.TextMesh ---

StringRef TextMesh_GetText(Frame&, uint32_t self) {
  return managed::NewStringUtf8(NeedText(self).text);
}
void TextMesh_SetText(Frame&, uint32_t self, StringRef text) {
  // Null is stored as an empty text, so afterwards the two cannot be told apart.
  NeedText(self).text = text ? managed::ToUtf8(text) : std::string();
}
ColorValue TextMesh_GetColor(Frame&, uint32_t self) { return ToGuest(NeedText(self).color); }
void TextMesh_SetColor(Frame&, uint32_t self, ColorValue value) {
  NeedText(self).color = FromGuest(value);
}
int32_t TextMesh_GetFontSize(Frame&, uint32_t self) { return NeedText(self).font_size; }
void TextMesh_SetFontSize(Frame&, uint32_t self, int32_t value) {
  NeedText(self).font_size = value;
}
float TextMesh_GetCharacterSize(Frame&, uint32_t self) { return NeedText(self).character_size; }
void TextMesh_SetCharacterSize(Frame&, uint32_t self, float value) {
  NeedText(self).character_size = value;
}
int32_t TextMesh_GetAnchor(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedText(self).anchor);
}
// An anchor outside the engine's nine is ignored, as the engine ignores unknown enum values.
void TextMesh_SetAnchor(Frame&, uint32_t self, int32_t value) {
  engine::TextMesh& t = NeedText(self);
  // The range is tested on the raw integer before the cast: with nine anchors counted from 0, 8 is
  // taken, while -1 and 9 leave the old anchor in place.
  if (value >= 0 && value <= static_cast<int32_t>(engine::TextAnchor::kLowerRight)) {
    t.anchor = static_cast<engine::TextAnchor>(value);
  }
}
float TextMesh_GetLineSpacing(Frame&, uint32_t self) { return NeedText(self).line_spacing; }
void TextMesh_SetLineSpacing(Frame&, uint32_t self, float value) {
  NeedText(self).line_spacing = value;
}
uint32_t TextMesh_GetFont(Frame&, uint32_t self) { return NeedText(self).font; }
// The font is kept as a wrapper number and is not resolved here, so code that follows it must
// allow for null or a destroyed font.
void TextMesh_SetFont(Frame&, uint32_t self, uint32_t font) { NeedText(self).font = font; }

// --- A game object's and a component's renderer ---

uint32_t GameObject_GetRenderer(Frame&, uint32_t self) {
  return FirstRenderer(NeedGameObject(self));
}
uint32_t Component_GetRenderer(Frame&, uint32_t self) {
  auto* c = Current().scene().FindAs<engine::Component>(self);
  // The search needs an object, so a component that belongs to none raises just as a missing one
  // does; an object without a renderer gives 0 instead.
  if (!c || !c->game_object) managed::ThrowNullReference();
  return FirstRenderer(*c->game_object);
}

// --- UnityEngine.Renderer: bounds and material ---

BoundsValue Renderer_GetBounds(Frame&, uint32_t self) {
  const engine::Bounds b = Current().render().WorldBounds(&NeedRenderer(self));
  return {ToGuest(b.center), ToGuest(b.extents)};
}
void Renderer_SetMaterial(Frame&, uint32_t self, uint32_t material) {
  engine::Renderer& r = NeedRenderer(self);
  // The material is resolved before the list changes, so a wrapper that does not resolve raises
  // with the renderer untouched; only 0 stands for no material.
  engine::Material* m = material ? &NeedMaterial(material) : nullptr;
  if (r.materials.empty()) {
    // An empty list has no front to assign to, so its first slot is made here; in a longer list
    // the other slots stay as they are.
    r.materials.push_back(m);
  } else {
    r.materials.front() = m;
  }
  r.owns_first_material = m != nullptr;
}

// --- UnityEngine.Bounds, UnityEngine.Vector3 ---

namespace {
BoundsValue LoadBounds(uint32_t address) {
  // The bounds are read from guest memory at this address, so null has to raise before the read.
  if (!address) managed::ThrowNullReference();
  return script::abi::ReadValue<BoundsValue>(address);
}
}  // namespace

Vector3 Bounds_GetSize(Frame&, uint32_t self) {
  const BoundsValue b = LoadBounds(self);
  // Extents reach from the centre to a face, so the size is twice them: extents (1, 2, 0.5) give
  // (2, 4, 1).
  return ToGuest(FromGuest(b.extents) * 2.0f);
}
Vector3 Bounds_GetCenter(Frame&, uint32_t self) { return LoadBounds(self).center; }
Vector3 Bounds_GetExtents(Frame&, uint32_t self) { return LoadBounds(self).extents; }
Vector3 Vector3_GetOne(Frame&) { return {1.0f, 1.0f, 1.0f}; }
