// ModeIntroPanel in the frame loop on the real manager, text table, font set and input registry:
// the title and description by mode and flag, the slot labels, the markers copied from the
// manager's slot objects (none without them), their orientation by button group, the release
// sound once per press, and the input gate that stops a frame's marker work at the first slot.
#include <cmath>
#include <string>
#include <vector>

#include "display_objects.h"
#include "hud/localized_text.h"
#include "hud/mode_intro_panel.h"
#include "input/input_blocker.h"
#include "level_behaviour_fixture.h"
#include "player/engine/animation.h"
#include "player/engine/text.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

// Puts a mode intro panel into a running scene and reads its texts, labels, markers and sounds
// back. SetMatch and, where markers are wanted, GiveSlotObjects prepare the manager first, because
// Panel builds the objects, activates them and already steps one frame. After that a test changes
// the button words and steps further frames, since presses and releases are noticed by comparing
// one frame with the next. The sound stub collects the ids in sounds_, and anchors_ lists the ten
// anchors in one row for checking parents and active flags.
class ModeIntroPanelTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::SoundManager_PlayEffectAt,
                      [this](uint32_t, int32_t id, Vector3) { sounds_.push_back(id); });
  }
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }
  engine::GameObject* TextObject(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    AddRenderer(go);
    eng().text().Add(go);
    return go;
  }
  std::string TextOf(uint32_t text) {
    const auto* t = eng().scene().FindAs<engine::TextMesh>(text);
    // A reference that leads to no text gives a string that fails the comparison with a readable
    // message and does not crash.
    return t ? t->text : "<none>";
  }
  void SetMatch(int32_t mode, int32_t players, int32_t computers, bool flag80 = false) {
    const gref<CentralManager> m = Manager();
    m->mode = mode;
    m->playerCount = players;
    m->computerPlayerCount = computers;
    // Just the 0x80 bit is set or cleared, and the manager's other flags stay as they were.
    m->flags = flag80 ? (m->flags.get() | 0x80) : (m->flags.get() & ~0x80);
  }
  // The slot objects the match set-up gives the manager, one per player.
  void GiveSlotObjects(int32_t players) {
    for (int32_t i = 0; i < players; ++i) {
      engine::GameObject* model = MakeObject("model" + std::to_string(i));
      script().Call(fn::CentralManager_SetSlotObject, Manager(), model->wrapper, i);
    }
  }
  // The panel with its label template below it, the titles and ten anchors, started.
  gref<ModeIntroPanel> Panel() {
    // The panel is created inactive, so its start waits until the texts and anchors are assigned.
    // Activating it at the end of this method lets the next frame run the set-up.
    panel_object_ = MakeObject("intro", false);
    AddRenderer(panel_object_);
    eng().text().Add(panel_object_);
    label_template_ = TextObject("label");
    eng().animations().AddAnimation(label_template_);
    eng().scene().SetParent(label_template_->transform, panel_object_->transform, false);
    title_ = TextObject("title");
    description_ = TextObject("description");
    const gref<ModeIntroPanel> p(AddBehaviour(panel_object_, "ModeIntroPanel"));
    p->modeTitleText = gref<Object>(TextComponentOf(title_));
    p->modeDescriptionText = gref<Object>(TextComponentOf(description_));
    const gref<ArrayOf<gref<Object>>> sets[] = {p->anchorsForOne, p->anchorsForTwo,
                                                p->anchorsForThree, p->anchorsForFour};
    // Panel may run several times in one test, and the indices used by the tests count from the
    // newest set.
    anchors_.clear();
    for (uint32_t set = 0; set < 4; ++set) {
      // Set 0 holds one anchor and set 3 holds four, ten in total. In anchors_ the sets begin at
      // 0, 1, 3 and 6, so the four-player anchors are numbers 6 to 9.
      for (uint32_t i = 0; i <= set; ++i) {
        engine::GameObject* anchor = MakeObject("anchor" + std::to_string(set) + std::to_string(i));
        anchor->transform->local_position = {static_cast<float>(i), static_cast<float>(set), 0};
        // The array takes the anchor's transform and not its game object, unlike the marker and
        // label arrays that the tests look up as game objects.
        sets[set]->set(i, gref<Object>(anchor->transform->wrapper));
        anchors_.push_back(anchor);
      }
    }
    eng().scene().SetActive(panel_object_, true, &script().ctx());
    Step();
    return p;
  }
  engine::GameObject* Marker(gref<ModeIntroPanel> p, uint32_t slot) {
    return eng().scene().FindGameObject(p->markers.get()->at(slot).address);
  }
  // How far the marker's turn about the vertical axis is from `degrees` (0 to 180).
  static double TurnFrom(const engine::GameObject* go, double degrees) {
    // Twice the arctangent of y over w is the full angle when the rotation is purely about the
    // vertical axis.
    const double yaw = 2.0 * std::atan2(go->transform->local_rotation.y,
                                        go->transform->local_rotation.w) * 180.0 / M_PI;
    // Angles that differ by a full turn count as equal. A yaw of -90 against 270 gives a gap of
    // 360, which becomes 0, and a gap of 350 is folded to 10.
    const double gap = std::fmod(std::fabs(yaw - degrees), 360.0);
    return gap > 180.0 ? 360.0 - gap : gap;
  }

  engine::GameObject* panel_object_ = nullptr;
  engine::GameObject* label_template_ = nullptr;
  engine::GameObject *title_ = nullptr, *description_ = nullptr;
  std::vector<engine::GameObject*> anchors_;
  std::vector<int32_t> sounds_;
};

