// The mode unlock switch and the menu return trigger, reached by name as the scene's messages
// reach them: hiding, unlocking the second lockable mode kind in the settings (kept by a later
// save) and hiding, and the manager's return to the menu scene.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "menus/menu_return_trigger.h"
#include "menus/mode_unlock_switch.h"
#include "menus/widget_fixture.h"
#include "support/scene_load_recorder.h"

namespace game_test {
namespace {

class SmallMenuBehavioursTest : public WidgetFixture {
 protected:
  engine::GameObject* Holder(const char* cls) {
    engine::GameObject* go = MakeTarget(std::string(cls) + "-object", true);
    AddBehaviour(go, cls);
    return go;
  }
  int Send(engine::GameObject* go, const char* message) {
    return eng().scripts().SendMessage(go, message, &script().ctx());
  }
};

TEST_F(SmallMenuBehavioursTest, TheModeUnlockSwitch) {
  struct Case {
    const char* message;
    bool unlocked_before, unlocked_after;
  };
  const std::vector<Case> cases = {{"Hide", false, false},
                                   {"Hide", true, true},
                                   {"UnlockAndHide", false, true},
                                   {"UnlockAndHide", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.unlocked_before);
    engine::GameObject* go = Holder("ModeUnlockSwitch");
    Manager()->settings.unlockC = c.unlocked_before;
    const bool others = Manager()->settings.unlockB;
    EXPECT_EQ(Send(go, c.message), 1);
    EXPECT_FALSE(go->active_self);
    EXPECT_EQ(static_cast<bool>(Manager()->settings.unlockC), c.unlocked_after);
    EXPECT_EQ(static_cast<bool>(Manager()->settings.unlockB), others);
  }
}

TEST_F(SmallMenuBehavioursTest, TheMenuReturnTriggerLoadsTheMenuScene) {
  std::vector<std::string> loads;
  testing_support::RecordSceneLoads(eng().scenes(), loads, {"MainMenu"});
  engine::GameObject* go = Holder("MenuReturnTrigger");
  Step();  // its start, which does nothing
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(Send(go, "Run"), 1);
  Step();
  EXPECT_EQ(loads, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(SlotText(kCmFixedSceneName), SlotText(kCmSceneNames + 7)) << "the menu scene's name";
}

}  // namespace
}  // namespace game_test
