// Scenes and prefabs as data: a scene and a prefab loaded from files (objects, components, field
// values, references, the prefab instance and the resources), the first scene's file, and a
// table of faulty files, each of which gives one error naming the file and the line and loads
// nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "player/engine/scene_data.h"
#include "script/guest.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using script::be;
using Strings = std::vector<std::string>;

// The fields of the test's script behaviour, one of each kind scene data can give.
struct WalkerLayout {
  // Takes the first 0x10 bytes, which every wrapper starts with, so the script's own fields begin
  // at 0x10.
  engine::WrapperLayout header;
  be<int32_t> count;        // +0x10 System.Int32
  be<float> speed;          // +0x14 System.Single
  script::bbool awake;      // +0x18 System.Boolean
  // Fills up after the one-byte bool so that label starts on a multiple of four.
  uint8_t pad19[3];         // +0x19
  be<uint32_t> label;       // +0x1C System.String
  be<uint32_t> target;      // +0x20 UnityEngine.GameObject
  be<uint32_t> anchor;      // +0x24 UnityEngine.Transform
  be<uint32_t> voice;       // +0x28 UnityEngine.AudioSource
  be<uint32_t> spawn;       // +0x2C UnityEngine.GameObject (a prefab)
  be<uint32_t> steps;       // +0x30 System.Int32[]
  be<uint32_t> friends;     // +0x34 Test.Walker[]
  unity::Vector3 home;      // +0x38 UnityEngine.Vector3
  unity::Colour tint;       // +0x44 UnityEngine.Color
  be<uint32_t> look;        // +0x54 UnityEngine.Material
  // The field proper is the single byte at 0x58. Read as a big-endian word, a value of 200 would
  // come out as 0xC8000000, so the test reads the byte by its address instead of through this
  // member.
  be<uint32_t> byte_value;  // +0x58 System.Byte (one byte) and padding
};
// RegisterWalker states the same offsets as plain numbers, so the two have to change together.
// home takes 12 bytes from 0x38 to 0x44, tint 16 bytes to 0x54, then look and byte_value 4 each,
// which ends the layout at 0x5C.
static_assert(offsetof(WalkerLayout, home) == 0x38);
static_assert(offsetof(WalkerLayout, look) == 0x54);
static_assert(sizeof(WalkerLayout) == 0x5C);

// Gives a test a data folder of its own and a script class, Test.Walker, whose constructor and
// Awake are C++ functions. A test writes its files with WriteFile, loads them by name and inspects
// the objects made, reading script fields through WalkerLayout. Both script functions add to
// notes_, so the order in which the loader ran them can be checked.
class SceneDataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in the base's SetUp returns from that function alone. Without this check the
    // lines below would go on to use an engine that may not have been set up.
    if (HasFatalFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name together keep parallel runs, and the tests of one run,
    // out of each other's files.
    root_ = fs::temp_directory_path() /
            ("zandrel-scenes-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what a run that was cut short may have left under the same name. The folder is made
    // again by the first WriteFile.
    fs::remove_all(root_);
    eng().scenes().set_data_folder(root_);
    RegisterWalker();
  }
  void TearDown() override {
    fs::remove_all(root_);
    EngineTest::TearDown();
  }

  // Describes the class to the managed runtime: its name, its base class, its size and where its
  // fields lie. The loader knows a script's fields from this list, so a name missing here is an
  // unknown field in a scene file.
  void RegisterWalker() {
    managed::ClassDesc desc;
    desc.name = "Test.Walker";
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = sizeof(WalkerLayout);
    // A reference takes four bytes whatever it points to, arrays and strings included. Vector3 and
    // Color are held in place, with 12 and 16 bytes.
    desc.fields = {{"count", 0x10, "System.Int32", 4, false},
                   {"speed", 0x14, "System.Single", 4, false},
                   {"awake", 0x18, "System.Boolean", 1, false},
                   {"label", 0x1C, "System.String", 4, false},
                   {"target", 0x20, "UnityEngine.GameObject", 4, false},
                   {"anchor", 0x24, "UnityEngine.Transform", 4, false},
                   {"voice", 0x28, "UnityEngine.AudioSource", 4, false},
                   {"spawn", 0x2C, "UnityEngine.GameObject", 4, false},
                   {"steps", 0x30, "System.Int32[]", 4, false},
                   {"friends", 0x34, "Test.Walker[]", 4, false},
                   {"home", 0x38, "UnityEngine.Vector3", 12, false},
                   {"tint", 0x44, "UnityEngine.Color", 16, false},
                   {"look", 0x54, "UnityEngine.Material", 4, false},
                   {"byte_value", 0x58, "System.Byte", 1, false}};
    // The constructor gives defaults the file may override; Awake notes what it finds.
    desc.messages = {{".ctor", script().AddDouble([this](PPCContext& ctx, uint8_t*) {
                        // By the PowerPC calling convention r3 holds the first argument, here the
                        // object itself. Its low 32 bits are the address.
                        auto w = script().Ref<WalkerLayout>(static_cast<uint32_t>(ctx.r3.u64));
                        // The scene files give count but not speed. A count of 99 after loading
                        // would mean that the constructor ran too late, and a speed of 1.5 shows
                        // that fields the file leaves out keep the constructor's value.
                        w->count = 99;
                        w->speed = 1.5f;
                        notes_.push_back("ctor");
                      })},
                     {"Awake", script().AddDouble([this](PPCContext& ctx, uint8_t*) {
                        auto w = script().Ref<WalkerLayout>(static_cast<uint32_t>(ctx.r3.u64));
                        // The level file sets this field to false for the hero, so a true found
                        // there later proves that Awake ran after the file's values were written.
                        w->awake = true;
                        // Notes the count as Awake finds it, which shows whether the fields were
                        // in place by then.
                        notes_.push_back("Awake count=" + std::to_string(w->count.get()));
                      })}};
    walker_ = managed::RegisterClass(desc);
  }

  // The path is relative to the data folder, and missing folders on the way are made. The stream
  // is a temporary, so the file is closed and complete when this returns.
  void WriteFile(const std::string& relative, const std::string& text) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Gives the script's fields on an object. A missing component is recorded as a failure and
  // yields address 0, because a fatal ASSERT cannot be used in a function that returns a value.
  script::gref<WalkerLayout> Walker(engine::GameObject* go) {
    engine::Component* c = eng().scene().GetComponent(go, walker_);
    EXPECT_NE(c, nullptr) << go->name;
    return script::gref<WalkerLayout>(c ? c->wrapper : 0);
  }
  // Finds active objects, as FindByName passes over inactive ones. The level's Sidekick has to be
  // reached through a reference instead.
  engine::GameObject* Named(const char* name) {
    engine::GameObject* go = eng().scene().FindByName(name);
    EXPECT_NE(go, nullptr) << name;
    return go;
  }
  // Taken before and after a faulty load, to show that nothing was made and left behind.
  size_t GameObjects() {
    size_t n = 0;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject*) { ++n; });
    return n;
  }

  fs::path root_;
  // Stays 0 until RegisterWalker has run. Afterwards it finds the component on an object and
  // identifies the element class of an array.
  managed::ClassHandle walker_ = 0;
  Strings notes_;
};

