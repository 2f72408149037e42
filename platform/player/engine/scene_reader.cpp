// Reading a scene or prefab file into its staged form (player/engine/scene_data.h): the TOML of
// docs/scene-format.md, every key known, every value typed by the component kinds' properties
// and the class lists' fields, every reference resolved within the file or to a prefab. The
// first fault ends the reading with one error naming the file and the line.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "player/engine/engine.h"
#include "player/engine/scene_data.h"
#include "player/engine/text.h"
#include "player/managed/class.h"
#include "rex/toml_limits.h"

namespace engine {

std::string SceneError::Text() const {
  if (line == 0) return fmt::format("{}: {}", file.string(), message);
  return fmt::format("{}:{}: {}", file.string(), line, message);
}

namespace {

// The engine's value types that scene data gives as arrays of numbers, by their float count.
struct FloatValueType {
  // ReadField compares this with the registered class's name, so it must be the full name with its
  // namespace.
  std::string_view name;
  size_t count;
};
// ReadField uses this table only for value types whose class lists no instance fields, and only
// when four bytes per float match the registered size. A Vector3 needs 3 * 4 = 12 bytes and a
// Bounds 6 * 4 = 24.
constexpr FloatValueType kFloatValueTypes[] = {
    {"UnityEngine.Vector3", 3}, {"UnityEngine.Vector4", 4}, {"UnityEngine.Quaternion", 4},
    {"UnityEngine.Color", 4},   {"UnityEngine.Rect", 4},    {"UnityEngine.Bounds", 6},
};

// The generic list that scene data gives as a list of references, and the delegates' base,
// which scene data does not give.
constexpr std::string_view kGenericListType = "System.Collections.Generic.List`1";
// ReadField uses this to keep delegate classes from being taken for plain records, which are given
// as tables.
constexpr const char* kDelegateType = "System.Delegate";

// The primitive field types and their sizes.
struct Primitive {
  // The table is searched by this name before any class lookup, so these types are read without
  // asking the class registry.
  std::string_view name;
  // The size in bytes. It sets both how many bytes are staged and, for integers, the range that is
  // accepted.
  uint32_t size;
  // The kind picks the reader: Bool, Number, or Integer with a range that is signed or starts at
  // zero.
  enum Kind { kBool, kSigned, kUnsigned, kFloat } kind;
};
// A field type found here is staged as big-endian bytes of exactly the size given.
constexpr Primitive kPrimitives[] = {
    {"System.Boolean", 1, Primitive::kBool},    {"System.Byte", 1, Primitive::kUnsigned},
    {"System.SByte", 1, Primitive::kSigned},    {"System.Int16", 2, Primitive::kSigned},
    {"System.UInt16", 2, Primitive::kUnsigned}, {"System.Int32", 4, Primitive::kSigned},
    {"System.UInt32", 4, Primitive::kUnsigned}, {"System.Int64", 8, Primitive::kSigned},
    {"System.UInt64", 8, Primitive::kUnsigned}, {"System.Single", 4, Primitive::kFloat},
    {"System.Double", 8, Primitive::kFloat},
};

// Appends the low `size` bytes of the value, highest byte first. With size 2, the value 0x0102 is
// shifted by 8 and then by 0, giving 01 02. A negative number cast to uint64_t keeps its two's
// complement form, so -2 in two bytes gives FF FE.
void PutBigEndian(std::vector<uint8_t>& out, uint64_t value, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    // The shift counts down from 8 * (size - 1) to 0, so a size of 8 shifts by at most 56, which
    // is within the width of the value.
    out.push_back(static_cast<uint8_t>(value >> (8 * (size - 1 - i))));
  }
}

// Stages the bit pattern of the float, not its rounded value: 1.0 is 0x3F800000 and becomes 3F 80
// 00 00. The bits are copied with memcpy because reading a float through an integer pointer is
// undefined in C++.
void PutFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutBigEndian(out, bits, 4);
}

// Names what was found, with its article, to complete messages of the form "layer is an integer,
// not a text".
const char* TypeOfNode(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "a true or false";
    case toml::node_type::array: return "a list";
    case toml::node_type::table: return "a table";
    default: return "a date or time";
  }
}

}  // namespace

// Reads one parsed file into a SceneData, for one call of Read. The output is filled as the
// reading goes, so after a failure it is half done and must be thrown away, as Parse does. The
// reader keeps references to the output and the prefab source, and both must outlive it.
class SceneReader {
 public:
  SceneReader(SceneData& out, const SceneData::PrefabSource& prefabs)
      : out_(out), prefabs_(prefabs) {}

  bool Read(const toml::table& root);
  // Holds a fault only once Read has returned false. The first failure ends the reading, so a
  // later one cannot replace it.
  SceneError error;

 private:
  // --- Errors ---
  bool Fail(const toml::node& node, std::string message) {
    return Fail(Line(node), std::move(message));
  }
  // Returns false in every case, so that a caller can record the fault and leave in one statement.
  // Each reading method keeps this rule: false means that `error` is already set.
  bool Fail(uint32_t line, std::string message) {
    error.file = out_.file_;
    error.line = line;
    error.message = std::move(message);
    return false;
  }
  // The line where the node begins in the parsed text, counted from 1 by toml++.
  static uint32_t Line(const toml::node& node) { return node.source().begin.line; }

  // --- Values ---
  bool CheckKeys(const toml::table& table, const std::set<std::string_view>& allowed,
                 const char* what);
  bool Text(const toml::node& node, const char* what, std::string* out);
  bool Bool(const toml::node& node, const char* what, bool* out);
  // An id new to the file.
  bool NewId(const toml::node& node, std::string* id);
  // The id (required) and the name (the id when none is given) of a material or a clip.
  bool IdAndName(const toml::table& table, const char* what, std::string* id, std::string* name);
  bool Integer(const toml::node& node, const char* what, int64_t min, int64_t max, int64_t* out);
  bool Number(const toml::node& node, const char* what, double* out);
  bool Numbers(const toml::node& node, const char* what, size_t count, std::vector<float>* out);
  bool Vector(const toml::node& node, const char* what, Vec3* out);
  bool Quaternion(const toml::node& node, const char* what, Quat* out);
  bool ColorValue(const toml::node& node, const char* what, Color* out);

  // --- Parts of the file ---
  bool Declare(const toml::table& table, size_t index);
  bool ReadMaterial(const toml::table& table);
  bool ReadAudioClip(const toml::table& table);
  bool ReadAnimationClip(const toml::table& table);
  bool ReadTexture(const toml::table& table);
  bool ReadFont(const toml::table& table);
  bool ReadMesh(const toml::table& table);
  bool ReadObject(const toml::table& table, StagedObject& object, size_t index);
  bool ReadComponent(const toml::table& table, StagedComponent& c);
  bool ReadProperty(const toml::node& node, const ComponentProperty& property, StagedProperty* out);
  bool ReadField(const toml::node& node, const std::string& type, StagedValue* out,
                 const std::string& what);
  // The fields a table gives of a value type or a plain record, by name among `fields`.
  bool ReadMembers(const toml::table& table, const managed::ClassInfo& info,
                   const std::vector<const managed::FieldDesc*>& fields, StagedValue* out);

  // --- References ---
  bool Reference(const toml::node& node, ClassHandle wanted, const std::string& what,
                 StagedTarget* out);
  bool HasComponentOf(const StagedObject& object, ClassHandle cls) const;
  const StagedObject* ObjectOf(const StagedTarget& target) const;
  std::string ClassName(ClassHandle cls) const { return managed::ClassInfoOf(cls).name; }

