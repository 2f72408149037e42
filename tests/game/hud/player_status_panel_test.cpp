// PlayerStatusPanel on player 2's panel, over engine frames with the central manager: what its
// start shows and tints, the six round events, the pips around their count, the marker while
// the player has no object, the action indicator, the value by mode, and Oscillate's turns.
#include <string>
#include <vector>

#include "character/player_character.h"
#include "hud/player_status_panel.h"
#include "hud/player_value_display.h"
#include "level_behaviour_fixture.h"
#include "manager/central_manager.h"
#include "manager/player_record.h"
#include "player/engine/text.h"
#include "player/managed/array.h"
#include "player/managed/class.h"

namespace game_test {
namespace {

constexpr float kFrame = 0.05f;
constexpr int32_t kSlot = 1;  // player 2
const Colour kColour{0.5f, 0.25f, 1.0f, 1.0f};

class PlayerStatusPanelTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    pips_.clear();
    Manager()->playerColours.get()->set(kSlot, kColour);
    player_ = MakeObject("player2");
    character_ = gref<PlayerCharacter>(AddBehaviour(player_, "PlayerCharacter"));
    eng().scene().FindAs<engine::Behaviour>(character_.address)->enabled = false;
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), kSlot,
                  player_->wrapper);
    Record()->score = 120;
    Record()->lives = 3;

    panel_object_ = MakeObject("panel");
    value_ = Text("Value");
    label_ = Text("Label");
    for (int k = 0; k < 3; ++k) pips_.push_back(Child("Pip" + std::to_string(k)));
    absent_ = Child("Absent");
    action_ = Child("Action");
    engine::GameObject* tinted = Child("Tinted");
    tinted_ = RendererOn(tinted);
    engine::Material* second = eng().render().CreateMaterial("second");
    second->colors["_Color"] = engine::Color{0.5f, 0.5f, 0.5f, 0.5f};
    tinted_->materials.push_back(second);
    digits_ = AddBehaviour(panel_object_, "PlayerValueDisplay");
    panel_ = gref<PlayerStatusPanel>(AddBehaviour(panel_object_, "PlayerStatusPanel"));
    panel_->playerNumber = kSlot + 1;
    const gref<ArrayOf<gref<Object>>> pips =
        managed::NewArray<gref<Object>>(managed::FindClass("UnityEngine.GameObject"), 3);
    for (uint32_t k = 0; k < 3; ++k) pips->set(k, gref<Object>(Wrapper(pips_[k])));
    panel_->pips = pips;
    panel_->absentMarker = gref<Object>(Wrapper(absent_));
    panel_->actionIndicator = gref<Object>(Wrapper(action_));
    panel_->tintedObject = gref<Object>(Wrapper(tinted));
  }
  gref<PlayerRecord> Record() { return Manager()->playerRecords.get()->at(kSlot); }
  uint32_t Wrapper(engine::GameObject* go) { return go->wrapper; }
  engine::Renderer* RendererOn(engine::GameObject* go) {
    return static_cast<engine::Renderer*>(
        eng().scene().GetComponent(go, managed::FindClass("UnityEngine.Renderer")));
  }
  engine::GameObject* Child(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().scene().SetParent(go->transform, panel_object_->transform);
    AddRenderer(go);
    return go;
  }
  engine::TextMesh* Text(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().scene().SetParent(go->transform, panel_object_->transform);
    return eng().text().Add(go);
  }
  bool Shown(engine::GameObject* go) {
    return RendererOn(go)->enabled;
  }
  std::vector<bool> Pips() {
    std::vector<bool> shown;
    for (engine::GameObject* p : pips_) shown.push_back(Shown(p));
    return shown;
  }
  bool Running() { return eng().scene().FindAs<engine::Behaviour>(panel_.address)->enabled; }
  // The panel's answer to a round event, by the event's name in its class list.
  void Event(const char* name) {
    script().Call(managed::InterfaceTarget(panel_.address, managed::FindClass("IRoundObject"), name),
                  panel_);
  }
  engine::Color PipColour(size_t k) {
    return RendererOn(pips_[k])->materials[0]->colors["_Color"];
  }

  engine::GameObject* player_ = nullptr;
  gref<PlayerCharacter> character_;
  engine::GameObject* panel_object_ = nullptr;
  engine::TextMesh* value_ = nullptr;
  engine::TextMesh* label_ = nullptr;
  std::vector<engine::GameObject*> pips_;
  engine::GameObject* absent_ = nullptr;
  engine::GameObject* action_ = nullptr;
  engine::Renderer* tinted_ = nullptr;
  uint32_t digits_ = 0;
  gref<PlayerStatusPanel> panel_;
};

TEST_F(PlayerStatusPanelTest, ConstructionDefaults) {
  EXPECT_EQ(panel_->spareArray.get()->length(), 2u);
  EXPECT_EQ(script().ReadString(panel_->colourProperty.get().address), "_Color");
  EXPECT_TRUE(panel_->rising);
  const gref<PlayerStatusPanel> fresh(AddBehaviour(MakeObject("other"), "PlayerStatusPanel"));
  EXPECT_EQ(fresh->playerNumber.get(), 1);
}

