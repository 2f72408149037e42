// The classes of ours that stand in for what the game data and the console bring along: the
// camera rig's singleton with its focus component, the play exit, the leaderboard submission and
// the component classes of the player character's objects. Each does the least its callers rely
// on, and is reached through its caller.
#include <string>
#include <vector>

#include "character/body_effect.h"
#include "character/effect_settings.h"
#include "character/player_look.h"
#include "character/popup_scaler.h"
#include "effects/camera_focus.h"
#include "effects/camera_rig.h"
#include "hud/popup_stack.h"
#include "level_behaviour_fixture.h"
#include "manager/central_manager.h"
#include "match/play_exit.h"
#include "match/play_exit_watcher.h"
#include "services/leaderboards.h"

namespace game_test {
namespace {

class RunTimeStandInsTest : public LevelBehaviourFixture {};

// The focus player's flag lands on the focus component of the scene's camera rig object. A rig
// without a focus component takes no flag; a scene without a rig has no object to look on, which
// raises the null reference (every level carries a rig).
TEST_F(RunTimeStandInsTest, TheFocusFlagLandsOnTheCameraRigsFocusComponent) {
  EXPECT_EQ(script().Call<uint32_t>(fn::CameraRig_get_Instance), 0u) << "no rig in the scene";
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::CentralManager_SetFocusPlayer, Manager(), 2); }),
            managed::ExceptionKind::kNullReference);

  engine::GameObject* rig = MakeObject("rig", true);
  AddBehaviour(rig, "CameraRig");
  EXPECT_EQ(script().Call<uint32_t>(fn::CameraRig_get_Instance), rig->wrapper);
  script().Call(fn::CentralManager_SetFocusPlayer, Manager(), 1);  // no focus component yet
  EXPECT_EQ(Manager()->focusPlayer.get(), 1);
  const gref<CameraFocus> focus(AddBehaviour(rig, "CameraFocus"));
  EXPECT_FALSE(focus->focused);
  script().Call(fn::CentralManager_SetFocusPlayer, Manager(), 1);
  EXPECT_TRUE(focus->focused);
  script().Call(fn::CentralManager_ClearFocusPlayer, Manager());
  EXPECT_FALSE(focus->focused);
  EXPECT_EQ(Manager()->focusPlayer.get(), 5);
}

// The stand-in platform never asks to leave play: the watcher's checks change nothing, and the
// exit operations, called as the watcher would, log their lines.
TEST_F(RunTimeStandInsTest, ThePlatformNeverAsksToLeavePlay) {
  const gref<PlayExitWatcher> watcher = Make<PlayExitWatcher>("PlayExitWatcher");
  script().Call(fn::PlayExitWatcher_Begin, watcher);
  Manager()->settingsInitialised = true;
  script().logs().clear();
  for (int i = 0; i < 3; ++i) script().Call(fn::PlayExitWatcher_Check, watcher);
  EXPECT_TRUE(Manager()->settingsInitialised) << "no exit ran";
  EXPECT_TRUE(script().logs().matching("PlayExit").empty());
  EXPECT_FALSE(script().Call<bool>(fn::PlayExit_FirstExitTest, 1));
  EXPECT_FALSE(script().Call<bool>(fn::PlayExit_SecondExitTest));
  EXPECT_FALSE(script().Call<bool>(fn::PlayExit_IsBusy));
  script().Call(fn::PlayExit_RequestExit, script().NewString("ExitPlay"));
  script().Call(fn::PlayExit_CloseFirst);
  script().Call(fn::PlayExit_CloseSecond);
  const std::vector<std::string> lines = script().logs().matching("PlayExit");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("PlayExit: exit requested: ExitPlay"), std::string::npos);
  EXPECT_NE(lines[1].find("PlayExit: first closed"), std::string::npos);
  EXPECT_NE(lines[2].find("PlayExit: second closed"), std::string::npos);
}

TEST_F(RunTimeStandInsTest, TheManagersScoresGoToTheLeaderboardsLine) {
  script().logs().clear();
  script().Call(fn::CentralManager_ForwardToService, Manager());
  EXPECT_EQ(script().logs().matching("Leaderboards: scores submitted").size(), 1u);
}

// The component classes the player character's objects carry: made by name, with the fields the
// character writes, and the body effect keeps its amount.
TEST_F(RunTimeStandInsTest, TheGameDataComponentsKeepWhatTheyAreGiven) {
  engine::GameObject* go = MakeObject("parts", true);
  const gref<BodyEffect> body(AddBehaviour(go, "BodyEffect"));
  script().Call(fn::BodyEffect_SetAmount, body, 0.25f);
  EXPECT_FLOAT_EQ(body->amount, 0.25f);
  script().Call(fn::BodyEffect_SetAmount, body, 1.0f);
  EXPECT_FLOAT_EQ(body->amount, 1.0f);
  for (const char* name : {"EffectSettings", "PlayerLook", "PopupScaler", "PopupTag"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(AddBehaviour(go, name), 0u);
  }
}

}  // namespace
}  // namespace game_test