  SceneData& out_;
  // May be empty. Both places that call it test it first and then treat the prefab as not found.
  const SceneData::PrefabSource& prefabs_;
  // Every id of the file: objects, materials and clips share one set of names.
  struct Id {
    // Tells which list of the output `index` belongs to, and lets a parent or an object reference
    // refuse the id of a material or another asset.
    StagedTarget::Kind kind;
    // The position in the output's list for that kind. It stays right because the lists only grow
    // at their end, and the objects' list is sized before the first object is declared.
    size_t index;
  };
  // Assets are entered as they are read and objects as they are declared, so the map is complete
  // before the first reference is resolved. An object without an id has no entry and cannot be
  // referred to.
  std::map<std::string, Id, std::less<>> ids_;
};

// --- Values ---

bool SceneReader::CheckKeys(const toml::table& table, const std::set<std::string_view>& allowed,
                            const char* what) {
  // A key that is not allowed is a fault at its own line, so a misspelt key is reported instead of
  // being left out silently. toml++ keeps a table sorted by key, so of two unknown keys the first
  // by name is reported, not the first in the file.
  for (const auto& [key, node] : table) {
    if (!allowed.count(key.str())) {
      return Fail(key.source().begin.line,
                  fmt::format("unknown key \"{}\" in {}", key.str(), what));
    }
  }
  return true;
}

bool SceneReader::Text(const toml::node& node, const char* what, std::string* out) {
  const auto* s = node.as_string();
  // No conversion is made: a number where a text is wanted is a fault. The output is written only
  // on success, so a default set by the caller survives until then.
  if (!s) return Fail(node, fmt::format("{} is a text, not {}", what, TypeOfNode(node)));
  *out = s->get();
  return true;
}

bool SceneReader::Bool(const toml::node& node, const char* what, bool* out) {
  const auto* b = node.as_boolean();
  if (!b) return Fail(node, fmt::format("{} is a true or false, not {}", what, TypeOfNode(node)));
  *out = b->get();
  return true;
}

// Checks the id but does not enter it in `ids_`; the caller does that once it knows the index. The
// map is shared by all kinds, so an object cannot take the id "door" after a material has it.
bool SceneReader::NewId(const toml::node& node, std::string* id) {
  if (!Text(node, "id", id)) return false;
  if (id->empty() || ids_.count(*id)) {
    return Fail(node, fmt::format("the id \"{}\" is empty or taken", *id));
  }
  return true;
}

// The name is first set to the id and then overwritten if one is given. A material with only id =
// "stone" is therefore also named "stone".
bool SceneReader::IdAndName(const toml::table& table, const char* what, std::string* id,
                            std::string* name) {
  const toml::node* node = table.get("id");
  if (!node) return Fail(table, fmt::format("{} has an id", what));
  if (!NewId(*node, id)) return false;
  *name = *id;
  const toml::node* given = table.get("name");
  return !given || Text(*given, "name", name);
}

bool SceneReader::Integer(const toml::node& node, const char* what, int64_t min, int64_t max,
                          int64_t* out) {
  // Only a TOML integer passes; 3.0 is refused even though its value is whole. Both ends of the
  // range are allowed values, and callers rely on the range when they cast the result to a
  // narrower type.
  const auto* i = node.as_integer();
  if (!i) return Fail(node, fmt::format("{} is an integer, not {}", what, TypeOfNode(node)));
  if (i->get() < min || i->get() > max) {
    return Fail(node, fmt::format("{} is {} to {}, not {}", what, min, max, i->get()));
  }
  *out = i->get();
  return true;
}

bool SceneReader::Number(const toml::node& node, const char* what, double* out) {
  // Both 1 and 1.0 are accepted, so a whole number needs no decimal point in the file.
  if (const auto* f = node.as_floating_point()) {
    *out = f->get();
  } else if (const auto* i = node.as_integer()) {
    *out = static_cast<double>(i->get());
  } else {
    return Fail(node, fmt::format("{} is a number, not {}", what, TypeOfNode(node)));
  }
  // TOML can write inf and nan as numbers, so the type test alone would let them through.
  if (!std::isfinite(*out)) return Fail(node, fmt::format("{} is a finite number", what));
  return true;
}

// The length must be exactly `count`, and the old content is cleared first. After a true result
// the callers index the elements up to count - 1 without a further test, and may use one vector
// for several calls.
bool SceneReader::Numbers(const toml::node& node, const char* what, size_t count,
                          std::vector<float>* out) {
  const auto* a = node.as_array();
  if (!a || a->size() != count) {
    return Fail(node, fmt::format("{} is a list of {} numbers", what, count));
  }
  out->clear();
  for (const toml::node& element : *a) {
    double v = 0;
    // The fault is reported at the element, which in a list written over several lines is nearer
    // than the start of the list.
    if (!Number(element, what, &v)) return false;
    out->push_back(static_cast<float>(v));
  }
  return true;
}

bool SceneReader::Vector(const toml::node& node, const char* what, Vec3* out) {
  std::vector<float> v;
  if (!Numbers(node, what, 3, &v)) return false;
  *out = {v[0], v[1], v[2]};
  return true;
}

// The four numbers fill the quaternion's members in the order given. They are not normalised here.
bool SceneReader::Quaternion(const toml::node& node, const char* what, Quat* out) {
  std::vector<float> v;
  if (!Numbers(node, what, 4, &v)) return false;
  *out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool SceneReader::ColorValue(const toml::node& node, const char* what, Color* out) {
  std::vector<float> v;
  if (!Numbers(node, what, 4, &v)) return false;
  *out = {v[0], v[1], v[2], v[3]};
  return true;
}

// --- The file ---

bool SceneReader::Read(const toml::table& root) {
  // The steps below depend on their order. Assets are read first and enter their ids, then all
  // objects are declared, then they are read in full, and the resources come last. A reference
  // resolved earlier would fail as an unknown id even if the file had it further on.
  std::set<std::string_view> sections = {"material", "audio_clip", "animation_clip", "object"};
  sections.insert("texture");
  sections.insert("font");
  sections.insert("mesh");
  // Only a scene may have this section. In a prefab the key check refuses it, so the block that
  // reads resources at the end finds nothing there.
  if (out_.kind_ == SceneData::Kind::kScene) sections.insert("resources");
  if (!CheckKeys(root, sections, out_.kind_ == SceneData::Kind::kScene ? "a scene" : "a prefab")) {
    return false;
  }
  // Collects the entries of one [[section]]. A missing section is no fault and leaves the list
  // empty. The pointers lead into `root`, which must live until the reading ends.
  auto tables = [&](std::string_view key, const char* what, std::vector<const toml::table*>* list) {
    const toml::node* node = root.get(key);
    if (!node) return true;
    const auto* array = node->as_array();
    if (!array) return Fail(*node, fmt::format("{} entries are [[{}]] tables", what, key));
    for (const toml::node& entry : *array) {
      const auto* table = entry.as_table();
      if (!table) return Fail(entry, fmt::format("{} entries are [[{}]] tables", what, key));
      list->push_back(table);
    }
    return true;
  };
  // The entries are gathered before any is read, so a section of the wrong form among these four
  // is reported before a fault inside a material.
  std::vector<const toml::table*> materials, clips, animation_clips, objects;
  if (!tables("material", "material", &materials) || !tables("audio_clip", "audio clip", &clips) ||
      !tables("animation_clip", "animation clip", &animation_clips) ||
      !tables("object", "object", &objects)) {
    return false;
  }
  for (const toml::table* t : materials) {
    if (!ReadMaterial(*t)) return false;
  }
  for (const toml::table* t : clips) {
    if (!ReadAudioClip(*t)) return false;
  }
  for (const toml::table* t : animation_clips) {
    if (!ReadAnimationClip(*t)) return false;
  }
  // Textures, fonts and meshes must be read before the objects too, since a component's reference
  // may name their ids.
  std::vector<const toml::table*> textures;
  if (!tables("texture", "texture", &textures)) return false;
  for (const toml::table* t : textures) {
    if (!ReadTexture(*t)) return false;
  }
  std::vector<const toml::table*> fonts;
  if (!tables("font", "font", &fonts)) return false;
  for (const toml::table* t : fonts) {
    if (!ReadFont(*t)) return false;
  }

  std::vector<const toml::table*> meshes;
  if (!tables("mesh", "mesh", &meshes)) return false;
  for (const toml::table* t : meshes) {
    if (!ReadMesh(*t)) return false;
  }
  // First every object's id and components, so that references may point anywhere in the file.
  out_.objects_.resize(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!Declare(*objects[i], i)) return false;
  }
  // The second pass may look at the components of any object, even one further down, because the
  // first pass has staged all their classes.
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!ReadObject(*objects[i], out_.objects_[i], i)) return false;
  }
  // ReadObject refuses a parent that does not come earlier, so the first object can have none.
  // With a parent required of each later one, the whole prefab is one tree under object 0. Code
  // that takes `objects().front()` as the root depends on this. A scene may have many roots or no
  // objects at all.
  if (out_.kind_ == SceneData::Kind::kPrefab) {
    if (objects.empty()) return Fail(1, "a prefab has one root object, and this one has none");
    for (size_t i = 1; i < objects.size(); ++i) {
      if (!out_.objects_[i].parent) {
        return Fail(*objects[i],
                    "a prefab has one root object, its first: this one needs a parent");
      }
    }
  }
  // Done last because a resource may name any asset or object of the file.
  if (const toml::node* node = root.get("resources")) {
    const auto* table = node->as_table();
    if (!table) return Fail(*node, "resources is a table of names");
    // The base class is wanted, so a resource may be a target of any class that derives from it.
    const ClassHandle object_cls = RequireClass(class_name::kObject);
    for (const auto& [key, value] : *table) {
      StagedTarget target;
      if (!Reference(value, object_cls, fmt::format("resource \"{}\"", key.str()), &target)) {
        return false;
      }
      // The entries come in the order of their sorted names, since that is how the table is
      // walked.
      out_.resources_.emplace_back(std::string(key.str()), target);
    }
  }
  return true;
}

