// The behaviours that carry nothing or hold data only: PlaceholderBehaviour, InertBehaviour,
// InertBehaviourA, InertBehaviourB and FourSlotSets.
#include "level/four_slot_sets.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

class InertBehavioursTest : public LevelBehaviourFixture {};

TEST_F(InertBehavioursTest, PlaceholdersChangeNothingOverFrames) {
  for (const char* cls :
       {"PlaceholderBehaviour", "InertBehaviour", "InertBehaviourA", "InertBehaviourB"}) {
    SCOPED_TRACE(cls);
    engine::GameObject* with = MakeObject(std::string("with-") + cls);
    AddBehaviour(with, cls);
    with->transform->local_position = {1, 2, 3};
    // Three frames rather than one, so a change made only after the first update would also show
    // in the checks below.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(with->active_self);
    EXPECT_EQ(with->transform->local_position.x, 1.0f);
    EXPECT_EQ(with->transform->local_position.z, 3.0f);
  }
  // Leaving off the first letter lets the search match both "Exception" and "exception"; placed
  // after the loop, it covers all four classes.
  EXPECT_TRUE(script().logs().matching("xception").empty());
}

// The two event-group inert behaviours are distinct component kinds.
TEST_F(InertBehavioursTest, TheTwoInertKindsAreDistinct) {
  engine::GameObject* go = MakeObject("one kind");
  AddBehaviour(go, "InertBehaviourA");
  EXPECT_NE(eng().scene().GetComponent(go, managed::FindClass("InertBehaviourA")), nullptr);
  // The lookup of A alone would also pass if both names led to one class; the null result for B
  // rules that out.
  EXPECT_EQ(eng().scene().GetComponent(go, managed::FindClass("InertBehaviourB")), nullptr);
}

TEST_F(InertBehavioursTest, FourSlotSetsMakesFiveEmptyArraysOfFour) {
  const auto sets = Make<FourSlotSets>("FourSlotSets");
  // The raw references let one loop check arrays whose element classes differ.
  const uint32_t arrays[] = {sets->firstSet.raw, sets->secondSet.raw, sets->thirdSet.raw,
                             sets->fourthSet.raw, sets->fifthSet.raw};
  for (uint32_t a : arrays) {
    const gref<ArrayOf<gref<Object>>> set(a);
    // Stops the test here on a null array, before its length is read.
    ASSERT_TRUE(set);
    ASSERT_EQ(set->length(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(set->at(i));
  }
  // The loop views each array as plain objects, so the element class shows only here: transforms
  // in the first, game objects in the fifth.
  EXPECT_EQ(managed::ClassOf(sets->firstSet.raw), managed::FindClass("UnityEngine.Transform[]"));
  EXPECT_EQ(managed::ClassOf(sets->fifthSet.raw), managed::FindClass("UnityEngine.GameObject[]"));
  // One array stored in both fields would pass the loop, so the references themselves are
  // compared.
  EXPECT_NE(sets->secondSet.raw, sets->thirdSet.raw);
}

}  // namespace
}  // namespace game_test
