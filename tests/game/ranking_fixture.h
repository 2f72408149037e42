// The online ranking path in a booted runtime: the storage fixture's game library, engine and
// user-data folder, with the console's players and ranking boards over that folder. Controller 2
// is in the first player slot (its player is the first player); each pump is one frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "services/platform_services.h"
#include "player/players/console_players.h"
#include "player/ranking/console_ranking.h"
#include "storage_fixture.h"

namespace game_test {

class RankingFixture : public StorageFixture {
 protected:
  static constexpr int32_t kFirst = 2;  // the first player's controller
  static constexpr uint64_t kFirstId = 0x0001000200030004ull;

  void SetUp() override {
    StorageFixture::SetUp();
    if (HasFatalFailure()) return;
    players_ = std::make_unique<players::ConsolePlayers>();
    players_->SetPlayer(kFirst, {.online = true, .id = kFirstId, .second_id = 0, .name = "First"});
    players::SetCurrentPlayers(players_.get());
    ranking_ = std::make_unique<ranking::ConsoleRanking>(root() / "ranking", players_.get());
    ranking::SetCurrentRanking(ranking_.get());
    const gref<CentralManager> manager =
        script().Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
    const managed::Array<int32_t> order = manager->controllerOfSlot.get();
    order->set(0, kFirst);
    order->set(kFirst, 0);
  }

  void TearDown() override {
    ranking::SetCurrentRanking(nullptr);
    players::SetCurrentPlayers(nullptr);
    ranking_.reset();
    players_.reset();
    StorageFixture::TearDown();
  }

  // One frame's delivery of the ranking completions.
  void Pump() { ranking_->PumpCompletions(script().ctx(), script().base()); }

  gref<CentralManager> Manager() {
    return script().Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
  }

  std::unique_ptr<players::ConsolePlayers> players_;
  std::unique_ptr<ranking::ConsoleRanking> ranking_;
};

}  // namespace game_test
