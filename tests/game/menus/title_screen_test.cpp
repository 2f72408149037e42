// TitleScreen in the frame loop on the real manager, input registry, start art, platform services
// and console user services: the language table, the start (pages, region art, hidden renderers,
// the platform services), the reveal, the controller loop frame by frame (held across the reveal,
// release and user request, set B then set A, two passing controllers, the gate) and the delayed
// menu scene; the sign-in check; and the settings of an earlier run loaded at the start.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hud/localized_text.h"
#include "input/input_blocker.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "manager/scene_events.h"
#include "menus/pulse_sequence_item.h"
#include "menus/title_screen.h"
#include "player/engine/engine_math.h"
#include "player/players/console_players.h"
#include "save/save_data.h"
#include "save/save_storage.h"
#include "save/settings_record.h"
#include "sound/sound_manager.h"
#include "storage_fixture.h"

namespace game_test {
namespace {

using players::ConsolePlayers;
using OpenCall = ConsolePlayers::OpenCall;

class TitleScreenTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    if (HasFatalFailure()) return;
    players_ = std::make_unique<ConsolePlayers>();
    players::SetCurrentPlayers(players_.get());
    script().BindStub(stub::Application_LoadLevel,
                      [this](uint32_t name) { loads_.push_back(script().ReadString(name)); });
    script().BindStub(stub::SceneEvents_Notify, [this](uint32_t name, int32_t value) {
      notices_.push_back(fmt::format("{} {}", script().ReadString(name), value));
    });
    Redirect(fn::CentralManager_ShowEffectAtPose,
             [this](uint32_t, float x, float y, float z, unity::Quaternion r, float px, float py,
                    float pz) {
               fades_.push_back(fmt::format("Fade {} {} {} {} {} {} {}", x, y, z, Text(r), px, py, pz));
             });
  }
  void TearDown() override {
    players::SetCurrentPlayers(nullptr);
    players_.reset();
    StorageFixture::TearDown();
  }

  // A player signed in on the console only.
  static players::Player SignedIn() {
    return {.signed_in = true, .online = false, .id = 0, .second_id = 0, .name = ""};
  }
  engine::Renderer* AddRenderer(engine::GameObject* go) {
    return eng().render().AddRenderer(go, eng().render().CreateMaterial(go->name + "-material"));
  }

