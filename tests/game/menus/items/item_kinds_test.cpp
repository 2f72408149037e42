// What the item kinds with constructors of their own start with: their own values on top of the
// item base's construction (no text ids, the base's slide time).
#include <string>
#include <vector>

#include "menus/items/human_count_item.h"
#include "menus/items/items_fixture.h"
#include "menus/items/level_choice_item.h"
#include "menus/items/preset_choice_item.h"
#include "menus/items/toggle_option_item.h"

namespace game_test {
namespace {

class ItemKindsTest : public ItemsFixture {};

TEST_F(ItemKindsTest, OwnConstructionOnTopOfTheItemBase) {
  const auto preset = MakeKind<PresetChoiceItem>("PresetChoiceItem");
  EXPECT_EQ(preset->count.get(), 20);
  EXPECT_EQ(preset->presetNames.get()->length(), 20u);
  EXPECT_FALSE(static_cast<bool>(preset->namesBuilt));
  const auto toggle = MakeKind<ToggleOptionItem>("ToggleOptionItem");
  EXPECT_EQ(toggle->choiceTexts.get()->length(), 2u);
  const auto level = MakeKind<LevelChoiceItem>("LevelChoiceItem");
  EXPECT_EQ(level->count.get(), 15);
  ASSERT_EQ(level->sceneNames.get()->length(), 15u);
  for (uint32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(Read(level->sceneNames.get()->at(i)), SlotText(kLciSceneNames + i));
  }
  const auto humans = MakeKind<HumanCountItem>("HumanCountItem");
  EXPECT_EQ(humans->count.get(), 2);
  for (uint32_t item : {preset.address, toggle.address, level.address, humans.address}) {
    const gref<MenuItem> base(item);
    EXPECT_EQ(base->labelTextId.get(), 82);
    EXPECT_EQ(base->valueTextId.get(), 82);
    EXPECT_EQ(base->moveDuration.get(), SlotFloatValue(kMiMoveDuration));
  }
}

}  // namespace
}  // namespace game_test
