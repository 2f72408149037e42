// MenuReturnRecord: one record for the process, its two slots, and invokes that show a held
// screen through its show slot; an empty slot or a screen destroyed with its scene shows nothing.
#include "menus/menu_fixture.h"
#include "menus/menu_return_record.h"
#include "menus/state_prompt.h"

namespace game_test {
namespace {

using MenuReturnRecordTest = MenuFixture;

TEST_F(MenuReturnRecordTest, HoldsTwoScreensAndShowsEitherOnRequest) {
  const auto record = [&] {
    return script().Call<gref<MenuReturnRecord>>(fn::MenuReturnRecord_get_Instance);
  };
  ASSERT_TRUE(record());
  EXPECT_EQ(record().address, record().address);
  const gref<MenuScreen> first = MakeScreen("first", 1);
  const gref<MenuScreen> second = MakeScreen("second", 1);
  first->shown = false;
  second->shown = false;
  script().Call(fn::MenuReturnRecord_SetFirst, record(), first);
  script().Call(fn::MenuReturnRecord_SetSecond, record(), second);
  script().Call(fn::MenuReturnRecord_InvokeSecond, record());
  EXPECT_TRUE(static_cast<bool>(second->shown));
  EXPECT_TRUE(eng().scene().FindGameObject(second.address)->active_self);
  EXPECT_FALSE(static_cast<bool>(first->shown));
  script().Call(fn::MenuReturnRecord_InvokeFirst, record());
  EXPECT_TRUE(static_cast<bool>(first->shown));
  // Cleared, or destroyed with the scene: nothing is shown and nothing fails.
  script().Call(fn::MenuReturnRecord_SetFirst, record(), gref<MenuScreen>());
  EXPECT_FALSE(record()->first.get());
  script().Call(fn::MenuReturnRecord_InvokeFirst, record());
  eng().scene().Destroy(second.address);
  Step();
  second->shown = false;
  script().Call(fn::MenuReturnRecord_InvokeSecond, record());
  EXPECT_FALSE(static_cast<bool>(second->shown));
}

// A prompt of kind 5 answered on the first player's pad shows the screen of the record that its
// answer names: confirm the second (the target), back the first.
TEST_F(MenuReturnRecordTest, AStatePromptOfKindFiveShowsTheScreenItsAnswerNames) {
  const gref<MenuReturnRecord> record =
      script().Call<gref<MenuReturnRecord>>(fn::MenuReturnRecord_get_Instance);
  const gref<MenuScreen> first = MakeScreen("first", 1);
  const gref<MenuScreen> second = MakeScreen("second", 1);
  script().Call(fn::MenuReturnRecord_SetFirst, record, first);
  script().Call(fn::MenuReturnRecord_SetSecond, record, second);
  for (const int32_t buttons : {0x02, 0x08}) {
    SCOPED_TRACE(buttons);
    first->shown = false;
    second->shown = false;
    SetButtons(0, 0);
    engine::GameObject* prompt_object = MakeObject("prompt");
    const uint32_t prompt_wrapper = prompt_object->wrapper;  // the record dies with the object
    const gref<StatePrompt> prompt(AddBehaviour(prompt_object, "StatePrompt"));
    prompt->promptState = 5;
    prompt->leaveState = 9;
    Step();
    SetButtons(0, buttons);
    Step();
    EXPECT_FALSE(eng().scene().IsAlive(prompt_wrapper));
    EXPECT_EQ(static_cast<bool>(second->shown), buttons == 0x02);
    EXPECT_EQ(static_cast<bool>(first->shown), buttons == 0x08);
  }
}

}  // namespace
}  // namespace game_test
