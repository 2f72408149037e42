// The stand-in level of the mesh merging (data/scenes/MergeLevel) in the frame loop: the batcher
// starts in the first frame, and from then on the camera draws one merged mesh per material in
// place of the three props, frame after frame.
#include <set>
#include <string>
#include <vector>

#include "filters_fixture.h"
#include "player/engine/scene.h"

namespace filters_test {
namespace {

class MergeLevelTest : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    if (HasFatalFailure()) return;
    camera_->enabled = false;  // the level brings its own
    ASSERT_TRUE(eng().scenes().LoadSceneNow("MergeLevel", &script().ctx()))
        << eng().scenes().last_error().message;
    props_ = eng().scene().FindByName("Props");
    ASSERT_NE(props_, nullptr);
  }
  // What the frame drew from renderers: each renderer's object's name, its mesh's name and its
  // material's name.
  std::set<std::vector<std::string>> Drawn() {
    std::set<std::vector<std::string>> out;
    for (const engine::DrawRecord& d : render().draw_log().draws) {
      if (d.source != engine::DrawSource::kRenderer) continue;
      const auto* r = eng().scene().FindAs<engine::Renderer>(d.renderer);
      const auto* mesh = eng().scene().FindAs<engine::Mesh>(d.mesh);
      out.insert({r->game_object->name, mesh ? mesh->name : "", d.material.name});
    }
    return out;
  }
  engine::GameObject* props_ = nullptr;
};

TEST_F(MergeLevelTest, MergedMeshesReplaceTheChildrenFromTheFirstFrameOn) {
  const std::set<std::vector<std::string>> merged{{"Merged Group", "Merged Mesh", "Stone"},
                                                  {"Merged Group", "Merged Mesh", "Glass"}};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    Step();
    EXPECT_EQ(Drawn(), merged);
  }
  // One group object per material under the batcher, made once by its start.
  std::vector<std::string> materials;
  for (const engine::Transform* t : props_->transform->children) {
    if (t->game_object->name != "Merged Group") continue;
    const engine::Mesh* mesh = nullptr;
    const engine::Renderer* renderer = nullptr;
    for (const engine::Component* c : t->game_object->components) {
      if (const auto* filter = dynamic_cast<const engine::MeshFilter*>(c)) {
        mesh = eng().scene().FindAs<engine::Mesh>(filter->mesh);
      }
      if (const auto* r = dynamic_cast<const engine::Renderer*>(c)) renderer = r;
    }
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(renderer, nullptr);
    materials.push_back(renderer->materials.front()->name);
    if (materials.back() == "Stone") {  // the two crates' strips, joined
      EXPECT_EQ(mesh->vertices.size(), 8u);
      EXPECT_EQ(mesh->sub_meshes[0].strip, (std::vector<int32_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7}));
      EXPECT_EQ(mesh->vertices[7], (engine::Vec3{3, 1, 0}));  // the right crate, doubled
    } else {  // the pane's list
      EXPECT_EQ(mesh->triangles, (std::vector<int32_t>{0, 1, 2}));
      EXPECT_EQ(mesh->colors.size(), 3u);
    }
  }
  EXPECT_EQ(materials, (std::vector<std::string>{"Stone", "Glass"}));
}

}  // namespace
}  // namespace filters_test