// The start, with flag 8 clear and set: stopped and registered, the children found, the score
// and the label written, every pip hidden (coloured only without flag 8), marker and indicator
// off, the digit display stopped, the tinted object's materials multiplied by the player colour.
TEST_F(PlayerStatusPanelTest, StartFindsTheChildrenWritesTheTextsAndTints) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held);
    if (held) {
      TearDown();
      SetUp();
      Manager()->flags = kPspHiddenPipsFlag;
    }
    for (engine::GameObject* p : {pips_[0], absent_, action_}) {
      RendererOn(p)->enabled = true;
    }
    Step(kFrame);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(eng().scene().FindAs<engine::Behaviour>(digits_)->enabled);
    EXPECT_EQ(panel_->valueText.get().address, value_->wrapper);
    EXPECT_EQ(panel_->labelText.get().address, label_->wrapper);
    EXPECT_EQ(panel_->valueObject.get().address, value_->game_object->wrapper);
    EXPECT_EQ(value_->text, "120");
    EXPECT_EQ(panel_->shownValue.get(), 120);
    EXPECT_EQ(label_->text, "P2");
    EXPECT_EQ(Pips(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Shown(absent_));
    EXPECT_FALSE(Shown(action_));
    const engine::Color pip = PipColour(2);
    EXPECT_EQ(pip.r, held ? 1.0f : kColour.r.get());
    EXPECT_EQ(pip.g, held ? 1.0f : kColour.g.get());
    const engine::Color first = tinted_->materials[0]->colors["_Color"];
    const engine::Color second = tinted_->materials[1]->colors["_Color"];
    EXPECT_EQ((std::vector<float>{first.r, first.g, first.b, first.a}),
              (std::vector<float>{0.5f, 0.25f, 1.0f, 1.0f}));
    EXPECT_EQ((std::vector<float>{second.r, second.g, second.b, second.a}),
              (std::vector<float>{0.25f, 0.125f, 0.5f, 0.5f}));
    EXPECT_EQ(managed::ListCount(ManagerStatics()->roundObjects.get()), 1);
  }
}

// The six round events by position: reset (marker off, stopped), play start (running, the
// player's character kept), round end (stopped), next round (running), game over and restart
// (nothing).
TEST_F(PlayerStatusPanelTest, TheSixRoundEvents) {
  Step(kFrame);
  struct Case {
    const char* event;
    bool before, after;
  };
  const Case cases[] = {
      {"PlayStart", false, true}, {"RoundComplete", true, false}, {"NextRound", false, true},
      {"RoundReset", true, false}, {"GameOver", false, false},    {"GameOver", true, true},
      {"Restart", false, false},  {"Restart", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + (c.before ? " running" : " stopped"));
    eng().scene().FindAs<engine::Behaviour>(panel_.address)->enabled = c.before;
    RendererOn(absent_)->enabled = true;
    panel_->playerCharacter = gref<Object>(0u);
    Event(c.event);
    EXPECT_EQ(Running(), c.after);
    EXPECT_EQ(Shown(absent_), std::string(c.event) != "RoundReset");
    EXPECT_EQ(panel_->playerCharacter.get().address,
              std::string(c.event) == "PlayStart" ? character_.address : 0u);
  }
  // Without an active player object the play start keeps no character.
  eng().scene().SetActive(player_, false);
  Event("PlayStart");
  EXPECT_EQ(panel_->playerCharacter.get().address, 0u);
}

// A panel whose player has no record (the display makes one per the manager's count, which a
// set-up may leave unfilled) stays stopped at the play start and the next round, and raises
// nothing, while its neighbour with a record runs.
TEST_F(PlayerStatusPanelTest, APanelWithoutAPlayerRecordStaysStopped) {
  Step(kFrame);
  for (const int32_t number : {kSlot + 2, 0}) {  // slot 2, never recorded; no player at all
    SCOPED_TRACE(number);
    panel_->playerNumber = number;
    for (const char* event : {"PlayStart", "NextRound"}) {
      SCOPED_TRACE(event);
      eng().scene().FindAs<engine::Behaviour>(panel_.address)->enabled = false;
      Event(event);
      EXPECT_FALSE(Running());
      EXPECT_EQ(panel_->playerCharacter.get().address, 0u);
    }
    Step(kFrame);
    EXPECT_FALSE(Running());
  }
  // Player 1 with a record, and player 2's own panel, run.
  script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 0, MakeObject("player1")->wrapper);
  for (const int32_t number : {1, kSlot + 1}) {
    SCOPED_TRACE(number);
    panel_->playerNumber = number;
    eng().scene().FindAs<engine::Behaviour>(panel_.address)->enabled = false;
    Event("PlayStart");
    EXPECT_TRUE(Running());
  }
}

