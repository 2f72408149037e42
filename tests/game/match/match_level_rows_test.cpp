// The stand-in match level's rows come from the game data alone: the row theme
// (Themes/ThemeStandard: one prefab list per row, the plain item and the carrier) and the stage
// layouts the level names "Rows6" (MatchLevel/RowLayouts: a layout set per stage, a layout per
// row). Once the level has started, the named object collector has filled the rows from them:
// plain items in the rows whose layout names entry 0, carriers in the two rows whose layout
// names entry 1, item counts as the first stage's layouts give them.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "match_level_fixture.h"

namespace game_test {
namespace {

TEST_F(MatchLevelTest, TheRowsAreFilledFromTheThemeAndTheLayoutsOfTheGameData) {
  ASSERT_TRUE(match_->SetUp(1, 0, kSeed)) << eng().scenes().last_error().Text();
  for (int i = 0; i < 10; ++i) Step(kFrame);
  // Each filled item follows its row: count the items by the row they follow and by kind.
  std::map<std::string, int> items, carriers;
  eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
    if (go->destroy_pending || go->asset) return;
    if (go->name != "RowItem(Clone)" && go->name != "RowCarrier(Clone)") return;
    const float z = eng().scene().WorldPosition(go->transform).z;
    const std::string row = "Row" + std::string(z + 5.5f < 10 ? "0" : "") +
                            std::to_string(static_cast<int>(std::floor(z + 5.5f)));
    ++(go->name == "RowItem(Clone)" ? items : carriers)[row];
  });
  // Stage 0's layouts: 2 + row % 3 items; the carriers in rows 7 and 9.
  for (int row = 0; row < 11; ++row) {
    const std::string name = std::string("Row") + (row < 10 ? "0" : "") + std::to_string(row);
    const bool carrier_row = row == 7 || row == 9;
    EXPECT_EQ((carrier_row ? carriers : items)[name], 2 + row % 3) << name;
    EXPECT_EQ((carrier_row ? items : carriers)[name], 0) << name;
  }
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game_test
