// Scenes and prefabs as data: the scene loader's reading of a scene or prefab file (the format is
// docs/scene-format.md) into a staged form, every value checked and typed against the component
// kinds and the class lists, and the making of the staged objects in the engine.
//
// Reading stops at the first fault, with one error naming the file and the line; nothing is made
// from a file that has one, so a scene is never loaded half.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/engine/component_kinds.h"
#include "player/engine/objects.h"

namespace engine {

class Engine;

// What went wrong in a scene or prefab file, and where.
struct ENGINE_API SceneError {
  std::filesystem::path file;
  uint32_t line = 0;  // 0: the file as a whole (it is missing)
  std::string message;
  // "<file>:<line>: <message>" ("<file>: <message>" without a line).
  std::string Text() const;
};

class SceneData;

// Where a reference of the file points: an object of this file or a prefab's root (the object
// itself or its first component of a class), a material, an audio clip or an animation clip of
// this file, or null.
struct StagedTarget {
  enum class Kind : uint8_t {
    kNull,
    kObject,
    kMaterial,
    kAudioClip,
    kAnimationClip,
    kShader,
    kTexture,  // a picture texture of this file
    kFont,     // a font of this file
    kMesh,     // a mesh of this file
  };
  Kind kind = Kind::kNull;
  std::string shader;                 // kShader: the shader's name (none when the engine has none)
  const SceneData* prefab = nullptr;  // kObject: the prefab whose root it is; null: this file
  size_t index = 0;                   // the object, material or clip of this file
  ClassHandle component = 0;          // kObject: its first component of this class; 0: the object
};

struct StagedMember;

// A script field's value, ready to be written into guest memory.
struct StagedValue {
  enum class Kind : uint8_t { kBytes, kString, kReference, kArray, kStruct, kList, kRecord };
  Kind kind = Kind::kBytes;
  std::vector<uint8_t> bytes;         // kBytes: the value as guest memory holds it (big-endian)
  std::string text;                   // kString
  StagedTarget target;                // kReference
  ClassHandle array_class = 0;        // kArray: the element class; kList: the element class;
                                      // kRecord: the record's class
  std::vector<StagedValue> elements;  // kArray, kList
  std::vector<StagedMember> members;  // kStruct, kRecord (offsets in the object)
};

// One field of a value type held in a staged value: its offset in the value, and its value.
struct StagedMember {
  uint32_t offset = 0;
  StagedValue value;
};

struct StagedProperty {
  const ComponentProperty* property = nullptr;
  PropertyValue value;                // references are filled in when the targets are made
  std::vector<StagedTarget> targets;  // kReference (one) and kReferences
  bool refers_to_objects = false;     // set once the file's objects are all made
};

struct StagedComponent {
  const ComponentKind* kind = nullptr;                   // a component kind, or
  ClassHandle script = 0;                                // a script behaviour of this class
  bool enabled = true;                                   // a script behaviour's
  std::vector<StagedProperty> properties;                // a kind's
  std::vector<std::pair<uint32_t, StagedValue>> fields;  // a script's: offset, value
  ClassHandle cls = 0;                                   // the class of the component made
};

struct StagedObject {
  std::string id;
  std::string name;
  const SceneData* prefab = nullptr;  // an instance of this prefab
  std::optional<std::string> tag;
  std::optional<int32_t> layer;
  std::optional<bool> active;
  std::optional<size_t> parent;  // an object above it in the file
  std::optional<Vec3> position, scale;
  std::optional<Quat> rotation;
  std::vector<StagedComponent> components;
};

struct StagedMaterial {
  std::string id, name;
  std::optional<std::string> shader;
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vec4, std::less<>> vectors;
};

// A picture texture: its size and the one colour of all its pixels.
struct StagedTexture {
  std::string id, name;
  uint32_t width = 1, height = 1;
  Color color{1, 1, 1, 1};
};

// A font: the file its glyphs come from (a name IsFontFileName accepts).
struct StagedFont {
  std::string id, name, file;
};

// A mesh: its vertex arrays (each empty or one per vertex) and its sub-meshes, each given as a
// triangle strip or as a triangle list.
struct StagedMesh {
  std::string id, name;
  std::vector<Vec3> vertices, normals, uv, uv2;  // texture coordinates as (u, v, 0)
  std::vector<Vec4> tangents;
  std::vector<Color> colors;
  struct SubMesh {
    bool strip = false;
    std::vector<int32_t> indices;
  };
  std::vector<SubMesh> sub_meshes;
};

struct StagedAudioClip {
  std::string id, name;
  float length = 1.0f;
};

struct StagedAnimationClip {
  std::string id, name;
  float length = 1.0f;
  int32_t wrap_mode = 0;  // a WrapMode value (player/engine/animation.h)
};

// A scene or prefab file, read and checked.
class ENGINE_API SceneData {
 public:
  enum class Kind : uint8_t { kScene, kPrefab };
  // The prefab of a name, read and checked (null, with the error, when it cannot be).
  using PrefabSource = std::function<const SceneData*(std::string_view name, SceneError* error)>;