// Everything but the id is optional. What is not given keeps the default of StagedMaterial.
bool SceneReader::ReadMaterial(const toml::table& table) {
  if (!CheckKeys(table, {"id", "name", "shader", "colors", "floats", "vectors"}, "a material")) {
    return false;
  }
  StagedMaterial m;
  if (!IdAndName(table, "a material", &m.id, &m.name)) return false;
  if (const toml::node* n = table.get("shader")) {
    std::string shader;
    if (!Text(*n, "shader", &shader)) return false;
    m.shader = shader;
  }
  // Walks one optional table of named properties. `read` gets each name and value and must return
  // false only after setting the error, as the Value readers do.
  auto properties = [&](const char* key, auto read) {
    const toml::node* node = table.get(key);
    if (!node) return true;
    const auto* t = node->as_table();
    if (!t) return Fail(*node, fmt::format("{} is a table of property names", key));
    for (const auto& [name, value] : *t) {
      if (!read(std::string(name.str()), value)) return false;
    }
    return true;
  };
  if (!properties("colors",
                  [&](std::string name, const toml::node& v) {
                    Color c;
                    // The comma expression stores the colour and then yields true. Because &&
                    // stops at a failure, a colour that was not read is not stored.
                    return ColorValue(v, "a colour", &c) && (m.colors[name] = c, true);
                  }) ||
      !properties("floats",
                  [&](std::string name, const toml::node& v) {
                    double d = 0;
                    return Number(v, "a float property", &d) &&
                           (m.floats[name] = static_cast<float>(d), true);
                  }) ||
      !properties("vectors", [&](std::string name, const toml::node& v) {
        std::vector<float> f;
        return Numbers(v, "a vector property", 4, &f) &&
               (m.vectors[name] = Vec4{f[0], f[1], f[2], f[3]}, true);
      })) {
    return false;
  }
  // The size before the push is the index the material is about to get: the third one gets 2. The
  // id must be entered before the move on the next line, which may leave `m.id` empty.
  ids_[m.id] = {StagedTarget::Kind::kMaterial, out_.materials_.size()};
  out_.materials_.push_back(std::move(m));
  return true;
}

bool SceneReader::ReadAudioClip(const toml::table& table) {
  if (!CheckKeys(table, {"id", "name", "length"}, "an audio clip")) return false;
  StagedAudioClip clip;
  if (!IdAndName(table, "an audio clip", &clip.id, &clip.name)) return false;
  if (const toml::node* n = table.get("length")) {
    double length = 0;
    if (!Number(*n, "length", &length)) return false;
    // Zero is allowed; only a length below it is refused. When no length is given the staged
    // default stays.
    if (length < 0) return Fail(*n, "length is not negative");
    clip.length = static_cast<float>(length);
  }
  ids_[clip.id] = {StagedTarget::Kind::kAudioClip, out_.audio_clips_.size()};
  out_.audio_clips_.push_back(std::move(clip));
  return true;
}

bool SceneReader::ReadAnimationClip(const toml::table& table) {
  if (!CheckKeys(table, {"id", "name", "length", "wrap_mode"}, "an animation clip")) return false;
  StagedAnimationClip clip;
  if (!IdAndName(table, "an animation clip", &clip.id, &clip.name)) return false;
  if (const toml::node* n = table.get("length")) {
    double length = 0;
    if (!Number(*n, "length", &length)) return false;
    if (length < 0) return Fail(*n, "length is not negative");
    clip.length = static_cast<float>(length);
  }
  if (const toml::node* n = table.get("wrap_mode")) {
    int64_t mode = 0;
    // The range refuses numbers such as 9 or -1, and the test after it refuses the gaps between
    // the allowed values. A 3 passes here and fails there.
    if (!Integer(*n, "wrap_mode", 0, 8, &mode)) return false;
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4 && mode != 8) {
      return Fail(*n, "wrap_mode is 0, 1, 2, 4 or 8");
    }
    clip.wrap_mode = static_cast<int32_t>(mode);
  }
  ids_[clip.id] = {StagedTarget::Kind::kAnimationClip, out_.animation_clips_.size()};
  out_.animation_clips_.push_back(std::move(clip));
  return true;
}

bool SceneReader::ReadTexture(const toml::table& table) {
  if (!CheckKeys(table, {"id", "name", "width", "height", "color"}, "a texture")) return false;
  StagedTexture texture;
  if (!IdAndName(table, "a texture", &texture.id, &texture.name)) return false;
  // The largest width or height accepted: 4096 passes and 4097 is refused. It also keeps the value
  // well within uint32_t for the cast below.
  constexpr int64_t kLargestSide = 4096;
  // Both sides follow the same rules, so the loop pairs each key with the member it fills. A side
  // that is not given keeps its default.
  for (auto [key, side] : {std::pair{"width", &texture.width}, std::pair{"height", &texture.height}}) {
    if (const toml::node* n = table.get(key)) {
      int64_t value = 0;
      if (!Integer(*n, key, 1, kLargestSide, &value)) return false;
      *side = static_cast<uint32_t>(value);
    }
  }
  // The colour is optional, and the reader is called only when the key is there.
  if (const toml::node* n = table.get("color"); n && !ColorValue(*n, "color", &texture.color)) {
    return false;
  }
  ids_[texture.id] = {StagedTarget::Kind::kTexture, out_.textures_.size()};
  out_.textures_.push_back(std::move(texture));
  return true;
}

bool SceneReader::ReadFont(const toml::table& table) {
  if (!CheckKeys(table, {"id", "name", "file"}, "a font")) return false;
  StagedFont font;
  if (!IdAndName(table, "a font", &font.id, &font.name)) return false;
  const toml::node* file = table.get("file");
  // Unlike the other assets, a font has a second required key besides its id.
  if (!file) return Fail(table, "a font needs a file");
  if (!Text(*file, "file", &font.file)) return false;
  // Only the form of the name is checked. The file itself is not opened here, so a font file that
  // does not exist is not found out at this point.
  if (!IsFontFileName(font.file)) {
    return Fail(*file, fmt::format("file: \"{}\" is no font file name (letters, digits, '.', '_' "
                                   "and '-', ending in .ttf or .otf)",
                                   font.file));
  }
  ids_[font.id] = {StagedTarget::Kind::kFont, out_.fonts_.size()};
  out_.fonts_.push_back(std::move(font));
  return true;
}

