// An award granted in a match of the built program on its own data (build/assets), driven only
// by the test command file's presses and scene probes, and found again after a restart over the
// same user folder: from the title through the main menu's Time Attack (game mode 4, one human)
// and stage 1 into Level1, where mode 4's two characters both hop on player one's pad. Four
// plus-side hops carry the second character, which starts two rows ahead, into the goal bay at
// the end of its row; the goal grants award 10, which the console records for controller 0 as
// 11 in <user>/awards/0. The restart plays the same road: the grant goes on to the console again,
// which reads the user folder, finds the award held and records nothing new.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/home_run.h"
#include "support/built_program_run.h"
#include "support/process.h"

namespace {

using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(60);
constexpr const char* kTitleLine = "TitleScreen: system language English";
constexpr const char* kMenuLoad = "Loading scene MainMenu";
constexpr const char* kLevelLoad = "Loading scene Level1";
constexpr const char* kGrantLine = "Awards: granting award 10";
constexpr const char* kRecordLine = "Award 11 granted to the player of controller 0";
constexpr const char* kProbeStart = "DISPLAY_CAMERAS count=";
constexpr const char* kPlayerLine = " name=Player(Clone) pos=";
// The plus-side hop in play: the pad's B.
constexpr const char* kPlusSide = "2000";
// Player one's character walks its start row (z = -6) from x = -5, one column per hop; the
// fourth hop is the second character's goal.
constexpr float kStartX = -5.0f, kStartRowZ = -6.0f;
constexpr int kHopsBeforeTheGoal = 3;
// Presses of a hop before play has started (the count-in ignores them), and probes of one hop.
constexpr int kPressesOfAHop = 30;
constexpr int kProbesOfAHop = 10;

// A press of the road: the word and what it does there.
struct RoadPress {
  const char* word;
  const char* what;
};
// Start on the title, then from the main menu's first screen to the level's load.
const RoadPress kStart = {"10", "start on the title"};
const std::vector<RoadPress> kToMatch = {
    {"1000", "confirm: Play, the mode screen"},
    {"2", "down: Survival"},
    {"2", "down: Turbo"},
    {"2", "down: Team"},
    {"2", "down: Time Attack"},
    {"1000", "confirm: mode 4 with one human, its rules screen"},
    {"2", "down: Single Player"},
    {"1000", "confirm: the one-player game, the player counts"},
    {"1000", "confirm: one human, the stages"},
    {"1000", "stage 1: Level1"},
    {"1000", "Start Match"},
};

class AwardRoad : public road::HomeRun {
 protected:
  void SetUp() override {
    if (testing_support::kTooSlowForWholeMatches) {
      GTEST_SKIP() << "matches take minutes in a thread-sanitizer build";
    }
    MakeHome("zandrel-award-road");
  }
  std::string AwardsFile() const {
    std::ifstream in(UserFolder() / "awards" / "0");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Do(ChildProcess& child, const RoadPress& press) {
    EXPECT_TRUE(Press(child, press.word)) << press.what << "\n" << child.output();
  }
  // Player one's character's x in the last probe: the character on its start row.
  static std::optional<float> PlayerOneX(const std::string& output) {
    const size_t probe = output.rfind(kProbeStart);
    if (probe == std::string::npos) return std::nullopt;
    for (size_t at = output.find(kPlayerLine, probe); at != std::string::npos;
         at = output.find(kPlayerLine, at + 1)) {
      float x = 0, y = 0, z = 0;
      if (std::sscanf(output.c_str() + at + std::string(kPlayerLine).size(), "%f,%f,%f", &x, &y,
                      &z) == 3 &&
          std::fabs(z - kStartRowZ) < 0.01f) {
        return x;
      }
    }
    return std::nullopt;
  }
  // One hop of the pair, player one's character from column x - 1 to x: the hop is pressed, then
  // probed until the character stands on a column again; a press that moved nothing (the
  // count-in before play ignores it) is pressed again.
  bool HopTo(ChildProcess& child, float x) {
    for (int press = 0; press < kPressesOfAHop; ++press) {
      if (!Press(child, kPlusSide)) return false;
      for (int probe = 0; probe < kProbesOfAHop; ++probe) {
        if (!Probe(child)) return false;
        const std::optional<float> at = PlayerOneX(child.output());
        if (at && std::fabs(*at - x) < 0.01f) return true;
        if (at && std::fabs(*at - (x - 1.0f)) < 0.01f) break;  // not moved: press again
      }
    }
    return false;
  }
  // The run from the title to the goal's grant; the run's output.
  std::string PlayTheRoad(const char* awaited) {
    const std::unique_ptr<ChildProcess> child = StartAtHome(kTimeout);
    if (!child) return "the program did not start";
    EXPECT_TRUE(child->WaitForOutput(kTitleLine, kTimeout)) << child->output();
    EXPECT_TRUE(Pause(*child)) << child->output();
    Do(*child, kStart);
    EXPECT_TRUE(child->WaitForOutput(kMenuLoad, kTimeout)) << child->output();
    EXPECT_TRUE(Pause(*child)) << child->output();
    for (const RoadPress& press : kToMatch) Do(*child, press);
    EXPECT_TRUE(child->WaitForOutput(kLevelLoad, kTimeout)) << child->output();
    for (int hop = 1; hop <= kHopsBeforeTheGoal; ++hop) {
      EXPECT_TRUE(HopTo(*child, kStartX + static_cast<float>(hop))) << hop << "\n"
                                                                   << child->output();
    }
    EXPECT_TRUE(Press(*child, kPlusSide)) << child->output();
    EXPECT_TRUE(child->WaitForOutput(awaited, kTimeout)) << child->output();
    EXPECT_TRUE(Pause(*child)) << child->output();
    Command("stop_test");
    EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
    return child->output();
  }
};

TEST_F(AwardRoad, TheGoalsAwardIsRecordedOnceAndARestartFindsItHeld) {
  EXPECT_EQ(AwardsFile(), "") << "a fresh user folder";
  const std::string first = PlayTheRoad(kRecordLine);
  EXPECT_EQ(Occurrences(first, kGrantLine), 1u) << first;
  EXPECT_EQ(Occurrences(first, kRecordLine), 1u) << first;
  EXPECT_EQ(AwardsFile(), "11\n");

  // The restart over the same user folder: the same goal's grant reaches the console, which
  // finds the award held in the folder and records nothing.
  const std::string second = PlayTheRoad(kGrantLine);
  EXPECT_EQ(Occurrences(second, kGrantLine), 1u) << second;
  EXPECT_EQ(Occurrences(second, "Award 11 granted"), 0u) << second;
  EXPECT_EQ(AwardsFile(), "11\n");
  for (const std::string* out : {&first, &second}) {
    EXPECT_EQ(out->find("Exception in"), std::string::npos) << *out;
    EXPECT_EQ(out->find("Unresolved call target"), std::string::npos) << *out;
  }
}

}  // namespace
