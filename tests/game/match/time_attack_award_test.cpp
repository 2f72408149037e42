// An award granted in a match and found again after a restart, in process, the way the built
// program plays it: the program's world (tests/support/program_world.h) over a user folder of
// the test's own, driven only by pad 0 from the title through the main menu's Time Attack (game
// mode 4, one human) and stage 1 into Level1. Mode 4's two characters both hop on slot 0's pad;
// four presses of the plus-side hop carry the second one into the goal bay at the end of its row,
// and a goal in mode 4 grants award 10, which the console records for controller 0 as 11. The
// same road in a second world over the same folder (a restart) grants it again, and the console,
// which reads the folder, records nothing new.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "character/player_character.h"
#include "manager/central_manager.h"
#include "player/awards/console_awards.h"
#include "player/managed/class.h"
#include "support/program_world.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;
using testing_support::ProgramWorld;

// Pad words (the engine's pad buttons): the menus' start, down and confirm, and in play the
// plus-side hop (the pad's B).
constexpr uint16_t kPadStart = 0x0010;
constexpr uint16_t kPadDown = 0x0002;
constexpr uint16_t kPadConfirm = 0x1000;
constexpr uint16_t kPadPlusSide = 0x2000;
// A press holds its word one frame, then the pad rests this many frames (half a second).
constexpr int kRestFrames = 30;
constexpr int kLoadBound = 600;  // frames a scene load or the count-in may take
constexpr int kHopBound = 120;   // frames a hop may take to land

// The main menu's road to the match: Play, the mode screen's fifth entry (Time Attack), its rules
// screen's Single Player, the one human confirmed, stage 1, Start Match.
const std::initializer_list<uint16_t> kToTimeAttack = {
    kPadConfirm, kPadDown,    kPadDown,    kPadDown,    kPadDown,   kPadConfirm,
    kPadDown,    kPadConfirm, kPadConfirm, kPadConfirm, kPadConfirm};
constexpr const char* kMatchScene = "Level1";
// The goal bay at the end of the second character's row, and the award its goal grants (the
// console's number one higher).
constexpr float kBayX = 4.0f, kBayZ = -4.0f;
constexpr int32_t kGoalAward = 10;
constexpr int32_t kRecordedAward = 11;
constexpr const char* kGrantLine = "Awards: granting award 10";
constexpr const char* kRecordLine = "Award 11 granted to the player of controller 0";

struct Place {
  float x = 0, z = 0;
};

class TimeAttackAward : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = fs::temp_directory_path() / ("zandrel-time-attack-award-" + std::to_string(getpid()));
    fs::remove_all(user_);
  }
  void TearDown() override {
    world_.reset();
    std::error_code ec;
    fs::remove_all(user_, ec);
  }
  // A start of the program over the user folder, on its title.
  void Start() {
    world_.reset();
    world_ = std::make_unique<ProgramWorld>(user_, "Title", 320, 180, false);
    ASSERT_TRUE(world_->script().error().empty()) << world_->script().error();
  }
  void Rest(int frames) {
    for (int i = 0; i < frames; ++i) world_->Frame(0);
  }
  void Press(uint16_t buttons) {
    world_->Frame(buttons);
    Rest(kRestFrames);
  }
  bool WaitForScene(const std::string& name) {
    for (int i = 0; i < kLoadBound && world_->eng().scenes().scene_name() != name; ++i) Rest(1);
    return world_->eng().scenes().scene_name() == name;
  }
  gref<CentralManager> Manager() {
    return world_->script().Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
  }
  // The characters of the match by their slot: the object and its character.
  struct Character {
    engine::GameObject* object = nullptr;
    gref<PlayerCharacter> pc;
  };
  std::vector<Character> Characters() {
    std::vector<Character> by_slot(2);
    engine::Engine& eng = world_->eng();
    eng.scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name != "Player(Clone)" || go->destroy_pending) return;
      engine::Component* c = eng.scene().GetComponent(go, managed::FindClass("PlayerCharacter"));
      if (!c) return;
      const gref<PlayerCharacter> pc(c->wrapper);
      const auto slot = static_cast<size_t>(pc->spawnIndex.get());
      if (slot < by_slot.size()) by_slot[slot] = {go, pc};
    });
    return by_slot;
  }
  Place PlaceOf(const Character& c) {
    const engine::Vec3 at = world_->eng().scene().WorldPosition(c.object->transform);
    return {at.x, at.z};
  }
  std::vector<std::string> Lines(const std::string& text) {
    return world_->script().logs().matching(text);
  }
  // What the console holds for controller 0's player, read from the user folder.
  std::vector<int32_t> Held() { return awards::ConsoleAwards(user_ / "awards").Granted(0); }
  std::string AwardsFile() {
    std::ifstream in(user_ / "awards" / "0");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The road from the title to the match in play, then the four plus-side hops, each pressed
  // once the one before has landed; the places of the two characters after each hop.
  std::vector<std::vector<Place>> PlayTheRoad() {
    std::vector<std::vector<Place>> places;
    Rest(60);
    Press(kPadStart);
    EXPECT_TRUE(WaitForScene("MainMenu"));
    Rest(60);
    for (uint16_t word : kToTimeAttack) Press(word);
    EXPECT_TRUE(WaitForScene(kMatchScene));
    EXPECT_EQ(Manager()->mode.get(), 4);
    for (int i = 0; i < kLoadBound && Manager()->gameState != 1; ++i) Rest(1);
    EXPECT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
    const std::vector<Character> pair = Characters();
    if (!pair[0].object || !pair[1].object) {
      ADD_FAILURE() << "mode 4 plays two characters";
      return places;
    }
    places.push_back({PlaceOf(pair[0]), PlaceOf(pair[1])});
    // Both characters are in play when play starts: the second one's round-start place (two
    // rows ahead of its spawn point) is no hazard's.
    for (const Character& c : pair) {
      EXPECT_FALSE(c.pc->outOfPlay) << "slot " << c.pc->spawnIndex.get();
      EXPECT_FALSE(c.pc->dying) << "slot " << c.pc->spawnIndex.get();
    }
    for (int hop = 1; hop <= 4 && Manager()->gameState == 1; ++hop) {
      const float from = PlaceOf(pair[0]).x;
      Press(kPadPlusSide);
      for (int i = 0; i < kHopBound && PlaceOf(pair[0]).x < from + 0.999f; ++i) Rest(1);
      places.push_back({PlaceOf(pair[0]), PlaceOf(pair[1])});
    }
    Rest(kRestFrames);
    return places;
  }

  fs::path user_;
  std::unique_ptr<ProgramWorld> world_;
};