  gref<CentralManager> Manager() {
    return script().Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
  }
  gref<InputSourceRegistry> Registry() {
    return script().Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance);
  }
  void SetButtons(uint32_t controller, int32_t word) {
    Registry()->sources.get()->at(controller)->buttonState.buttons = word;
  }
  gref<PulseSequenceItem> Art(const std::string& name) {
    return gref<PulseSequenceItem>(AddBehaviour(MakeObject(name, false), "PulseSequenceItem"));
  }

  // The title scene: both pages, the reveal object and the art inactive, two objects whose
  // renderers the start hides; the screen's own object active, so the engine starts it at the
  // next frame.
  gref<TitleScreen> MakeTitle(bool start = true) {
    intro_page_ = MakeObject("IntroPage");
    press_page_ = MakeObject("PressStartPage");
    reveal_ = MakeObject("Reveal", false);
    screen_object_ = MakeObject("Title", start);
    const gref<TitleScreen> t(AddBehaviour(screen_object_, "TitleScreen"));
    t->introPage = gref<Object>(intro_page_->wrapper);
    t->pressStartPage = gref<Object>(press_page_->wrapper);
    t->revealObject = gref<Object>(reveal_->wrapper);
    t->europeanArt = Art("EuropeanArt");
    t->otherArt = Art("OtherArt");
    t->intro = Art("Intro");
    const auto hidden = managed::NewArray<gref<Object>>(Slot(kClassGameObject), 2);
    for (uint32_t i = 0; i < 2; ++i) {
      engine::GameObject* go = MakeObject("Hidden" + std::to_string(i));
      hidden_.push_back(AddRenderer(go));
      hidden->set(i, gref<Object>(go->wrapper));
    }
    t->hiddenRenderers = hidden;
    if (start) Step();
    return t;
  }
  // A started title screen that has revealed its press-start page, with nothing noted yet.
  gref<TitleScreen> Revealed() {
    const gref<TitleScreen> t = MakeTitle();
    t->intro->done = true;
    Step();
    EXPECT_TRUE(t->revealed);
    fades_.clear();
    messages_.clear();
    return t;
  }
  bool Enabled(gref<TitleScreen> t) {
    return eng().scene().FindAs<engine::Behaviour>(t.address)->enabled;
  }
  bool Held(gref<TitleScreen> t, uint32_t c) { return t->startPressed->at(c); }
  int32_t FirstController() { return Manager()->controllerOfSlot->at(0); }
  std::vector<std::string> Accepted() {
    std::vector<std::string> out;
    for (const auto& m : messages_) {
      if (m == SlotText(kTsAcceptText)) out.push_back(m);
    }
    return out;
  }
  // The fade line of the acceptance set that starts at `set`.
  std::string FadeOf(uint32_t set) {
    const auto c = [&](int32_t i) { return SlotFloatValue(set + static_cast<uint32_t>(i)); };
    const engine::Quat q = engine::Quat::Euler(c(kTsAngleX), c(kTsAngleX + 1), c(kTsAngleX + 2));
    const unity::Quaternion r{q.x, q.y, q.z, q.w};
    return fmt::format("Fade {} {} {} {} {} {} {}", c(kTsFadeDuration), c(kTsFadeRate),
                       c(kTsFadeAmount), Text(r), c(kTsPositionX), c(kTsPositionX + 1),
                       c(kTsPositionX + 2));
  }
  static std::string Text(const unity::Quaternion& q) {
    return fmt::format("({},{},{},{})", q.x.get(), q.y.get(), q.z.get(), q.w.get());
  }

  std::unique_ptr<ConsolePlayers> players_;
  std::vector<std::string> fades_;    // the fades started, with their pose
  std::vector<std::string> loads_;    // the scenes asked for by name
  std::vector<std::string> notices_;  // the notices after a scene change
  engine::GameObject* intro_page_ = nullptr;
  engine::GameObject* press_page_ = nullptr;
  engine::GameObject* reveal_ = nullptr;
  engine::GameObject* screen_object_ = nullptr;
  std::vector<engine::Renderer*> hidden_;
};

TEST_F(TitleScreenTest, TheConstructorMakesFourStartFlags) {
  const gref<TitleScreen> t = MakeTitle(false);
  ASSERT_TRUE(t->startPressed);
  EXPECT_EQ(t->startPressed->length(), 4u);
  EXPECT_FALSE(t->revealed);
}

TEST_F(TitleScreenTest, TheLanguageFollowsTheSystemLanguageAndForSpanishTheRegion) {
  struct Case {
    int32_t system;
    int32_t region;
    int32_t index;
    std::vector<std::string> lines;  // after the language line
  };
  const std::string region = "TitleScreen: game region ";
  const std::string europe = "TitleScreen: Spanish of Europe";
  const std::string other = "TitleScreen: Spanish of the other regions";
  const Case cases[] = {
      {10, 0xFF, 1, {}},
      {14, 0xFF, 2, {}},
      {15, 0x2FE, 4, {}},
      {21, 0xFF, 5, {}},
      {34, 0x2FE, 3, {region + "766", europe}},
      {34, 0x2FF, 3, {region + "767", europe}},
      {34, 0x201, 6, {region + "513", other}},
      {34, 0, 6, {region + "0", other}},
      {11, 0x2FE, 1, {}},
      {40, 0xFF, 1, {}},
  };
  const gref<TitleScreen> t = MakeTitle(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    players_->set_system_language(c.system);
    eng().set_game_region(c.region);
    script().Call(fn::LocalizedText_SetLanguage, 7);
    t->spareFlag = true;
    messages_.clear();
    script().Call(fn::TitleScreen_SelectLanguage, t);
    EXPECT_EQ(script().Call<int32_t>(fn::LocalizedText_GetLanguage), c.index);
    EXPECT_EQ(t->systemLanguage.get(), c.system);
    EXPECT_FALSE(t->spareFlag);
    std::vector<std::string> lines = {"TitleScreen: system language " +
                                      players::SystemLanguageName(c.system)};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(messages_, lines);
  }
  // Two start-up calls per choice, 0 then 0x10000.
  ASSERT_EQ(players_->open_calls().size(), 20u);
  EXPECT_EQ(players_->open_calls()[0], (ConsolePlayers::OpenCallRecord{OpenCall::kStartUp, 0}));
  EXPECT_EQ(players_->open_calls()[1],
            (ConsolePlayers::OpenCallRecord{OpenCall::kStartUp, 0x10000}));
}