bool SceneReader::ReadMesh(const toml::table& table) {
  if (!CheckKeys(table,
                 {"id", "name", "vertices", "normals", "tangents", "uv", "uv2", "colors",
                  "sub_meshes"},
                 "a mesh")) {
    return false;
  }
  StagedMesh mesh;
  if (!IdAndName(table, "a mesh", &mesh.id, &mesh.name)) return false;
  // A list of vectors of `count` numbers each, given one per vertex once the positions are read.
  auto vectors = [&](const char* key, size_t count, auto add) {
    const toml::node* node = table.get(key);
    if (!node) return true;
    const auto* list = node->as_array();
    if (!list) return Fail(*node, fmt::format("{} is a list of vectors", key));
    // The positions are exempt because none are staged yet when they are read. For a mesh of 4
    // vertices, 3 normals are refused, and so is an empty list. Without positions, only an empty
    // list of the others passes.
    if (std::string_view(key) != "vertices" && list->size() != mesh.vertices.size()) {
      return Fail(*node, fmt::format("{} gives one vector per vertex", key));
    }
    // One vector serves the whole list, since Numbers clears it before each reading.
    std::vector<float> v;
    for (const toml::node& element : *list) {
      if (!Numbers(element, key, count, &v)) return false;
      add(v);
    }
    return true;
  };
  // The || chain runs from left to right and stops at the first failure, so the positions are read
  // first. The texture coordinates are given as two numbers and staged as three, with 0 as the
  // last.
  if (!vectors("vertices", 3, [&](const auto& v) { mesh.vertices.push_back({v[0], v[1], v[2]}); }) ||
      !vectors("normals", 3, [&](const auto& v) { mesh.normals.push_back({v[0], v[1], v[2]}); }) ||
      !vectors("tangents", 4,
               [&](const auto& v) { mesh.tangents.push_back({v[0], v[1], v[2], v[3]}); }) ||
      !vectors("uv", 2, [&](const auto& v) { mesh.uv.push_back({v[0], v[1], 0}); }) ||
      !vectors("uv2", 2, [&](const auto& v) { mesh.uv2.push_back({v[0], v[1], 0}); }) ||
      !vectors("colors", 4,
               [&](const auto& v) { mesh.colors.push_back({v[0], v[1], v[2], v[3]}); })) {
    return false;
  }
  if (const toml::node* node = table.get("sub_meshes")) {
    const auto* list = node->as_array();
    if (!list) return Fail(*node, "sub_meshes is a list of tables");
    // The cast comes before the subtraction so that a mesh without vertices gives -1 and not a
    // huge unsigned number. The range 0 to -1 then refuses every index. With 4 vertices the last
    // valid index is 3.
    const int64_t last = static_cast<int64_t>(mesh.vertices.size()) - 1;
    for (const toml::node& entry : *list) {
      const auto* sub = entry.as_table();
      // The size test with the two lookups allows exactly one key, and it must be one of these
      // two. That covers unknown keys as well, so CheckKeys is not needed.
      if (!sub || sub->size() != 1 || !(sub->get("strip") || sub->get("triangles"))) {
        return Fail(entry, "a sub-mesh is a table of one strip or one triangles list");
      }
      StagedMesh::SubMesh staged;
      staged.strip = sub->get("strip") != nullptr;
      const toml::node& indices = *(staged.strip ? sub->get("strip") : sub->get("triangles"));
      const auto* values = indices.as_array();
      if (!values) return Fail(indices, "a sub-mesh's indices are a list of vertex indices");
      for (const toml::node& value : *values) {
        int64_t index = 0;
        // Each index is checked against the vertices, so a staged sub-mesh refers only to vertices
        // that exist in its mesh.
        if (!Integer(value, "a vertex index", 0, last, &index)) return false;
        staged.indices.push_back(static_cast<int32_t>(index));
      }
      mesh.sub_meshes.push_back(std::move(staged));
    }
  }
  ids_[mesh.id] = {StagedTarget::Kind::kMesh, out_.meshes_.size()};
  out_.meshes_.push_back(std::move(mesh));
  return true;
}

// The object's id, name, prefab and the classes of its components.
bool SceneReader::Declare(const toml::table& table, size_t index) {
  // Declare fills only what other objects need to know of this one. ReadObject reads the rest, and
  // relies on the key check and the form of the components having been settled here.
  StagedObject& object = out_.objects_[index];
  if (!CheckKeys(table,
                 {"id", "name", "tag", "layer", "active", "parent", "position", "rotation", "euler",
                  "scale", "prefab", "component"},
                 "an object")) {
    return false;
  }
  // The id is optional. An object without one is staged as usual, but cannot be a parent or the
  // target of a reference.
  if (const toml::node* id = table.get("id")) {
    if (!NewId(*id, &object.id)) return false;
    ids_[object.id] = {StagedTarget::Kind::kObject, index};
  }
  if (const toml::node* prefab = table.get("prefab")) {
    std::string name;
    if (!Text(*prefab, "prefab", &name)) return false;
    SceneError inner;
    // Asking for the prefab may mean reading its file, so `inner` takes a fault from there and
    // keeps it apart from this file's own error.
    object.prefab = prefabs_ ? prefabs_(name, &inner) : nullptr;
    if (!object.prefab) {
      if (!inner.message.empty() && inner.line != 0) {
        error = inner;  // the fault is the prefab's own: its file and line
        return false;
      }
      return Fail(*prefab,
                  inner.message.empty() ? fmt::format("no prefab \"{}\"", name) : inner.message);
    }
    // The name of the prefab's root is the default and must be set before the object's own name is
    // read, which replaces it. Read refuses a prefab without objects, so there is a front element
    // to take.
    object.name = object.prefab->objects().front().name;
  }
  if (const toml::node* name = table.get("name")) {
    if (!Text(*name, "name", &object.name)) return false;
  } else if (!object.prefab) {
    // Only an object made from a prefab can do without a name, as it has the root's to fall back
    // on.
    return Fail(table, "an object has a name");
  }
  if (const toml::node* node = table.get("component")) {
    const auto* array = node->as_array();
    if (!array) return Fail(*node, "components are [[object.component]] tables");
    for (const toml::node& entry : *array) {
      const auto* c = entry.as_table();
      if (!c) return Fail(entry, "components are [[object.component]] tables");
      StagedComponent component;
      const toml::node* type = c->get("type");
      const toml::node* script = c->get("script");
      // True when both keys are given and when neither is; exactly one is needed, as it decides
      // how the rest of the component is read.
      if ((type != nullptr) == (script != nullptr)) {
        return Fail(*c, "a component has a type (a component kind) or a script (a class)");
      }
      std::string name;
      if (type) {
        if (!Text(*type, "type", &name)) return false;
        component.kind = FindComponentKind(name);
        if (!component.kind) return Fail(*type, fmt::format("unknown component type \"{}\"", name));
        // A known kind is not enough: its class must also be registered, because references are
        // checked against the class. The two cases have their own messages.
        component.cls = managed::FindClass(component.kind->class_name);
        if (!component.cls) {
          return Fail(*type, fmt::format("the class {} of component type \"{}\" is not registered",
                                         component.kind->class_name, name));
        }
      } else {
        if (!Text(*script, "script", &name)) return false;
        component.script = managed::FindClass(name);
        const ClassHandle behaviour = RequireClass(class_name::kMonoBehaviour);
        // The handle is tested before its ancestry, so an unknown class name is not passed on to
        // DerivesFrom.
        if (!component.script || !managed::DerivesFrom(component.script, behaviour)) {
          return Fail(*script, fmt::format("no script behaviour class \"{}\"", name));
        }
        // Both sorts of component end with `cls` set, which lets HasComponentOf treat them alike.
        // `script` stays set only for this sort, and ReadComponent chooses its branch by it.
        component.cls = component.script;
      }
      // One component is added per entry, in file order. ReadObject depends on this when it pairs
      // entry i with component i.
      object.components.push_back(std::move(component));
    }
  }
  return true;
}