TEST_F(TimeAttackAward, TheSecondCharactersGoalGrantsTheAwardWhichARestartFindsHeld) {
  Start();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Held().empty()) << "a fresh user folder";
  const std::vector<std::vector<Place>> places = PlayTheRoad();
  ASSERT_EQ(places.size(), 5u);
  // Slot 0 walks its start row, slot 1 the row two ahead of it, one column per hop; slot 1 meets
  // the bay in the fourth hop, whose goal ends play with both hops under way.
  for (size_t hop = 0; hop < places.size(); ++hop) {
    SCOPED_TRACE(hop);
    const auto k = static_cast<float>(hop);
    if (hop < 4) {
      EXPECT_NEAR(places[hop][0].x, -5.0f + k, 0.01f);
      EXPECT_NEAR(places[hop][1].x, k, 0.01f);
    }
    EXPECT_NEAR(places[hop][0].z, -6.0f, 0.01f);
    EXPECT_NEAR(places[hop][1].z, kBayZ, 0.01f);
  }
  EXPECT_GT(places.back()[1].x, kBayX - 1.0f);
  EXPECT_LT(places.back()[1].x, kBayX + 0.01f);
  // The goal's grant, recorded once for controller 0, in the user folder; it ended the one-player
  // challenge's play.
  EXPECT_EQ(Lines(kGrantLine).size(), 1u);
  EXPECT_EQ(Lines(kRecordLine).size(), 1u);
  EXPECT_EQ(Held(), (std::vector<int32_t>{kRecordedAward}));
  EXPECT_EQ(AwardsFile(), "11\n");
  EXPECT_NE(Manager()->gameState.get(), 1);
  EXPECT_TRUE(Lines("Exception in").empty());

  // The restart: the console holds the award before anything is granted; the same goal grants
  // it again and nothing new is recorded.
  Start();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Held(), (std::vector<int32_t>{kRecordedAward}));
  EXPECT_EQ(awards::CurrentAwards()->Granted(0), (std::vector<int32_t>{kRecordedAward}));
  ASSERT_EQ(PlayTheRoad().size(), 5u);
  EXPECT_EQ(Lines(kGrantLine).size(), 1u);
  EXPECT_TRUE(Lines("Award 11 granted").empty());
  EXPECT_EQ(AwardsFile(), "11\n");
  EXPECT_TRUE(Lines("Exception in").empty());
  static_assert(kRecordedAward == kGoalAward + 1);
}

}  // namespace
}  // namespace game_test