TEST_F(TitleScreenTest, TheStartShowsTheIntroAndTheRegionsArt) {
  struct Case {
    int32_t region;
    bool european;
  };
  for (const Case& c : {Case{0x2FE, true}, Case{0x2FF, true}, Case{0x201, false},
                        Case{engine::kDefaultGameRegion, false}}) {
    SCOPED_TRACE(c.region);
    Reboot();
    ASSERT_FALSE(HasFatalFailure());
    players_ = std::make_unique<ConsolePlayers>();
    players::SetCurrentPlayers(players_.get());
    eng().set_game_region(c.region);
    hidden_.clear();
    const gref<TitleScreen> t = MakeTitle(false);
    eng().scene().SetActive(press_page_, true);
    eng().scene().SetActive(intro_page_, false);
    for (uint32_t i = 0; i < 4; ++i) t->startPressed->set(i, true);
    eng().scene().SetActive(screen_object_, true);
    Step();

    EXPECT_TRUE(intro_page_->active_self);
    EXPECT_FALSE(press_page_->active_self);
    EXPECT_FALSE(reveal_->active_self);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(Held(t, i));
    const gref<PulseSequenceItem> started = c.european ? t->europeanArt : t->otherArt;
    const gref<PulseSequenceItem> left = c.european ? t->otherArt : t->europeanArt;
    EXPECT_TRUE(started->active);
    EXPECT_FALSE(started->startRequested);  // taken by Trigger
    EXPECT_FALSE(left->active);
    EXPECT_FALSE(left->startRequested);
    for (const engine::Renderer* r : hidden_) EXPECT_FALSE(r->enabled);
    EXPECT_TRUE(Services()->initialized);
    EXPECT_TRUE(Services()->storage);
    EXPECT_FALSE(t->revealed);
  }
}

TEST_F(TitleScreenTest, NothingIsExaminedBeforeTheReveal) {
  players_->SetPlayer(0, SignedIn());
  players_->RequestUser(0);  // controller 0 would pass both tests
  const gref<TitleScreen> t = MakeTitle();
  for (int32_t word : {0x40, 0x40, 0, 0}) {
    SetButtons(0, word);
    Step();
    EXPECT_FALSE(Held(t, 0));
  }
  EXPECT_EQ(players_->user_ready_queries(0), 0);
  EXPECT_TRUE(Enabled(t));
  EXPECT_FALSE(t->revealed);
  EXPECT_TRUE(intro_page_->active_self);

  // The reveal: pages swapped, the reveal object on; the waiting user is accepted in that frame.
  t->intro->done = true;
  Step();
  EXPECT_TRUE(t->revealed);
  EXPECT_FALSE(intro_page_->active_self);
  EXPECT_TRUE(press_page_->active_self);
  EXPECT_TRUE(reveal_->active_self);
  EXPECT_EQ(Accepted().size(), 1u);
  EXPECT_FALSE(Enabled(t));

  // Reveal runs once: pages changed afterwards stay as they are.
  eng().scene().SetActive(intro_page_, true);
  script().Call(fn::TitleScreen_Reveal, t);
  EXPECT_TRUE(intro_page_->active_self);
}

