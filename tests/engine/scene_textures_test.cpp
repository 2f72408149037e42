// The engine's picture textures (made by scene data, given to a material's texture property), the
// first component of a kind in an object and its children, and the console's game-region code,
// through their guest addresses.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "player/engine/scene_data.h"
#include "script/guest.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

// Guest addresses called directly. The object or component comes first, then the other arguments:
// a property name and, to set, a texture wrapper, or a class handle for the component search.
constexpr uint32_t kGameRegion = 0x89250000;
constexpr uint32_t kComponentInChildren = 0x89250010;
constexpr uint32_t kSetTexture = 0x8918E010;
constexpr uint32_t kGetTexture = 0x8918E020;

// Load writes scene text into a folder of the test's own and loads it; PictureOf then follows an
// object's Test.Pictured component to the texture that the file assigned.
class SceneTexturesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // set-up would go on with an engine that may not be there.
    if (HasFatalFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    root_ = fs::temp_directory_path() /
            ("zandrel-textures-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root_);
    eng().scenes().set_data_folder(root_);
    managed::ClassDesc desc;
    desc.name = "Test.Pictured";
    desc.base_name = "UnityEngine.MonoBehaviour";
    // 0x18 is the 0x10 bytes before the first field plus two references of 4 bytes each.
    desc.instance_size = 0x18;
    desc.fields = {{"picture", 0x10, "UnityEngine.Texture", 4, false},
                   {"holder", 0x14, "UnityEngine.GameObject", 4, false}};
    pictured_ = managed::RegisterClass(desc);
  }
  // This runs even when SetUp stopped early. The path is then empty and nothing is removed.
  void TearDown() override {
    fs::remove_all(root_);
    EngineTest::TearDown();
  }
  bool Load(const std::string& text) {
    const fs::path path = root_ / "Scenes/Pictures.scene.toml";
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the loader reads it. Each call replaces the file of the one before.
    std::ofstream(path) << text;
    return eng().scenes().LoadSceneNow("Pictures", &script().ctx());
  }
  engine::Texture2D* PictureOf(const char* object) {
    engine::GameObject* go = eng().scene().FindByName(object);
    if (!go) return nullptr;
    engine::Component* c = eng().scene().GetComponent(go, pictured_);
    if (!c) return nullptr;
    // 0x10 is the offset of the picture field registered in SetUp.
    return eng().scene().FindAs<engine::Texture2D>(script::Load<uint32_t>(c->wrapper + 0x10));
  }

  fs::path root_;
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
      // Each channel is the file's value times 255: 0.2 gives 51 and 0.6 gives 153. All six pixels
      // must have the colour.
      EXPECT_EQ(badge->surface.Pixel(x, y), (std::array<uint8_t, 4>{255, 0, 51, 153}));
    }
  }
  engine::Texture2D* plain = PictureOf("B");
  ASSERT_NE(plain, nullptr);
  // With nothing but an id given, the id serves as the name, and the picture is one white opaque
  // pixel wide.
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
  // The surface is the texture's own, compared by address, not a copy of it.
  EXPECT_EQ(eng().render().SurfaceOf(picture->wrapper), &picture->surface);
  script().Call<void>(kSetTexture, m->wrapper, name, 0u);
  // Setting null removes the entry instead of storing 0 under the name.
  EXPECT_EQ(m->textures.count("_Overlay"), 0u);
}

TEST_F(SceneTexturesTest, TheFirstComponentInTheObjectOrItsChildren) {
  engine::GameObject* root = eng().scene().CreateGameObject("root");
  engine::GameObject* first = eng().scene().CreateGameObject("first");
  engine::GameObject* deep = eng().scene().CreateGameObject("deep");
  engine::GameObject* second = eng().scene().CreateGameObject("second");
  eng().scene().SetParent(first->transform, root->transform);
  eng().scene().SetParent(deep->transform, first->transform);
  eng().scene().SetParent(second->transform, root->transform);
  eng().scene().SetActive(first, false);  // inactive children count
  // The text in second is made before the one in deep and lies one level higher. A search by
  // creation order or level by level would find it first; only going down through first and deep
  // before second gives in_deep.
  engine::TextMesh* in_second = eng().text().Add(second);
  engine::TextMesh* in_deep = eng().text().Add(deep);
  const managed::ClassHandle text = engine::ManagedClass<engine::TextMesh>();
  // The search starts from a component's wrapper, here the transform, not from the game object's.
  const uint32_t from = root->transform->wrapper;
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildren, from, text), in_deep->wrapper)
      << "depth first";
  engine::TextMesh* own = eng().text().Add(root);
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildren, from, text), own->wrapper)
      << "the own object first";
  // Starting at second, the search must not climb to root or cross to first, although both hold a
  // text by now.
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildren, second->transform->wrapper, text),
            in_second->wrapper);
  // No renderer exists in the tree, so the result is the null reference.
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildren, from,
                                    engine::ManagedClass<engine::Renderer>()),
            0u);
}

// The guest function reads the engine's setting at each call, so a region set after the first call
// shows in the second.
TEST_F(SceneTexturesTest, TheConsoleGameRegion) {
  EXPECT_EQ(script().Call<int32_t>(kGameRegion), engine::kDefaultGameRegion);
  eng().set_game_region(0x2FE);
  EXPECT_EQ(script().Call<int32_t>(kGameRegion), 0x2FE);
}

}  // namespace
}  // namespace engine_test
