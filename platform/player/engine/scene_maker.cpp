// Making a staged scene or prefab in the engine (player/engine/scene_data.h).
#include <functional>

#include "player/engine/engine.h"
#include "player/engine/text.h"
#include "player/engine/scene_data.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "script/guest.h"

namespace engine {

namespace {

// Every game object of the tree below (and with) go, and their script behaviours, in order.
void CollectTree(GameObject* go, std::vector<GameObject*>* objects,
                 std::vector<ScriptBehaviour*>* scripts) {
  // Parents come before their children, and the scripts on one object keep their component order.
  // MakeScene awakens them in this order.
  objects->push_back(go);
  for (Component* c : go->components) {
    if (auto* b = dynamic_cast<ScriptBehaviour*>(c)) scripts->push_back(b);
  }
  for (Transform* child : go->transform->children)
    CollectTree(child->game_object, objects, scripts);
}

using Resolve = std::function<uint32_t(const StagedTarget&)>;
using Construct = std::function<uint32_t(ClassHandle)>;

// Writes one staged value at a guest address, calling itself for nested ones. Strings, arrays,
// lists and records become new objects whose address is stored; bytes and structs are written in
// place.
void WriteValue(uint32_t address, const StagedValue& value, const Resolve& resolve,
                const Construct& construct) {
  switch (value.kind) {
    case StagedValue::Kind::kBytes:
      for (size_t i = 0; i < value.bytes.size(); ++i) {
        script::Store<uint8_t>(address + static_cast<uint32_t>(i), value.bytes[i]);
      }
      break;
    case StagedValue::Kind::kString:
      script::Store<uint32_t>(address, managed::NewStringUtf8(value.text).address);
      break;
    case StagedValue::Kind::kReference:
      script::Store<uint32_t>(address, resolve(value.target));
      break;
    case StagedValue::Kind::kArray: {
      const uint32_t array =
          managed::NewArray(value.array_class, static_cast<int32_t>(value.elements.size()));
      for (uint32_t i = 0; i < value.elements.size(); ++i) {
        WriteValue(managed::ArrayElementAddress(array, i), value.elements[i], resolve, construct);
      }
      script::Store<uint32_t>(address, array);
      break;
    }
    case StagedValue::Kind::kStruct:
      // Member offsets count from the start of the struct, which lies inside its owner. The record
      // case below uses the same scheme, but from the address of a new object.
      for (const auto& [offset, member] : value.members)
        WriteValue(address + offset, member, resolve, construct);
      break;
    case StagedValue::Kind::kList: {
      const managed::ListRef list = managed::NewListOf(value.array_class);
      for (const StagedValue& element : value.elements) {
        // ListAdd takes one word per element, so anything but bytes is treated as a reference.
        if (element.kind != StagedValue::Kind::kBytes) {
          managed::ListAdd(list, resolve(element.target));
          continue;
        }
        uint32_t word = 0;  // a one-word value, as the reader staged it (big-endian)
        // The first byte ends up highest: 00 00 01 02 gives 0x0102, which is 258.
        for (uint8_t b : element.bytes) word = (word << 8) | b;
        managed::ListAdd(list, word);
      }
      script::Store<uint32_t>(address, list.address);
      break;
    }
    case StagedValue::Kind::kRecord: {
      // The constructor has run by the time construct returns, so values from the file replace its
      // defaults.
      const uint32_t record = construct(value.array_class);
      for (const auto& [offset, member] : value.members)
        WriteValue(record + offset, member, resolve, construct);
      script::Store<uint32_t>(address, record);
      break;
    }
  }
}

}  // namespace

// Works in passes: assets first, then objects with their components, then references and script
// fields, and last the resources and Awake. Later passes rely on the earlier ones being complete.
MadeScene MakeScene(Engine& engine, const SceneData& data, const PrefabAssets& prefabs,
                    PPCContext* ctx) {
  Scene& scene = engine.scene();
  const bool asset = data.kind() == SceneData::Kind::kPrefab;
  MadeScene made;

  // Here and in the loops below, one wrapper is pushed per staged item and in the same order,
  // because resolve looks assets up by their staged index.
  for (const StagedMaterial& staged : data.materials()) {
    Material* m = engine.render().CreateMaterial(staged.name);
    if (staged.shader) m->shader = *staged.shader;
    for (const auto& [name, value] : staged.colors) m->colors.insert_or_assign(name, value);
    m->floats = staged.floats;
    m->vectors = staged.vectors;
    made.materials.push_back(m->wrapper);
  }
  for (const StagedAudioClip& staged : data.audio_clips()) {
    made.audio_clips.push_back(engine.audio().CreateClip(staged.name, staged.length)->wrapper);
  }
  for (const StagedAnimationClip& staged : data.animation_clips()) {
    made.animation_clips.push_back(
        engine.animations()
            .CreateClip(staged.name, staged.length, static_cast<WrapMode>(staged.wrap_mode))
            ->wrapper);
  }

  for (const StagedTexture& staged : data.textures()) {
    made.textures.push_back(
        engine.render().CreateTexture(staged.name, staged.width, staged.height, staged.color)
            ->wrapper);
  }

  for (const StagedFont& staged : data.fonts()) {
    made.fonts.push_back(engine.text().CreateFont(staged.name, staged.file)->wrapper);
  }

  for (const StagedMesh& staged : data.meshes()) {
    auto* mesh = scene.Make<Mesh>(RequireClass(class_name::kMesh));
    mesh->name = staged.name;
    mesh->vertices = staged.vertices;
    mesh->normals = staged.normals;
    mesh->tangents = staged.tangents;
    mesh->uv = staged.uv;
    mesh->uv2 = staged.uv2;
    mesh->colors = staged.colors;
    for (size_t i = 0; i < staged.sub_meshes.size(); ++i) {
      const StagedMesh::SubMesh& sub = staged.sub_meshes[i];
      (sub.strip ? SetTriangleStrip : SetTriangleList)(*mesh, i, sub.indices);
    }
    made.meshes.push_back(mesh->wrapper);
  }

  // Turns a staged target into a wrapper, with 0 for null, for an unknown shader or for a
  // component that is not there. Indexes are not checked.
  auto resolve = [&](const StagedTarget& target) -> uint32_t {
    switch (target.kind) {
      case StagedTarget::Kind::kNull: return 0;
      case StagedTarget::Kind::kMaterial: return made.materials[target.index];
      case StagedTarget::Kind::kAudioClip: return made.audio_clips[target.index];
      case StagedTarget::Kind::kAnimationClip: return made.animation_clips[target.index];
      case StagedTarget::Kind::kTexture: return made.textures[target.index];
      case StagedTarget::Kind::kFont: return made.fonts[target.index];
      case StagedTarget::Kind::kMesh: return made.meshes[target.index];
      case StagedTarget::Kind::kShader: {
        const Shader* shader = engine.render().FindShader(target.shader);
        return shader ? shader->wrapper : 0u;
      }
      case StagedTarget::Kind::kObject: break;
    }
    // An index into this file's objects works only once that object has been made, which is why
    // such references wait for the second pass.
    const uint32_t object = target.prefab ? prefabs(*target.prefab) : made.objects[target.index];
    if (!target.component) return object;
    // Several components of the class on one object cannot be told apart: the first is taken.
    const Component* c = scene.GetComponent(scene.FindGameObject(object), target.component);
    return c ? c->wrapper : 0;
  };
  // A plain record: a new object of its class, its instance constructor run (when the class has
  // one) before the file's fields are written.
  auto construct = [&](ClassHandle cls) -> uint32_t {
    const uint32_t record = managed::NewObject(cls);
    engine.scripts().InvokeMessage(record, cls, ".ctor", ctx);
    return record;
  };
  // A kind's properties: those that refer to objects of this file once they are all made.
  auto apply = [&](Component& c, const StagedComponent& staged, bool object_references) {
    for (const StagedProperty& p : staged.properties) {
      // Called twice per component: with false while it is being added, and with true once all
      // objects exist. Each property is set in exactly one of the two.
      if (p.refers_to_objects != object_references) continue;
      PropertyValue value = p.value;
      if (p.property->type == PropertyType::kReference) {
        value = resolve(p.targets.front());
      } else if (p.property->type == PropertyType::kReferences) {
        std::vector<uint32_t> wrappers;
        for (const StagedTarget& t : p.targets) wrappers.push_back(resolve(t));
        value = std::move(wrappers);
      }
      p.property->set(engine, c, value);
    }
  };

  std::vector<ScriptBehaviour*> scripts;  // to awaken, in the order made
  // Holds pointers into data, which has to stay alive and unchanged until the second pass is over.
  std::vector<std::pair<Component*, const StagedComponent*>> components;
  for (const StagedObject& staged : data.objects()) {
    GameObject* go = nullptr;
    if (staged.prefab) {
      const uint32_t copy = scene.Instantiate(prefabs(*staged.prefab), ctx, false);
      go = scene.FindGameObject(copy);
      // The copy's scripts join the common list, so they wake with the others after the fields are
      // written.
      std::vector<GameObject*> tree;
      CollectTree(go, &tree, &scripts);
      // Overwrites the mark on the whole copy: in a scene it must be clear, or ActiveInHierarchy
      // would treat the copy as inactive; inside a prefab it must be set.
      for (GameObject* node : tree) node->asset = asset;
      go->name = staged.name;
    } else {
      go = scene.CreateGameObject(staged.name);
      go->asset = asset;
    }
    // A value the file does not give keeps what the new object or the prefab copy already has.
    if (staged.tag) go->tag = *staged.tag;
    if (staged.layer) go->layer = *staged.layer;
    if (staged.active) go->active_self = *staged.active;
    // The parent must come earlier in data.objects(), as made.objects holds only what has been
    // made so far. The local position, rotation and scale follow the parenting, so the file's
    // values are the final ones.
    if (staged.parent) {
      scene.SetParent(go->transform, scene.FindGameObject(made.objects[*staged.parent])->transform,
                      false);
    }
    if (staged.position) go->transform->local_position = *staged.position;
    if (staged.rotation) go->transform->local_rotation = *staged.rotation;
    if (staged.scale) go->transform->local_scale = *staged.scale;
    for (const StagedComponent& c : staged.components) {
      if (c.kind) {
        // Applied through configure, so the kind's init already sees the plain values.
        Component* made_c =
            scene.AddComponent(go, *c.kind, [&](Component& fresh) { apply(fresh, c, false); });
        components.emplace_back(made_c, &c);
      } else {
        // Not awoken yet: its fields are still to be written, and enabled must be set before
        // Awaken reads it.
        ScriptBehaviour* b = scene.AddScript(go, c.script, ctx, false);
        b->enabled = c.enabled;
        scripts.push_back(b);
        components.emplace_back(b, &c);
      }
    }
    made.objects.push_back(go->wrapper);
  }

  // Now that every object is there: references to them, and the script fields.
  for (const auto& [component, staged] : components) {
    // Connecting a joint belongs here as well: it needs both objects at their final places to work
    // out the anchor.
    if (staged->kind) {
      apply(*component, *staged, true);
      continue;
    }
    for (const auto& [offset, value] : staged->fields) {
      WriteValue(component->wrapper + offset, value, resolve, construct);
    }
  }
  // A prefab ends here: its scripts are not awoken and its resources are not registered.
  if (asset) return made;
  // Registered before the first Awake, so that a script can already look resources up there.
  for (const auto& [name, target] : data.resources()) {
    engine.scenes().RegisterResource(name, resolve(target));
  }
  // By now all objects, references and fields are in place, so an Awake can use any other object
  // of the scene.
  for (ScriptBehaviour* b : scripts) scene.Awaken(b, ctx);
  return made;
}

}  // namespace engine