// The body's walker refers to the gun, which comes later in the file and is also its child. When
// the prefab is copied, that reference has to follow into the copy.
constexpr const char* kGrunt = R"(# An enemy: a body with a gun, the walker aims at its own gun.
[[material]]
id = "skin"
colors = { _Color = [0.2, 0.4, 0.6, 1.0] }

[[object]]
id = "body"
name = "Grunt"
tag = "Enemy"
layer = 8

  [[object.component]]
  type = "Renderer"
  materials = ["skin"]

  [[object.component]]
  script = "Test.Walker"
  [object.component.fields]
  count = 3
  target = "gun"

[[object]]
id = "gun"
name = "Gun"
parent = "body"
position = [0, 1, 0]
)";

constexpr const char* kLevel = R"(# A level with a bit of everything.
[[material]]
id = "floor"
name = "Floor Material"
shader = "Unlit"
colors = { _Color = [0.1, 0.2, 0.3, 1.0] }
floats = { _Glow = 0.5 }

[[audio_clip]]
id = "step"
name = "Step"
length = 0.25

[[object]]
id = "world"
name = "World"

[[object]]
id = "hero"
name = "Hero"
tag = "Player"
layer = 3
parent = "world"
position = [1, 2, 3]
euler = [0, 90, 0]
scale = [2, 2, 2]

  [[object.component]]
  type = "AudioSource"
  clip = "step"
  volume = 0.5
  loop = true

  [[object.component]]
  script = "Test.Walker"
  [object.component.fields]
  count = 5
  awake = false
  label = "Hero"
  target = "sidekick"
  anchor = "world"
  voice = "hero"
  spawn = { prefab = "Enemies/Grunt" }
  steps = [1, 2, 3]
  friends = ["sidekick", ""]
  home = [4, 5, 6]
  tint = [1, 0.5, 0.25, 1]
  look = "floor"
  byte_value = 200

[[object]]
id = "sidekick"
name = "Sidekick"
active = false

  [[object.component]]
  script = "Test.Walker"
  enabled = false

  [[object.component]]
  type = "BoxCollider"
  size = [1, 2, 3]
  is_trigger = true

[[object]]
id = "boss"
prefab = "Enemies/Grunt"
name = "Boss"
position = [0, 0, 9]

[[object]]
name = "Eye"
position = [0, 0, -10]

  [[object.component]]
  type = "Camera"
  orthographic = true
  culling_mask = 0xFFFFFFDF
  rect = [0, 0.5, 1, 0.5]

[resources]
"Heroes/Main" = "hero"
"Effects/Grunt" = { prefab = "Enemies/Grunt" }
)";

