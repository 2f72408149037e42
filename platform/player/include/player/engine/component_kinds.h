// The registry of component kinds: everything the engine needs to know about one kind of
// component (camera, renderer, audio source, collider, text, ...) in one registration, made by
// the kind's own source:
//
//   - its name in scene data and its managed class (AddComponent of that class, or of a class
//     derived from it, makes a component of the kind);
//   - creation: a fresh host record with the kind's defaults, and what creation adds once the
//     component's settings are given (`init`; for example a renderer's default material);
//   - the copy Instantiate makes (by default the whole record; the copy keeps its own identity);
//   - what happens when a component of the kind is destroyed (by default nothing);
//   - the properties scene data may set, each with its value type.
//
// A new kind of component is one registration in one source (see text.cpp):
//
//   const ComponentKind& kTextMeshKind = RegisterComponentKind<TextMesh>({
//       .name = "TextMesh",
//       .class_name = class_name::kTextMesh,
//       .properties = {Field("text", &TextMesh::text), Field("color", &TextMesh::color)},
//   });
//
// Registrations run at static start-up (the console player is linked whole into every program
// that runs the engine). Script behaviours and transforms are the scene's own and no kinds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "player/engine/objects.h"

namespace engine {

class Engine;

// The value types of component properties in scene data.
enum class PropertyType : uint8_t {
  kBool,
  kInt,   // int32_t
  kMask,  // uint32_t, written as an integer (a layer mask)
  kFloat,
  kString,
  kVector3,     // [x, y, z]
  kVector4,     // [x, y, z, w]
  kQuaternion,  // [x, y, z, w], or euler = [x, y, z] degrees where the property says so
  kColor,       // [r, g, b, a]
  kRect,        // [x, y, width, height]
  kReference,   // one engine object of the property's class, as its wrapper (0: none)
  kReferences,  // a list of them
};

using PropertyValue = std::variant<bool, int32_t, uint32_t, float, std::string, Vec3, Vec4, Quat,
                                   Color, Rect, std::vector<uint32_t>>;

struct ENGINE_API ComponentProperty {
  std::string name;
  PropertyType type = PropertyType::kInt;
  std::string reference_class;  // kReference(s): the managed class the objects must be of
  std::function<void(Engine&, Component&, const PropertyValue&)> set;
  // The reason a value is refused (empty when it is accepted); checked before anything is made.
  std::function<std::string(const PropertyValue&)> check;
};

struct ENGINE_API ComponentKind {
  std::string name;        // as scene data names it ("Camera", "BoxCollider", "TextMesh")
  std::string class_name;  // its managed class ("UnityEngine.Camera")
  std::type_index type = typeid(Component);                 // its host record type
  std::function<std::unique_ptr<Component>()> make_record;  // a record with the kind's defaults
  std::function<void(Engine&, Component&)> init;  // after the settings are given; may be empty
  std::function<void(const Component& from, Component& to)> copy;  // Instantiate's copy
  std::function<void(Engine&, Component&)> destroy;  // before the record goes; may be empty
  std::vector<ComponentProperty> properties;

