// The stand-in menu scene in frames: every listed screen starts before the companion (which lays
// out each screen with its slot table), the first player's buttons turn the title screen's
// carousel, confirm into the options screen and go back, and a panel opened from another is
// left again by back.
#include <string>

#include "effects/screen_area_component.h"
#include "level_behaviour_fixture.h"
#include "menus/menu_companion_behaviour.h"
#include "menus/menu_panel.h"
#include "menus/menu_screen.h"
#include "player/managed/list.h"

namespace game_test {
namespace {

class MenuSceneTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    RedirectShowEffectAt();
    ASSERT_TRUE(eng().scenes().LoadSceneNow("Menus", &script().ctx()));
  }
  template <typename T>
  gref<T> Find(const char* object, const char* cls) {
    engine::GameObject* go = eng().scene().FindByName(object);
    EXPECT_NE(go, nullptr) << object;
    for (engine::Component* c : go->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) {
        if (b->cls == managed::FindClass(cls)) return gref<T>(b->wrapper);
      }
    }
    ADD_FAILURE() << cls << " on " << object;
    return gref<T>();
  }
  // A press of the word on slot 0's source for one frame, then frames with no button.
  void Press(int32_t word, int released_frames = 4) {
    SetButtons(0, word);
    Step(0.1f);
    SetButtons(0, 0);
    for (int i = 0; i < released_frames; ++i) Step(0.1f);
  }
  bool Active(uint32_t component) { return eng().scene().FindGameObject(component)->active_self; }
};

TEST_F(MenuSceneTest, ScreensStartBeforeTheCompanionAndTheButtonsDriveThem) {
  const auto title = Find<MenuScreen>("TitleScreen", "MenuScreen");
  const auto options = Find<MenuScreen>("OptionsScreen", "MenuScreen");
  const auto first = Find<MenuPanel>("FirstPanel", "MenuPanel");
  const auto second = Find<MenuPanel>("SecondPanel", "MenuPanel");
  Step(0.1f);  // every behaviour starts
  script().Call(fn::MenuPanel_Hide, first);
  script().Call(fn::MenuPanel_Hide, second);
  // Both screens have their slot tables and built items, laid out by the companion.
  for (gref<MenuScreen> s : {title, options}) {
    ASSERT_TRUE(s->layoutSlots.get());
    EXPECT_EQ(s->layoutSlots.get()->length(),
              static_cast<uint32_t>(managed::ListCount(s->items.get())));
    const gref<MenuItem> second_item(managed::ListGet(s->items.get(), 1));
    EXPECT_NE(second_item->background.raw, 0u);
    EXPECT_GT(second_item->moveTarget.z.get(), 0.0f) << "placed at its slot, behind the first";
  }
  EXPECT_TRUE(static_cast<bool>(title->shown));
  EXPECT_FALSE(static_cast<bool>(options->shown));
  EXPECT_FALSE(Active(options.address));
  const auto area = Find<ScreenAreaComponent>("Main Camera", "ScreenAreaComponent");
  EXPECT_TRUE(static_cast<bool>(area->changed));
  EXPECT_TRUE(script().logs().matching("Exception").empty()) << "no start failed";

  // The carousel: next selects the options item, which slides into the first slot.
  Press(0x8000);
  EXPECT_EQ(title->selection.get(), 1);
  EXPECT_EQ(title->current.get(), 1);
  const gref<MenuItem> options_item(managed::ListGet(title->items.get(), 1));
  EXPECT_FALSE(static_cast<bool>(options_item->moving)) << "the slide has ended";
  // Confirm opens the options screen; back returns.
  Press(0x02);
  EXPECT_FALSE(Active(title.address));
  EXPECT_TRUE(Active(options.address));
  EXPECT_EQ(options->previous.get().address, title.address);
  Press(0x08);
  EXPECT_TRUE(Active(title.address));
  EXPECT_FALSE(Active(options.address));

  // A panel opened from another (as a widget does) and left by back.
  script().Call(fn::MenuPanel_Show, first);
  Step(0.1f);
  SetButtons(0, 0x08);  // held while the second panel opens: not taken as a press
  script().Call(fn::MenuPanel_Hide, first);
  script().Call(fn::MenuPanel_Show, second);
  Step(0.1f);
  EXPECT_TRUE(Active(second.address));
  Press(0);
  Press(0x08);
  EXPECT_FALSE(Active(second.address));
  EXPECT_TRUE(Active(first.address));
  EXPECT_EQ(CallsOf("ShowEffectAt").size(), 1u);
}

}  // namespace
}  // namespace game_test
