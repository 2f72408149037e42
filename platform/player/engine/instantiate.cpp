// Instantiate: the copy of an object tree, with the references inside it remapped to the copy
// (player/engine/scene.h).
#include <unordered_map>

#include "player/engine/engine.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/object.h"

namespace engine {

namespace {

// Whether a class-list field holds a reference the copy remaps: an instance field of a reference
// type, one word wide.
bool IsRemappedField(const managed::FieldDesc& field) {
  if (field.is_static || field.size != 4) return false;
  const managed::ClassInfo* type = managed::GetClassInfo(managed::FindClass(field.type));
  return type && type->is_reference_type();
}

bool IsArrayObject(uint32_t object) {
  if (object == 0) return false;
  const managed::ClassInfo* info = managed::GetClassInfo(managed::ClassOf(object));
  return info && info->is_array();
}

// A copy of an array of references with the elements that point into the original tree made
// to point at their copies, as the copy's own array; 0 when no element points into the tree (the
// field then keeps the array it shares with the original).
uint32_t RemappedArray(uint32_t array, const std::unordered_map<uint32_t, uint32_t>& remap) {
  const managed::ClassHandle element = managed::ArrayElementClass(array);
  const managed::ClassInfo* type = managed::GetClassInfo(element);
  if (!type || !type->is_reference_type()) return 0;
  const uint32_t length = managed::ArrayLength(array);
  bool inside = false;
  for (uint32_t i = 0; i < length && !inside; ++i) {
    inside = remap.count(script::Load<uint32_t>(managed::ArrayElementAddress(array, i))) != 0;
  }
  if (!inside) return 0;
  const uint32_t copy = managed::NewArray(element, static_cast<int32_t>(length));
  for (uint32_t i = 0; i < length; ++i) {
    uint32_t value = script::Load<uint32_t>(managed::ArrayElementAddress(array, i));
    if (auto it = remap.find(value); it != remap.end()) value = it->second;
    script::Store<uint32_t>(managed::ArrayElementAddress(copy, i), value);
  }
  return copy;
}

}  // namespace

uint32_t Scene::Instantiate(uint32_t original, PPCContext* ctx, bool awaken, const Pose* pose) {
  SceneObject* o = Find(original);
  if (!o) return 0;
  if (auto* m = dynamic_cast<Material*>(o)) return engine_.render().CopyMaterial(*m)->wrapper;
  GameObject* source = FindGameObject(original);
  std::vector<GameObject*> tree;
  CollectTree(source, tree);

  std::unordered_map<uint32_t, uint32_t> remap;  // wrapper in the original -> its copy
  std::unordered_map<const GameObject*, GameObject*> copies;
  std::vector<ScriptBehaviour*> scripts;
  for (GameObject* node : tree) {
    GameObject* copy = CreateGameObject(node == source ? node->name + "(Clone)" : node->name);
    copy->tag = node->tag;
    copy->layer = node->layer;
    copy->active_self = node->active_self;
    copies[node] = copy;
    remap[node->wrapper] = copy->wrapper;
    remap[node->transform->wrapper] = copy->transform->wrapper;
    Transform* t = copy->transform;
    if (node == source) {
      t->local_position = pose ? pose->position : WorldPosition(node->transform);
      t->local_rotation = pose ? pose->rotation : WorldRotation(node->transform);
      t->local_scale = WorldScale(node->transform);
    } else {
      t->local_position = node->transform->local_position;
      t->local_rotation = node->transform->local_rotation;
      t->local_scale = node->transform->local_scale;
      Transform* parent = copies.at(node->transform->parent->game_object)->transform;
      t->parent = parent;
      parent->children.push_back(t);
    }
    for (Component* c : node->components) {
      if (c == node->transform || c->destroy_pending) continue;
      Component* made = nullptr;
      if (c->kind) {
        // The kind copies its settings; the copy keeps its own identity and object.
        made = MakeComponent(copy, *c->kind);
        const InstanceId id = made->id;
        const uint32_t wrapper = made->wrapper;
        c->kind->copy(*c, *made);
        made->id = id;
        made->wrapper = wrapper;
        made->destroy_pending = false;
        made->game_object = copy;
        made->kind = c->kind;
      } else if (auto* b = dynamic_cast<ScriptBehaviour*>(c)) {
        auto record = std::make_unique<ScriptBehaviour>();
        record->cls = b->cls;
        record->enabled = b->enabled;
        auto* nb = static_cast<ScriptBehaviour*>(
            Adopt(std::move(record), managed::CloneObject(b->wrapper)));
        Attach(copy, nb);
        scripts.push_back(nb);
        made = nb;
      }
      if (made) remap[c->wrapper] = made->wrapper;
    }
  }

  // The class lists' rule: reference fields of the copied behaviours that point into the
  // original tree now point at the copies, and an array of references with elements in the tree
  // becomes the copy's own array pointing at the copies; references to anything else stay as
  // they are.
  for (ScriptBehaviour* b : scripts) {
    for (const managed::ClassInfo* info = managed::GetClassInfo(b->cls); info; info = info->base) {
      for (const managed::FieldDesc& field : info->fields) {
        if (!IsRemappedField(field)) continue;
        const uint32_t at = b->wrapper + field.offset;
        const uint32_t value = script::Load<uint32_t>(at);
        if (auto it = remap.find(value); it != remap.end()) {
          script::Store<uint32_t>(at, it->second);
        } else if (IsArrayObject(value)) {
          if (const uint32_t copy = RemappedArray(value, remap)) script::Store<uint32_t>(at, copy);
        }
      }
    }
  }
  if (awaken) {
    for (ScriptBehaviour* b : scripts) Awaken(b, ctx);
  }
  auto it = remap.find(original);
  return it == remap.end() ? 0 : it->second;
}

}  // namespace engine
