// The notices the game makes to services that live outside its own classes on the console: the
// controller notices, the set-up cues and the menus' system-wide action. Each is bound, logs its
// line and changes nothing, so a road of the game that reaches one goes on.
#include <functional>
#include <string>
#include <vector>

#include "input/player_controllers.h"
#include "level_behaviour_fixture.h"
#include "manager/central_manager.h"
#include "manager/mode_cues.h"
#include "menus/external_menu_action.h"

namespace game_test {
namespace {

class RunTimeNoticesTest : public LevelBehaviourFixture {};

// Moving a controller to the first slot tells the order, then the human count, through the bound
// notices; the manager's table is the one record of the order.
TEST_F(RunTimeNoticesTest, TheManagerTellsTheControllerOrderAndHumanCount) {
  Manager()->humanPlayerCount = 2;
  script().logs().clear();
  script().Call(fn::CentralManager_MoveControllerToFirstSlot, Manager(), 2u);
  const std::vector<std::string> lines = script().logs().matching("Controllers:");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Controllers: order set"), std::string::npos);
  EXPECT_NE(lines[1].find("Controllers: human players set"), std::string::npos);
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetFirstSlotController, Manager()), 2);
}

TEST_F(RunTimeNoticesTest, EachNoticeLogsItsLine) {
  auto& s = script();
  struct Case {
    const char* line;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Controllers: controller value set",
       [&] { s.Call(fn::PlayerControllers_SetControllerValue, 1, 5); }},
      {"Mode cue A", [&] { s.Call(fn::ModeCues_PlayCueA, 1); }},
      {"Mode cue B", [&] { s.Call(fn::ModeCues_PlayCueB, 2); }},
      {"Menu: external action", [&] { s.Call(fn::ExternalMenuAction_Run); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    s.logs().clear();
    c.call();
    EXPECT_EQ(s.logs().matching(c.line).size(), 1u);
  }
}

}  // namespace
}  // namespace game_test