TEST_F(SceneDataTest, ASceneAndItsPrefabAreMadeFromTheirFiles) {
  // The folders below Prefabs are part of the prefab's name: this file is "Enemies/Grunt" in the
  // scene's references.
  WriteFile("Prefabs/Enemies/Grunt.prefab.toml", kGrunt);
  WriteFile("Scenes/Level.scene.toml", kLevel);
  ASSERT_TRUE(eng().scenes().HasScene("Level"));
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Level", &script().ctx()))
      << eng().scenes().last_error().Text();
  EXPECT_EQ(eng().scenes().scene_name(), "Level");

  // Objects: names, tags, layers, activity, the hierarchy and the transforms.
  engine::GameObject* world = Named("World");
  engine::GameObject* hero = Named("Hero");
  EXPECT_EQ(hero->tag, "Player");
  EXPECT_EQ(hero->layer, 3);
  EXPECT_EQ(hero->transform->parent, world->transform);
  EXPECT_EQ(hero->transform->local_position, (engine::Vec3{1, 2, 3}));
  // Compared exactly, which works because the expected value comes from the same Euler function
  // and the same angles.
  EXPECT_EQ(hero->transform->local_rotation, engine::Quat::Euler(0, 90, 0));
  EXPECT_EQ(hero->transform->local_scale, (engine::Vec3{2, 2, 2}));
  EXPECT_EQ(eng().scene().FindByName("Sidekick"), nullptr) << "inactive";
  // The hero's target field is the way to the inactive sidekick. It also shows that an id further
  // down the file was resolved.
  engine::GameObject* sidekick = eng().scene().FindGameObject(Walker(hero)->target);
  ASSERT_NE(sidekick, nullptr);
  EXPECT_EQ(sidekick->name, "Sidekick");
  EXPECT_FALSE(sidekick->active_self);

  // Components and their properties; materials and clips of the file.
  auto* source = dynamic_cast<engine::AudioSource*>(hero->components[1]);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->volume, 0.5f);
  EXPECT_TRUE(source->loop);
  auto* clip = eng().scene().FindAs<engine::AudioClip>(source->clip);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "Step");
  EXPECT_EQ(clip->length, 0.25f);
  auto* box = dynamic_cast<engine::Collider*>(sidekick->components[2]);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->shape, engine::ColliderShape::kBox);
  EXPECT_EQ(box->size, (engine::Vec3{1, 2, 3}));
  EXPECT_TRUE(box->is_trigger);
  engine::Camera* camera = eng().render().Cameras().at(0);
  EXPECT_TRUE(camera->orthographic);
  // All bits but bit 5, so layer 5 is not drawn. The value is above the largest signed 32-bit
  // number and must arrive unchanged.
  EXPECT_EQ(camera->culling_mask, 0xFFFFFFDFu);
  EXPECT_EQ(camera->viewport, (engine::Rect{0, 0.5f, 1, 0.5f}));

  // The script's fields, typed by its class list; the constructor ran before them.
  auto w = Walker(hero);
  EXPECT_EQ(w->count, 5);
  EXPECT_EQ(w->speed, 1.5f) << "not in the file: the constructor's";
  EXPECT_TRUE(w->awake) << "Awake ran after the fields were written";
  EXPECT_EQ(script().ReadString(w->label), "Hero");
  EXPECT_EQ(w->anchor, world->transform->wrapper) << "a transform field takes the object's";
  EXPECT_EQ(w->voice, source->wrapper) << "a component field takes its component";
  // Copied out of the big-endian field into a native number, the array's address as the array
  // functions take it.
  const uint32_t steps = w->steps;
  ASSERT_EQ(managed::ArrayLength(steps), 3u);
  EXPECT_EQ(script().Read<int32_t>(managed::ArrayElementAddress(steps, 2)), 3);
  const uint32_t friends = w->friends;
  ASSERT_EQ(managed::ArrayLength(friends), 2u);
  EXPECT_EQ(managed::ArrayElementClass(friends), walker_);
  // The file names an object, but the array holds walkers, so the element is that object's Walker
  // component and not its game object.
  EXPECT_EQ(script().Read<uint32_t>(managed::ArrayElementAddress(friends, 0)),
            Walker(sidekick).address);
  EXPECT_EQ(script().Read<uint32_t>(managed::ArrayElementAddress(friends, 1)), 0u);
  EXPECT_EQ(w->home.y.get(), 5.0f);
  EXPECT_EQ(w->tint.g.get(), 0.5f);
  auto* floor = eng().scene().FindAs<engine::Material>(w->look);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->name, "Floor Material");
  EXPECT_EQ(floor->shader, "Unlit");
  EXPECT_EQ(floor->colors.at("_Color"), (engine::Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(floor->floats.at("_Glow"), 0.5f);
  // Reads the one byte of the field. 200 does not fit a signed byte, so it would show a wrong
  // conversion.
  EXPECT_EQ(script().Read<uint8_t>(w.address + 0x58), 200);
  EXPECT_FALSE(Walker(sidekick)->awake) << "an inactive object's behaviour sleeps";
  // The file's enabled = false is set on the behaviour itself, apart from its object being
  // inactive.
  EXPECT_FALSE(eng().scene().FindAs<engine::ScriptBehaviour>(Walker(sidekick).address)->enabled);

  // The prefab: an asset apart from the scene, its instance an ordinary object of the scene.
  const uint32_t grunt = w->spawn;
  engine::GameObject* asset = eng().scene().FindGameObject(grunt);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name, "Grunt");
  EXPECT_TRUE(asset->asset);
  EXPECT_FALSE(eng().scene().ActiveInHierarchy(asset));
  EXPECT_FALSE(Walker(asset)->awake) << "an asset never awakes";
  EXPECT_EQ(eng().scenes().LoadResource("Effects/Grunt"), grunt) << "one asset per prefab";
  EXPECT_EQ(eng().scenes().LoadResource("Enemies/Grunt"), grunt) << "a prefab by its own name";
  EXPECT_EQ(eng().scenes().LoadResource("Heroes/Main"), hero->wrapper);
  engine::GameObject* boss = Named("Boss");
  EXPECT_FALSE(boss->asset);
  // Tag and layer come from the prefab, while the name and position given with the instance
  // replace the prefab's own.
  EXPECT_EQ(boss->tag, "Enemy");
  EXPECT_EQ(boss->layer, 8);
  EXPECT_EQ(boss->transform->local_position, (engine::Vec3{0, 0, 9}));
  ASSERT_EQ(boss->transform->children.size(), 1u);
  EXPECT_EQ(Walker(boss)->count, 3);
  EXPECT_EQ(Walker(boss)->target, boss->transform->children[0]->game_object->wrapper)
      << "the reference inside the prefab points into its copy";
  EXPECT_TRUE(Walker(boss)->awake);
  const auto* boss_renderer = dynamic_cast<engine::Renderer*>(boss->components[1]);
  ASSERT_NE(boss_renderer, nullptr);
  // The colour of "skin", a material declared in the prefab's file and not in the level's.
  EXPECT_EQ(boss_renderer->materials.at(0)->colors.at("_Color"),
            (engine::Color{0.2f, 0.4f, 0.6f, 1}));
  for (engine::GameObject* root : eng().scene().RootObjects()) EXPECT_FALSE(root->asset);

  // Awake once for each behaviour of an active object, after the constructors.
  EXPECT_EQ(notes_, (Strings{"ctor", "ctor", "ctor", "Awake count=5", "Awake count=3"}))
      << "the hero's, the sidekick's and the prefab's are constructed (the boss is a copy); the "
         "hero and the boss awake";

  // What Instantiate makes of the asset awakes and lives in the scene.
  notes_.clear();
  const uint32_t copy = eng().scene().Instantiate(grunt, &script().ctx());
  // No "ctor" among the notes: a clone takes its fields over from the asset, as the count of 3
  // shows, and is then awoken.
  EXPECT_EQ(notes_, (Strings{"Awake count=3"}));
  EXPECT_EQ(eng().scene().FindByName("Grunt(Clone)")->wrapper, copy);
  // The asset outlives a scene load; the scene's objects do not.
  const uint32_t hero_w = hero->wrapper;
  // The hero pointer must not be used past this load, since its object goes with the old scene.
  // The number kept in hero_w can still be asked about.
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Level", &script().ctx()));
  EXPECT_FALSE(eng().scene().IsAlive(hero_w));
  EXPECT_TRUE(eng().scene().IsAlive(grunt));
  // The second load finds the asset made by the first and refers to it again instead of making
  // another.
  EXPECT_EQ(Walker(Named("Hero"))->spawn, grunt);
}