  const ComponentProperty* FindProperty(std::string_view property) const;
};

// The typed form of a registration: every function on the kind's own record type.
template <typename T>
struct ComponentKindSpec {
  std::string name{};
  std::string class_name{};
  std::function<void(T&)> defaults{};  // the record's defaults beyond T's own (may be empty)
  std::function<void(Engine&, T&)> init{};
  std::function<void(const T& from, T& to)> copy{};  // empty: the whole record
  std::function<void(Engine&, T&)> destroy{};
  std::vector<ComponentProperty> properties{};
};

// Registers a kind; throws std::invalid_argument when its name is taken. The kind lives as long
// as the process (or until UnregisterComponentKind).
ENGINE_API const ComponentKind& RegisterComponentKind(ComponentKind kind);
template <typename T>
const ComponentKind& RegisterComponentKind(ComponentKindSpec<T> spec);
// Removes a kind a test registered.
ENGINE_API void UnregisterComponentKind(const ComponentKind& kind);

// The kind of a scene-data name; null when none.
ENGINE_API const ComponentKind* FindComponentKind(std::string_view name);
// The kind AddComponent makes for a class: the one whose class is nearest above (or is) cls;
// null when none.
ENGINE_API const ComponentKind* ComponentKindForClass(ClassHandle cls);
// The one kind of a host record type; null when none or several (the colliders share one type).
ENGINE_API const ComponentKind* ComponentKindOfType(std::type_index type);
ENGINE_API std::vector<const ComponentKind*> ComponentKinds();

// A property that sets one member of the record; its type follows the member's.
template <typename T, typename M>
ComponentProperty Field(std::string name, M T::*member) {
  ComponentProperty p;
  p.name = std::move(name);
  if constexpr (std::is_same_v<M, bool>) {
    p.type = PropertyType::kBool;
  } else if constexpr (std::is_same_v<M, int32_t>) {
    p.type = PropertyType::kInt;
  } else if constexpr (std::is_same_v<M, uint32_t>) {
    p.type = PropertyType::kMask;
  } else if constexpr (std::is_same_v<M, float>) {
    p.type = PropertyType::kFloat;
  } else if constexpr (std::is_same_v<M, std::string>) {
    p.type = PropertyType::kString;
  } else if constexpr (std::is_same_v<M, Vec3>) {
    p.type = PropertyType::kVector3;
  } else if constexpr (std::is_same_v<M, Vec4>) {
    p.type = PropertyType::kVector4;
  } else if constexpr (std::is_same_v<M, Quat>) {
    p.type = PropertyType::kQuaternion;
  } else if constexpr (std::is_same_v<M, Color>) {
    p.type = PropertyType::kColor;
  } else if constexpr (std::is_same_v<M, Rect>) {
    p.type = PropertyType::kRect;
  } else {
    static_assert(sizeof(M) == 0, "no property type for this member");
  }
  p.set = [member](Engine&, Component& c, const PropertyValue& v) {
    static_cast<T&>(c).*member = std::get<M>(v);
  };
  return p;
}

// A property that holds one engine object of the class, as its wrapper.
template <typename T>
ComponentProperty ReferenceField(std::string name, uint32_t T::*member, std::string class_name) {
  ComponentProperty p;
  p.name = std::move(name);
  p.type = PropertyType::kReference;
  p.reference_class = std::move(class_name);
  p.set = [member](Engine&, Component& c, const PropertyValue& v) {
    static_cast<T&>(c).*member = std::get<uint32_t>(v);
  };
  return p;
}

template <typename T>
const ComponentKind& RegisterComponentKind(ComponentKindSpec<T> spec) {
  static_assert(std::is_base_of_v<Component, T>);
  ComponentKind kind;
  kind.name = std::move(spec.name);
  kind.class_name = std::move(spec.class_name);
  kind.type = typeid(T);
  kind.make_record = [defaults = std::move(spec.defaults)]() -> std::unique_ptr<Component> {
    auto record = std::make_unique<T>();
    if (defaults) defaults(*record);
    return record;
  };
  if (spec.init) {
    kind.init = [init = std::move(spec.init)](Engine& e, Component& c) {
      init(e, static_cast<T&>(c));
    };
  }
  if (spec.copy) {
    kind.copy = [copy = std::move(spec.copy)](const Component& from, Component& to) {
      copy(static_cast<const T&>(from), static_cast<T&>(to));
    };
  } else {
    kind.copy = [](const Component& from, Component& to) {
      static_cast<T&>(to) = static_cast<const T&>(from);
    };
  }
  if (spec.destroy) {
    kind.destroy = [destroy = std::move(spec.destroy)](Engine& e, Component& c) {
      destroy(e, static_cast<T&>(c));
    };
  }
  kind.properties = std::move(spec.properties);
  return RegisterComponentKind(std::move(kind));
}

}  // namespace engine