// The second pass over an object. Each setting is stored only if the file gives it, so one that is
// left out keeps its staged default. `index` is the object's own place in the file, needed to
// check its parent.
bool SceneReader::ReadObject(const toml::table& table, StagedObject& object, size_t index) {
  if (const toml::node* n = table.get("tag")) {
    std::string tag;
    if (!Text(*n, "tag", &tag)) return false;
    object.tag = tag;
  }
  if (const toml::node* n = table.get("layer")) {
    int64_t layer = 0;
    // The values 0 to 31 are allowed, which is 32 layers; 32 itself is refused.
    if (!Integer(*n, "layer", 0, 31, &layer)) return false;
    object.layer = static_cast<int32_t>(layer);
  }
  if (const toml::node* n = table.get("active")) {
    bool active = true;
    if (!Bool(*n, "active", &active)) return false;
    object.active = active;
  }
  if (const toml::node* n = table.get("parent")) {
    std::string parent;
    if (!Text(*n, "parent", &parent)) return false;
    // The map holds ids of assets as well, so the kind is tested too: a material's id is no
    // parent.
    auto it = ids_.find(parent);
    if (it == ids_.end() || it->second.kind != StagedTarget::Kind::kObject) {
      return Fail(*n, fmt::format("no object \"{}\" in this file", parent));
    }
    // Requiring an earlier index makes cycles impossible. An object naming itself has an equal
    // index and is refused too. Going through the list in order, a parent is thus met before its
    // children.
    if (it->second.index >= index) {
      return Fail(*n, fmt::format("the parent \"{}\" comes after its child in the file", parent));
    }
    object.parent = it->second.index;
  }
  // Shared by the position, the scale and the Euler angles. Each use reads its own value into it
  // first.
  Vec3 v;
  if (const toml::node* n = table.get("position")) {
    if (!Vector(*n, "position", &v)) return false;
    object.position = v;
  }
  if (const toml::node* n = table.get("scale")) {
    if (!Vector(*n, "scale", &v)) return false;
    object.scale = v;
  }
  const toml::node* rotation = table.get("rotation");
  const toml::node* euler = table.get("euler");
  // Both keys set the same member, so the second would silently overwrite the first.
  if (rotation && euler) return Fail(*euler, "an object has a rotation or Euler angles, not both");
  if (rotation) {
    Quat q;
    if (!Quaternion(*rotation, "rotation", &q)) return false;
    object.rotation = q;
  }
  if (euler) {
    if (!Vector(*euler, "euler", &v)) return false;
    // Euler angles are only another way to write the rotation; they are converted at once, so the
    // staged object holds a quaternion in either case.
    object.rotation = Quat::Euler(v.x, v.y, v.z);
  }
  if (const toml::node* node = table.get("component")) {
    // No tests are needed on this list and its entries. Declare has already refused a value that
    // is no list and an entry that is no table, and has staged one component for each.
    const toml::array& array = *node->as_array();
    for (size_t i = 0; i < array.size(); ++i) {
      if (!ReadComponent(*array[i].as_table(), object.components[i])) return false;
    }
  }
  return true;
}

bool SceneReader::ReadComponent(const toml::table& table, StagedComponent& c) {
  // A script gives its values under `fields`, matched to its class's fields. A component kind
  // gives its properties directly beside `type`, matched to the kind's own list.
  if (c.script) {
    if (!CheckKeys(table, {"script", "enabled", "fields"}, "a script component")) return false;
    if (const toml::node* n = table.get("enabled"); n && !Bool(*n, "enabled", &c.enabled)) {
      return false;
    }
    const toml::node* fields = table.get("fields");
    // A script without this table is complete; its fields are not staged at all.
    if (!fields) return true;
    const auto* t = fields->as_table();
    if (!t) return Fail(*fields, "fields is a table of field names");
    for (const auto& [key, value] : *t) {
      const managed::FieldDesc* field = nullptr;
      // Searches the script's class first and then its bases. The `!field` condition ends the walk
      // at the first class that has the name, so a field of the derived class hides one of the
      // same name in a base.
      for (const managed::ClassInfo* info = managed::GetClassInfo(c.script); info && !field;
           info = info->base) {
        for (const managed::FieldDesc& f : info->fields) {
          // Static fields are passed over because they do not belong to one instance, so naming
          // one gives the same error as an unknown field.
          if (!f.is_static && f.name == key.str()) field = &f;
        }
      }
      if (!field) {
        return Fail(key.source().begin.line,
                    fmt::format("{} has no field \"{}\"", ClassName(c.script), key.str()));
      }
      StagedValue staged;
      // The text goes into each message about this value, down to nested elements, and includes
      // the declared type so that the writer of the scene can see what was expected.
      const std::string what =
          fmt::format("field \"{}\" of {} ({})", key.str(), ClassName(c.script), field->type);
      if (!ReadField(value, field->type, &staged, what)) return false;
      // The value is staged with the field's offset, not its name, so the class need not be
      // searched again to find the place.
      c.fields.emplace_back(field->offset, std::move(staged));
    }
    return true;
  }
  for (const auto& [key, value] : table) {
    // Declare has already used this key to find the kind. Each other key must be a property of the
    // kind, so this loop also does the work of CheckKeys.
    if (key.str() == "type") continue;
    const ComponentProperty* property = c.kind->FindProperty(key.str());
    if (!property) {
      return Fail(key.source().begin.line,
                  fmt::format("a {} has no property \"{}\"", c.kind->name, key.str()));
    }
    StagedProperty staged;
    if (!ReadProperty(value, *property, &staged)) return false;
    c.properties.push_back(std::move(staged));
  }
  return true;
}

