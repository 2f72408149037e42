// The confirm action items, the storage load item and the spinner: loads of the selected scene
// (one per confirm, the logged one with its line), the external action that forgets the target
// screen, the storage load asked for only when player one's controller is signed in, and the
// spinner's three turns.
#include <cmath>
#include <string>
#include <vector>

#include "menus/items/axis_spinner.h"
#include "menus/items/external_action_item.h"
#include "menus/items/items_fixture.h"
#include "menus/items/load_scene_item.h"
#include "menus/items/logged_load_scene_item.h"
#include "menus/items/storage_load_item.h"
#include "player/managed/exception.h"
#include "player/players/console_players.h"
#include "services/platform_services.h"
#include "support/scene_load_recorder.h"

namespace game_test {
namespace {

// Confirms menu items through their virtual activate slot and checks what reaches the game by
// watching the stubbed calls made meanwhile. Scene loads are gathered by a recorder and counted
// after the frames have run, while the storage test also reads the arguments of the recorded
// calls. The spinner is driven differently: as a behaviour on an object, by one timed frame, with
// the object's rotation read back. The scene index and the controller slots live on the shared
// manager, so they are set there before the item that depends on them is confirmed.
class ActionItemsTest : public ItemsFixture {};

// Scene index 3 leads to Level4, the one scene given to the recorder, so all three confirms land
// in the same list. The plain item comes twice in the loop to show that a second confirm loads
// again.
TEST_F(ActionItemsTest, LoadItemsLoadTheSelectedSceneOnEveryConfirm) {
  std::vector<std::string> loads;
  testing_support::RecordSceneLoads(eng().scenes(), loads, {"Level4"});
  script().Call(fn::CentralManager_SetSceneIndex, Manager(), 3);
  const auto plain = MakeKind<LoadSceneItem>("LoadSceneItem");
  const auto logged = MakeKind<LoggedLoadSceneItem>("LoggedLoadSceneItem");
  std::vector<std::string> lines;
  // Every logged string is kept, so the single match expected at the end also shows that the plain
  // item's two confirms do not write that line.
  script().BindStub(stub::Debug_Log,
                    [&](uint32_t text) { lines.push_back(script().ReadString(text)); });
  for (uint32_t item : {plain.address, plain.address, logged.address}) {
    const auto symbols = StubSymbols([&] { Virtual(item, kSlotItemActivate); });
    EXPECT_EQ(Count(symbols, "CentralManager::LoadCurrentScene"), 1u);
    Step();
  }
  EXPECT_EQ(loads.size(), 3u);
  EXPECT_EQ(Count(lines, SlotText(kLlsiLine)), 1u) << "the logged item's line, once";
}

TEST_F(ActionItemsTest, TheExternalActionForgetsTheTargetScreen) {
  const auto screen = MakeScreen("target", 1);
  const auto item = MakeKind<ExternalActionItem>("ExternalActionItem");
  item->base.targetScreen = screen;
  // The second pass confirms with the target already null: the action has to run again and the
  // field has to stay null.
  for (int i = 0; i < 2; ++i) {
    const auto symbols = StubSymbols([&] { Virtual(item.address, kSlotItemActivate); });
    EXPECT_EQ(Count(symbols, "ExternalMenuAction::Run"), 1u);
    EXPECT_EQ(item->base.targetScreen.raw, 0u);
  }
}

TEST_F(ActionItemsTest, StorageLoadsOnlyForASignedInPlayerOne) {
  const auto services = script().Call<gref<PlatformServices>>(fn::PlatformServices_get_Instance);
  script().Call(fn::PlatformServices_Initialize, services);  // as the game's start does
  // Fatal, because the recorded load is compared with this handle below, and a null one would
  // prove nothing.
  ASSERT_NE(services->storage.raw, 0u);
  const auto item = MakeKind<StorageLoadItem>("StorageLoadItem");
  players::ConsolePlayers console_players;  // the console's players, as the platform has them
  // The current players now refer to a local of this test, so they have to be reset before it
  // returns. A fatal assertion placed before that reset would skip it.
  players::SetCurrentPlayers(&console_players);
  players::ConsolePlayers* p = &console_players;
  struct Case {
    int32_t first_controller;
    int32_t signed_in;  // the one controller with a profile
    size_t loads;
  };
  // The sign-in that counts is that of the controller in the first slot, not of controller 0: with
  // controller 2 first, a profile on 2 loads once and a profile on 0 loads nothing.
  for (const Case& c : std::vector<Case>{{0, 0, 1}, {0, 1, 0}, {2, 2, 1}, {2, 0, 0}}) {
    for (int32_t k = 0; k < 4; ++k) {
      players::Player player = p->PlayerOf(k);
      // One controller of the four is signed in per case. The player is a local copy, so the
      // change takes effect only through SetPlayer.
      player.signed_in = k == c.signed_in;
      p->SetPlayer(k, player);
    }
    script().Call(fn::CentralManager_MoveControllerToFirstSlot, Manager(),
                  static_cast<uint32_t>(c.first_controller));
    std::vector<uint32_t> storages;
    scripting::StartStubCallRecord();
    Virtual(item.address, kSlotItemActivate);
    for (const auto& call : scripting::StopStubCallRecord()) {
      if (call.symbol == "SaveStorage::Load") storages.push_back(call.arguments[0].word());
    }
    EXPECT_EQ(storages.size(), c.loads) << c.first_controller << " " << c.signed_in;
    if (c.loads) {
      EXPECT_EQ(storages[0], services->storage.raw.get());
    }
  }
  // With an empty slot array there is no first slot to read, so the confirm raises instead of
  // quietly skipping the load.
  Manager()->controllerOfSlot = managed::NewArray<int32_t>(Slot(kClassInt32), 0);
  EXPECT_THROW(Virtual(item.address, kSlotItemActivate), managed::ManagedException);
  players::SetCurrentPlayers(nullptr);
}

TEST_F(ActionItemsTest, TheSpinnerTurnsAboutItsThreeAxesByItsRates) {
  struct Case {
    float rate1, rate2, rate3;
    engine::Vec3 euler;  // degrees after one frame of 0.2 s
  };
  // One rate at a time, so the order in which turns combine cannot matter. Each angle is rate
  // times frame time: rate3 20 x 0.2 = 4 about x, rate1 -30 x 0.2 = -6 about y, rate2 40 x 0.2 = 8
  // about z.
  const std::vector<Case> cases = {{0, 0, 0, {0, 0, 0}},
                                   {0, 0, 20, {4, 0, 0}},
                                   {-30, 0, 0, {0, -6, 0}},
                                   {0, 40, 0, {0, 0, 8}}};
  for (const Case& c : cases) {
    engine::GameObject* go = MakeObject("spinner");
    const gref<AxisSpinner> spinner(AddBehaviour(go, "AxisSpinner"));
    spinner->rate1 = c.rate1;
    spinner->rate2 = c.rate2;
    spinner->rate3 = c.rate3;
    Step(0.2f);
    const engine::Vec3 e = go->transform->local_rotation.EulerAngles();
    // Brings an angle into -180 to 180, so a turn of -6 that is read back as 354 still compares as
    // -6.
    auto wrap = [](float a) { return std::remainder(a, 360.0f); };
    EXPECT_NEAR(wrap(e.x), c.euler.x, 1e-3f) << c.rate3;
    EXPECT_NEAR(wrap(e.y), c.euler.y, 1e-3f) << c.rate1;
    EXPECT_NEAR(wrap(e.z), c.euler.z, 1e-3f) << c.rate2;
    eng().scene().Destroy(go->wrapper);
  }
}

}  // namespace
}  // namespace game_test