TEST_F(SceneDataTest, ResourcesLoadMakesAPrefabByNameAndLeavesAnUnknownNameNull) {
  WriteFile("Prefabs/Enemies/Grunt.prefab.toml", kGrunt);
  const uint32_t load = Function("UnityEngine.Resources::Load(string)");
  const uint32_t grunt = script().Call<uint32_t>(load, script().NewString("Enemies/Grunt"));
  ASSERT_NE(grunt, 0u);
  EXPECT_TRUE(eng().scene().FindGameObject(grunt)->asset);
  // Loading the name again gives the same asset, so scripts may compare the results by reference.
  EXPECT_EQ(script().Call<uint32_t>(load, script().NewString("Enemies/Grunt")), grunt);
  EXPECT_EQ(script().Call<uint32_t>(load, script().NewString("Enemies/Nobody")), 0u);
  // Followed as a path, this name would lead from the prefab folder out and back to the file just
  // loaded. The null therefore comes from the name being refused, not from a file that is absent.
  EXPECT_EQ(script().Call<uint32_t>(load, script().NewString("../Prefabs/Enemies/Grunt")), 0u);
  EXPECT_TRUE(eng().scene().RootObjects().empty()) << "assets are no part of the scene";
  // The prefab's two game objects exist by now, but a search by class leaves assets out as well.
  EXPECT_TRUE(eng().scene().ObjectsOfClass(engine::ManagedClass<engine::GameObject>()).empty());
}