TEST_F(TitleScreenTest, StartHeldAcrossTheRevealThenReleasedAsksForTheUserThenAccepts) {
  players_->SetPlayer(0, SignedIn());
  const gref<TitleScreen> t = MakeTitle();
  SetButtons(0, 0x40);
  Step();
  EXPECT_FALSE(Held(t, 0));
  t->intro->done = true;
  Step();  // the first revealed frame
  EXPECT_TRUE(Held(t, 0));
  Step();
  EXPECT_TRUE(Held(t, 0));
  EXPECT_TRUE(players_->user_requests().empty());  // holding asks for nothing

  messages_.clear();
  SetButtons(0, 0);
  Step();  // the release: two lines and the user request, no acceptance yet
  EXPECT_EQ(messages_, (std::vector<std::string>{"TitleScreen: start released, signed in: True",
                                                 "TitleScreen: sign-in state SignedInLocally"}));
  EXPECT_EQ(players_->user_requests(), (std::vector<int32_t>{0}));
  EXPECT_FALSE(Held(t, 0));
  EXPECT_TRUE(Enabled(t));

  messages_.clear();
  Step();  // the next frame accepts controller 0 with set A
  EXPECT_EQ(messages_, (std::vector<std::string>{"Controllers: order set",
                                                 "Controllers: human players set",
                                                 SlotText(kTsAcceptText), "Mode cue A"}));
  EXPECT_EQ(fades_, (std::vector<std::string>{FadeOf(kTsSetA)}));
  EXPECT_EQ(FirstController(), 0);
  EXPECT_EQ(players_->open_calls().back(), (ConsolePlayers::OpenCallRecord{OpenCall::kAcceptDone, -1}));
  EXPECT_EQ(players_->open_calls()[players_->open_calls().size() - 2],
            (ConsolePlayers::OpenCallRecord{OpenCall::kAcceptController, 0}));
  EXPECT_FALSE(Enabled(t));
  EXPECT_EQ(players_->user_requests().size(), 1u);
}

