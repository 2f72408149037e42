// ObjectGroupSet::HideAll over groups made here: every member of every group inactive, an empty
// group skipped, an object in two groups hidden twice; the default eleven empty entries and an
// empty member raise after what came before was hidden.
#include <vector>

#include "level_behaviour_fixture.h"
#include "level/object_group.h"
#include "player/managed/list.h"

namespace game_test {
namespace {

// Each test builds its own groups, installs them in set_, runs HideAll through the script and
// reads the objects' active flags afterwards.
class ObjectGroupTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    set_ = Make<ObjectGroupSet>("ObjectGroupSet");
  }
  // Makes one group holding the members in the given order. A null pointer is added as reference
  // 0, an empty member, so a test can place a gap at an exact position.
  gref<ObjectGroup> Group(const std::vector<engine::GameObject*>& members) {
    const gref<ObjectGroup> g(AddBehaviour(MakeObject("Group", false), "ObjectGroup"));
    for (engine::GameObject* m : members) managed::ListAdd(g->Objects, m ? m->wrapper : 0u);
    return g;
  }
  // Replaces the whole Groups array, so its length becomes the number of groups passed, with none
  // of the default entries left.
  void SetGroups(const std::vector<gref<ObjectGroup>>& groups) {
    std::vector<uint32_t> refs;
    for (const auto& g : groups) refs.push_back(g.address);
    set_->Groups = gref<ArrayOf<gref<ObjectGroup>>>(script().NewReferenceArray("ObjectGroup", refs));
  }
  void HideAll() { script().Call(fn::ObjectGroupSet_HideAll, set_); }

  gref<ObjectGroupSet> set_;
};

TEST_F(ObjectGroupTest, HidesEveryMemberOfEveryGroup) {
  engine::GameObject* a = MakeObject("a");
  engine::GameObject* b = MakeObject("b");
  // c starts inactive, so hiding an object that is already off is covered too, while b is reached
  // through both the first and the third group.
  engine::GameObject* c = MakeObject("c", false);
  engine::GameObject* outside = MakeObject("outside");
  SetGroups({Group({a, b}), Group({}), Group({b, c})});
  HideAll();
  EXPECT_FALSE(a->active_self);
  EXPECT_FALSE(b->active_self);
  EXPECT_FALSE(c->active_self);
  EXPECT_TRUE(outside->active_self);
}

TEST_F(ObjectGroupTest, TheDefaultArrayFailsAtTheFirstGroup) {
  ASSERT_EQ(set_->Groups.get()->length(), static_cast<uint32_t>(kObjectGroupSetDefaultGroups));
  EXPECT_EQ(RaisedKind([&] { HideAll(); }), managed::ExceptionKind::kNullReference);
}

TEST_F(ObjectGroupTest, AnEmptyMemberRaisesAfterTheMembersBeforeIt) {
  engine::GameObject* a = MakeObject("a");
  engine::GameObject* b = MakeObject("b");
  engine::GameObject* later = MakeObject("later");
  // The order decides the result: a is hidden, the empty member raises, and neither b nor the
  // second group is reached.
  SetGroups({Group({a, nullptr, b}), Group({later})});
  EXPECT_EQ(RaisedKind([&] { HideAll(); }), managed::ExceptionKind::kNullReference);
  EXPECT_FALSE(a->active_self);
  EXPECT_TRUE(b->active_self);
  EXPECT_TRUE(later->active_self);
}

}  // namespace
}  // namespace game_test
