// Scene look-ups by tag and by component class over an object tree, a renderer's material list,
// and the engine's fixed colours white and black.
#include <functional>
#include <string>
#include <vector>

#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"
#include "unity_engine.h"

namespace {

// A new array of the class with the given elements.
uint32_t ArrayOfWrappers(ClassHandle element_class, const std::vector<uint32_t>& elements) {
  // The length is fixed at this point, so callers gather their whole list first; an empty list
  // asks for an array of length 0, not for null.
  const uint32_t array = managed::NewArray(element_class, static_cast<int32_t>(elements.size()));
  for (uint32_t i = 0; i < elements.size(); ++i) {
    script::Store<uint32_t>(managed::ArrayElementAddress(array, i), elements[i]);
  }
  return array;
}

}  // namespace

uint32_t GameObject_FindGameObjectsWithTag(Frame&, StringRef tag) {
  // A null tag is refused and not read as an empty text, which could match objects whose tag is
  // empty.
  if (!tag) managed::ThrowNullReference();
  engine::Engine& e = Current();
  const std::string wanted = managed::ToUtf8(tag);
  const ClassHandle game_object_class = engine::ManagedClass<engine::GameObject>();
  std::vector<uint32_t> found;
  for (uint32_t wrapper : e.scene().ObjectsOfClass(game_object_class)) {
    const engine::GameObject* go = e.scene().FindGameObject(wrapper);
    // The scene can still list an object that is marked for destruction, so the mark is tested as
    // well as the tag and the active state.
    if (go && !go->destroy_pending && go->tag == wanted && e.scene().ActiveInHierarchy(go)) {
      found.push_back(wrapper);
    }
  }
  return ArrayOfWrappers(game_object_class, found);
}

uint32_t GameObject_GetComponentsInChildren(Frame&, uint32_t self, ClassHandle type) {
  if (!type) managed::ThrowNullReference();
  engine::GameObject& root = NeedGameObject(self);
  std::vector<uint32_t> found;
  // A std::function, because a lambda needs a name to call itself by; `found` is captured by
  // reference, so every level of the tree adds to one list.
  std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& go) {
    for (const engine::Component* c : go.components) {
      if (!c->destroy_pending && managed::IsInstanceOf(c->wrapper, type)) found.push_back(c->wrapper);
    }
    // Children hang on the transform, so an object without one adds only its own components.
    if (!go.transform) return;
    for (const engine::Transform* child : go.transform->children) {
      // A child's whole subtree is finished before its next sibling: with children B and C under
      // root A, and D under B, the order is A, B, D, C.
      if (child && child->game_object) visit(*child->game_object);
    }
  };
  visit(root);
  return ArrayOfWrappers(type, found);
}

uint32_t Renderer_GetMaterials(Frame&, uint32_t self) {
  const engine::Renderer& r = NeedRenderer(self);
  std::vector<uint32_t> materials;
  // A null material becomes 0 and keeps its slot, so indices match the renderer's list; unlike in
  // Renderer_get_materials, nothing is copied.
  for (const engine::Material* m : r.materials) materials.push_back(Wrap(m));
  return ArrayOfWrappers(engine::ManagedClass<engine::Material>(), materials);
}

ColorValue Color_GetWhite(Frame&) { return {1.0f, 1.0f, 1.0f, 1.0f}; }
ColorValue Color_GetBlack(Frame&) { return {0.0f, 0.0f, 0.0f, 1.0f}; }
