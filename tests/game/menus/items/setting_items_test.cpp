// SettingItem and MatchSettingItem: the option switch flipping by either step with flag 0x40
// following only on confirm, the track steps (started at once only by the match item), the
// shared limit and count with their bounds and text 84, the match settings a confirm writes by
// mode and preset, and the first track made current by a setting item's start.
#include <string>
#include <vector>

#include "menus/items/items_fixture.h"
#include "menus/items/match_setting_item.h"
#include "menus/items/setting_item.h"

namespace game_test {
namespace {

// Runs SettingItem and MatchSettingItem side by side, as both change the same option switch and
// current track but differ in what a step or a confirm triggers. The tests step, apply or activate
// an item, then compare the shared value, the item's text and the recorded manager and sound
// calls. The switch lives in the manager's settings, the track in the sound manager, and the limit
// and count in static fields of MatchSettingItem. A step therefore starts from whatever the last
// item left, and the order of steps matters.
class SettingItemsTest : public ItemsFixture {
 protected:
  // The class's shared values, after a limit item has shown them (the class is initialised).
  gref<MatchSettingItemStatics> Values() {
    script().Call(fn::MatchSettingItem_Apply, Match(2));
    // This refers to the live static fields, not to a snapshot: tests write a start value through
    // it and read back what a step made of it.
    return gref<MatchSettingItemStatics>(managed::StaticFields(Slot(kClassMatchSettingItem)));
  }
  // In these tests kind 0 is the option switch, 1 the track, 2 the limit and 3 the count. The
  // item's start is not run here; a test that needs it calls Prepare itself.
  gref<MatchSettingItem> Match(int32_t kind) {
    const auto item = MakeKind<MatchSettingItem>("MatchSettingItem");
    item->kind = kind;
    return item;
  }
};

TEST_F(SettingItemsTest, TheOptionSwitchFlipsOnEitherStepAndReachesFlag40OnConfirm) {
  const auto setting = MakeKind<SettingItem>("SettingItem");
  const auto match = Match(0);
  // The switch and flag 0x40 both begin off, so a flag that turns up during the steps could only
  // come from a step.
  Manager()->settings.optionFlag = false;
  script().Call(fn::CentralManager_ClearFlag, Manager(), 0x40);
  const std::vector<std::pair<uint32_t, bool>> steps = {
      {setting.address, true}, {setting.address, false}, {match.address, true},
      {match.address, false}};
  bool on = false;
  // Both items flip one switch, so the expected value alternates across them: on, off, on, off.
  // The direction of the step makes no difference.
  for (const auto& [item, forward] : steps) {
    if (item == setting.address) {
      script().Call(forward ? fn::SettingItem_StepForward : fn::SettingItem_StepBack, setting);
    } else {
      script().Call(forward ? fn::MatchSettingItem_StepForward : fn::MatchSettingItem_StepBack,
                    match);
    }
    on = !on;
    EXPECT_EQ(static_cast<bool>(Manager()->settings.optionFlag), on);
    EXPECT_EQ(ValueOf(item), Text(on ? 44 : 72));
    EXPECT_FALSE(Flag(0x40)) << "only a confirm copies the switch";
  }
  // Four flips have left the switch off; this fifth one turns it on, and the confirm then carries
  // that into the flag.
  script().Call(fn::SettingItem_StepForward, setting);
  script().Call(fn::SettingItem_Activate, setting);
  EXPECT_TRUE(Flag(0x40));
  // A built item shows the new value at once, on either item.
  SoundWithTracks();  // a setting item's start makes the first track current
  for (uint32_t built : {MakeKind<SettingItem>("SettingItem", false).address,
                         MakeKind<MatchSettingItem>("MatchSettingItem", false).address}) {
    gref<MenuItem>(built)->hasValue = true;
    gref<MenuItem>(built)->valueTextId = 46;
    // The slot call picks the start and the step of the item's own class, so one loop serves both
    // kinds of item.
    Virtual(built, kSlotItemPrepare);
    EXPECT_EQ(Shown(built), Text(Manager()->settings.optionFlag ? 44 : 72));
    Virtual(built, kSlotItemStepForward);
    EXPECT_EQ(Shown(built), Text(Manager()->settings.optionFlag ? 44 : 72));
  }
  // The two steps in the loop cancel out, so the switch is on again here. This step turns it off
  // and the confirm clears the flag.
  script().Call(fn::MatchSettingItem_StepBack, match);
  script().Call(fn::MatchSettingItem_Activate, match);
  EXPECT_FALSE(Flag(0x40));
}

TEST_F(SettingItemsTest, TrackStepsAndWhoStartsTheMusic) {
  const auto sound = SoundWithTracks();
  const auto setting = MakeKind<SettingItem>("SettingItem");
  setting->kind = 1;
  const auto match = Match(1);
  struct Case {
    bool match, forward;
    int32_t track;
  };
  // Each row goes on from the track the row before left. Starting at track 1 of 0 to 2, the steps
  // give 2, 0 (wrap), 2 (wrap back), 0 and 2, so each item wraps in both directions.
  for (const Case& c : std::vector<Case>{{false, true, 2}, {false, true, 0}, {false, false, 2},
                                         {true, true, 0}, {true, false, 2}}) {
    const auto calls = ManagerCalls([&] {
      if (c.match) {
        script().Call(c.forward ? fn::MatchSettingItem_StepForward : fn::MatchSettingItem_StepBack,
                      match);
      } else {
        script().Call(c.forward ? fn::SettingItem_StepForward : fn::SettingItem_StepBack, setting);
      }
    });
    EXPECT_EQ(sound->CurrentTrack.get(), c.track);
    EXPECT_EQ(Count(calls, "Sound.PlayCurrentTrack()"), c.match ? 1u : 0u);
    const uint32_t item = c.match ? match.address : setting.address;
    // The text starts with the track's number counted from 1: track 2 shows "3", the separator and
    // the name with text id 99.
    EXPECT_EQ(ValueOf(item), std::to_string(c.track + 1) + SlotText(kSmTitleSeparator) +
                                 Text(97 + c.track));
  }
  // A setting item's start makes track 0 current whatever its kind; a match track item shown
  // again starts its track, another kind does not.
  const auto switch_item = MakeKind<SettingItem>("SettingItem");
  // The last step left track 2 current, so the 0 checked next must come from this start, although
  // the item is of the switch kind.
  script().Call(fn::SettingItem_Prepare, switch_item);
  EXPECT_EQ(sound->CurrentTrack.get(), 0);
  EXPECT_EQ(ValueOf(switch_item.address), Text(72));
  EXPECT_EQ(Count(ManagerCalls([&] { script().Call(fn::MatchSettingItem_ResumeMusic, match); }),
                  "Sound.PlayCurrentTrack()"),
            1u);
  EXPECT_TRUE(ManagerCalls([&] { script().Call(fn::MatchSettingItem_ResumeMusic, Match(2)); })
                  .empty());
}

TEST_F(SettingItemsTest, TheSharedLimitAndCountStopAtTheirBounds) {
  const auto limit = Match(2);
  const auto count = Match(3);
  const auto other = Match(2);  // a second item of the kind sees the same value
  // Fetching the values applies a limit item first but steps nothing, so the next two checks see
  // the starting values 45 and 5.
  const gref<MatchSettingItemStatics> v = Values();
  EXPECT_EQ(v->limitValue.get(), 45);
  EXPECT_EQ(v->countValue.get(), 5);
  struct Step {
    uint32_t item;
    bool forward;
    int32_t start;  // -999: go on from where the last step left
    int32_t value;
    std::string shown;
  };
  const std::string open = Text(84);
  // The limit moves by 60 and shows the open text at 0 or below: 45 - 60 = -15, and a further step
  // down stays there, while 1 - 60 = -59 is still allowed. Upwards it stops at 645 (585 + 60). The
  // count moves by 1 between 1 and 11, and 11 is its open value, so 10 is the highest number
  // shown.
  const std::vector<Step> steps = {
      {limit.address, false, 45, -15, open},  {limit.address, false, -999, -15, open},
      {limit.address, true, -999, 45, "45"},  {limit.address, true, 585, 645, "645"},
      {limit.address, true, -999, 645, "645"}, {limit.address, false, 1, -59, open},
      {count.address, true, 5, 6, "6"},       {count.address, true, 10, 11, open},
      {count.address, true, -999, 11, open},  {count.address, false, -999, 10, "10"},
      {count.address, false, 1, 1, "1"},      {count.address, false, 2, 1, "1"},
  };
  for (const Step& s : steps) {
    const bool is_limit = s.item == limit.address;
    // The conditional yields the static field itself, so the assignment sets the shared value and
    // not a copy.
    if (s.start != -999) (is_limit ? v->limitValue : v->countValue) = s.start;
    const gref<MatchSettingItem> item(s.item);
    script().Call(s.forward ? fn::MatchSettingItem_StepForward : fn::MatchSettingItem_StepBack,
                  item);
    EXPECT_EQ((is_limit ? v->limitValue : v->countValue).get(), s.value) << s.start;
    EXPECT_EQ(ValueOf(s.item), s.shown) << s.start;
  }
  // From 5 six raises reach 11 and the seventh does nothing.
  v->countValue = 5;
  for (int i = 0; i < 7; ++i) script().Call(fn::MatchSettingItem_StepForward, count);
  EXPECT_EQ(v->countValue.get(), 11);
  v->limitValue = 45;
  script().Call(fn::MatchSettingItem_StepForward, limit);
  // This item was never stepped; applying it picks up the 105 (45 + 60) that the step on the other
  // limit item stored.
  script().Call(fn::MatchSettingItem_Apply, other);
  EXPECT_EQ(ValueOf(other.address), "105") << "every item of the kind shows the shared value";
}

TEST_F(SettingItemsTest, MatchSettingsByModeAndPreset) {
  const auto item = Match(3);
  struct Case {
    int32_t mode;
    bool preset;
    std::vector<std::string> after_flag;
  };
  // The number of mode queries is part of the expectation: mode 0 ends after the first, mode 3
  // after the second, while modes 2 and 6 go on to write the count 5 and a limit, 45 for mode 2
  // and 90 for mode 6. With a preset record the mode is not even asked for and the flag call is
  // the only one.
  const std::vector<Case> cases = {
      {6, false, {"GetMode()", "GetMode()", "SetSettingA(5)", "GetMode()", "SetTimeLimit(90)"}},
      {2, false, {"GetMode()", "GetMode()", "SetSettingA(5)", "GetMode()", "SetTimeLimit(45)"}},
      {0, false, {"GetMode()"}},
      {3, false, {"GetMode()", "GetMode()"}},
      {6, true, {}},
  };
  for (const Case& c : cases) {
    // Tying the switch to mode 6 lets the same table cover both flag calls; 64 is flag 0x40 in
    // decimal.
    Manager()->settings.optionFlag = c.mode == 6;
    Manager()->mode = c.mode;
    // True leaves an unlock record in place and false leaves none, which is what separates the two
    // mode 6 rows. It runs before the recording starts and so adds nothing to the list.
    script().Call(fn::CentralManager_SetScoreUnlock, Manager(), c.preset, 3);
    std::vector<std::string> expected = {c.mode == 6 ? "SetFlag(64)" : "ClearFlag(64)"};
    expected.insert(expected.end(), c.after_flag.begin(), c.after_flag.end());
    EXPECT_EQ(ManagerCalls([&] { script().Call(fn::MatchSettingItem_Activate, item); }), expected)
        << c.mode << c.preset;
  }
  // The setting item's confirm is only the flag step.
  Manager()->settings.optionFlag = false;
  // Mode 6 without a preset is the case in which the match item also writes the count and the
  // limit, so the short list below shows a real difference between the items.
  Manager()->mode = 6;
  script().Call(fn::CentralManager_SetScoreUnlock, Manager(), false, 0);
  EXPECT_EQ(ManagerCalls([&] {
              script().Call(fn::SettingItem_Activate, MakeKind<SettingItem>("SettingItem"));
            }),
            (std::vector<std::string>{"ClearFlag(64)"}));
}

TEST_F(SettingItemsTest, TheMatchItemsLookAndTheSlideOfATrackItem) {
  SoundWithTracks();
  const auto item = MakeKind<MatchSettingItem>("MatchSettingItem", false);
  gref<MenuItem> base(item.address);
  base->noBackground = true;
  script().Call(fn::MatchSettingItem_ApplyDefaultStyle, item);
  EXPECT_EQ(base->background.raw, 0u) << "the match item keeps the noBackground test";
  EXPECT_EQ(base->labelOffset.x.get(), SlotFloatValue(kMsiStyle + 4));
  // With the flag lifted, the start further down has to build the background that the style call
  // left out.
  base->noBackground = false;
  item->kind = 1;
  script().Call(fn::MatchSettingItem_Prepare, item);
  ASSERT_NE(base->background.raw, 0u);
  // A planted text that must be gone after the slide begins, which proves that MoveTo writes the
  // value again.
  base->fixedValueText = gref<managed::String>(script().NewString("stale"));
  script().Call(fn::MatchSettingItem_MoveTo, item, unity::Vector2{0.5f, 0.5f},
                unity::Vector2{1, 1}, unity::Vector2{1, 1}, unity::Vector2{0, 0});
  EXPECT_TRUE(static_cast<bool>(base->moving));
  // The duration is the match item's own constant, set when the slide starts.
  EXPECT_EQ(base->moveDuration.get(), SlotFloatValue(kMsiMoveDuration));
  // Track 1 is still current from the sound set-up, hence "2" and text id 98: unlike a setting
  // item's start, the match item's start does not go back to track 0.
  EXPECT_EQ(ValueOf(item.address), "2" + SlotText(kSmTitleSeparator) + Text(98));
}

}  // namespace
}  // namespace game_test