TEST_F(SceneDataTest, TheHarnessStageIsADataFile) {
  // Replaces the test's temporary folder with the project's own assets, which this test only
  // reads. TearDown still removes the temporary one, as it goes by root_.
  eng().scenes().set_data_folder(fs::path(ZANDREL_ASSETS_DIR) / engine::kMediaFolder);
  ASSERT_TRUE(eng().scenes().LoadSceneNow("HarnessStage", &script().ctx()));
  const Strings expected = {"SceneRoot", "Main Camera", "EditorOnly_ViewMesh", "_UserInterface",
                            "TitleText", "HUD Camera",  "ScoreObject",         "Board"};
  Strings names;
  eng().scene().ForEachObject<engine::GameObject>(
      [&](engine::GameObject* go) { names.push_back(go->name); });
  // Vectors are compared in order, so the objects must also come in the sequence listed and none
  // may be added or missing.
  EXPECT_EQ(names, expected);
  ASSERT_EQ(eng().render().Cameras().size(), 2u);
  EXPECT_EQ(eng().render().Cameras()[1]->game_object->name, "HUD Camera");
  EXPECT_EQ(Named("Board")->transform->local_scale, (engine::Vec3{3, 3, 3}));
}

// A faulty file: one error with its file and line, nothing made, the scene as it was.
TEST_F(SceneDataTest, AFaultyFileGivesOneErrorAndLoadsNothing) {
  struct Case {
    const char* what;
    const char* text;  // null: no such file
    const char* file;  // the file the error names (below the data folder)
    // Counted from 1, blank lines included. 0 stands for an error about the whole file, such as a
    // missing one.
    uint32_t line;
    // A part of the message. It is searched for, so the wording around it may change without
    // breaking the case.
    const char* message;
  };
  // The TOML library parses a dotted key one level per part: this many overflow its stack.
  std::string deep_key = "[[object]]\nname = \"A\"\n";
  for (int i = 0; i < 100000; ++i) deep_key += "a.";
  deep_key += "b = 1\n";
  // The first case keeps a pointer into deep_key, so that string must stay unchanged and alive for
  // as long as the table is used.
  const Case cases[] = {
      {"a key of too many dotted parts", deep_key.c_str(), "Scenes/Bad.scene.toml", 3,
       "a key of more than 64 dotted parts"},
      {"unknown component",
       "[[object]]\nname = \"A\"\n\n  [[object.component]]\n  type = \"Lamp\"\n",
       "Scenes/Bad.scene.toml", 5, "unknown component type \"Lamp\""},
      {"bad reference",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  script = \"Test.Walker\"\n"
       "  [object.component.fields]\n  target = \"nobody\"\n",
       "Scenes/Bad.scene.toml", 6, "nothing in this file has the id \"nobody\""},
      {"wrong type",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  script = \"Test.Walker\"\n"
       "  [object.component.fields]\n  speed = \"fast\"\n",
       "Scenes/Bad.scene.toml", 6, "is a number, not a text"},
      {"reference of the wrong class",
       "[[material]]\nid = \"m\"\n[[object]]\nname = \"A\"\n  [[object.component]]\n"
       "  script = \"Test.Walker\"\n  [object.component.fields]\n  target = \"m\"\n",
       "Scenes/Bad.scene.toml", 8,
       "a UnityEngine.GameObject is wanted, not a UnityEngine.Material"},
      {"a component the object lacks",
       "[[object]]\nid = \"a\"\nname = \"A\"\n  [[object.component]]\n  script = \"Test.Walker\"\n"
       "  [object.component.fields]\n  voice = \"a\"\n",
       "Scenes/Bad.scene.toml", 7, "the object \"A\" has no UnityEngine.AudioSource"},
      {"number out of range", "[[object]]\nname = \"A\"\nlayer = 40\n", "Scenes/Bad.scene.toml", 3,
       "layer is 0 to 31"},
      {"unknown key", "[[object]]\nname = \"A\"\npositon = [1, 2, 3]\n", "Scenes/Bad.scene.toml", 3,
       "unknown key \"positon\" in an object"},
      {"unknown field",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  script = \"Test.Walker\"\n"
       "  [object.component.fields]\n  colour = 1\n",
       "Scenes/Bad.scene.toml", 6, "Test.Walker has no field \"colour\""},
      {"parent after its child",
       "[[object]]\nname = \"A\"\nparent = \"b\"\n[[object]]\nid = \"b\"\nname = \"B\"\n",
       "Scenes/Bad.scene.toml", 3, "comes after its child"},
      {"syntax error", "[[object]]\nname = \"A\n", "Scenes/Bad.scene.toml", 2, ""},
      {"missing prefab", "[[object]]\nprefab = \"Nobody\"\n", "Scenes/Bad.scene.toml", 2,
       "no prefab \"Nobody\""},
      {"a fault in the prefab", "[[object]]\nprefab = \"Broken\"\n", "Prefabs/Broken.prefab.toml",
       3, "no object \"x\" in this file"},
      {"a prefab that includes itself", "[[object]]\nprefab = \"Loop\"\n",
       "Prefabs/Loop.prefab.toml", 2, "the prefab \"Loop\" includes itself"},
      {"missing file", nullptr, "Scenes/Bad.scene.toml", 0, "no such scene file"},
  };
  // Two faults that lie in a prefab and not in the scene that uses it. The error has to name the
  // prefab's file and the line there.
  WriteFile("Prefabs/Broken.prefab.toml", "[[object]]\nname = \"B\"\nparent = \"x\"\n");
  WriteFile("Prefabs/Loop.prefab.toml", "[[object]]\nprefab = \"Loop\"\n");
  // A scene made by code instead of a file. It is loaded first so that there is something a failed
  // load could wrongly replace.
  eng().scenes().RegisterScene("Before",
                               [](engine::Engine& e) { e.scene().CreateGameObject("Before"); });
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Before", &script().ctx()));
  for (const Case& c : cases) {
    // Without this, the case that writes no file would load the text of the case before it.
    fs::remove(root_ / "Scenes/Bad.scene.toml");
    if (c.text) WriteFile("Scenes/Bad.scene.toml", c.text);
    const size_t objects = GameObjects();
    script().logs().clear();
    // Both ways of loading must notice the fault during the call itself and return false:
    // LoadSceneNow, which loads at once, and LoadScene, which leaves the change for later.
    for (const bool now : {true, false}) {
      const bool loaded = now ? eng().scenes().LoadSceneNow("Bad", &script().ctx())
                              : eng().scenes().LoadScene("Bad");
      EXPECT_FALSE(loaded) << c.what;
      const engine::SceneError& e = eng().scenes().last_error();
      EXPECT_EQ(e.file, root_ / c.file) << c.what;
      EXPECT_EQ(e.line, c.line) << c.what << ": " << e.Text();
      EXPECT_NE(e.message.find(c.message), std::string::npos) << c.what << ": " << e.Text();
      // The form expected at the start of the error's text: file and line, or the file alone when
      // the line is 0.
      const std::string where = c.line ? (root_ / c.file).string() + ":" + std::to_string(c.line)
                                       : (root_ / c.file).string();
      // rfind with position 0 looks at the start of the text only, so this checks for a prefix.
      EXPECT_EQ(e.Text().rfind(where + ": ", 0), 0u) << c.what << ": " << e.Text();
    }
    // A load that had been put off in spite of the fault would take place in this frame, so the
    // checks on the scene come after it.
    Step();
    // The log was cleared before the two attempts, so two lines mean one for each way of loading.
    EXPECT_EQ(script().logs().matching("Scene \"Bad\"").size(), 2u) << c.what << ": one each";
    EXPECT_EQ(GameObjects(), objects) << c.what << ": nothing made";
    EXPECT_EQ(eng().scenes().scene_name(), "Before") << c.what;
    EXPECT_NE(eng().scene().FindByName("Before"), nullptr) << c.what << ": the scene stays";
  }
}

