// Scenes by name, loaded at the end of the frame, and the resources registry.
#include "engine_fixture.h"

namespace engine_test {
namespace {

// Checks that a requested scene load waits for the end of the frame, that an object marked to be
// kept survives it with its whole root, and that the resource registry maps names to live
// wrappers, with 0 for an unknown or destroyed one.
TEST_F(EngineTest, ScenesLoadAtTheEndOfTheFrameAndKeepDontDestroyOnLoad) {
  int built = 0;
  eng().scenes().RegisterScene("One", [&built](engine::Engine& e) {
    ++built;
    e.scene().CreateGameObject("from one");
  });
  // This load runs the builder at once; the later LoadScene runs it again during Step, which makes
  // built 2.
  ASSERT_TRUE(eng().scenes().LoadSceneNow("One"));
  engine::GameObject* kept = eng().scene().CreateGameObject("kept");
  engine::GameObject* kept_child = eng().scene().CreateGameObject("kept child");
  eng().scene().SetParent(kept_child->transform, kept->transform);
  eng().scene().DontDestroyOnLoad(kept_child->wrapper);  // keeps the whole root
  engine::GameObject* lost = eng().scene().CreateGameObject("lost");
  // The wrapper is copied out because the record behind the pointer goes with the object.
  const uint32_t lost_w = lost->wrapper;
  EXPECT_FALSE(eng().scenes().LoadScene("Nowhere"));
  EXPECT_TRUE(eng().scenes().LoadScene("One"));
  EXPECT_TRUE(eng().scene().IsAlive(lost_w)) << "the load waits for the end of the frame";
  Step();
  EXPECT_EQ(built, 2);
  EXPECT_FALSE(eng().scene().IsAlive(lost_w));
  EXPECT_TRUE(eng().scene().IsAlive(kept->wrapper));
  EXPECT_TRUE(eng().scene().IsAlive(kept_child->wrapper));
  EXPECT_NE(eng().scene().FindByName("from one"), nullptr);
  EXPECT_EQ(eng().scenes().scene_name(), "One");
}

TEST_F(EngineTest, ResourcesAreFoundByName) {
  engine::GameObject* prefab = eng().scene().CreateGameObject("Prefab");
  eng().scenes().RegisterResource("Enemies/Prefab", prefab->wrapper);
  EXPECT_EQ(eng().scenes().LoadResource("Enemies/Prefab"), prefab->wrapper);
  EXPECT_EQ(eng().scenes().LoadResource("Enemies/Other"), 0u);
  eng().scene().Destroy(prefab->wrapper);
  // Destroy is followed by a frame before the name is looked up again.
  Step();
  EXPECT_EQ(eng().scenes().LoadResource("Enemies/Prefab"), 0u) << "a destroyed resource is gone";
}

}  // namespace
}  // namespace engine_test
