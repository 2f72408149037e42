// The digit displays through their guest entries, on the real manager: right and left
// alignment, the blanking of seven positions, the left display that blanks nothing, the failure
// past the last slot, and a negative value as a probe (its minus sign does not parse).
#include <map>
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "hud/manager_value_display.h"
#include "manager/player_record.h"
#include "hud/player_value_display.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Drives both digit displays through their script entries and reads the result back from seven
// renderers. SetUp builds the renderers, a blank material and ten digit materials, and digit_of_
// records which character each material stands for. A test binds these to a display, stores a
// value in the manager, refreshes, and compares Shown() with a seven-character string. The
// renderers outlive each display, so whatever an earlier refresh drew stays until something
// overwrites or blanks it.
class DigitDisplaysTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    // A fatal failure in the base set-up only leaves that function, so without this check the code
    // below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    std::vector<uint32_t> slot_wrappers;
    for (int i = 0; i < 7; ++i) {
      slots_.push_back(AddRenderer(MakeObject("digit" + std::to_string(i))));
      slot_wrappers.push_back(slots_.back()->wrapper);
    }
    slot_array_ = script().NewReferenceArray("UnityEngine.Renderer", slot_wrappers);
    blank_ = eng().render().CreateMaterial("blank")->wrapper;
    std::vector<uint32_t> looks;
    for (int d = 0; d < 10; ++d) {
      // The material for digit d sits at index d, so the array can be indexed by the digit's
      // value.
      looks.push_back(eng().render().CreateMaterial("d" + std::to_string(d))->wrapper);
      digit_of_[looks.back()] = static_cast<char>('0' + d);
    }
    looks_ = script().NewReferenceArray("UnityEngine.Material", looks);
    digit_of_[blank_] = '_';
  }
  // What the seven positions show: a digit, '_' for blank, '?' for anything else.
  std::string Shown() {
    std::string s;
    for (engine::Renderer* r : slots_) {
      auto it = digit_of_.find(LookOf(r));
      s += it == digit_of_.end() ? '?' : it->second;
    }
    return s;
  }
  // The index 2 set here must match the record SetScore writes, or the display would read another
  // player's score.
  gref<PlayerValueDisplay> Player(bool right) {
    const auto d = Make<PlayerValueDisplay>("PlayerValueDisplay");
    d->slots = gref<ArrayOf<gref<Object>>>(slot_array_);
    d->blank = gref<Object>(blank_);
    d->digitLooks = gref<ArrayOf<gref<Object>>>(looks_);
    d->alignRight = right;
    d->playerIndex = 2;
    return d;
  }
  void SetScore(uint32_t score) {
    // The record has to exist before the next line indexes the list at 2.
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 2, 0u);
    Manager()->playerRecords.get()->at(2)->score = score;
  }
  ExceptionKind ShowPlayer(gref<PlayerValueDisplay> d, int32_t value) {
    SetScore(static_cast<uint32_t>(value));
    try {
      script().Call(fn::PlayerValueDisplay_Refresh, d);
    } catch (const managed::ManagedException& e) {
      return e.kind();
    }
    // Reaching this point means nothing was raised; kException serves as the "no failure" value in
    // the case table.
    return ExceptionKind::kException;
  }

  std::vector<engine::Renderer*> slots_;
  uint32_t slot_array_ = 0, looks_ = 0, blank_ = 0;
  std::map<uint32_t, char> digit_of_;
};

TEST_F(DigitDisplaysTest, PlayerValueTable) {
  struct Case {
    int32_t value;
    bool right;
    const char* shown;
    ExceptionKind raised;
  };
  const Case cases[] = {
      {42, true, "_____42", ExceptionKind::kException},
      {42, false, "42_____", ExceptionKind::kException},
      {0, true, "______0", ExceptionKind::kException},
      {0, false, "0______", ExceptionKind::kException},
      {1234567, true, "1234567", ExceptionKind::kException},
      // Eight digits right-aligned: the last seven, then the eighth fails on the slot read.
      {12345678, true, "2345678", ExceptionKind::kIndexOutOfRange},
      {12345678, false, "1234567", ExceptionKind::kIndexOutOfRange},
      // A negative value (left undefined): the minus sign fails to parse before any digit.
      {-5, false, "_______", ExceptionKind::kFormat},
      {-5, true, "______5", ExceptionKind::kFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << (c.right ? " right" : " left"));
    const auto d = Player(c.right);
    EXPECT_EQ(ShowPlayer(d, c.value), c.raised);
    // Checked after a failure too, since positions written before the exception keep their look.
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(DigitDisplaysTest, PlayerEmptyTextBlanksAndClearBlanks) {
  const auto d = Player(false);
  // Puts digits on show first, so that the blanking has something to remove.
  ShowPlayer(d, 9876);
  script().Call(fn::PlayerValueDisplay_ShowText, d, StringRef(managed::EmptyString()));
  EXPECT_EQ(Shown(), "_______");
  ShowPlayer(d, 55);
  script().Call(fn::PlayerValueDisplay_Clear, d);
  EXPECT_EQ(Shown(), "_______");
}

TEST_F(DigitDisplaysTest, FewerThanSevenSlotsFailAfterTheEarlierPositions) {
  const auto d = Player(false);
  d->slots = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray(
      "UnityEngine.Renderer", {slots_[0]->wrapper, slots_[1]->wrapper}));
  ShowPlayer(d, 7);  // fails in the blanking
  // Positions 0 and 1 are blanked before the read of position 2 raises.
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PlayerValueDisplay_Clear, d); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Shown().substr(0, 2), "__");
}

TEST_F(DigitDisplaysTest, ManagerValueShowsFromTheLeftWithoutBlanking) {
  const auto d = Make<ManagerValueDisplay>("ManagerValueDisplay");
  d->slots = gref<ArrayOf<gref<Object>>>(slot_array_);
  d->blank = gref<Object>(blank_);
  d->digitLooks = gref<ArrayOf<gref<Object>>>(looks_);
  // Refresh leaves unused positions alone, so they must be blanked here for the expected
  // underscores to appear.
  script().Call(fn::ManagerValueDisplay_Clear, d);
  Manager()->levelCounter = 100;
  script().Call(fn::ManagerValueDisplay_Refresh, d);
  EXPECT_EQ(Shown(), "100____");
  Manager()->levelCounter = 7;
  script().Call(fn::ManagerValueDisplay_Refresh, d);
  // Only the first position is rewritten: 7 replaces the 1 of "100", and both old zeros remain.
  EXPECT_EQ(Shown(), "700____");
  script().Call(fn::ManagerValueDisplay_Clear, d);
  EXPECT_EQ(Shown(), "_______");
}

TEST_F(DigitDisplaysTest, EngineClearsAtStartAndRefreshesEveryFrame) {
  ASSERT_TRUE(Player(true));
  SetScore(31);
  eng().scene().SetActive(holder_, true);
  Step();
  EXPECT_EQ(Shown(), "_____31");
  SetScore(4);
  Step();
  // The shorter value also shows that each refresh blanks: the 3 of "31" is gone.
  EXPECT_EQ(Shown(), "______4");
}

}  // namespace
}  // namespace game_test
