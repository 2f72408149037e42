// MenuReturnWidget's return to the menu: the first screen's name by the preset record, the
// challenge flag and the mode, and the reset before the menu, which with the challenge flag kept
// from the last scene change starts the level again before the menu scene loads.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "menus/menu_return_widget.h"
#include "menus/widget_fixture.h"
#include "save/unlock_entry.h"

namespace game_test {
namespace {

class MenuReturnTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    widget_ = MakeOn<MenuReturnWidget>("MenuReturnWidget", MakePanel("page"));
    script().Call(fn::MenuReturnWidget_Start, widget_);
  }
  std::string StartScreen() { return script().ReadString(Manager()->startScreenName.get().address); }
  std::string Name(uint32_t n) { return SlotText(kMrwScreenNames + n - 1); }
  gref<MenuReturnWidget> widget_;
};

TEST_F(MenuReturnTest, TheFirstScreenByPresetFlagAndMode) {
  const struct {
    bool preset;
    bool challenge;
    int32_t mode;
    uint32_t name;
  } rows[] = {
      {true, true, 0, 1},    {false, true, 0, 2},   {false, false, 0, 4},  {false, false, 1, 3},
      {false, false, 2, 1},  {false, false, 3, 5},  {false, false, 4, 3},  {false, false, 5, 6},
      {false, false, 6, 2},  {false, false, 7, 1},  {false, false, 8, 1},  {false, false, -1, 1},
      {true, false, 5, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.preset << r.challenge << " mode " << r.mode);
    Manager()->scoreUnlock = r.preset ? managed::New<UnlockEntry>(managed::FindClass("UnlockEntry"))
                                      : gref<UnlockEntry>();
    Manager()->flags = r.challenge ? 0x7080 : 0x7000;
    Manager()->mode = r.mode;
    Manager()->previousFlag80 = false;
    script().Call(fn::MenuReturnWidget_ReturnToMenu, widget_);
    EXPECT_EQ(StartScreen(), Name(r.name));
    EXPECT_EQ(Manager()->flags.get() & 0x80, 0) << "reset to the defaults";
  }
}

// The reset before the menu with the challenge flag kept from the last scene change sets the
// flag again and starts the level (the manager's start operation) before the menu scene is asked
// for; the scene index ends at the menu's.
TEST_F(MenuReturnTest, AKeptChallengeFlagStartsTheLevelBeforeTheMenuLoads) {
  Manager()->previousFlag80 = true;
  // The level start itself needs a level; what counts here is that and when it is called.
  Redirect(fn::CentralManager_StartLevel, [](uint32_t) {});
  std::vector<std::string> order;
  scripting::StartStubCallRecord();
  script().Call(fn::MenuReturnWidget_ReturnToMenu, widget_);
  for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
    if (c.symbol == "CentralManager::StartLevel" || c.symbol == "CentralManager::LoadCurrentScene" ||
        c.symbol == "SoundManager::SwitchTrackByName") {
      order.push_back(c.symbol);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CentralManager::StartLevel",
                                             "SoundManager::SwitchTrackByName",
                                             "CentralManager::LoadCurrentScene"}));
  EXPECT_EQ(Manager()->flags.get() & 0x80, 0x80);
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager()), 7);
  EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetCurrentTrack,
                                   script().Call<uint32_t>(fn::SoundManager_get_Instance)),
            1)
      << "track 97";
}

}  // namespace
}  // namespace game_test