// Needs no engine and no such folder on disk, since DataFile is asked for nothing more than a path
// or a refusal.
TEST(SceneDataFile, NamesStayInsideTheirFolder) {
  const fs::path folder = "/data/Media/Prefabs";
  EXPECT_EQ(engine::DataFile(folder, "Enemies/Grunt", ".prefab.toml"),
            folder / "Enemies/Grunt.prefab.toml");
  // The extension is added to the end of the name: the ".x" stays and is not replaced.
  EXPECT_EQ(engine::DataFile(folder, "Level 1-b_2.x", ".scene.toml"),
            folder / "Level 1-b_2.x.scene.toml");
  // Joining an absolute path to a folder with std::filesystem drops the folder altogether, so
  // "/etc/passwd" has to be refused before the join. "a/../../b" shows that a climb is also found
  // after a harmless first part, and the last names cover other separators and letters outside
  // ASCII.
  for (const char* bad : {"", "/etc/passwd", "../Scenes/Title", "a/../../b", "a//b", "a/",
                          ".hidden", "a\\b", "a:b", "naïve"}) {
    EXPECT_EQ(engine::DataFile(folder, bad, ".scene.toml"), std::nullopt) << bad;
  }
}

// Picture textures of the file: a behaviour class with a texture field and an object field.
class SceneTexturesTest : public SceneDataTest {
 protected:
  // These two script functions are called by address instead of being looked up by name. The
  // setter takes the material, the property's name and the texture, the getter the first two.
  static constexpr uint32_t kSetTexture = 0x8918E010;
  static constexpr uint32_t kGetTexture = 0x8918E020;

  void SetUp() override {
    SceneDataTest::SetUp();
    // The base's SetUp can fail fatally and still return here, so the class is registered only if
    // it did not.
    if (HasFatalFailure()) return;
    managed::ClassDesc desc;
    desc.name = "Test.Pictured";
    desc.base_name = "UnityEngine.MonoBehaviour";
    // Two references of four bytes each after the header of 0x10 bytes.
    desc.instance_size = 0x18;
    desc.fields = {{"picture", 0x10, "UnityEngine.Texture", 4, false},
                   {"holder", 0x14, "UnityEngine.GameObject", 4, false}};
    pictured_ = managed::RegisterClass(desc);
  }
  // Writes over the same scene file at each call, so a table of cases can run through it. On
  // false, the reason is in last_error.
  bool Load(const std::string& text) {
    WriteFile("Scenes/Pictures.scene.toml", text);
    return eng().scenes().LoadSceneNow("Pictures", &script().ctx());
  }
  // Follows object, component and field to the texture and gives null as soon as one of them is
  // missing. FindAs also gives null if the field holds an object of another class.
  engine::Texture2D* PictureOf(const char* object) {
    engine::GameObject* go = eng().scene().FindByName(object);
    if (!go) return nullptr;
    engine::Component* c = eng().scene().GetComponent(go, pictured_);
    if (!c) return nullptr;
    // 0x10 is the offset of the picture field as registered in SetUp, so the two must agree.
    return eng().scene().FindAs<engine::Texture2D>(script::Load<uint32_t>(c->wrapper + 0x10));
  }

