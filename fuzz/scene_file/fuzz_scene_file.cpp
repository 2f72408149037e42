// The scene and prefab file reader: any bytes read as a scene file and as a prefab file
// (engine::SceneData::Parse), in an in-process runtime (the script fixture of the tests: the
// engine's classes and component kinds) with an engine and a script behaviour class whose fields
// are one of each kind scene data can give. The prefab "Enemies/Grunt" is a fixed good file; any
// other prefab name is missing.
//
// A read either gives the staged file or one error naming the file and a line inside the text (0
// only for a file that is missing); any other outcome is a finding.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "player/engine/engine.h"
#include "player/engine/scene_data.h"
#include "player/managed/class.h"
#include "support/script_fixture.h"

namespace {

testing_support::ScriptRuntime* g_script = nullptr;
engine::Engine* g_engine = nullptr;
std::unique_ptr<engine::SceneData> g_grunt;

constexpr std::string_view kGrunt = R"([[material]]
id = "skin"
colors = { _Color = [0.2, 0.4, 0.6, 1.0] }

[[object]]
id = "body"
name = "Grunt"
tag = "Enemy"

  [[object.component]]
  type = "Renderer"
  materials = ["skin"]

  [[object.component]]
  script = "Fuzz.Walker"
  [object.component.fields]
  count = 3
  target = "gun"

[[object]]
id = "gun"
name = "Gun"
parent = "body"
)";

void RegisterWalker() {
  managed::ClassDesc desc;
  desc.name = "Fuzz.Walker";
  desc.base_name = "UnityEngine.MonoBehaviour";
  desc.instance_size = 0x5C;
  desc.fields = {{"count", 0x10, "System.Int32", 4, false},
                 {"speed", 0x14, "System.Single", 4, false},
                 {"awake", 0x18, "System.Boolean", 1, false},
                 {"label", 0x1C, "System.String", 4, false},
                 {"target", 0x20, "UnityEngine.GameObject", 4, false},
                 {"anchor", 0x24, "UnityEngine.Transform", 4, false},
                 {"voice", 0x28, "UnityEngine.AudioSource", 4, false},
                 {"spawn", 0x2C, "UnityEngine.GameObject", 4, false},
                 {"steps", 0x30, "System.Int32[]", 4, false},
                 {"friends", 0x34, "Fuzz.Walker[]", 4, false},
                 {"home", 0x38, "UnityEngine.Vector3", 12, false},
                 {"tint", 0x44, "UnityEngine.Color", 16, false},
                 {"look", 0x54, "UnityEngine.Material", 4, false},
                 {"byte_value", 0x58, "System.Byte", 1, false}};
  managed::RegisterClass(desc);
}

const engine::SceneData* Prefab(std::string_view name, engine::SceneError* error) {
  if (name == "Enemies/Grunt") return g_grunt.get();
  *error = {"Prefabs/" + std::string(name) + ".prefab.toml", 0, "no such prefab file"};
  return nullptr;
}

void Read(std::string_view text, engine::SceneData::Kind kind) {
  const char* file = kind == engine::SceneData::Kind::kScene ? "Fuzz.scene.toml"
                                                             : "Fuzz.prefab.toml";
  engine::SceneError error;
  const std::unique_ptr<engine::SceneData> data =
      engine::SceneData::Parse(text, file, kind, Prefab, &error);
  if (data) {
    if (data->file() != file || data->kind() != kind) fuzz_support::Fail("a file read as another");
    return;
  }
  if (error.message.empty()) fuzz_support::Fail("an error without a message");
  if (error.file.empty()) fuzz_support::Fail("an error naming no file");
  // A line of the text (one past its end for a fault at its very end), or a missing prefab.
  const auto lines = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n')) + 2;
  if (error.file == file && (error.line == 0 || error.line > lines)) {
    fuzz_support::Fail("an error outside the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_script = new testing_support::ScriptRuntime();  // lives for the process
  if (!g_script->error().empty()) fuzz_support::Fail(g_script->error());
  fuzz_support::InitLogging();
  g_engine = new engine::Engine(g_script->base(), 320, 180);
  engine::SetCurrentEngine(g_engine);
  g_engine->set_context(&g_script->ctx());
  RegisterWalker();
  engine::SceneError error;
  g_grunt = engine::SceneData::Parse(kGrunt, "Prefabs/Enemies/Grunt.prefab.toml",
                                     engine::SceneData::Kind::kPrefab, Prefab, &error);
  if (!g_grunt) fuzz_support::Fail("the fixed prefab does not read: " + error.Text());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz_support::Text(data, size);
  Read(text, engine::SceneData::Kind::kScene);
  Read(text, engine::SceneData::Kind::kPrefab);
  return 0;
}
