// The small display behaviours: the manager object link (the message label under its object),
// the shared values, the menu scene loader (its call order, also after a challenge game, and its
// start flags) and the scene event channel's notice, which does nothing.
#include <string>
#include <vector>

#include "hud/instance_numberer.h"
#include "hud/manager_object_link.h"
#include "hud/message_label.h"
#include "hud/shared_values.h"
#include "level_behaviour_fixture.h"
#include "manager/central_manager.h"
#include "manager/scene_events.h"
#include "match/menu_scene_loader.h"
#include "player/engine/text.h"
#include "player/scripting/stub_calls.h"
#include "services/score_report.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

class SmallDisplayBehavioursTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    // What the manager's reset to defaults reaches beyond this scene: the sound manager's levels
    // (no sound manager on this scene).
    script().BindStub(stub::SoundManager_SetMusicPitch, [](uint32_t, float) {});
    script().BindStub(stub::SoundManager_SetLevel, [](uint32_t, int32_t, float) {});
  }
};

// Each link registers its own object once, at its start: the label follows the last one started;
// a link that never starts registers nothing.
TEST_F(SmallDisplayBehavioursTest, ManagerObjectLinkPutsTheLabelUnderItsObject) {
  std::vector<uint32_t> parents;
  script().BindStub(stub::MessageLabel_AttachTo, [&](uint32_t label, uint32_t parent) {
    EXPECT_EQ(label, Manager()->messageLabel.get().address);
    parents.push_back(parent);
  });
  engine::GameObject* a = MakeObject("a");
  engine::GameObject* b = MakeObject("b");
  engine::GameObject* asleep = MakeObject("asleep", false);
  AddBehaviour(a, "ManagerObjectLink");
  AddBehaviour(b, "ManagerObjectLink");
  AddBehaviour(asleep, "ManagerObjectLink");
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(parents, (std::vector<uint32_t>{a->wrapper, b->wrapper}));
}

// The real label: after its set-up it goes under the linked object at the label's offset.
TEST_F(SmallDisplayBehavioursTest, ManagerObjectLinkOnTheRealLabel) {
  engine::GameObject* label = MakeObject("label");
  eng().text().Add(label);
  AddRenderer(label);
  const gref<MessageLabel> ml = Manager()->messageLabel;
  ml->labelObject = gref<Object>(label->wrapper);
  engine::GameObject* anchor = MakeObject("anchor");
  AddBehaviour(anchor, "ManagerObjectLink");
  Step();
  ASSERT_NE(label->transform->parent, nullptr);
  EXPECT_EQ(label->transform->parent->game_object, anchor);
  EXPECT_EQ(label->transform->local_position.y, SlotFloatValue(kMlOffsetY));
}

TEST_F(SmallDisplayBehavioursTest, SharedValuesKeepTheirValues) {
  const auto values = script().Call<gref<SharedValues>>(fn::SharedValues_get_Instance);
  EXPECT_EQ(script().Call<gref<SharedValues>>(fn::SharedValues_get_Instance).address,
            values.address);
  EXPECT_EQ(script().Call<float>(fn::SharedValues_GetNumber, values), SlotFloatValue(kSvInitialNumber));
  script().Call(fn::SharedValues_SetNumber, values, 2.5f);
  EXPECT_EQ(script().Call<float>(fn::SharedValues_GetNumber, values), 2.5f);
  script().Call(fn::SharedValues_AddCount, values, 5);
  script().Call(fn::SharedValues_AddCount, values, 5);
  EXPECT_EQ(script().Call<int32_t>(fn::SharedValues_GetCount, values), 10);
  script().Call(fn::SharedValues_AddCount, values, -12);
  EXPECT_EQ(script().Call<int32_t>(fn::SharedValues_GetCount, values), -2);
  values->count = 0x7FFFFFFF;
  script().Call(fn::SharedValues_AddCount, values, 1);  // wraps, no overflow error
  EXPECT_EQ(script().Call<int32_t>(fn::SharedValues_GetCount, values), INT32_MIN);
  EXPECT_EQ(script().Call<uint32_t>(fn::SharedValues_GetReference, values), 0u);
  const uint32_t object = MakeObject("kept")->wrapper;
  script().Call(fn::SharedValues_SetReference, values, object);
  EXPECT_EQ(script().Call<uint32_t>(fn::SharedValues_GetReference, values), object);
}