bool SceneReader::ReadProperty(const toml::node& node, const ComponentProperty& property,
                               StagedProperty* out) {
  // Only a pointer is kept, so the kind's property description must live as long as the staged
  // data.
  out->property = &property;
  const std::string what = fmt::format("property \"{}\"", property.name);
  // Points into `what`, which must stay unchanged while it is used.
  const char* w = what.c_str();
  int64_t i = 0;
  double d = 0;
  std::vector<float> f;
  switch (property.type) {
    case PropertyType::kBool: {
      bool b = false;
      if (!Bool(node, w, &b)) return false;
      out->value = b;
      break;
    }
    case PropertyType::kInt:
      // The range is exactly that of int32_t, so the cast below loses nothing.
      if (!Integer(node, w, std::numeric_limits<int32_t>::min(),
                   std::numeric_limits<int32_t>::max(), &i)) {
        return false;
      }
      out->value = static_cast<int32_t>(i);
      break;
    case PropertyType::kMask:
      // A mask may be written as a signed or an unsigned 32-bit number. Both -1 and 4294967295
      // become 0xFFFFFFFF after the cast.
      if (!Integer(node, w, std::numeric_limits<int32_t>::min(),
                   std::numeric_limits<uint32_t>::max(), &i)) {
        return false;
      }
      out->value = static_cast<uint32_t>(i);
      break;
    case PropertyType::kFloat:
      if (!Number(node, w, &d)) return false;
      out->value = static_cast<float>(d);
      break;
    case PropertyType::kString: {
      std::string s;
      if (!Text(node, w, &s)) return false;
      out->value = s;
      break;
    }
    case PropertyType::kVector3:
      if (!Numbers(node, w, 3, &f)) return false;
      out->value = Vec3{f[0], f[1], f[2]};
      break;
    case PropertyType::kVector4:
      if (!Numbers(node, w, 4, &f)) return false;
      out->value = Vec4{f[0], f[1], f[2], f[3]};
      break;
    case PropertyType::kQuaternion:
      if (!Numbers(node, w, 4, &f)) return false;
      out->value = Quat{f[0], f[1], f[2], f[3]};
      break;
    case PropertyType::kColor:
      if (!Numbers(node, w, 4, &f)) return false;
      out->value = Color{f[0], f[1], f[2], f[3]};
      break;
    case PropertyType::kRect:
      if (!Numbers(node, w, 4, &f)) return false;
      out->value = Rect{f[0], f[1], f[2], f[3]};
      break;
    case PropertyType::kReference:
    case PropertyType::kReferences: {
      // A single reference is handled as a list of one, so that both types share the loop below.
      const ClassHandle cls = RequireClass(property.reference_class.c_str());
      std::vector<const toml::node*> items;
      if (property.type == PropertyType::kReference) {
        items.push_back(&node);
        // The value gets only the right type, with nothing in it yet; what the file refers to is
        // kept in `targets`.
        out->value = uint32_t{0};
      } else {
        const auto* array = node.as_array();
        if (!array) return Fail(node, fmt::format("{} is a list of references", what));
        for (const toml::node& item : *array) items.push_back(&item);
        out->value = std::vector<uint32_t>{};
      }
      for (const toml::node* item : items) {
        StagedTarget target;
        if (!Reference(*item, cls, what, &target)) return false;
        // Set once any target is an object of this same file. An object inside a prefab does not
        // count.
        out->refers_to_objects |= target.kind == StagedTarget::Kind::kObject && !target.prefab;
        out->targets.push_back(target);
      }
      return true;  // references are checked by Reference, and have no value to check yet
    }
  }
  // The type has been checked by now, and this is the property's own rule on the value. It returns
  // the reason for a refusal, and an empty text means that the value is accepted.
  if (property.check) {
    if (std::string refused = property.check(out->value); !refused.empty()) {
      return Fail(node, fmt::format("{}: {}", what, refused));
    }
  }
  return true;
}

// Stages a value by the name of its declared type. The order of the cases matters: primitives,
// text and lists are settled by name, and the rest by the registered class as an array, a value
// type, a plain record or a reference. Lists, arrays, structs and records call back here for their
// parts, so values may nest as deeply as their types and the file do.
bool SceneReader::ReadField(const toml::node& node, const std::string& type, StagedValue* out,
                            const std::string& what) {
  const char* w = what.c_str();
  for (const Primitive& p : kPrimitives) {
    if (p.name != type) continue;
    out->kind = StagedValue::Kind::kBytes;
    if (p.kind == Primitive::kBool) {
      bool b = false;
      if (!Bool(node, w, &b)) return false;
      out->bytes = {static_cast<uint8_t>(b ? 1 : 0)};
    } else if (p.kind == Primitive::kFloat) {
      double d = 0;
      if (!Number(node, w, &d)) return false;
      // Only the four-byte type is narrowed to float. The eight-byte one keeps the full double,
      // copied bit for bit.
      if (p.size == 4) {
        PutFloat(out->bytes, static_cast<float>(d));
      } else {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        PutBigEndian(out->bytes, bits, 8);
      }
    } else {
      // The limits follow from the width. With 16 bits, signed gives -32768 to 32767 and unsigned
      // gives 0 to 65535.
      const int bits = static_cast<int>(p.size * 8);
      int64_t min = 0, max = 0;
      if (p.kind == Primitive::kSigned) {
        // 64 bits are treated apart because shifting a one into or past the sign bit of int64_t
        // would not give the limit wanted.
        min = bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1));
        max = bits == 64 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (bits - 1)) - 1;
      } else {
        // TOML integers are read as int64_t, so that type's maximum is the upper limit for a
        // 64-bit unsigned field as well.
        max = bits == 64 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << bits) - 1;
      }
      int64_t v = 0;
      if (!Integer(node, w, min, max, &v)) return false;
      // The range check has made sure that the number fits, so dropping the upper bytes is
      // harmless: -1 in one byte is FF.
      PutBigEndian(out->bytes, static_cast<uint64_t>(v), p.size);
    }
    return true;
  }
  if (type == "System.String") {
    out->kind = StagedValue::Kind::kString;
    return Text(node, w, &out->text);
  }
  if (type.starts_with(kGenericListType)) {
    // A generic list: of references to engine objects, or, with its element type in brackets
    // ("List`1[System.Int32]"), of values of that type (one word each) or references to it.
    std::string element_type = class_name::kObject;
    // The bare type name has no element type and keeps the engine object class set above, so its
    // elements are read as references.
    if (type.size() > kGenericListType.size()) {
      const std::string_view rest = std::string_view(type).substr(kGenericListType.size());
      // The shortest valid rest is a bracket, one character and a bracket. This also refuses a
      // longer type name that merely begins like the list's.
      if (rest.size() < 3 || rest.front() != '[' || rest.back() != ']') {
        return Fail(node, fmt::format("{}: no list type {}", what, type));
      }
      // Drops the two brackets: "[System.Int32]" has 14 characters, and the 12 from position 1 are
      // "System.Int32".
      element_type = std::string(rest.substr(1, rest.size() - 2));
    }
    const auto* array = node.as_array();
    if (!array) return Fail(node, fmt::format("{} is a list, not {}", what, TypeOfNode(node)));
    out->kind = StagedValue::Kind::kList;
    // For a list this holds the class of the elements, not of the list itself.
    out->array_class = managed::FindClass(element_type);
    const managed::ClassInfo* element_info = managed::GetClassInfo(out->array_class);
    if (!element_info) {
      return Fail(node, fmt::format("{}: no class {} is registered", what, element_type));
    }
    // The test is on the type and not on the elements, so an empty list of a refused type fails
    // too. System.Int32 and System.Single have four bytes and pass; System.Int64 with eight does
    // not.
    if (element_info->is_value_type() && element_info->value_size != 4) {
      return Fail(node, fmt::format("{}: a list holds references or one-word values, not {}", what,
                                    element_type));
    }
    for (const toml::node& element : *array) {
      StagedValue value;
      // Each element is read as if it were a field of the element type. The same `what` is passed
      // on, so the message names the field, while the line is the element's own.
      if (!ReadField(element, element_type, &value, what)) return false;
      out->elements.push_back(std::move(value));
    }
    return true;
  }
  const ClassHandle cls = managed::FindClass(type);
  const managed::ClassInfo* info = managed::GetClassInfo(cls);
  if (!info) return Fail(node, fmt::format("{}: no class {} is registered", what, type));
  if (info->is_array()) {
    const auto* array = node.as_array();
    if (!array) return Fail(node, fmt::format("{} is a list, not {}", what, TypeOfNode(node)));
    out->kind = StagedValue::Kind::kArray;
    // As with lists, the element's class is kept. An array has no limit on the size of its
    // elements, so it can hold structs or eight-byte numbers where a list cannot.
    out->array_class = info->element->handle;
    for (const toml::node& element : *array) {
      StagedValue value;
      if (!ReadField(element, info->element->name, &value, what)) return false;
      out->elements.push_back(std::move(value));
    }
    return true;
  }
  if (info->is_value_type()) {
    std::vector<const managed::FieldDesc*> fields;
    for (const managed::FieldDesc& f : info->fields) {
      if (!f.is_static) fields.push_back(&f);
    }
    // A value type with known instance fields is given as a table. The checks after this are for
    // those that list none, which are told apart by name and size.
    if (!fields.empty()) {
      const auto* table = node.as_table();
      if (!table) return Fail(node, fmt::format("{} is a table of its fields", what));
      out->kind = StagedValue::Kind::kStruct;
      return ReadMembers(*table, *info, fields, out);
    }
    for (const FloatValueType& v : kFloatValueTypes) {
      // The size must agree with the name, so that the bytes staged fill the registered type
      // exactly.
      if (v.name != info->name || v.count * 4 != info->value_size) continue;
      std::vector<float> numbers;
      if (!Numbers(node, w, v.count, &numbers)) return false;
      out->kind = StagedValue::Kind::kBytes;
      for (float n : numbers) PutFloat(out->bytes, n);
      return true;
    }
    if (info->value_size == 1 || info->value_size == 2 || info->value_size == 4) {
      // An enumeration: its number.
      const int bits = static_cast<int>(info->value_size * 8);
      int64_t v = 0;
      // Whether the enumeration is signed is not looked at, so the range covers both readings:
      // -128 to 255 for one byte, -2147483648 to 4294967295 for four. 255 and -1 in one byte both
      // give FF.
      if (!Integer(node, w, -(int64_t{1} << (bits - 1)), (int64_t{1} << bits) - 1, &v)) {
        return false;
      }
      out->kind = StagedValue::Kind::kBytes;
      PutBigEndian(out->bytes, static_cast<uint64_t>(v), info->value_size);
      return true;
    }
    // Reached by value types without listed fields that are neither in the float table nor 1, 2 or
    // 4 bytes wide.
    return Fail(node, fmt::format("{}: a {} cannot be given in scene data", what, info->name));
  }
  const ClassHandle object_cls = RequireClass(class_name::kObject);
  // A field of this type can hold anything, but scene data gives only a reference to an engine
  // object for it, so it is kept out of the record case.
  const bool any_object = info->name == "System.Object";
  const ClassHandle delegate = managed::FindClass(kDelegateType);
  // Generic classes and delegates are excluded along with engine objects, since a table of fields
  // is not how they are given. If the delegates' base is not registered, its handle is empty and
  // that test is left out.
  const bool record = !any_object && !managed::DerivesFrom(cls, object_cls) &&
                      info->kind == managed::ClassKind::kClass &&
                      info->generic_definition == nullptr &&
                      !(delegate && managed::DerivesFrom(cls, delegate));
  if (record) {
    // A plain record (a class of the class lists that is no engine object): a new object of the
    // class, given as a table of its fields (its base classes' included).
    const auto* table = node.as_table();
    if (!table) {
      return Fail(node, fmt::format("{} is a table of the fields of a {}", what, info->name));
    }
    // A record also has the fields its base classes declare, so the whole chain is gathered and
    // not just the class's own list.
    std::vector<const managed::FieldDesc*> fields;
    for (const managed::ClassInfo* c = info; c; c = c->base) {
      for (const managed::FieldDesc& f : c->fields) {
        if (!f.is_static) fields.push_back(&f);
      }
    }
    out->kind = StagedValue::Kind::kRecord;
    // Here the member holds the class of the object to make, which is the field's declared type
    // and not one derived from it.
    out->array_class = cls;
    return ReadMembers(*table, *info, fields, out);
  }
  // What is left here and is no engine object, such as a delegate or a generic class other than
  // the list, has no form in scene data.
  if (!any_object && !managed::DerivesFrom(cls, object_cls)) {
    return Fail(node, fmt::format("{}: a {} cannot be given in scene data", what, info->name));
  }
  out->kind = StagedValue::Kind::kReference;
  // For a System.Object field the engine's base class is the one wanted, so any engine object will
  // do.
  return Reference(node, any_object ? object_cls : cls, what, &out->target);
}

