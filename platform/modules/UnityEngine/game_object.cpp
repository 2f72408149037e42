// UnityEngine.GameObject: activity, tag comparison, layer, components by class and by name (found
// and added), the
// renderer, messages, and the scene look-ups by name and by tag.
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"
#include "unity_engine.h"

// Host code calls this one with addresses it was given from outside (the harness's hide command),
// so a value that is no live game object is passed over with a warning instead of raising.
void GameObject_SetActive(Frame& f, uint32_t self, bool value) {
  // The look-up that may come back null is used here, not NeedGameObject, so a bad address reaches
  // the warning below.
  engine::GameObject* go = Current().scene().FindGameObject(self);
  if (!go) {
    engine::LogFromScript(engine::ScriptLogLevel::kWarning,
                          fmt::format("SetActive on {:08X}, which is no live game object", self));
    return;
  }
  Current().scene().SetActive(go, value, &f.ctx());
}

void GameObject_SetActiveRecursively(Frame& f, uint32_t self, bool value) {
  Current().scene().SetActiveRecursively(&NeedGameObject(self), value, &f.ctx());
}

bool GameObject_get_activeInHierarchy(Frame&, uint32_t self) {
  return Current().scene().ActiveInHierarchy(&NeedGameObject(self));
}

// The whole tag must match exactly, case included.
bool GameObject_CompareTag(Frame&, uint32_t self, StringRef tag) {
  return NeedGameObject(self).tag == FromGuest(tag);
}

void GameObject_set_layer(Frame&, uint32_t self, int32_t layer) {
  // An out-of-range layer is pulled to the nearest end without an exception: 40 is stored as 31
  // and -1 as 0.
  NeedGameObject(self).layer = std::clamp(layer, 0, 31);
}

uint32_t GameObject_GetComponent(Frame&, uint32_t self, ClassHandle type) {
  return Wrap(Current().scene().GetComponent(&NeedGameObject(self), type));
}

uint32_t GameObject_GetComponentByName(Frame&, uint32_t self, StringRef type) {
  return Wrap(Current().scene().GetComponentByName(&NeedGameObject(self), FromGuest(type)));
}

// A text added to an object that has no renderer brings the renderer that draws it.
uint32_t GameObject_AddComponent(Frame& f, uint32_t self, ClassHandle type) {
  engine::GameObject& go = NeedGameObject(self);
  engine::Component* added = Current().scene().AddComponent(&go, type, &f.ctx());
  // The cast of a null result is null, so a failed add brings no renderer. A renderer the object
  // already has is kept and no second one is added.
  if (dynamic_cast<engine::TextMesh*>(added) && !FirstComponentOf<engine::Renderer>(go)) {
    Current().render().AddRenderer(&go);
  }
  return Wrap(added);
}

// The name is resolved in three steps, the first class found winning: the class of a known
// component kind, the name as given, then the name under UnityEngine. An unregistered "Foo" is
// thus tried as "Foo" and then as "UnityEngine.Foo".
uint32_t GameObject_AddComponentByName(Frame& f, uint32_t self, StringRef type) {
  engine::GameObject& go = NeedGameObject(self);
  const std::string name = FromGuest(type);
  ClassHandle cls = 0;
  // A known kind whose class cannot be found leaves cls at 0, so the two plain look-ups still get
  // their turn.
  if (const engine::ComponentKind* kind = engine::FindComponentKind(name)) {
    cls = managed::FindClass(kind->class_name);
  }
  if (!cls) cls = managed::FindClass(name);
  if (!cls) cls = managed::FindClass("UnityEngine." + name);
  engine::Component* added = cls ? Current().scene().AddComponent(&go, cls, &f.ctx()) : nullptr;
  // Reached both when no class was found and when the scene added nothing for the class; the
  // script then gets the wrapping of null, not an exception.
  if (!added) {
    engine::LogFromScript(engine::ScriptLogLevel::kError,
                          fmt::format("AddComponent: no component class \"{}\"", name));
  }
  return Wrap(added);
}

uint32_t GameObject_get_renderer(Frame&, uint32_t self) {
  return FirstRenderer(NeedGameObject(self));
}

// Without options a receiver is required.
void GameObject_SendMessage(Frame& f, uint32_t self, StringRef message) {
  GameObject_SendMessageOptions(f, self, message,
                                static_cast<int32_t>(engine::SendMessageOptions::kRequireReceiver));
}

// A game object's message, or a component's (sent to its game object).
void GameObject_SendMessageOptions(Frame& f, uint32_t self, StringRef message, int32_t options) {
  Current().scripts().SendMessage(&NeedGameObject(self), FromGuest(message),
                                  static_cast<engine::SendMessageOptions>(options), &f.ctx());
}

uint32_t GameObject_Find(Frame&, StringRef name) {
  return Wrap(Current().scene().FindByName(FromGuest(name)));
}

uint32_t GameObject_Create(Frame&, StringRef name) {
  return Wrap(Current().scene().CreateGameObject(name ? FromGuest(name) : "New Game Object"));
}

// Gives the live, active objects with exactly this tag, or an empty array when none match; a null
// tag raises.
uint32_t GameObject_FindGameObjectsWithTag(Frame&, StringRef tag) {
  if (!tag) managed::ThrowNullReference();
  engine::Engine& e = Current();
  const std::string wanted = managed::ToUtf8(tag);
  const ClassHandle game_object_class = engine::ManagedClass<engine::GameObject>();
  std::vector<uint32_t> found;
  for (uint32_t wrapper : e.scene().ObjectsOfClass(game_object_class)) {
    const engine::GameObject* go = e.scene().FindGameObject(wrapper);
    // The null test must come first, since the look-up by wrapper may find nothing. The hierarchy
    // is asked last, so only for objects whose tag matched.
    if (go && !go->destroy_pending && go->tag == wanted && e.scene().ActiveInHierarchy(go)) {
      found.push_back(wrapper);
    }
  }
  return WrapperArray(game_object_class, found);
}

// Collects depth first, an object's own components before its children's: a root R with children A
// (itself parent of A1) and B gives R, A, A1, B. Inactive objects are included, unlike in the
// search by tag.
uint32_t GameObject_GetComponentsInChildren(Frame&, uint32_t self, ClassHandle type) {
  if (!type) managed::ThrowNullReference();
  engine::GameObject& root = NeedGameObject(self);
  std::vector<uint32_t> found;
  // A std::function gives the lambda a name through which it can call itself for each child.
  std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& go) {
    for (const engine::Component* c : go.components) {
      // The instance test also accepts classes derived from the requested one, so asking for a
      // base class finds them all.
      if (!c->destroy_pending && managed::IsInstanceOf(c->wrapper, type))
        found.push_back(c->wrapper);
    }
    // Without a transform there are no children to follow; the object's own components are already
    // collected.
    if (!go.transform) return;
    for (const engine::Transform* child : go.transform->children) {
      if (child && child->game_object) visit(*child->game_object);
    }
  };
  visit(root);
  return WrapperArray(type, found);
}

void GameObject_SendMessageArgument(Frame& f, uint32_t self, StringRef message, ObjectRef value,
                                    int32_t options) {
  Current().scripts().SendMessage(&NeedGameObject(self), FromGuest(message), value.address,
                                  static_cast<engine::SendMessageOptions>(options), &f.ctx());
}
