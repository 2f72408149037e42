// PlayerInputController through its guest entries: construction and start-up, the mask
// operations, the switches, the hop timing arithmetic, the reset of the hop state, placement, the
// landing check, the forced finish and the manager's time-factor callback.
#include <cmath>
#include <string>
#include <vector>

#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "player_character_fixture.h"
#include "utility/ray_query_helpers.h"

namespace game_test {
namespace {

using managed::ExceptionKind;
using Operation = script::Fn<void(gref<PlayerInputController>)>;

// Tests run on the fixture's pic_ controller; a test that needs direction masks creates them
// through Start, InitDirectionMasks or a direct write, because construction leaves them null.
class PlayerInputControllerTest : public PlayerCharacterFixture {
 protected:
  // Copies the managed array into a vector so that one comparison covers length, order and values.
  // It reads through directionMasks unchecked, so the masks must exist before the call.
  std::vector<int32_t> Masks() {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < pic_->directionMasks->length(); ++i) {
      out.push_back(pic_->directionMasks->at(i));
    }
    return out;
  }
  void Run(const Operation& op) { script().Call(op, pic_); }
  // The step frame has to be in place before Start runs, which takes the hop steps from it. Each
  // call makes a fresh frame object, so a test may start the controller more than once.
  void StartController() {
    engine::GameObject* frame = MakeObject("StepFrame");
    pic_->stepFrame = gref<Object>(frame->transform->wrapper);
    Run(fn::PlayerInputController_Start);
  }
};

TEST_F(PlayerInputControllerTest, ConstructionSetsTheDefaults) {
  EXPECT_EQ(pic_->hopClipSpeed.get(), SlotFloatValue(kPicHopClipSpeed));
  EXPECT_EQ(pic_->hopRate.get(), SlotFloatValue(kPicHopRate));
  EXPECT_TRUE(pic_->inputEnabled);
  EXPECT_TRUE(pic_->armed);
  EXPECT_TRUE(pic_->requireRelease);
  // The slot constant names the first of the vector's floats, so + 1 selects y.
  EXPECT_EQ(pic_->probeDirection.y.get(), SlotFloatValue(kPicProbeDirection + 1));
  EXPECT_EQ(pic_->hopCutProgress.get(), SlotFloatValue(kPicHopCutProgress));
  EXPECT_EQ(pic_->managerOffset.get(), SlotFloatValue(kPicManagerOffset));
  // No mask array exists until Start or InitDirectionMasks makes one; a mask operation called
  // earlier raises a null reference.
  EXPECT_FALSE(pic_->directionMasks.get());
  EXPECT_FALSE(pic_->blocked);
}

TEST_F(PlayerInputControllerTest, StartFixesItsStepsAndHopSound) {
  pic_->playerIndex = 2;
  pic_->hopClipSpeed = 3.0f;
  pic_->hopRate = 4.0f;
  // Construction leaves requireRelease true, so the false expected below can only come from Start
  // reading this cleared manager flag.
  script().Call(fn::CentralManager_ClearFlag, Manager(), kPicRequireReleaseFlag);
  pc_->livesLeft = 0;  // the character is not made ready: no number marker in this level
  StartController();
  // Each entry pairs a low bit with the same bit twelve places higher, as 0x1 with 0x1000.
  // Positions are not in bit order: position 2 holds 0x8 and position 3 holds 0x4.
  EXPECT_EQ(Masks(), (std::vector<int32_t>{0x1001, 0x2002, 0x8008, 0x4004}));
  // Start fixes the ratio of clip speed to hop rate, here 3 / 4 = 0.75. The values are exact in
  // binary, so plain equality is enough.
  EXPECT_EQ(pic_->clipSpeedPerRate.get(), 0.75f);
  EXPECT_EQ(pic_->sideStep.x.get(), 1.0f);
  EXPECT_EQ(pic_->forwardStep.z.get(), 1.0f);
  EXPECT_EQ(pic_->playerCharacter.get().address, pc_.address);
  EXPECT_FALSE(pic_->requireRelease);
  EXPECT_EQ(pic_->hopSoundId.get(), 18);
}

// Reversing swaps positions 0 with 1 and 2 with 3, while toggling flips a high bit chosen by
// position and not by the entry's content. Reverse then toggle shows the difference: position 0
// holds 0x2002 after the swap, and flipping 0x1000 gives 0x3002, so both high bits are set.
TEST_F(PlayerInputControllerTest, TheMaskOperationsActByPosition) {
  const Operation& reverse = fn::PlayerInputController_ReverseDirections;
  const Operation& toggle = fn::PlayerInputController_ToggleAltDirectionBits;
  const Operation& set = fn::PlayerInputController_SetAltDirectionBits;
  const Operation& init = fn::PlayerInputController_InitDirectionMasks;
  struct Case {
    std::vector<const Operation*> ops;
    std::vector<int32_t> masks;
  };
  const std::vector<int32_t> initial{0x1001, 0x2002, 0x8008, 0x4004};
  const Case cases[] = {
      {{&reverse}, {0x2002, 0x1001, 0x4004, 0x8008}},
      {{&reverse, &reverse}, initial},
      {{&toggle}, {0x0001, 0x0002, 0x0008, 0x0004}},
      {{&toggle, &toggle}, initial},
      {{&toggle, &set}, initial},
      {{&set}, initial},
      {{&reverse, &toggle}, {0x3002, 0x3001, 0xC004, 0xC008}},
      {{&reverse, &toggle, &init}, initial},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // The operations edit the controller's own masks, so each case starts from a rebuilt set and
    // not from what the previous case left.
    Run(init);
    for (const Operation* op : cases[i].ops) Run(*op);
    EXPECT_EQ(Masks(), cases[i].masks);
  }
}

TEST_F(PlayerInputControllerTest, AMaskOperationWithoutMasksFails) {
  EXPECT_EQ(RaisedKind([&] { Run(fn::PlayerInputController_ReverseDirections); }),
            ExceptionKind::kNullReference);
  // Three entries let the toggle succeed at positions 0 to 2 and fail at the fourth. The last
  // value kept is 3 with 0x8000 flipped, 0x8003; the exception undoes none of the earlier writes.
  pic_->directionMasks = script().NewArray<int32_t>({1, 2, 3});
  EXPECT_EQ(RaisedKind([&] { Run(fn::PlayerInputController_ToggleAltDirectionBits); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Masks(), (std::vector<int32_t>{0x1001, 0x2002, 0x8003}));  // the changed ones stay
}

TEST_F(PlayerInputControllerTest, HopTimingKeepsTheClipInStepWithTheRate) {
  pic_->clipSpeedPerRate = 0.1f;
  script().Call(fn::PlayerInputController_SetHopTiming, pic_, 3.0f);
  EXPECT_EQ(pic_->hopRate.get(), 3.0f);
  // A float times 3 is exact in double precision, so the cast is the only rounding in this
  // expected value.
  const float set = static_cast<float>(double(0.1f) * 3.0);
  EXPECT_EQ(pic_->hopClipSpeed.get(), set);
  script().Call(fn::PlayerInputController_AdjustHopTiming, pic_, 0.7f);
  EXPECT_EQ(pic_->hopRate.get(), static_cast<float>(3.0 + double(0.7f)));
  // Adjusting adds ratio times delta to the present clip speed; it does not recompute the speed
  // from the new rate. The fused operation rounds just once, as the controller must.
  EXPECT_EQ(pic_->hopClipSpeed.get(), std::fmaf(0.1f, 0.7f, set));
  // The clip speed takes the sum of the exact product, rounded once to single precision: not
  // the product rounded before the sum, nor the sum rounded to double precision first.
  struct Case {
    const char* name;
    float per_rate, clip_speed, delta;
    // The two results differ by one unit in the last place, so a tolerant comparison would accept
    // the wrong one.
    float expected, wrong;
  };
  // Hexadecimal literals pin the exact bits. In the second case the product is almost exactly
  // 2^-24, half the spacing of floats just above 1. The exact sum lies slightly past the midpoint
  // and rounds up to 0x1.003b32p+0, but rounding to double first loses that excess, and the tie
  // then goes to the even neighbour, 0x1.003b3p+0.
  const Case cases[] = {
      {"a product rounded before the sum is one unit off", 0x1.b0ff78p-1f, 0x1.9fa5a4p+1f,
       0x1.2294fep+0f, 0x1.0d427ep+2f, 0x1.0d428p+2f},
      {"a sum rounded to double first falls on a tie and rounds down", 0x1.d16fe8p+0f,
       0x1.003b3p+0f, 0x1.199c4cp-25f, 0x1.003b32p+0f, 0x1.003b3p+0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both inputs are rewritten for each case because the adjustment accumulates in hopClipSpeed.
    pic_->clipSpeedPerRate = c.per_rate;
    pic_->hopClipSpeed = c.clip_speed;
    script().Call(fn::PlayerInputController_AdjustHopTiming, pic_, c.delta);
    EXPECT_EQ(pic_->hopClipSpeed.get(), c.expected);
    EXPECT_NE(pic_->hopClipSpeed.get(), c.wrong);
  }
}

TEST_F(PlayerInputControllerTest, SwitchesAndSideTargets) {
  engine::GameObject* target = MakeObject("Target");
  script().Call(fn::PlayerInputController_SetPlusSideTarget, pic_, gref<Object>(target->wrapper));
  script().Call(fn::PlayerInputController_SetMinusSideTarget, pic_,
                gref<Object>(target->wrapper));
  EXPECT_EQ(pic_->plusSideTarget.get().address, target->wrapper);
  EXPECT_EQ(pic_->minusSideTarget.get().address, target->wrapper);
  Run(fn::PlayerInputController_ClearSideTargets);
  Run(fn::PlayerInputController_ClearSideTargets);
  EXPECT_FALSE(pic_->plusSideTarget.get());
  EXPECT_FALSE(pic_->minusSideTarget.get());
  // Two setters and two clears make four lines; index 3 is the second clear, which found both
  // targets already empty.
  ASSERT_EQ(context_logs_.size(), 4u);  // a line for each call, also with no target left
  EXPECT_EQ(context_logs_[0].second, pic_.address);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // ignores the rest of the line.
  EXPECT_EQ(context_logs_[0].first.rfind(SlotText(kPicPlusTargetText), 0), 0u);
  EXPECT_EQ(context_logs_[3].first.rfind(SlotText(kPicClearTargetsText), 0), 0u);

  // Disabling input also drops a hop under way, and enabling it again does not resume that hop.
  pic_->hopping = true;
  Run(fn::PlayerInputController_DisableInput);
  EXPECT_FALSE(pic_->inputEnabled);
  EXPECT_FALSE(pic_->hopping);
  Run(fn::PlayerInputController_EnableInput);
  EXPECT_TRUE(pic_->inputEnabled);
  EXPECT_FALSE(pic_->hopping);
  script().Call(fn::PlayerInputController_SetBlocked, pic_, true);
  EXPECT_TRUE(pic_->blocked);
}

TEST_F(PlayerInputControllerTest, ResetHopStateClearsTheHopWithoutALogLine) {
  engine::GameObject* probe = MakeObject("Probe");
  pic_->probeTarget = gref<Object>(probe->transform->wrapper);
  pic_->hopping = true;
  pic_->hopProgress = 0.6f;
  pic_->blocked = true;
  // Set against the constructed value of true, so that a reset which switched input back on would
  // be noticed.
  pic_->inputEnabled = false;
  // Written straight to the field because the setter logs a line, and this test ends by requiring
  // an empty log.
  pic_->plusSideTarget = gref<Object>(probe->wrapper);
  Run(fn::PlayerInputController_ResetHopState);
  EXPECT_FALSE(pic_->hopping);
  EXPECT_EQ(pic_->hopProgress.get(), SlotFloatValue(kPicResetProgress));
  EXPECT_FALSE(pic_->plusSideTarget.get());
  EXPECT_FALSE(pic_->blocked);
  EXPECT_FALSE(pic_->inputEnabled);  // left as it was
  EXPECT_EQ(pic_->probeDirection.y.get(), -1.0f);
  EXPECT_TRUE(context_logs_.empty());
}

TEST_F(PlayerInputControllerTest, PlaceCharacterAimsTheProbeWhenThereIsATarget) {
  pic_->probeDirection = Vector3{0.5f, 0.5f, 0.5f};
  script().Call(fn::PlayerInputController_PlaceCharacter, pic_, gref<Object>(0u));
  EXPECT_EQ(pic_->probeDirection.x.get(), 0.5f);  // no probe target: unchanged
  engine::GameObject* probe = MakeObject("Probe");
  eng().scene().SetWorldPosition(probe->transform, {0, 0, 4});
  pic_->probeTarget = gref<Object>(probe->transform->wrapper);
  script().Call(fn::PlayerInputController_PlaceCharacter, pic_, gref<Object>(0u));
  // The target stands at z = 4 but the expected component is 1, so the probe direction is not the
  // raw position.
  EXPECT_EQ(pic_->probeDirection.z.get(), 1.0f);
  EXPECT_EQ(pic_->probeDirection.x.get(), 0.0f);
}

TEST_F(PlayerInputControllerTest, CheckLandingCastsOnlyWhenStandingAndUnflagged) {
  script().Call(fn::PlayerCharacter_Start, pc_);
  UseNoteStrategy();
  script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 0, gref<Object>(player_->wrapper));
  pic_->rayOrigin = gref<Object>(player_->transform->wrapper);
  std::vector<float> casts;
  bool hit = false;
  Redirect(fn::RayQueryHelpers_RaycastMask10, [&](Vector3, Vector3, float distance) {
    casts.push_back(distance);
    return hit;
  });
  // Each gate is tried alone: first a hop under way, then a displaced flag. Only with both off is
  // a ray cast, and a miss leaves no log line.
  pic_->hopping = true;
  Run(fn::PlayerInputController_CheckLanding);
  EXPECT_TRUE(casts.empty());
  pic_->hopping = false;
  flag_->Displaced = true;
  Run(fn::PlayerInputController_CheckLanding);
  EXPECT_TRUE(casts.empty());
  flag_->Displaced = false;
  Run(fn::PlayerInputController_CheckLanding);
  EXPECT_EQ(casts, std::vector<float>{SlotFloatValue(kPicProbeDistance)});
  EXPECT_TRUE(context_logs_.empty());
  // A hit: the landing line, then the character's probe hit (a logged death).
  hit = true;
  Run(fn::PlayerInputController_CheckLanding);
  // Further lines may follow from the death, so only a minimum count is required; the landing line
  // must still come first.
  ASSERT_GE(context_logs_.size(), 1u);
  EXPECT_EQ(context_logs_[0].first.rfind(SlotText(kPicLandingText), 0), 0u);
  EXPECT_TRUE(pc_->dying);
}

TEST_F(PlayerInputControllerTest, FinishHopMovesByTheRestOfTheHop) {
  script().Call(fn::PlayerCharacter_Start, pc_);
  pic_->rayOrigin = gref<Object>(player_->transform->wrapper);
  // The ray misses throughout, so the landing check cannot turn into a death and disturb the hop
  // state under test.
  Redirect(fn::RayQueryHelpers_RaycastMask10, [](Vector3, Vector3, float) { return false; });
  eng().time().delta_time = 0.1f;
  Run(fn::PlayerInputController_FinishHop);  // not hopping: only the landing check
  EXPECT_TRUE(translations_.empty());
  pic_->hopping = true;
  pic_->hopProgress = 0.25f;
  pic_->hopDisplacement = Vector3{0, 0, 2};
  Run(fn::PlayerInputController_FinishHop);
  ASSERT_EQ(translations_.size(), 1u);
  const float length = SlotFloatValue(kPicHopLength);
  // The rest of the hop is applied in one move: displacement times the length still ahead,
  // whatever the frame time set above. For a length of 1 that would be 2 * 0.75 = 1.5.
  EXPECT_NEAR(translations_[0].second.z, 2.0f * (length - 0.25f), 1e-6);
  EXPECT_FALSE(pic_->hopping);
  EXPECT_EQ(pic_->hopProgress.get(), SlotFloatValue(kPicFinishProgress));
}

TEST_F(PlayerInputControllerTest, TheTimeFactorCallbackRegistersAndReleasesByEquality) {
  script().Call(fn::PlayerCharacter_Start, pc_);
  engine::GameObject* hop = MakeObject("Hop");
  pic_->hopAnimation = gref<Object>(AddBehaviour(hop, "Tests.Animation"));
  pic_->hopClipSpeed = 2.0f;
  pc_->livesLeft = 0;  // no lives left: the character is not made ready
  script().Call(fn::CentralManager_SetGameState, Manager(), 1);
  Run(fn::PlayerInputController_RegisterManagerCallback);
  EXPECT_TRUE(Manager()->ValueChanged.get());
  EXPECT_EQ(levels_.size(), 1u);
  State(pic_->hopAnimation.get().address, SlotText(kPicHopClip)).plays = 1;
  script().Call(fn::CentralManager_SetTimeFactor, Manager(), 0.5f);
  // The callback scales the clip speed by the new factor: 2.0 * 0.5 = 1.0.
  EXPECT_EQ(State(pic_->hopAnimation.get().address, SlotText(kPicHopClip)).speed, 1.0f);
  Run(fn::PlayerInputController_ReleaseManagerCallback);
  // The event is null again only if the release matched and removed the registered handler.
  EXPECT_FALSE(Manager()->ValueChanged.get());
}

// The controller enters play at its start and registers the time-factor callback there (unless a
// scene change suppresses the set-up); switched off it leaves play and releases it, switched on
// again it registers it anew.
TEST_F(PlayerInputControllerTest, EnteringAndLeavingPlayRegistersAndReleasesTheCallback) {
  eng().scene().SetActive(player_, true, &script().ctx());  // before Start: nothing to register
  script().Call(fn::PlayerCharacter_Start, pc_);
  pc_->livesLeft = 0;
  engine::GameObject* hop = MakeObject("Hop");
  pic_->hopAnimation = gref<Object>(AddBehaviour(hop, "Tests.Animation"));
  // An event without handlers is a null delegate, so null counts as zero entries.
  const auto handlers = [&] {
    const auto d = Manager()->ValueChanged.get();
    return d ? managed::DelegateEntries(d).size() : size_t{0};
  };
  // The loop ends in state 4, so the start that follows runs while set-up is suppressed.
  for (const int32_t state : {2, 4}) {
    script().Call(fn::CentralManager_SetGameState, Manager(), state);
    EXPECT_TRUE(script().Call<bool>(fn::CentralManager_IsSetupSuppressed, Manager())) << state;
  }
  StartController();
  EXPECT_EQ(handlers(), 0u) << "a scene change suppresses the set-up";
  // Ending in state 3 leaves set-up allowed for the second start, which then registers the first
  // handler.
  for (const int32_t state : {0, 1, 3}) {
    script().Call(fn::CentralManager_SetGameState, Manager(), state);
    EXPECT_FALSE(script().Call<bool>(fn::CentralManager_IsSetupSuppressed, Manager())) << state;
  }
  StartController();
  EXPECT_EQ(handlers(), 1u);
  eng().scene().SetActive(player_, false, &script().ctx());
  EXPECT_EQ(handlers(), 0u);
  eng().scene().SetActive(player_, true, &script().ctx());
  // An exact count of 1 also rules out a duplicate registration after the character is switched
  // off and on.
  EXPECT_EQ(handlers(), 1u);
}

}  // namespace
}  // namespace game_test
