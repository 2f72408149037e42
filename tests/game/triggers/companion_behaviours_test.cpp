// The small behaviours beside the player character: PromptDismissBehaviour's press test in the
// frame loop, the two manager signals and SlotSettingsHolder's construction.
#include <vector>

#include "manager/central_manager.h"
#include "engine_game_fixture.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "manager/manager_signal_one.h"
#include "manager/manager_signal_two.h"
#include "player/managed/exception.h"
#include "menus/prompt_dismiss_behaviour.h"
#include "manager/slot_settings_holder.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

class CompanionBehavioursTest : public EngineGameFixture {
 protected:
  // Indexed by controller number, not by player slot: the prompt test maps slot 0 to controller 2
  // and then writes through Source(2).
  gref<InputSource> Source(uint32_t controller) {
    const auto registry =
        script().Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance);
    return registry->sources.get()->at(controller);
  }
};

TEST_F(CompanionBehavioursTest, ThePromptGoesOnAPressAfterAnAllReleasedFrame) {
  struct Case {
    const char* what;
    std::vector<uint32_t> words;  // player slot 0's button word, one per frame
    int fires_at;                 // the frame of the dismissal; -1: none
  };
  // The button is bit 0x8, and it counts only when the previous frame's word was 0; before the
  // first update the previous word is 0 too. In {0x1, 0x9, 0x8} the bit goes down in frame 1 after
  // 0x1 and is still down in frame 2 after 0x9, so neither frame fires. 0x14 follows a released
  // frame but lacks the bit.
  const Case cases[] = {
      {"down at the first update", {0x8}, 0},
      {"with another bit after a released frame", {0x0, 0x9}, 1},
      {"while another button is held", {0x1, 0x9, 0x8}, -1},
      {"after a released frame has passed", {0x1, 0x9, 0x0, 0x8}, 3},
      {"other buttons only", {0x4, 0x0, 0x14}, -1},
  };
  // Player slot 0 plays on controller 2; controller 0 holds the button all along.
  Manager()->controllerOfSlot->set(0, 2);
  // Were the slot number taken as the controller number, this held button would dismiss every
  // prompt at frame 0, the cases expecting -1 included.
  Source(0)->buttonState.buttons = 0x8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A dismissal leaves the state at 0, so it is put back before each case; otherwise the check
    // for 3 or 0 below would see the previous case's result.
    Manager()->gameState = 3;
    engine::GameObject* prompt = MakeObject("Prompt");
    const gref<PromptDismissBehaviour> behaviour(AddBehaviour(prompt, "PromptDismissBehaviour"));
    // Kept because the object's record must not be read once a dismissal has destroyed it.
    const uint32_t object = prompt->wrapper;
    int fired = -1;
    for (size_t frame = 0; frame < c.words.size() && fired < 0; ++frame) {
      Source(2)->buttonState.buttons = static_cast<int32_t>(c.words[frame]);
      Step();
      if (!eng().scene().Find(object)) fired = static_cast<int>(frame);
    }
    EXPECT_EQ(fired, c.fires_at);
    EXPECT_EQ(Manager()->gameState.get(), c.fires_at < 0 ? 3 : 0);
    // The behaviour can be read only if its prompt survived. The survivor is then removed, or it
    // would react to the next case's words as well.
    if (fired < 0) {
      EXPECT_EQ(behaviour->lastButtons.get(), c.words.back());
      eng().scene().Destroy(object);
      Step();
    }
  }
}

TEST_F(CompanionBehavioursTest, ThePromptNeedsAControllerTable) {
  // Inactive, so no frame runs Update; the direct call below lets RaisedKind catch the exception.
  engine::GameObject* prompt = MakeObject("Prompt", false);
  const gref<PromptDismissBehaviour> behaviour(AddBehaviour(prompt, "PromptDismissBehaviour"));
  // The table exists but is empty, so looking up slot 0 fails on the index and not on a null
  // reference.
  Manager()->controllerOfSlot = script().NewArray<int32_t>({});
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PromptDismissBehaviour_Update, behaviour); }),
            ExceptionKind::kIndexOutOfRange);
}

TEST_F(CompanionBehavioursTest, TheSignalsAdvanceTheManagersCounters) {
  engine::GameObject* holder = MakeObject("Signals", false);
  const gref<ManagerSignalOne> one(AddBehaviour(holder, "ManagerSignalOne"));
  const gref<ManagerSignalTwo> two(AddBehaviour(holder, "ManagerSignalTwo"));
  const int32_t a = Manager()->settings.counterA;
  const uint32_t b = Manager()->settings.counterB;
  // Both counters are checked after each signal, so a signal that moved the other's counter would
  // show.
  script().Call(fn::ManagerSignalOne_Signal, one);
  EXPECT_EQ(Manager()->settings.counterA.get(), a + 1);
  EXPECT_EQ(uint32_t{Manager()->settings.counterB}, b);
  script().Call(fn::ManagerSignalTwo_Signal, two);
  EXPECT_EQ(uint32_t{Manager()->settings.counterB}, b + 1);
  EXPECT_EQ(Manager()->settings.counterA.get(), a + 1);
}

TEST_F(CompanionBehavioursTest, TheSettingsHolderStartsWithFourSlotsAndItsValues) {
  engine::GameObject* holder = MakeObject("Settings", false);
  const gref<SlotSettingsHolder> settings(AddBehaviour(holder, "SlotSettingsHolder"));
  // Stops the test here on a null array, before the lines below go through it.
  ASSERT_TRUE(settings->slots.get());
  EXPECT_EQ(settings->slots->length(), 4u);
  // Only the array is created at construction; its four elements start as null references.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(settings->slots->at(i).address);
  EXPECT_EQ(settings->valueA.get(), SlotFloatValue(kSshValueA));
  EXPECT_EQ(settings->valueB.get(), SlotFloatValue(kSshValueB));
  EXPECT_EQ(settings->valueC.get(), SlotFloatValue(kSshValueC));
  EXPECT_EQ(settings->valueD.get(), SlotFloatValue(kSshValueD));
}

}  // namespace
}  // namespace game_test