TEST_F(ModeIntroPanelTest, TitlesAndDescriptionsByModeAndFlag) {
  const std::string rules = Text(135) + Text(136) + Text(139);
  struct Case {
    int32_t mode;
    bool flag80;
    int32_t title;
    std::string description;
  };
  // The titles run as 174 plus the mode up to mode 6, and mode 7 shares 174 with mode 0. The flag
  // removes the rules from mode 0 but not from mode 5, and it changes nothing in mode 7.
  const Case cases[] = {
      {0, false, 174, Text(128) + rules}, {0, true, 174, Text(128)},
      {2, true, 176, Text(130)},          {4, false, 178, Text(144)},
      {5, true, 179, Text(133) + rules},  {6, false, 180, Text(134)},
      {7, false, 174, SlotText(kMipFreeModeText)}, {7, true, 174, SlotText(kMipFreeModeText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " flag " << c.flag80);
    SetMatch(c.mode, 1, 0, c.flag80);
    Panel();
    EXPECT_EQ(TextOf(TextComponentOf(title_)), Text(c.title));
    EXPECT_EQ(TextOf(TextComponentOf(description_)), c.description);
    // The old panel is destroyed and a frame is run before the next case, so two panels do not
    // work side by side.
    eng().scene().Destroy(panel_object_->wrapper);
    Step();
  }
}

TEST_F(ModeIntroPanelTest, LabelsPerSlotAndNoMarkersWithoutSlotObjects) {
  // Three of the four players are computers, so slot 0 gets text 147 and the other three get 148.
  SetMatch(1, 4, 3);
  const gref<ModeIntroPanel> p = Panel();
  std::vector<std::string> labels;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t label = p->labelTexts.get()->at(i).address;
    labels.push_back(TextOf(label));
    engine::GameObject* clone = eng().scene().FindGameObject(label);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, label_template_);
    EXPECT_EQ(clone->transform->parent, anchors_[6 + i]->transform);  // the four-player anchors
    EXPECT_FLOAT_EQ(clone->transform->local_position.x, SlotFloatValue(kMipLabelPosition));
    EXPECT_FLOAT_EQ(clone->transform->local_position.y, SlotFloatValue(kMipLabelPosition + 1));
    EXPECT_FLOAT_EQ(clone->transform->local_position.z, SlotFloatValue(kMipLabelPosition + 2));
    EXPECT_TRUE(anchors_[6 + i]->active_self);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{Text(147), Text(148), Text(148), Text(148)}));
  EXPECT_FALSE(label_template_->active_self);
  // The first six anchors belong to the sets for one, two and three players, which must be off
  // while the four-player set is in use.
  for (size_t a = 0; a < 6; ++a) EXPECT_FALSE(anchors_[a]->active_self) << a;
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_FALSE(p->markers.get());  // retried every frame, never made
  EXPECT_TRUE(sounds_.empty());
}