  managed::ClassHandle pictured_ = 0;
};

TEST_F(SceneTexturesTest, ATextureOfTheFileHasItsSizeAndColour) {
  ASSERT_TRUE(Load(R"([[texture]]
id = "badge"
name = "Badge"
width = 3
height = 2
color = [1.0, 0.0, 0.2, 0.6]

[[texture]]
id = "plain"

[[object]]
name = "A"
  [[object.component]]
  script = "Test.Pictured"
  [object.component.fields]
  picture = "badge"

[[object]]
name = "B"
  [[object.component]]
  script = "Test.Pictured"
  [object.component.fields]
  picture = "plain"
)")) << eng().scenes().last_error().Text();
  engine::Texture2D* badge = PictureOf("A");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->name, "Badge");
  EXPECT_EQ(badge->surface.width, 3u);
  EXPECT_EQ(badge->surface.height, 2u);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 3; ++x) {
      // The colour becomes bytes by multiplying by 255: 0.2 gives 51 and 0.6 gives 153. All six
      // pixels have it.
      EXPECT_EQ(badge->surface.Pixel(x, y), (std::array<uint8_t, 4>{255, 0, 51, 153}));
    }
  }
  engine::Texture2D* plain = PictureOf("B");
  ASSERT_NE(plain, nullptr);
  // With nothing but an id, a texture takes the id as its name and is one white, opaque pixel.
  EXPECT_EQ(plain->name, "plain");
  EXPECT_EQ(plain->surface.width, 1u);
  EXPECT_EQ(plain->surface.Pixel(0, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

TEST_F(SceneTexturesTest, AFaultyTextureLoadsNothing) {
  struct Case {
    const char* text;
    uint32_t line;
    const char* message;
  };
  // The line is that of the faulty key. A missing id has no line of its own, so the table's header
  // is named, and for an id used twice it is the second use. Materials and textures share one set
  // of ids, as the last case shows.
  const Case cases[] = {
      {"[[texture]]\nid = \"t\"\nwidth = 0\n", 3, "width is 1 to 4096, not 0"},
      {"[[texture]]\nid = \"t\"\nheight = 5000\n", 3, "height is 1 to 4096, not 5000"},
      {"[[texture]]\nid = \"t\"\ndepth = 2\n", 3, "unknown key \"depth\" in a texture"},
      {"[[texture]]\nid = \"t\"\ncolor = [1, 0]\n", 3, "color"},
      {"[[texture]]\nname = \"t\"\n", 1, "id"},
      {"[[texture]]\nid = \"t\"\n[[object]]\nname = \"A\"\n  [[object.component]]\n"
       "  script = \"Test.Pictured\"\n  [object.component.fields]\n  holder = \"t\"\n",
       8, "a UnityEngine.GameObject is wanted, not a UnityEngine.Texture2D"},
      {"[[material]]\nid = \"t\"\n[[texture]]\nid = \"t\"\n", 4, "t"},
  };
  for (const Case& c : cases) {
    // Adds the case's text to any failure reported in this round of the loop, as the table has no
    // names.
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Load(c.text));
    const engine::SceneError& error = eng().scenes().last_error();
    EXPECT_EQ(error.line, c.line) << error.Text();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
  }
}

TEST_F(SceneTexturesTest, AMaterialTakesAPictureTextureByProperty) {
  engine::Material* m = eng().render().CreateMaterial("m");
  engine::Texture2D* picture = eng().render().CreateTexture("p", 2, 2, {0, 1, 0, 1});
  const uint32_t name = script().NewString("_Overlay");
  script().Call<void>(kSetTexture, m->wrapper, name, picture->wrapper);
  EXPECT_EQ(m->textures.at("_Overlay"), picture->wrapper);
  EXPECT_EQ(script().Call<uint32_t>(kGetTexture, m->wrapper, name), picture->wrapper);
  // The address must be that of the texture's own surface, so drawing reads its pixels without a
  // copy.
  EXPECT_EQ(eng().render().SurfaceOf(picture->wrapper), &picture->surface);
  // As with render textures, null takes the property away instead of storing a 0.
  script().Call<void>(kSetTexture, m->wrapper, name, 0u);
  EXPECT_EQ(m->textures.count("_Overlay"), 0u);
}

// Meshes of the file, given to mesh filters: vertex arrays and sub-meshes as strips or lists.
class SceneMeshesTest : public SceneDataTest {
 protected:
  bool Load(const std::string& text) {
    WriteFile("Scenes/Meshes.scene.toml", text);
    return eng().scenes().LoadSceneNow("Meshes", &script().ctx());
  }
  // Gives the mesh of the first mesh filter on the object, or null if there is no such object or
  // filter. The filter holds the mesh's wrapper, which FindAs turns into the mesh.
  const engine::Mesh* MeshOf(const char* object) {
    engine::GameObject* go = eng().scene().FindByName(object);
    if (!go) return nullptr;
    for (engine::Component* c : go->components) {
      if (auto* filter = dynamic_cast<engine::MeshFilter*>(c)) {
        return eng().scene().FindAs<engine::Mesh>(filter->mesh);
      }
    }
    return nullptr;
  }
};

TEST_F(SceneMeshesTest, AMeshOfTheFileHasItsArraysAndSubMeshes) {
  ASSERT_TRUE(Load(R"([[mesh]]
id = "quad"
name = "Quad"
vertices = [[0, 0, 0], [0, 1, 0], [1, 0, 0], [1, 1, 0]]
normals = [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]]
tangents = [[1, 0, 0, -1], [1, 0, 0, -1], [1, 0, 0, -1], [1, 0, 0, -1]]
uv = [[0, 0], [0, 1], [1, 0], [1, 1]]
uv2 = [[0, 0], [0, 0.5], [0.5, 0], [0.5, 0.5]]
colors = [[1, 0, 0, 1], [1, 0, 0, 1], [1, 0, 0, 1], [1, 0, 0, 1]]
sub_meshes = [{ strip = [0, 1, 2, 3] }, { triangles = [3, 2, 1] }]

[[mesh]]
id = "bare"

[[object]]
name = "A"
  [[object.component]]
  type = "MeshFilter"
  mesh = "quad"

[[object]]
name = "B"
  [[object.component]]
  type = "MeshFilter"
  mesh = "bare"
)")) << eng().scenes().last_error().Text();
  const engine::Mesh* quad = MeshOf("A");
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->name, "Quad");
  EXPECT_EQ(quad->vertices[3], (engine::Vec3{1, 1, 0}));
  EXPECT_EQ(quad->normals.size(), 4u);
  EXPECT_EQ(quad->tangents[0], (engine::Vec4{1, 0, 0, -1}));
  // The file gives pairs, but the mesh stores three numbers per coordinate, so z is filled with 0.
  EXPECT_EQ(quad->uv[1], (engine::Vec3{0, 1, 0}));
  EXPECT_EQ(quad->uv2[2], (engine::Vec3{0.5f, 0, 0}));
  EXPECT_EQ(quad->colors[0], (engine::Color{1, 0, 0, 1}));
  ASSERT_EQ(quad->sub_meshes.size(), 2u);
  EXPECT_EQ(quad->sub_meshes[0].strip, (std::vector<int32_t>{0, 1, 2, 3}));
  // The strip is kept as given and also unrolled into triangles. Its second triangle, 1, 2, 3, has
  // its first two corners swapped to 2, 1, 3, since the winding alternates along a strip and would
  // otherwise make the triangle face the other way.
  EXPECT_EQ(quad->sub_meshes[0].triangles, (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
  // A sub-mesh given as a list has no strip, so an empty strip tells the two kinds apart.
  EXPECT_TRUE(quad->sub_meshes[1].strip.empty());
  // The mesh's own list joins those of its sub-meshes in order: six indices from the strip, then
  // 3, 2, 1.
  EXPECT_EQ(quad->triangles, (std::vector<int32_t>{0, 1, 2, 2, 1, 3, 3, 2, 1}));
  const engine::Mesh* bare = MeshOf("B");
  ASSERT_NE(bare, nullptr);
  // Nothing but the id is required: the name falls back to it, and the arrays stay empty.
  EXPECT_EQ(bare->name, "bare");
  EXPECT_TRUE(bare->vertices.empty());
  EXPECT_TRUE(bare->sub_meshes.empty());
}

TEST_F(SceneMeshesTest, AFaultyMeshLoadsNothing) {
  struct Case {
    const char* text;
    uint32_t line;
    const char* message;
  };
  // An array that is present must match the vertices in number, so even an empty normals list is
  // an error beside one vertex, while leaving the key out is allowed. With one vertex, 0 is the
  // sole valid index. The last case refers to a mesh where a renderer wants a material.
  const Case cases[] = {
      {"[[mesh]]\nid = \"m\"\nvertices = [[0, 0]]\n", 3, "vertices is a list of 3 numbers"},
      {"[[mesh]]\nid = \"m\"\nvertices = [[0, 0, 0]]\nnormals = []\n", 4,
       "normals gives one vector per vertex"},
      {"[[mesh]]\nid = \"m\"\nvertices = [[0, 0, 0]]\nsub_meshes = [{ strip = [0, 1] }]\n", 4,
       "a vertex index is 0 to 0, not 1"},
      {"[[mesh]]\nid = \"m\"\nsub_meshes = [{ strip = [], triangles = [] }]\n", 3,
       "a sub-mesh is a table of one strip or one triangles list"},
      {"[[mesh]]\nid = \"m\"\nfaces = 2\n", 3, "unknown key \"faces\" in a mesh"},
      {"[[mesh]]\nid = \"m\"\n[[object]]\nname = \"A\"\n  [[object.component]]\n"
       "  type = \"Renderer\"\n  materials = [\"m\"]\n",
       7, "not a UnityEngine.Mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Load(c.text));
    const engine::SceneError& error = eng().scenes().last_error();
    EXPECT_EQ(error.line, c.line) << error.Text();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
  }
}

}  // namespace
}  // namespace engine_test