  // Reads a file; null, with the error, when it is missing or malformed.
  static std::unique_ptr<SceneData> Read(const std::filesystem::path& file, Kind kind,
                                         const PrefabSource& prefabs, SceneError* error);
  // The same from a text (tests): `file` names it in errors.
  static std::unique_ptr<SceneData> Parse(std::string_view text, const std::filesystem::path& file,
                                          Kind kind, const PrefabSource& prefabs,
                                          SceneError* error);

  const std::filesystem::path& file() const { return file_; }
  Kind kind() const { return kind_; }
  const std::vector<StagedObject>& objects() const { return objects_; }
  const std::vector<StagedMaterial>& materials() const { return materials_; }
  const std::vector<StagedAudioClip>& audio_clips() const { return audio_clips_; }
  const std::vector<StagedTexture>& textures() const { return textures_; }
  const std::vector<StagedFont>& fonts() const { return fonts_; }
  const std::vector<StagedMesh>& meshes() const { return meshes_; }
  const std::vector<StagedAnimationClip>& animation_clips() const { return animation_clips_; }
  const std::vector<std::pair<std::string, StagedTarget>>& resources() const { return resources_; }

 private:
  friend class SceneReader;
  std::filesystem::path file_;
  Kind kind_ = Kind::kScene;
  std::vector<StagedObject> objects_;  // in the file's order; a prefab's root first
  std::vector<StagedMaterial> materials_;
  std::vector<StagedAudioClip> audio_clips_;
  std::vector<StagedAnimationClip> animation_clips_;
  std::vector<StagedTexture> textures_;
  std::vector<StagedFont> fonts_;
  std::vector<StagedMesh> meshes_;
  std::vector<std::pair<std::string, StagedTarget>> resources_;
};

// What the making of a file made: the wrapper of each staged object, material and clip.
struct MadeScene {
  std::vector<uint32_t> objects;
  std::vector<uint32_t> materials;
  std::vector<uint32_t> audio_clips;
  std::vector<uint32_t> animation_clips;
  std::vector<uint32_t> textures;
  std::vector<uint32_t> fonts;
  std::vector<uint32_t> meshes;
};

// The made root object of a prefab (made once, as an asset).
using PrefabAssets = std::function<uint32_t(const SceneData& prefab)>;

// Makes the staged objects of a file in the engine: materials and clips, then the objects in the
// file's order with their components (script behaviours constructed), then the references and
// the script fields, then, for a scene, the resources and each behaviour's Awake and OnEnable in
// order. A prefab's objects are made as an asset (GameObject::asset), and never awake.
ENGINE_API MadeScene MakeScene(Engine& engine, const SceneData& data, const PrefabAssets& prefabs,
                               PPCContext* ctx);

// The file of a scene or prefab name below a folder ("Enemies/Grunt" is
// <folder>/Enemies/Grunt<suffix>); none for a name that could leave the folder (empty, absolute,
// with "..", a backslash or a component starting with a dot) or has characters other than
// letters, digits, spaces and "_-./".
ENGINE_API std::optional<std::filesystem::path> DataFile(const std::filesystem::path& folder,
                                                         std::string_view name,
                                                         std::string_view suffix);

}  // namespace engine
