// A two-state trigger made from scene data, as a level gives it: its target is the renderer whose
// look its apply table switches (the field takes the renderer, not its game object), so that the
// reset shows the first table's look on it.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "behaviour_fixture.h"
#include "triggers/indexed_apply_table.h"
#include "player/engine/rendering.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;

// The renderer starts with "lit" while the first table holds "free", so the final check passes
// only if the reset really changes the material. The index starts at 3, past the one-entry tables,
// so the reset must bring it back to 0.
constexpr const char* kPlaceScene = R"(
[[material]]
id = "free"

[[material]]
id = "lit"

[[object]]
id = "looks"
name = "Looks"

  [[object.component]]
  script = "IndexedApplyTable"
  [object.component.fields]
  firstTable = ["free"]
  secondTable = ["lit"]

[[object]]
id = "place"
name = "Place"

  [[object.component]]
  type = "Renderer"
  materials = ["lit"]

  [[object.component]]
  script = "TwoStateTrigger"
  [object.component.fields]
  target = { object = "place", component = "Renderer" }
  looks = { object = "looks", component = "IndexedApplyTable" }
  index = 3
)";

class TwoStateTriggerSceneDataTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // A fatal failure in the base set-up ends only that function, so it has to be asked for here.
    if (HasFatalFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep runs at the same time out of each other's folders;
    // removing the folder first clears what a broken-off run left.
    root_ = fs::temp_directory_path() /
            ("zandrel-places-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Scenes");
    // The unnamed stream closes at the end of this statement, so the scene is wholly written
    // before the loader reads it.
    std::ofstream(root_ / "Scenes" / "Places.scene.toml") << kPlaceScene;
    eng().scenes().set_data_folder(root_);
  }
  void TearDown() override {
    fs::remove_all(root_);
    BehaviourFixture::TearDown();
  }
  fs::path root_;
};

TEST_F(TwoStateTriggerSceneDataTest, TheTargetIsTheRendererAndTheResetShowsItsOffLook) {
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Places", &script().ctx()))
      << eng().scenes().last_error().Text();
  engine::GameObject* place = eng().scene().FindByName("Place");
  ASSERT_NE(place, nullptr);
  engine::Component* renderer =
      eng().scene().GetComponent(place, managed::FindClass(engine::class_name::kRenderer));
  ASSERT_NE(renderer, nullptr);
  const gref<TwoStateTrigger> trigger(
      eng().scene().GetComponent(place, managed::FindClass("TwoStateTrigger"))->wrapper);
  // The field holds the address of the script-side wrapper, so it is compared with that and not
  // with the engine pointer.
  EXPECT_EQ(trigger->target.get().address, renderer->wrapper);

  script().Call(fn::TwoStateTrigger_Reset, trigger);
  EXPECT_EQ(trigger->index.get(), 0);
  const auto* r = static_cast<engine::Renderer*>(renderer);
  ASSERT_FALSE(r->materials.empty());
  ASSERT_NE(r->materials.front(), nullptr);
  EXPECT_EQ(r->materials.front()->name, "free");
}

}  // namespace
}  // namespace game_test