TEST_F(ModeIntroPanelTest, MarkersTurnByTheFirstGroupAndSoundOncePerRelease) {
  SetMatch(3, 2, 1);
  GiveSlotObjects(2);
  const gref<ModeIntroPanel> p = Panel();
  Step();
  ASSERT_TRUE(p->markers.get());
  engine::GameObject* first = Marker(p, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->active_self);
  EXPECT_EQ(first->transform->parent, panel_object_->transform);
  // Two players use set 1, whose first anchor was placed at x 0 and y 1. The marker takes these
  // two from the anchor but has a depth of its own.
  const engine::Vec3 at = eng().scene().WorldPosition(first->transform);
  EXPECT_FLOAT_EQ(at.x, 0.0f);
  EXPECT_FLOAT_EQ(at.y, 1.0f);
  EXPECT_FLOAT_EQ(at.z, SlotFloatValue(kMipMarkerDepth));
  struct Case {
    int32_t word;
    float yaw;
  };
  // When buttons of several groups are held, the first matching group decides: 0x8000 with 0x2000
  // gives 180, and 0x8000 with 0x0001 and 0x0004 gives 0. The last word, 0x0040, turns nothing and
  // keeps the 0 of the case before, yet its release still sounds.
  const Case cases[] = {
      {0x1000, 0},     {0x0002, 180},  {0x4000, 90},  {0x0008, 270},
      {0x8000 | 0x2000, 180}, {0x0004 | 0x0001 | 0x8000, 0}, {0x0040, 0},  // no group: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.word);
    sounds_.clear();
    SetButtons(0, c.word);
    Step();
    Step();  // held: no sound
    EXPECT_NEAR(TurnFrom(first, c.yaw), 0.0, 1e-3);
    EXPECT_TRUE(sounds_.empty());
    SetButtons(0, 0);
    Step();
    // A second frame without buttons must not repeat the sound, so the list still holds one entry.
    Step();
    EXPECT_EQ(sounds_, (std::vector<int32_t>{16}));
  }
  // The computer player's slot reads the controller the manager's table gives it.
  Manager()->controllerOfSlot.get()->set(1, 3);
  Manager()->controllerOfSlot.get()->set(3, 1);
  sounds_.clear();
  SetButtons(3, 0x2000);
  Step();
  SetButtons(3, 0);
  Step();
  EXPECT_NEAR(TurnFrom(Marker(p, 1), 180), 0.0, 1e-3);
  EXPECT_EQ(sounds_, (std::vector<int32_t>{17}));
}

TEST_F(ModeIntroPanelTest, TheInputGateStopsAfterTheFirstMarker) {
  SetMatch(0, 2, 0);
  GiveSlotObjects(2);
  // The gate must be in place before Panel is called, because the frame that Panel steps already
  // does marker work.
  Redirect(fn::InputBlocker_IsBlocking, [](uint32_t) { return true; });
  const gref<ModeIntroPanel> p = Panel();
  ASSERT_TRUE(p->markers.get());
  EXPECT_TRUE(Marker(p, 0)->active_self);
  EXPECT_FALSE(Marker(p, 1)->active_self);  // not reached this frame
  SetButtons(0, 0x1000);
  Step();
  SetButtons(0, 0);
  Step();
  // The gate ends the work before the button state is stored, so a press and release behind it
  // leaves neither a held mark nor a sound.
  EXPECT_FALSE(p->buttonHeld.get()->at(0));
  EXPECT_TRUE(sounds_.empty());
  Redirect(fn::InputBlocker_IsBlocking, [](uint32_t) { return false; });
  // One frame with the gate open is enough to reach the second slot, because its marker was
  // already made and just had to be activated.
  Step();
  EXPECT_TRUE(Marker(p, 1)->active_self);
}

}  // namespace
}  // namespace game_test