bool SceneReader::ReadMembers(const toml::table& table, const managed::ClassInfo& info,
                              const std::vector<const managed::FieldDesc*>& fields,
                              StagedValue* out) {
  // Only the members given in the table are staged; one that is left out is no fault. The caller
  // chooses `fields`: a struct's own, or a record's with those of its bases. `info` serves only
  // for its name in the messages.
  for (const auto& [key, value] : table) {
    const managed::FieldDesc* field = nullptr;
    for (const managed::FieldDesc* f : fields) {
      if (f->name == key.str()) field = f;
    }
    if (!field) {
      return Fail(key.source().begin.line,
                  fmt::format("{} has no field \"{}\"", info.name, key.str()));
    }
    StagedValue member;
    if (!ReadField(value, field->type, &member,
                   fmt::format("field \"{}\" of {} ({})", key.str(), info.name, field->type))) {
      return false;
    }
    // The offset is that of the field within its struct or record, not within the object that
    // holds it.
    out->members.push_back({field->offset, std::move(member)});
  }
  return true;
}

// --- References ---

const StagedObject* SceneReader::ObjectOf(const StagedTarget& target) const {
  // Assets have no staged object, so they give null. A reference to a prefab stands for its root,
  // which is its first object.
  if (target.kind != StagedTarget::Kind::kObject) return nullptr;
  return target.prefab ? &target.prefab->objects().front() : &out_.objects_[target.index];
}

bool SceneReader::HasComponentOf(const StagedObject& object, ClassHandle cls) const {
  // Objects do not list a transform, yet this answers true for one without looking at the list.
  // The same holds for the classes a transform derives from.
  if (managed::DerivesFrom(RequireClass(class_name::kTransform), cls)) return true;
  for (const StagedComponent& c : object.components) {
    if (managed::DerivesFrom(c.cls, cls)) return true;
  }
  // An object made from a prefab has the components of the prefab's root besides those it lists
  // itself. The call repeats when that root is made from a prefab in turn.
  return object.prefab && HasComponentOf(object.prefab->objects().front(), cls);
}

