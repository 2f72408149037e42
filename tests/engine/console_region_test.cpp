// The console's game-region code through its guest address: the engine's default until a test
// sets another.
#include "engine_fixture.h"

namespace engine_test {
namespace {

constexpr uint32_t kGameRegion = 0x89250000;

class ConsoleRegionTest : public EngineTest {};

TEST_F(ConsoleRegionTest, TheConsoleGameRegion) {
  EXPECT_EQ(script().Call<int32_t>(kGameRegion), engine::kDefaultGameRegion);
  eng().set_game_region(0x2FE);
  EXPECT_EQ(script().Call<int32_t>(kGameRegion), 0x2FE);
}

}  // namespace
}  // namespace engine_test
