// BehaviourCycler over engine frames with the pad's buttons: the cycle with and without a third
// behaviour (the first release changing nothing visible), a state outside 0..2 that switches
// nothing, and the button chosen by customButton and platform 9.
#include <string>
#include <vector>

#include "looks/behaviour_cycler.h"
#include "looks/button_renderer_switch.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

constexpr uint16_t kFirstMask = 0x8000;   // ButtonY, the first name
constexpr uint16_t kSecondMask = 0x4000;  // ButtonX, the second name
constexpr uint16_t kOtherMask = 0x1000;   // ButtonA

class BehaviourCyclerTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    engine::GameObject* parts = MakeObject("parts", false);
    for (const char* cls : {"Spinner", "SteadyMover", "BobbingMotion"}) {
      behaviours_.push_back(AddBehaviour(parts, cls));
    }
  }
  gref<BehaviourCycler> Make(bool third, bool custom = false, const char* button = nullptr) {
    cycler_ = LevelBehaviourFixture::Make<BehaviourCycler>("BehaviourCycler", false, "cycler");
    cycler_->firstBehaviour = gref<Object>(behaviours_[0]);
    cycler_->secondBehaviour = gref<Object>(behaviours_[1]);
    if (third) cycler_->thirdBehaviour = gref<Object>(behaviours_[2]);
    cycler_->customButton = custom;
    if (button) cycler_->buttonName = StringRef(script().NewString(button));
    eng().scene().SetActive(holder_, true);
    Step();  // ResetCycle
    return cycler_;
  }
  // Which behaviours are enabled, as "110".
  std::string Enabled() {
    std::string out;
    for (uint32_t b : behaviours_) out += eng().scene().FindAs<engine::Behaviour>(b)->enabled ? '1' : '0';
    return out;
  }
  std::string Button() { return script().ReadString(cycler_->buttonName.get().address); }

  std::vector<uint32_t> behaviours_;
  gref<BehaviourCycler> cycler_;
};

TEST_F(BehaviourCyclerTest, CyclesWithAndWithoutTheThird) {
  struct Case {
    bool third;
    std::vector<std::string> after;  // enabled behaviours after each release
    std::vector<int32_t> states;
  };
  const Case cases[] = {
      {true, {"100", "010", "001", "100", "010"}, {1, 2, 0, 1, 2}},
      {false, {"101", "011", "101", "011"}, {1, 0, 1, 0}},  // the third is left alone
  };
  for (const Case& c : cases) {
    for (uint32_t b : behaviours_) eng().scene().FindAs<engine::Behaviour>(b)->enabled = true;
    Make(c.third);
    EXPECT_EQ(Enabled(), c.third ? "100" : "101");
    EXPECT_EQ(cycler_->state.get(), 0);
    for (size_t i = 0; i < c.after.size(); ++i) {
      PressAndRelease(kSecondMask);
      EXPECT_EQ(Enabled(), c.after[i]) << c.third << " " << i;
      EXPECT_EQ(cycler_->state.get(), c.states[i]) << c.third << " " << i;
    }
    eng().scene().SetActive(holder_, false);  // this case's cycler polls no more
  }
}

TEST_F(BehaviourCyclerTest, AStateOutsideTheCycleSwitchesNothing) {
  Make(true);
  for (const int32_t odd : {3, -1}) {
    cycler_->state = odd;
    PressAndRelease(kSecondMask);
    EXPECT_EQ(Enabled(), "100") << odd;
    EXPECT_EQ(cycler_->state.get(), 0) << odd;
  }
  PressAndRelease(kOtherMask);  // another button: nothing
  EXPECT_EQ(cycler_->state.get(), 0);
}

TEST_F(BehaviourCyclerTest, TheButtonByCustomFlagAndPlatform) {
  struct Case {
    bool custom;
    int32_t platform;
    std::string want;
  };
  const Case cases[] = {{false, 10, "ButtonX"}, {true, 10, "ButtonA"}, {false, 9, "ButtonX"},
                        {true, 9, "ButtonX"}};
  for (const Case& c : cases) {
    eng().set_platform(c.platform);
    Make(false, c.custom, "ButtonA");
    EXPECT_EQ(Button(), c.want) << c.custom << " " << c.platform;
  }
  const auto fresh = LevelBehaviourFixture::Make<BehaviourCycler>("BehaviourCycler");
  EXPECT_EQ(script().ReadString(fresh->buttonName.get().address), SlotText(kFirstButtonName));
  EXPECT_EQ(script().ReadString(fresh->altButtonName.get().address), SlotText(kSecondButtonName));
}

}  // namespace
}  // namespace game_test
