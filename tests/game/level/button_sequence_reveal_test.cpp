// ButtonSequenceReveal with the input source registry's word of slot 0's controller set by
// hand, one update per frame: the whole sequence with releases in between shows the object and
// disables the behaviour on the last press; held buttons, presses with other buttons, wrong
// presses and pauses (frames of at most the engine's longest frame); the button held at start
// and the object missing at completion.
#include <vector>

#include "level/button_sequence_reveal.h"
#include "level_behaviour_fixture.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

class ButtonSequenceRevealTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    hidden_ = MakeObject("secret");
    reveal_ = Make<ButtonSequenceReveal>("ButtonSequenceReveal");
    reveal_->HiddenObject = gref<Object>(hidden_->wrapper);
    reveal_->Sequence = script().NewArray<int32_t>({0x1000, 0x2000, 0x08});
    reveal_->StepTimeout = 1.0f;
    script().Call(fn::ButtonSequenceReveal_Start, reveal_);
    Update(0);  // the word stored at construction is not 0: this update only reads again
  }
  // One frame of dt seconds with the word held, then the behaviour's update.
  void Update(int32_t word, float dt = 0.1f) {
    SetButtons(0, word);
    Step(dt);
    script().Call(fn::ButtonSequenceReveal_Update, reveal_);
  }
  void Press(int32_t word, float dt = 0.1f) {
    Update(word, dt);
    Update(0, dt);
  }
  bool Enabled() { return eng().scene().FindAs<engine::Behaviour>(reveal_.address)->enabled; }

  engine::GameObject* hidden_ = nullptr;
  gref<ButtonSequenceReveal> reveal_;
};

TEST_F(ButtonSequenceRevealTest, TheConstructorBuildsTenSingleBitEntries) {
  const gref<ButtonSequenceReveal> fresh = Make<ButtonSequenceReveal>("ButtonSequenceReveal");
  const gref<ArrayOf<int32_t>> s = fresh->Sequence;
  ASSERT_EQ(s->length(), 10u);
  for (uint32_t i = 0; i < 10; ++i) {
    const uint32_t bit = static_cast<uint32_t>(s->at(i));
    EXPECT_TRUE(bit == 0x02 || bit == 0x08 || bit == 0x1000 || bit == 0x2000 || bit == 0x4000 ||
                bit == 0x8000)
        << i;
  }
  EXPECT_EQ(fresh->StepTimeout.get(), SlotFloatValue(kBsrStepTimeout));
  EXPECT_NE(fresh->LastButtons.get(), 0);
}

TEST_F(ButtonSequenceRevealTest, StartHidesTheObject) { EXPECT_FALSE(hidden_->active_self); }

TEST_F(ButtonSequenceRevealTest, TheWholeSequenceShowsTheObjectOnTheLastPress) {
  Press(0x1000);
  Press(0x2000 | 0x20);  // with another button: still correct
  EXPECT_EQ(reveal_->Progress.get(), 2);
  EXPECT_FALSE(hidden_->active_self);
  Update(0x08);
  EXPECT_TRUE(hidden_->active_self);
  EXPECT_FALSE(Enabled());
  EXPECT_EQ(reveal_->Progress.get(), 0);
}

TEST_F(ButtonSequenceRevealTest, AButtonHeldIntoTheNextCountsOnlyAfterARelease) {
  Update(0x1000);
  Update(0x1000 | 0x2000);  // the next button before the first is released
  Update(0x2000);
  EXPECT_EQ(reveal_->Progress.get(), 1);
  Update(0);
  Update(0x2000);  // pressed again
  EXPECT_EQ(reveal_->Progress.get(), 2);
}

TEST_F(ButtonSequenceRevealTest, AWrongPressStartsAgainEvenWithTheFirstEntry) {
  Press(0x1000);
  Press(0x1000);  // wrong at entry 1, though it is entry 0
  EXPECT_EQ(reveal_->Progress.get(), 0);
  Press(0x1000);
  EXPECT_EQ(reveal_->Progress.get(), 1);
}

TEST_F(ButtonSequenceRevealTest, APauseAtTheTimeOutStartsAgain) {
  Press(0x1000, 0.25f);  // the timer restarts at the press, then 0.25 s of release
  EXPECT_EQ(reveal_->Progress.get(), 1);
  Update(0, 0.25f);
  Update(0, 0.25f);
  EXPECT_EQ(reveal_->Progress.get(), 1);
  Update(0, 0.25f);  // 1 s since the press: the time-out is reached
  EXPECT_EQ(reveal_->Progress.get(), 0);
  Update(0x1000);
  EXPECT_EQ(reveal_->Progress.get(), 1);
  for (int i = 0; i < 3; ++i) Update(0x1000, 0.25f);
  EXPECT_EQ(reveal_->Progress.get(), 1);
  Update(0x1000, 0.25f);  // held through the time-out
  EXPECT_EQ(reveal_->Progress.get(), 0);
}

TEST_F(ButtonSequenceRevealTest, AMissingObjectAtCompletionRaisesAndStaysEnabled) {
  reveal_->HiddenObject = gref<Object>(0u);
  Press(0x1000);
  Press(0x2000);
  EXPECT_THROW(Update(0x08), managed::ManagedException);
  EXPECT_EQ(reveal_->Progress.get(), 0);
  EXPECT_EQ(reveal_->StepTimer.get(), SlotFloatValue(kBsrTimerRestart));
  EXPECT_EQ(reveal_->LastButtons.get(), 0);
  EXPECT_TRUE(Enabled());
}

TEST_F(ButtonSequenceRevealTest, AnEmptySequenceRaisesIndexOutOfRange) {
  reveal_->Sequence = script().NewArray<int32_t>({});
  EXPECT_THROW(Update(0), managed::ManagedException);
}

}  // namespace
}  // namespace game_test
