// The stand-in main menu (data/scenes/MainMenu) in frames, driven by pad 0 as the built program
// drives it (the scene's input updater turns the pad into the button words): the screen the
// return to the menu names is the one shown first, for each of its six names; the set-up road
// from the first screen through a game mode, its rules (a match of several players or the
// one-player challenge), the player counts and a stage to the confirm that has the manager load
// the chosen level, with one human and three computer players or with four computer players, and
// a match of four computer players in every game mode; the options screen's sound settings page,
// which steps a level and saves on closing; the music screen, whose track entry changes the
// sound manager's track and whose back clears the one-player challenge and the time limit; and
// the first screen's scene-load entries, each of whose scenes leads back to the menu.
#include <string>
#include <vector>

#include "menus/items/game_type_item.h"
#include "menus/items/items_fixture.h"
#include "menus/items/player_count_base_item.h"
#include "menus/menu_return_widget.h"
#include "player/engine/audio.h"
#include "player/scripting/stub_calls.h"
#include "support/scene_load_recorder.h"

namespace game_test {
namespace {

// Pad words (the engine's pad buttons) and what the menu reads them as.
constexpr uint16_t kPadUp = 0x0001;     // the previous item
constexpr uint16_t kPadDown = 0x0002;   // the next item
constexpr uint16_t kPadLeft = 0x0004;   // the item's value forward
constexpr uint16_t kPadRight = 0x0008;  // the item's value back
constexpr uint16_t kPadA = 0x1000;      // confirm
constexpr uint16_t kPadB = 0x2000;      // back

class MainMenuFlowTest : public ItemsFixture {
 protected:
  void SetUp() override {
    ItemsFixture::SetUp();
    if (HasFatalFailure()) return;
    RedirectShowEffectAt();
    // The fixture's own camera would be the main camera beside the scene's.
    eng().scene().Destroy(camera_object_->wrapper);
    Step(0.1f);
    testing_support::RecordSceneLoads(eng().scenes(), loads_,
                                      {"Level4", "Level6", "Arena2", "BonusLevel"});
  }
  // The menu scene with the named screen to be shown first, started.
  void LoadMenu(const std::string& first_screen) {
    Manager()->startScreenName = gref<managed::String>(script().NewString(first_screen));
    ASSERT_TRUE(eng().scenes().LoadSceneNow("MainMenu", &script().ctx()));
    screens_.clear();
    for (const char* name : kScreens) screens_.push_back(Find(name));
    Step(0.1f);  // every behaviour starts; the companion lays the screens out
    ASSERT_TRUE(script().logs().matching("Exception").empty()) << "no start failed";
  }
  gref<MenuScreen> Find(const std::string& name) {
    engine::GameObject* go = eng().scene().FindByName(name);  // while every screen is active
    EXPECT_NE(go, nullptr) << name;
    if (!go) return gref<MenuScreen>();
    for (engine::Component* c : go->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) return gref<MenuScreen>(b->wrapper);
    }
    return gref<MenuScreen>();
  }
  // The names of the screens shown now.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (size_t i = 0; i < screens_.size(); ++i) {
      engine::GameObject* go = eng().scene().FindGameObject(screens_[i].address);
      if (go && go->active_self) out.push_back(kScreens[i]);
    }
    return out;
  }
  bool SettingsShown() {
    engine::GameObject* go = eng().scene().FindByName("SoundSettings");
    return go && go->active_self;
  }
  // A press of the pad word for one frame, then frames with no button (longer than the menus'
  // repeat delay).
  void Press(uint16_t buttons) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = buttons;
    eng().input().SetPad(0, pad);
    Step(0.1f);
    pad.buttons = 0;
    eng().input().SetPad(0, pad);
    for (int i = 0; i < 4; ++i) Step(0.1f);
  }
  void Presses(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) Press(w);
  }
  std::vector<int32_t> Counts() {
    const gref<CentralManager> m = Manager();
    return {m->humanPlayerCount.get(), m->computerPlayerCount.get(), m->playerCount.get()};
  }
  int32_t SceneIndex() {
    return script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager());
  }
  bool Challenge() { return (Manager()->flags.get() & kChallengeFlag) != 0; }
  gref<SoundManager> Sound() {
    return script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
  }
  // The clip on the sound manager's music source ("" for none) and whether it plays.
  std::string MusicClip() {
    const auto* source = eng().scene().FindAs<engine::AudioSource>(Sound()->MusicSource.raw.get());
    if (!source) return "<no source>";
    const auto* clip = eng().scene().FindAs<engine::AudioClip>(source->clip);
    return clip ? clip->name : "";
  }
  bool MusicPlays() {
    const auto* source = eng().scene().FindAs<engine::AudioSource>(Sound()->MusicSource.raw.get());
    return source && source->playing;
  }

  static constexpr const char* kScreens[] = {
      "TitleScreen", "ModeScreen",  "VersusScreen", "PartyScreen",      "TeamScreen",
      "ArenaScreen", "ChallengeScreen", "StageScreen", "ArenaStageScreen", "ReadyScreen",
      "OptionsScreen", "SoundScreen", "VersusRulesScreen", "PartyRulesScreen", "TeamRulesScreen",
      "ArenaRulesScreen", "ChallengeRulesScreen", "MusicScreen"};
  std::vector<gref<MenuScreen>> screens_;
  std::vector<std::string> loads_;
};

