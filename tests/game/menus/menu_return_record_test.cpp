// MenuReturnRecord: one record for the process, its two slots, and invokes that show a held
// screen through its show slot; an empty slot or a screen destroyed with its scene shows nothing.
#include "menus/menu_fixture.h"
#include "menus/menu_return_record.h"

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

}  // namespace
}  // namespace game_test