TEST_F(PlayerStatusPanelTest, ShowCountShowsTheFirstNPips) {
  Step(kFrame);
  struct Case {
    int32_t n;
    std::vector<bool> shown;
  };
  const Case cases[] = {{-1, {false, false, false}}, {0, {false, false, false}},
                        {1, {true, false, false}},   {2, {true, true, false}},
                        {3, {true, true, true}},     {4, {true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    script().Call(fn::PlayerStatusPanel_ShowCount, panel_, c.n);
    EXPECT_EQ(Pips(), c.shown);
  }
}

// In play: the pips follow the lives (the marker off at each change), the marker shows while the
// player has no object, the indicator while the character has an action pending, and the value
// is the score, in mode 5 the counter of kind 3, written only when it changes.
TEST_F(PlayerStatusPanelTest, InPlayThePanelFollowsTheManager) {
  Step(kFrame);
  Event("PlayStart");
  Step(kFrame);
  EXPECT_EQ(Pips(), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(Shown(action_));  // no action pending (-1)
  character_->pendingAction = 0;
  Step(kFrame);
  EXPECT_TRUE(Shown(action_));
  character_->pendingAction = -1;
  Record()->lives = 2;
  RendererOn(absent_)->enabled = true;
  Step(kFrame);
  EXPECT_EQ(Pips(), (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(Shown(absent_));
  EXPECT_FALSE(Shown(action_));
  // No player object: the marker, then the next change of lives hides it again.
  eng().scene().SetActive(player_, false);
  Step(kFrame);
  EXPECT_TRUE(Shown(absent_));
  EXPECT_FALSE(Shown(action_));  // the character is not live: the indicator stays off
  Step(kFrame);
  EXPECT_TRUE(Shown(absent_));
  Record()->lives = 1;
  Step(kFrame);
  EXPECT_FALSE(Shown(absent_));
  EXPECT_EQ(Pips(), (std::vector<bool>{true, false, false}));
  eng().scene().SetActive(player_, true);
  // The value: the score, rewritten only when it changes.
  value_->text = "kept";
  Step(kFrame);
  EXPECT_EQ(value_->text, "kept");
  Record()->score = 130;
  Step(kFrame);
  EXPECT_EQ(value_->text, "130");
  // Mode 5: the counter of kind 3.
  Manager()->mode = 5;
  script().Call(fn::CentralManager_AddPlayerCounter, Manager(), kSlot, kPspCounterKind, 7);
  Step(kFrame);
  EXPECT_EQ(value_->text, "7");
  EXPECT_EQ(panel_->shownValue.get(), 7);
}

// Under flag 8 the pips and the marker are left alone; a stopped panel or one without a player
// number does nothing at all.
TEST_F(PlayerStatusPanelTest, WhatAFrameLeavesAlone) {
  Step(kFrame);
  struct Case {
    const char* name;
    bool running;
    int32_t number;
    int32_t flags;
    bool pips_follow, value_follows;
  };
  const Case cases[] = {{"running", true, 2, 0, true, true},
                        {"flag 8", true, 2, kPspHiddenPipsFlag, false, true},
                        {"stopped", false, 2, 0, false, false},
                        {"player number 0", true, 0, 0, false, false},
                        {"player number -1", true, -1, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script().Call(fn::PlayerStatusPanel_ShowCount, panel_, 0);
    panel_->shownCount = 0;
    panel_->shownValue = -7;  // any value a running panel would rewrite
    value_->text = "";
    panel_->playerNumber = c.number;
    Manager()->flags = c.flags;
    eng().scene().FindAs<engine::Behaviour>(panel_.address)->enabled = c.running;
    script().logs().clear();
    Step(kFrame);
    // A panel without a player number does not reach the manager with index -1.
    EXPECT_FALSE(script().logs().contains("in PlayerStatusPanel.Update"));
    EXPECT_EQ(Pips(), (std::vector<bool>{c.pips_follow, c.pips_follow, c.pips_follow}));
    EXPECT_EQ(value_->text, c.value_follows ? "120" : "");
  }
}

TEST_F(PlayerStatusPanelTest, OscillateTurnsAtItsBounds) {
  struct Case {
    float v;
    bool rising_before, rising_after;
  };
  const Case cases[] = {{2.5f, true, false}, {-0.5f, false, true}, {1.0f, true, true},
                        {1.0f, false, false}, {2.0f, true, true},  {0.0f, false, false}};
  Step(0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    panel_->rising = c.rising_before;
    const uint32_t v = script().Alloc(4);
    script().Write<float>(v, c.v);
    script().Call(fn::PlayerStatusPanel_Oscillate, panel_, v, 0.0f, 2.0f);
    EXPECT_EQ(static_cast<bool>(panel_->rising), c.rising_after);
    const float speed = SlotFloatValue(c.rising_after ? kPspRiseSpeed : kPspFallSpeed);
    EXPECT_EQ(script().Read<float>(v), c.v + (c.rising_after ? 0.25f : -0.25f) * speed);
  }
}

}  // namespace
}  // namespace game_test
