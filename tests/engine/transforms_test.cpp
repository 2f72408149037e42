// The transform hierarchy: world values, and re-parenting that keeps them.
#include <cmath>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Checks how SetParent trades a transform's local values against its world values. The table
// places parent and child while both are roots, parents the child, compares its world and local
// values with worked-out ones, then returns it to the root. Near compares component by component
// with a difference below 1e-4, which leaves room for the rounding of turns and divisions; the
// last position checks, on whole numbers, compare exactly.
bool Near(engine::Vec3 a, engine::Vec3 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

TEST_F(EngineTest, ReparentingKeepsWorldValues) {
  struct Case {
    const char* what;
    engine::Vec3 parent_position;
    engine::Quat parent_rotation;
    engine::Vec3 parent_scale;
    engine::Vec3 child_world;
    engine::Vec3 expected_local;
  };
  const engine::Quat quarter_y = engine::Quat::Euler(0, 90, 0);
  // Going from world to local takes off the position, then the turn, then the scale. For the last
  // row: (1, 1, -1) - (1, 1, 1) = (0, 0, -2), turned back (2, 0, 0), halved (1, 0, 0).
  const Case cases[] = {
      {"moved parent", {10, 0, 0}, {}, {1, 1, 1}, {12, 1, 0}, {2, 1, 0}},
      {"scaled parent", {0, 0, 0}, {}, {2, 4, 1}, {4, 4, 3}, {2, 1, 3}},
      {"turned parent", {0, 0, 0}, quarter_y, {1, 1, 1}, {0, 0, -1}, {1, 0, 0}},
      {"all three", {1, 1, 1}, quarter_y, {2, 2, 2}, {1, 1, -1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    engine::GameObject* parent = eng().scene().CreateGameObject("p");
    engine::GameObject* child = eng().scene().CreateGameObject("c");
    parent->transform->local_position = c.parent_position;
    parent->transform->local_rotation = c.parent_rotation;
    parent->transform->local_scale = c.parent_scale;
    child->transform->local_position = c.child_world;
    child->transform->local_scale = {2, 2, 2};
    eng().scene().SetParent(child->transform, parent->transform);
    EXPECT_TRUE(Near(eng().scene().WorldPosition(child->transform), c.child_world)) << c.what;
    EXPECT_TRUE(Near(child->transform->local_position, c.expected_local)) << c.what;
    EXPECT_TRUE(Near(eng().scene().WorldScale(child->transform), {2, 2, 2})) << c.what;
    // Back to the root: the world values again become the local ones.
    eng().scene().SetParent(child->transform, nullptr);
    EXPECT_TRUE(Near(child->transform->local_position, c.child_world)) << c.what;
  }
  // Without keeping the world values, the local ones stay.
  engine::GameObject* p = eng().scene().CreateGameObject("p");
  engine::GameObject* c = eng().scene().CreateGameObject("c");
  p->transform->local_position = {5, 0, 0};
  c->transform->local_position = {1, 0, 0};
  eng().scene().SetParent(c->transform, p->transform, false);
  EXPECT_EQ(c->transform->local_position, (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(eng().scene().WorldPosition(c->transform), (engine::Vec3{6, 0, 0}));
  // A transform cannot go below its own child.
  eng().scene().SetParent(p->transform, c->transform);
  // The refused call leaves p a root; had it gone through, the two would be each other's parent
  // and a walk up to the root would have no end.
  EXPECT_EQ(p->transform->parent, nullptr);
  EXPECT_EQ(eng().scene().Root(c->transform), p->transform);
}

}  // namespace
}  // namespace engine_test