// Each of the six names the return to the menu stores (by the mode played) is a screen of the
// menu scene, and the one named is the only one shown when the scene starts.
TEST_F(MainMenuFlowTest, EachNameTheReturnStoresIsTheScreenShownFirst) {
  for (uint32_t i = 0; i < 6; ++i) {
    const std::string name = SlotText(kMrwScreenNames + i);
    LoadMenu(name);
    EXPECT_EQ(Shown(), std::vector<std::string>{name});
    EXPECT_FALSE(SettingsShown());
  }
}

// A match of one human and three computer players in mode 0 on stage 6: the game type, the
// rules' Single Player (which leaves the counts the players screen seeds from the manager as they
// are), the raised human count (the computer players follow to three), the stage and the
// confirm; the manager holds what the screens showed and loads "Level6".
TEST_F(MainMenuFlowTest, TheSetUpRoadLoadsTheChosenLevelWithTheChosenPlayers) {
  LoadMenu("TitleScreen");
  ASSERT_EQ(Shown(), std::vector<std::string>{"TitleScreen"});
  Press(kPadA);  // Play
  ASSERT_EQ(Shown(), std::vector<std::string>{"ModeScreen"});
  Press(kPadA);  // the first mode
  ASSERT_EQ(Shown(), std::vector<std::string>{"VersusRulesScreen"});
  EXPECT_TRUE(Challenge()) << "every game type sets the one-player challenge";
  Presses({kPadDown, kPadA});  // Single Player
  ASSERT_EQ(Shown(), std::vector<std::string>{"VersusScreen"});
  EXPECT_TRUE(Challenge());
  EXPECT_EQ(Manager()->mode.get(), 0);
  const auto counts =
      gref<PlayerCountBaseItemStatics>(managed::StaticFields(Slot(kClassPlayerCountBaseItem)));
  EXPECT_EQ(counts->humanCount.get(), 0) << "seeded from the fresh manager";
  EXPECT_EQ(counts->computerCount.get(), 4);
  Press(kPadLeft);  // one human more
  EXPECT_EQ(counts->humanCount.get(), 1);
  EXPECT_EQ(counts->computerCount.get(), 3);
  const gref<MenuScreen> versus = screens_[2];
  EXPECT_EQ(script().ReadString(ItemOf(versus, 0)->fixedValueText.raw.get()), "1");
  EXPECT_EQ(script().ReadString(ItemOf(versus, 1)->fixedValueText.raw.get()), "3");
  Press(kPadA);
  ASSERT_EQ(Shown(), std::vector<std::string>{"StageScreen"});
  EXPECT_EQ(Counts(), (std::vector<int32_t>{1, 3, 4}));
  Presses({kPadDown, kPadDown, kPadDown, kPadDown, kPadDown});  // stage 6
  Press(kPadA);
  ASSERT_EQ(Shown(), std::vector<std::string>{"ReadyScreen"});
  EXPECT_EQ(SceneIndex(), 5);
  EXPECT_TRUE(loads_.empty());
  Press(kPadA);
  EXPECT_EQ(loads_, std::vector<std::string>{"Level6"});
  EXPECT_EQ(Manager()->mode.get(), 0);
  EXPECT_EQ(Counts(), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

// Four computer players: the fresh manager's seed (no human) confirmed as it stands, here in the
// one-player challenge (Single Player keeps its flag). The arena's stages are the manager's
// indexes 2 to 5, which mode 5 moves on to the four arenas.
TEST_F(MainMenuFlowTest, FourComputerPlayersAndTheArenaStages) {
  LoadMenu("TitleScreen");
  Presses({kPadA, kPadA, kPadDown, kPadA});  // Play, the first mode, Single Player
  ASSERT_EQ(Shown(), std::vector<std::string>{"VersusScreen"});
  EXPECT_TRUE(Challenge());
  Press(kPadA);  // the counts as seeded
  ASSERT_EQ(Shown(), std::vector<std::string>{"StageScreen"});
  EXPECT_EQ(Counts(), (std::vector<int32_t>{0, 4, 4}));
  Presses({kPadDown, kPadDown, kPadDown, kPadA, kPadA});  // stage 4
  EXPECT_EQ(loads_, std::vector<std::string>{"Level4"});
  EXPECT_TRUE(Challenge());

  loads_.clear();
  LoadMenu("TitleScreen");
  Press(kPadA);
  Presses({kPadDown, kPadDown, kPadDown, kPadDown, kPadDown});  // the mode-5 entry
  Presses({kPadA, kPadA});  // its rules: Multiplayer
  ASSERT_EQ(Shown(), std::vector<std::string>{"ArenaScreen"});
  EXPECT_EQ(Manager()->mode.get(), 5);
  Press(kPadA);
  ASSERT_EQ(Shown(), std::vector<std::string>{"ArenaStageScreen"});
  Presses({kPadDown, kPadA});  // the second arena entry: index 3, element 12
  EXPECT_EQ(SceneIndex(), 3);
  Press(kPadA);
  EXPECT_EQ(loads_, std::vector<std::string>{"Arena2"});
}

// Every game mode's entry, its rules screen's Multiplayer and the players as the players screen
// seeds them give a match of several players without the one-player challenge, with the default
// time limit and lives, on the mode's level: stage 6 of the stage choice for modes 0 to 4, the
// second arena for mode 5, the bonus level (no stage choice) for mode 6. Multiplayer sets one
// human before the players screen first shows and seeds its counts from the manager, so the
// match is one human (on the first controller) and three computer players.
TEST_F(MainMenuFlowTest, EveryModesMultiplayerGivesAMatchOfSeveralPlayers) {
  struct Case {
    int32_t mode;
    const char* rules;
    const char* players;
    const char* stages;  // nullptr: the players screen opens the ready screen
    int stage_downs;
    const char* level;
    int32_t scene_index;
  };
  const Case cases[] = {
      {0, "VersusRulesScreen", "VersusScreen", "StageScreen", 5, "Level6", 5},
      {1, "PartyRulesScreen", "PartyScreen", "StageScreen", 5, "Level6", 5},
      {2, "VersusRulesScreen", "VersusScreen", "StageScreen", 5, "Level6", 5},
      {3, "TeamRulesScreen", "TeamScreen", "StageScreen", 5, "Level6", 5},
      {4, "PartyRulesScreen", "PartyScreen", "StageScreen", 5, "Level6", 5},
      {5, "ArenaRulesScreen", "ArenaScreen", "ArenaStageScreen", 1, "Arena2", 3},
      {6, "ChallengeRulesScreen", "ChallengeScreen", nullptr, 0, "BonusLevel", 6},
  };
  for (const Case& c : cases) {
    loads_.clear();
    Manager()->timeLimit = 7;  // what a game before left
    Manager()->startLives = 9;
    LoadMenu("TitleScreen");
    Press(kPadA);  // Play
    for (int i = 0; i < c.mode; ++i) Press(kPadDown);
    Press(kPadA);
    ASSERT_EQ(Shown(), std::vector<std::string>{c.rules}) << c.mode;
    Press(kPadA);  // Multiplayer
    ASSERT_EQ(Shown(), std::vector<std::string>{c.players}) << c.mode;
    Press(kPadA);  // the counts as seeded
    if (c.stages) {
      ASSERT_EQ(Shown(), std::vector<std::string>{c.stages}) << c.mode;
      for (int i = 0; i < c.stage_downs; ++i) Press(kPadDown);
      Press(kPadA);
    }
    ASSERT_EQ(Shown(), std::vector<std::string>{"ReadyScreen"}) << c.mode;
    Press(kPadA);
    EXPECT_EQ(loads_, std::vector<std::string>{c.level}) << c.mode;
    EXPECT_EQ(Manager()->mode.get(), c.mode);
    EXPECT_EQ(SceneIndex(), c.scene_index) << c.mode;
    EXPECT_FALSE(Challenge()) << c.mode;
    EXPECT_EQ(Counts(), (std::vector<int32_t>{1, 3, 4})) << c.mode;
    EXPECT_EQ(Manager()->timeLimit.get(), kDefaultTimeLimit) << c.mode;
    EXPECT_EQ(Manager()->startLives.get(), kDefaultStartLives) << c.mode;
    EXPECT_TRUE(script().logs().matching("Exception").empty()) << c.mode;
  }
}

// The options screen shows the sound settings page; a step lowers the music level there, and
// back closes the page (saving the settings) and returns to the first screen, which switches the
// page off when it shows.
TEST_F(MainMenuFlowTest, TheOptionsScreenOpensTheSoundSettingsAndSavesOnClosing) {
  LoadMenu("TitleScreen");
  const auto level = [&] {
    const auto sound = script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
    return script().Call<float>(fn::SoundManager_GetLevel, sound, 0);
  };
  Presses({kPadDown, kPadA});
  ASSERT_EQ(Shown(), std::vector<std::string>{"OptionsScreen"});
  ASSERT_TRUE(SettingsShown());
  const float before = level();
  Press(kPadRight);  // the music level down
  EXPECT_LT(level(), before);
  // The record is built and handed on (here without the platform's storage behaviour, which the
  // built program's runs keep).
  const size_t saves = script().logs().matching("SaveData: building the settings record").size();
  Press(kPadB);
  EXPECT_EQ(script().logs().matching("SaveData: building the settings record").size(), saves + 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"TitleScreen"});
  EXPECT_FALSE(SettingsShown());
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

// The first screen's Music entry opens the music screen, whose layout starts the sound manager's
// current track when that is track 0 (the fresh manager's, the menu track), at the opening and at
// every selection move, and not while another track is current. The track entry steps through
// the sound object's playlist and plays the track it shows; the volume entry's sound levels screen
// sets the playing track's volume. The screen's back clears the
// one-player challenge (which a game type entry set on the way) before it sets the manager's time
// limit to 0, so the limit takes; the lives stay; then the first screen shows again.
TEST_F(MainMenuFlowTest, TheMusicScreenPlaysTheChosenTrackAndItsBackClearsTheChallenge) {
  LoadMenu("TitleScreen");
  Presses({kPadA, kPadA});  // Play, Classic: the game type sets the challenge
  ASSERT_EQ(Shown(), std::vector<std::string>{"VersusRulesScreen"});
  Presses({kPadB, kPadB});  // back to the first screen, the challenge still set
  ASSERT_EQ(Shown(), std::vector<std::string>{"TitleScreen"});
  ASSERT_TRUE(Challenge());
  const uint32_t limit_before = Manager()->timeLimit.get();
  ASSERT_NE(limit_before, 0u);
  const uint32_t lives_before = Manager()->startLives.get();
  ASSERT_EQ(Sound()->CurrentTrack.get(), 0);
  EXPECT_FALSE(MusicPlays()) << "nothing plays the music before the music screen";

  Presses({kPadDown, kPadDown, kPadDown, kPadA});  // Music
  ASSERT_EQ(Shown(), std::vector<std::string>{"MusicScreen"});
  EXPECT_EQ(MusicClip(), "MenuTrack");
  EXPECT_TRUE(MusicPlays());
  const gref<MenuScreen> music = screens_[17];
  const gref<MenuItem> track = ItemOf(music, 0);
  EXPECT_EQ(script().ReadString(track->fixedValueText.raw.get()), "1. Main Theme");

  // A selection move lays the window out again: the layout asks for the current track and starts
  // it only while it is track 0. (Two moves: to the volume entry and back to the track entry.)
  const auto layout_starts = [&] {
    scripting::StartStubCallRecord();
    Presses({kPadDown, kPadUp});
    size_t starts = 0;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      starts += c.symbol == "SoundManager::PlayCurrentTrack";
    }
    EXPECT_EQ(music->current.get(), 0);
    return starts;
  };
  EXPECT_EQ(layout_starts(), 2u);

  Press(kPadLeft);  // the next track, played at once
  EXPECT_EQ(Sound()->CurrentTrack.get(), 1);
  EXPECT_EQ(MusicClip(), "ArenaTrack");
  EXPECT_TRUE(MusicPlays());
  EXPECT_EQ(script().ReadString(track->fixedValueText.raw.get()), "2. Arena Beat");
  EXPECT_EQ(layout_starts(), 0u) << "track 1 is current";
  EXPECT_EQ(MusicClip(), "ArenaTrack");
  Press(kPadLeft);  // past the last track: the first again
  EXPECT_EQ(Sound()->CurrentTrack.get(), 0);
  EXPECT_EQ(MusicClip(), "MenuTrack");
  Press(kPadRight);  // the previous track from the first: the last
  EXPECT_EQ(Sound()->CurrentTrack.get(), 1);
  EXPECT_EQ(MusicClip(), "ArenaTrack");
  EXPECT_TRUE(Challenge()) << "nothing on the screen but its back touches the challenge";

  // The volume entry opens the sound levels screen: a step of the music level there reaches the
  // playing track's volume (the default music's volume times the level); its back comes here.
  Presses({kPadDown, kPadA});
  ASSERT_EQ(Shown(), std::vector<std::string>{"SoundScreen"});
  const float level_before = script().Call<float>(fn::SoundManager_GetLevel, Sound(), 0);
  Press(kPadRight);  // the music level down
  const float level = script().Call<float>(fn::SoundManager_GetLevel, Sound(), 0);
  EXPECT_LT(level, level_before);
  EXPECT_EQ(MusicClip(), "ArenaTrack");
  EXPECT_TRUE(MusicPlays());
  EXPECT_FLOAT_EQ(eng().scene().FindAs<engine::AudioSource>(Sound()->MusicSource.raw.get())->volume,
                  Sound()->DefaultMusicVolume * level);
  Press(kPadB);
  ASSERT_EQ(Shown(), std::vector<std::string>{"MusicScreen"});

  sounds_.clear();
  Press(kPadB);
  EXPECT_EQ(Shown(), std::vector<std::string>{"TitleScreen"});
  EXPECT_FALSE(Challenge());
  EXPECT_EQ(Manager()->timeLimit.get(), 0u);
  EXPECT_EQ(Manager()->startLives.get(), lives_before);
  EXPECT_EQ(sounds_, std::vector<int32_t>{38});
  EXPECT_EQ(MusicClip(), "ArenaTrack") << "the chosen track plays on";
  EXPECT_TRUE(MusicPlays());
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

// Each scene-load entry of the first screen loads its scene in its game state; there the return
// page waits (a menu panel acts in game state 0 only) until back ends the scene's state, and then
// its entry returns to the menu scene, which shows the screen the return names.
TEST_F(MainMenuFlowTest, EachSceneEntryLoadsItsSceneWhosePageLeadsBackToTheMenu) {
  struct Case {
    int downs;  // from the first entry
    const char* scene;
    int32_t state;
  };
  for (const Case& c : {Case{4, "Tutorial", 4}, Case{5, "Training", 4}, Case{6, "Gallery", 2},
                        Case{7, "Credits", 2}}) {
    LoadMenu("TitleScreen");
    for (int i = 0; i < c.downs; ++i) Press(kPadDown);
    Press(kPadA);
    ASSERT_EQ(eng().scenes().scene_name(), c.scene);
    EXPECT_EQ(Manager()->gameState.get(), c.state);
    EXPECT_NE(eng().scene().FindByName("Heading"), nullptr) << c.scene;
    Press(kPadA);  // the page does not act in the scene's state
    EXPECT_EQ(eng().scenes().scene_name(), c.scene);
    Press(kPadB);  // the prompt ends the state and goes
    EXPECT_EQ(Manager()->gameState.get(), 0) << c.scene;
    EXPECT_EQ(eng().scene().FindByName("DismissPrompt"), nullptr) << c.scene;
    Press(kPadA);
    ASSERT_EQ(eng().scenes().scene_name(), "MainMenu") << c.scene;
    std::vector<std::string> shown;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      for (const char* name : kScreens) {
        if (go->name == name && go->active_self && !go->destroy_pending) shown.push_back(name);
      }
    });
    EXPECT_EQ(shown, std::vector<std::string>{Read(Manager()->startScreenName.get())}) << c.scene;
    EXPECT_TRUE(script().logs().matching("Exception").empty()) << c.scene;
  }
}

}  // namespace
}  // namespace game_test