TEST_F(TitleScreenTest, AReleaseWithoutAUserEndsInTheRequestEveryTime) {
  const gref<TitleScreen> t = Revealed();  // nobody signed in
  for (int release = 0; release < 2; ++release) {
    SetButtons(3, 0x40);
    Step();
    Step();
    SetButtons(3, 0);
    Step();
  }
  EXPECT_EQ(players_->user_requests(), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(messages_.size(), 4u);
  EXPECT_EQ(messages_[0], "TitleScreen: start released, signed in: False");
  EXPECT_EQ(messages_[1], "TitleScreen: sign-in state NotSignedIn");
  EXPECT_EQ(players_->user_ready_queries(3), 0);  // the second test waits for the first
  EXPECT_TRUE(Enabled(t));

  // Releases on controllers 0 and 3 in one frame: both handled, 0 first.
  messages_.clear();
  SetButtons(0, 0x40);
  SetButtons(3, 0x40);
  Step();
  SetButtons(0, 0);
  SetButtons(3, 0);
  Step();
  EXPECT_EQ(players_->user_requests(), (std::vector<int32_t>{3, 3, 0, 3}));
  EXPECT_EQ(messages_.size(), 4u);
}

TEST_F(TitleScreenTest, SetBThenSetAInOneFrame) {
  const gref<TitleScreen> t = Revealed();
  players_->SetPlayer(1, SignedIn());
  players_->SetPlayer(2, SignedIn());
  SetButtons(1, 0x40);
  players_->QueueUserReadyAnswers(1, {false});
  Step();
  ASSERT_TRUE(Held(t, 1));
  // Controller 1's user is ready only when asked at its release; controller 2's at once.
  SetButtons(1, 0);
  players_->QueueUserReadyAnswers(1, {false, true});
  players_->QueueUserReadyAnswers(2, {true});
  messages_.clear();
  Step();
  const std::vector<std::string> acceptance = {"Controllers: order set",
                                               "Controllers: human players set",
                                               SlotText(kTsAcceptText), "Mode cue A"};
  std::vector<std::string> lines = {"TitleScreen: start released, signed in: True",
                                    "TitleScreen: sign-in state SignedInLocally"};
  lines.insert(lines.end(), acceptance.begin(), acceptance.end());
  lines.insert(lines.end(), acceptance.begin(), acceptance.end());
  EXPECT_EQ(messages_, lines);
  EXPECT_EQ(fades_, (std::vector<std::string>{FadeOf(kTsSetB), FadeOf(kTsSetA)}));
  EXPECT_FALSE(Held(t, 1));
  EXPECT_EQ(FirstController(), 2);  // the later acceptance's order stays
  EXPECT_TRUE(players_->user_requests().empty());
  EXPECT_EQ(players_->user_ready_queries(3), 0);  // the loop ended at controller 2
  EXPECT_FALSE(Enabled(t));

  // Each acceptance's GoToMenu runs once, after its own delay.
  const float delay_b = SlotFloatValue(kTsSetB + kTsMenuDelay);
  const float delay_a = SlotFloatValue(kTsSetA + kTsMenuDelay);
  ASSERT_LT(delay_b, delay_a);
  float elapsed = 0.0f;
  std::vector<size_t> loads_at;
  while (elapsed < delay_a + 1.0f) {
    Step(0.05f);
    elapsed += 0.05f;
    loads_at.push_back(loads_.size());
  }
  EXPECT_EQ(loads_, (std::vector<std::string>{"MainMenu", "MainMenu"}));
  EXPECT_EQ(notices_, (std::vector<std::string>{"TitleClosed 1", "TitleClosed 1"}));
  const auto frame_of = [&](size_t n) {
    for (size_t i = 0; i < loads_at.size(); ++i) {
      if (loads_at[i] >= n) return 0.05f * static_cast<float>(i + 1);
    }
    return -1.0f;
  };
  EXPECT_NEAR(frame_of(1), delay_b, 0.11f);
  EXPECT_NEAR(frame_of(2), delay_a, 0.11f);
}

TEST_F(TitleScreenTest, OfTwoPassingControllersTheFirstIsAccepted) {
  const gref<TitleScreen> t = Revealed();
  for (int32_t c : {1, 2}) {
    players_->SetPlayer(c, SignedIn());
    players_->RequestUser(c);
  }
  Step();
  EXPECT_EQ(Accepted().size(), 1u);
  EXPECT_EQ(FirstController(), 1);
  EXPECT_EQ(Manager()->controllerOfSlot->at(1), 0);
  EXPECT_EQ(players_->user_ready_queries(1), 1);
  EXPECT_EQ(players_->user_ready_queries(2), 0);
  EXPECT_EQ(fades_, (std::vector<std::string>{FadeOf(kTsSetA)}));
  EXPECT_FALSE(Enabled(t));
  // Disabled: later frames examine nothing.
  Step();
  EXPECT_EQ(players_->user_ready_queries(1), 1);
  EXPECT_EQ(Accepted().size(), 1u);
}

TEST_F(TitleScreenTest, WhileTheGateBlocksNothingIsRecorded) {
  const gref<TitleScreen> t = Revealed();
  bool blocking = true;
  script().BindStub(stub::InputBlocker_IsBlocking, [&](uint32_t) { return blocking; });
  SetButtons(0, 0x40);
  Step();
  EXPECT_FALSE(Held(t, 0));
  blocking = false;
  Step();
  EXPECT_TRUE(Held(t, 0));
  blocking = true;
  SetButtons(0, 0);  // released while blocked
  Step();
  Step();
  EXPECT_TRUE(Held(t, 0));
  EXPECT_TRUE(players_->user_requests().empty());
  blocking = false;
  Step();  // handled in the first unblocked frame with start up
  EXPECT_FALSE(Held(t, 0));
  EXPECT_EQ(players_->user_requests(), (std::vector<int32_t>{0}));
}

TEST_F(TitleScreenTest, EnsureSignedInOpensTheSignInForAProfileLessController) {
  const gref<TitleScreen> t = MakeTitle(false);
  EXPECT_FALSE(script().Call<bool>(fn::TitleScreen_EnsureSignedIn, t, 2));
  EXPECT_EQ(players_->sign_in_requests(),
            (std::vector<ConsolePlayers::SignInRequest>{{1, 1, 0}}));
  players_->SetPlayer(2, SignedIn());
  EXPECT_TRUE(script().Call<bool>(fn::TitleScreen_EnsureSignedIn, t, 2));
  EXPECT_EQ(players_->sign_in_requests().size(), 1u);
}

// The settings of an earlier run, on the save-data road with the real sound manager: the start
// fills the defaults and loads the saved unit; both levels reach the sound manager when the load
// completes. A missing or damaged unit leaves the defaults.
class TitleSettingsTest : public TitleScreenTest {
 protected:
  void SetUp() override {
    TitleScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The real sound manager in place of the storage fixture's doubles.
    for (const auto& [slot, address] :
         {std::pair{stub::SoundManager_get_Instance.slot, fn::SoundManager_get_Instance.address},
          std::pair{stub::SoundManager_GetLevel.slot, fn::SoundManager_GetLevel.address},
          std::pair{stub::SoundManager_SetLevel.slot, fn::SoundManager_SetLevel.address},
          std::pair{stub::SoundManager_ApplyMusicLevelWithDefault.slot,
                    fn::SoundManager_ApplyMusicLevelWithDefault.address}}) {
      script().BindSlot(kModule, slot, address);
    }
  }
  float Level(int32_t channel) {
    const auto sound = script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
    return script().Call<float>(fn::SoundManager_GetLevel, sound, channel);
  }
  // The title's start, then the storage's completions.
  void StartTitle() {
    MakeTitle();
    PumpUntilIdle();
  }
  float DefaultLevel(int32_t channel) {
    return SlotFloatValue(channel == 0 ? kCmDefaultChannel0Level : kCmDefaultChannel1Level);
  }
};

TEST_F(TitleSettingsTest, TheLevelsOfAnEarlierRunAreBack) {
  StartTitle();
  EXPECT_TRUE(Manager()->settingsInitialised);
  const auto sound = script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
  script().Call(fn::SoundManager_SetLevel, sound, 0, 0.25f);
  script().Call(fn::SoundManager_SetLevel, sound, 1, 0.75f);
  script().Call(fn::SaveData_Save);
  PumpUntilIdle();

  Reboot();
  ASSERT_FALSE(HasFatalFailure());
  players_ = std::make_unique<ConsolePlayers>();
  players::SetCurrentPlayers(players_.get());
  StartTitle();
  EXPECT_EQ(Level(0), 0.25f);
  EXPECT_EQ(Level(1), 0.75f);
  EXPECT_EQ(Manager()->settings.channel1Level.get(), 0.75f);
}

TEST_F(TitleSettingsTest, AMissingOrDamagedUnitGivesTheDefaults) {
  struct Case {
    const char* label;
    std::optional<std::vector<uint8_t>> record;  // the unit's data; none: the unit's file damaged
    bool unit;                                   // a unit is there at all
  };
  std::vector<uint8_t> wrong_marker(21, 0x10);
  wrong_marker[0] = 0xFF;
  wrong_marker[1] = 0xFA;
  const Case cases[] = {
      {"missing", std::nullopt, false},
      {"damaged file", std::nullopt, true},
      {"wrong marker", wrong_marker, true},
      {"short record", std::vector<uint8_t>{0xFF, 0xF9, 0x10, 0x10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Reboot();
    ASSERT_FALSE(HasFatalFailure());
    players_ = std::make_unique<ConsolePlayers>();
    players::SetCurrentPlayers(players_.get());
    const std::string unit = SlotText(kSsUnitName);
    const std::filesystem::path path = console_storage().UnitPath(0, unit);
    std::filesystem::remove(path);
    if (c.unit) {
      ASSERT_EQ(console_storage().Create(0, unit), storage::kSuccess);
      if (c.record) {
        ASSERT_EQ(console_storage().Open(0, unit), storage::kEmpty);  // made, holding nothing
        ASSERT_EQ(console_storage().Write(unit, *c.record), storage::kSuccess);
        console_storage().Close(unit);
      } else {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a unit";
      }
    }
    StartTitle();
    EXPECT_EQ(Level(1), DefaultLevel(1));
    EXPECT_EQ(Manager()->settings.channel1Level.get(), DefaultLevel(1));
    EXPECT_EQ(Manager()->settings.optionFlag.raw, 1);
  }
}

}  // namespace
}  // namespace game_test