// ReturnToMenu at the loader's start: the manager reset for the menus (which, after a challenge
// game, starts a level first), the first screen's name as the manager's construction gave it, the
// menu scene and the after-load notice, in that order.
TEST_F(SmallDisplayBehavioursTest, ReturnToMenuInOrder) {
  const std::string constructed = script().ReadString(Manager()->startScreenName.get().address);
  for (const bool challenge : {false, true}) {
    SCOPED_TRACE(challenge);
    Manager()->previousFlag80 = challenge;
    Manager()->startScreenName = gref<managed::String>(script().NewString("Options"));
    std::vector<std::string> calls;
    script().BindStub(stub::CentralManager_StartLevel, [&](uint32_t) {
      calls.push_back("StartLevel flags " + std::to_string(Manager()->flags.get() & 0x80));
    });
    script().BindStub(stub::Application_LoadLevel, [&](uint32_t name) {
      calls.push_back("Load " + script().ReadString(name) + " screen " +
                      script().ReadString(Manager()->startScreenName.get().address));
    });
    scripting::StartStubCallRecord();
    engine::GameObject* go = MakeObject("loader");
    AddBehaviour(go, "MenuSceneLoader");
    Step();
    std::vector<std::string> notices;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      if (c.symbol == "SceneEvents::Notify") {
        notices.push_back(script().ReadString(c.arguments[0].word()) + " " +
                          std::to_string(c.arguments[1].word()));
        calls.push_back("Notify");
      }
    }
    std::vector<std::string> expected;
    if (challenge) expected.push_back("StartLevel flags 128");
    expected.push_back("Load MainMenu screen " + constructed);
    expected.push_back("Notify");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(notices, std::vector<std::string>{"SceneLoaded 1"});
    eng().scene().Destroy(go->wrapper);
    Step();
  }
}

TEST_F(SmallDisplayBehavioursTest, MenuSceneLoaderNotesHeldStartButtons) {
  script().BindStub(stub::Application_LoadLevel, [](uint32_t) {});
  const gref<MenuSceneLoader> loader(AddBehaviour(MakeObject("loader"), "MenuSceneLoader"));
  Step();
  SetButtons(0, 0x41);
  SetButtons(2, 0x40);
  SetButtons(1, 0x01);
  Step();
  SetButtons(0, 0);
  SetButtons(2, 0);
  Step();
  const Array<bool> pressed = loader->startPressed;
  EXPECT_EQ(std::vector<bool>({pressed->at(0), pressed->at(1), pressed->at(2), pressed->at(3)}),
            std::vector<bool>({true, false, true, false}));
}

// Three numberers take 1, 2 and 3 in turn; a fourth in the next scene takes 4. Each hands its
// number to its object (as the object's layer).
TEST_F(SmallDisplayBehavioursTest, InstanceNumbersGoOnAcrossSceneLoads) {
  std::vector<gref<InstanceNumberer>> numberers;
  for (int i = 0; i < 3; ++i) {
    numberers.emplace_back(AddBehaviour(MakeObject("numbered"), "InstanceNumberer"));
    Step();
  }
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(numberers[i]->instanceNumber.get(), i + 1);
  EXPECT_EQ(eng().scene().FindAs<engine::Component>(numberers[2].address)->game_object->layer, 3);
  gref<InstanceNumberer> fourth;
  eng().scenes().RegisterScene("Next", [&](engine::Engine&) {
    fourth = gref<InstanceNumberer>(AddBehaviour(MakeObject("numbered"), "InstanceNumberer"));
  });
  ASSERT_TRUE(eng().scenes().LoadScene("Next"));
  Step();
  Step();
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->instanceNumber.get(), 4);
}

// A reported value is a debug line with its key; the start of the results reports nothing.
TEST_F(SmallDisplayBehavioursTest, ScoreReportWritesALine) {
  script().logs().clear();
  script().Call(fn::ScoreReport_BeginResults, 0);
  EXPECT_TRUE(script().logs().matching("ScoreReport").empty());
  script().Call(fn::ScoreReport_Submit, 2, 3800);
  EXPECT_EQ(script().logs().matching("ScoreReport: key 2 value 3800").size(), 1u);
}

// The after-load notice is bound (to a notice that does nothing).
TEST_F(SmallDisplayBehavioursTest, TheSceneNoticeIsBoundAndDoesNothing) {
  EXPECT_EQ(Slot(stub::SceneEvents_Notify.slot), fn::SceneEvents_Notify.address);
}

}  // namespace
}  // namespace game_test
