// IndexHolder and MarkerBehaviour from their classes: the holder's index stays 0 through its
// start until ClearIndex; the marker is found on its object by its class.
#include "level/index_holder.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

class IndexHolderTest : public LevelBehaviourFixture {};

TEST_F(IndexHolderTest, IndexIsZeroUntilCleared) {
  const gref<IndexHolder> holder = Make<IndexHolder>("IndexHolder", true);
  Step();  // the start message changes nothing
  EXPECT_EQ(holder->Index.get(), 0);
  script().Call(fn::IndexHolder_ClearIndex, holder);
  EXPECT_EQ(holder->Index.get(), -1);
}

TEST_F(IndexHolderTest, ANewHolderStartsAtZero) {
  const gref<IndexHolder> holder = Make<IndexHolder>("IndexHolder");
  EXPECT_EQ(holder->Index.get(), 0);
}

TEST_F(IndexHolderTest, TheMarkerIsFoundByItsClass) {
  engine::GameObject* marked = MakeObject("Marked");
  const uint32_t marker = AddBehaviour(marked, "MarkerBehaviour");
  ASSERT_NE(marker, 0u);
  EXPECT_EQ(eng().scene().GetComponent(marked, Slot(kClassMarkerBehaviour))->wrapper, marker);
  EXPECT_EQ(eng().scene().GetComponent(MakeObject("Plain"), Slot(kClassMarkerBehaviour)), nullptr);
}

}  // namespace
}  // namespace game_test