// Resolves a reference and checks that it fits the class wanted. It may be written as an id, or as
// a table naming an object or a prefab, with a component if needed, or a shader. The objects must
// have been declared by then, because the check looks at their components.
bool SceneReader::Reference(const toml::node& node, ClassHandle wanted, const std::string& what,
                            StagedTarget* out) {
  const std::string wanted_name = ClassName(wanted);
  std::string component;
  if (const auto* s = node.as_string()) {
    const std::string id = s->get();
    // An empty text is a reference to nothing. It fits every wanted class, so no check follows.
    if (id.empty()) {
      *out = {};
      return true;
    }
    auto it = ids_.find(id);
    if (it == ids_.end())
      return Fail(node, fmt::format("{}: nothing in this file has the id \"{}\"", what, id));
    out->kind = it->second.kind;
    out->index = it->second.index;
  } else if (const auto* t = node.as_table()) {
    if (!CheckKeys(*t, {"object", "prefab", "component", "shader"}, "a reference")) return false;
    // A shader by its name: the engine's shader of that name when the scene is made.
    if (const toml::node* shader = t->get("shader")) {
      // A shader has neither object nor component, so a second key beside it would have no
      // meaning.
      if (t->size() != 1) return Fail(node, fmt::format("{}: a shader reference names only it", what));
      if (!Text(*shader, "shader", &out->shader)) return false;
      if (!managed::DerivesFrom(RequireClass(class_name::kShader), wanted)) {
        return Fail(node, fmt::format("{}: a {} is wanted, not a {}", what, wanted_name,
                                      class_name::kShader));
      }
      out->kind = StagedTarget::Kind::kShader;
      return true;
    }
    const toml::node* object = t->get("object");
    const toml::node* prefab = t->get("prefab");
    // Fails when both are given and when neither is, so exactly one target is named.
    if ((object != nullptr) == (prefab != nullptr)) {
      return Fail(node, fmt::format("{}: a reference names an object or a prefab", what));
    }
    std::string name;
    if (object) {
      if (!Text(*object, "object", &name)) return false;
      auto it = ids_.find(name);
      // The id must belong to an object here. An asset is referred to by its plain id, not by this
      // table.
      if (it == ids_.end() || it->second.kind != StagedTarget::Kind::kObject) {
        return Fail(*object, fmt::format("{}: no object \"{}\" in this file", what, name));
      }
      out->kind = StagedTarget::Kind::kObject;
      out->index = it->second.index;
    } else {
      if (!Text(*prefab, "prefab", &name)) return false;
      SceneError inner;
      out->prefab = prefabs_ ? prefabs_(name, &inner) : nullptr;
      if (!out->prefab) {
        // The same rule as in Declare: a fault within the prefab's file keeps its own place, and
        // any other is reported at this reference.
        if (!inner.message.empty() && inner.line != 0) {
          error = inner;
          return false;
        }
        return Fail(*prefab,
                    fmt::format("{}: {}", what,
                                inner.message.empty() ? fmt::format("no prefab \"{}\"", name)
                                                      : inner.message));
      }
      // The index is not set, as ObjectOf goes to the prefab's root whenever `prefab` is set.
      out->kind = StagedTarget::Kind::kObject;
    }
    // Only the table form can name a component. With a plain id the text stays empty and the class
    // wanted decides.
    if (const toml::node* c = t->get("component"); c && !Text(*c, "component", &component)) {
      return false;
    }
  } else {
    return Fail(node,
                fmt::format("{} is a reference (an id, or a table naming an object or a prefab), "
                            "not {}",
                            what, TypeOfNode(node)));
  }

  // An asset needs only its own class compared with the wanted one. No component can be involved,
  // since the table form gives just objects and shaders.
  if (out->kind == StagedTarget::Kind::kTexture || out->kind == StagedTarget::Kind::kFont) {
    const char* cls_name =
        out->kind == StagedTarget::Kind::kTexture ? class_name::kTexture2D : class_name::kFont;
    if (!managed::DerivesFrom(RequireClass(cls_name), wanted)) {
      return Fail(node, fmt::format("{}: a {} is wanted, not a {}", what, wanted_name, cls_name));
    }
    return true;
  }
  if (out->kind == StagedTarget::Kind::kMesh) {
    if (!managed::DerivesFrom(RequireClass(class_name::kMesh), wanted)) {
      return Fail(node, fmt::format("{}: a {} is wanted, not a {}", what, wanted_name,
                                    class_name::kMesh));
    }
    return true;
  }
  if (out->kind == StagedTarget::Kind::kMaterial || out->kind == StagedTarget::Kind::kAudioClip ||
      out->kind == StagedTarget::Kind::kAnimationClip) {
    const char* cls_name = out->kind == StagedTarget::Kind::kMaterial    ? class_name::kMaterial
                           : out->kind == StagedTarget::Kind::kAudioClip ? class_name::kAudioClip
                                                                         : class_name::kAnimationClip;
    if (!managed::DerivesFrom(RequireClass(cls_name), wanted)) {
      return Fail(node, fmt::format("{}: a {} is wanted, not a {}", what, wanted_name, cls_name));
    }
    return true;
  }
  // The assets and shaders have returned by now, so the target is an object and the pointer is not
  // null.
  const StagedObject& object = *ObjectOf(*out);
  if (!component.empty()) {
    ClassHandle cls = 0;
    // A component may be named by its kind, as in `type`, or by a full class name, as in `script`.
    // The kind is tried first, so it wins if a name could be both.
    if (const ComponentKind* kind = FindComponentKind(component)) {
      cls = managed::FindClass(kind->class_name);
    } else {
      cls = managed::FindClass(component);
    }
    if (!cls || !HasComponentOf(object, cls)) {
      return Fail(node, fmt::format("{}: the object \"{}\" has no component {}", what, object.name,
                                    component));
    }
    // Having the component is not enough; it must also fit the field. A reference that names an
    // existing component of an unrelated class is refused here.
    if (!managed::DerivesFrom(cls, wanted)) {
      return Fail(node,
                  fmt::format("{}: a {} is wanted, not a {}", what, wanted_name, ClassName(cls)));
    }
    out->component = cls;
    return true;
  }
  // Without a named component the object itself is taken when it fits, which includes the case
  // where only the common base class is wanted. `component` then stays unset.
  if (managed::DerivesFrom(RequireClass(class_name::kGameObject), wanted)) return true;
  // Neither the object nor a component could satisfy such a class. This is where an object's id
  // given for a material field ends.
  if (!managed::DerivesFrom(wanted, RequireClass(class_name::kComponent))) {
    return Fail(node, fmt::format("{}: a {} is wanted, not an object", what, wanted_name));
  }
  if (!HasComponentOf(object, wanted)) {
    return Fail(node,
                fmt::format("{}: the object \"{}\" has no {}", what, object.name, wanted_name));
  }
  // The component is taken from the class wanted. A transform field given the id "door" is staged
  // as the object "door" with the transform class.
  out->component = wanted;
  return true;
}

// --- Entry points ---

std::unique_ptr<SceneData> SceneData::Parse(std::string_view text,
                                            const std::filesystem::path& file, Kind kind,
                                            const PrefabSource& prefabs, SceneError* error) {
  size_t key_start = 0;
  // Each dotted part of a key opens another nested table, so the number is limited before the text
  // goes to the parser.
  if (rex::LongestDottedKey(text, &key_start) > rex::kMaxDottedKeyParts) {
    const auto line = static_cast<uint32_t>(
        std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(key_start), '\n') + 1);
    *error = {file, line,
              fmt::format("a key of more than {} dotted parts", rex::kMaxDottedKeyParts)};
    return nullptr;
  }
  toml::table root;
  // toml++ reports bad syntax by an exception. It is turned into a SceneError here, so callers see
  // one form of fault for syntax and content alike.
  try {
    root = toml::parse(text, file.string());
  } catch (const toml::parse_error& e) {
    *error = {file, e.source().begin.line, std::string(e.description())};
    return nullptr;
  }
  // The file and the kind must be set before the reader runs: Fail copies the file into each
  // error, and Read allows sections by the kind.
  auto data = std::make_unique<SceneData>();
  data->file_ = file;
  data->kind_ = kind;
  SceneReader reader(*data, prefabs);
  if (!reader.Read(root)) {
    *error = reader.error;
    // The half-filled data is freed with its owner on this return, so a caller gets either
    // complete data or null.
    return nullptr;
  }
  return data;
}

std::unique_ptr<SceneData> SceneData::Read(const std::filesystem::path& file, Kind kind,
                                           const PrefabSource& prefabs, SceneError* error) {
  // Binary mode hands the bytes to the parser unchanged, without any translation of line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = {file, 0, kind == Kind::kScene ? "no such scene file" : "no such prefab file"};
    return nullptr;
  }
  std::stringstream text;
  // An empty file leaves the text empty. That parses as a scene without objects, while as a prefab
  // it fails for want of a root.
  text << in.rdbuf();
  return Parse(text.str(), file, kind, prefabs, error);
}

// Turns a name such as "levels/door" with the suffix ".toml" into folder/levels/door.toml, or
// gives nothing if the name breaks the rules below. Whether the file exists is not looked at.
std::optional<std::filesystem::path> DataFile(const std::filesystem::path& folder,
                                              std::string_view name, std::string_view suffix) {
  // A leading slash would make the name an absolute path, and joining it to the folder would then
  // drop the folder.
  if (name.empty() || name.front() == '/' || name.back() == '/') return std::nullopt;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // An empty part comes from a doubled slash. Refusing a leading dot covers "." and "..", so no
    // part can step out of the folder, and hidden names as well.
    if (part.empty() || part.front() == '.') return std::nullopt;
    for (char c : part) {
      // Only these characters pass, so a backslash or a colon, which have a meaning in paths on
      // some platforms, is refused. The slash does not occur here, since the name is split at it.
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == ' ' || c == '_' || c == '-' || c == '.';
      if (!ok) return std::nullopt;
    }
    // With no further slash, the part just checked was the last one.
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // The suffix is appended as it is given, without the checks made on the name.
  return folder / (std::string(name) + std::string(suffix));
}

}  // namespace engine
