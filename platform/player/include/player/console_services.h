// The console's player services a title runs with, kept below the user-data root: the storage
// units (<root>/storage), the awards (<root>/awards), the players (the first controller's player
// signed in) and the ranking boards (<root>/ranking). Made current for as long as the object
// lives; an empty root gives services without devices (storage unavailable, grants refused).
#pragma once

#include <filesystem>

#include "player/awards/console_awards.h"
#include "player/players/console_players.h"
#include "player/ranking/console_ranking.h"
#include "player/storage/console_storage.h"
#include "rex/ppc.h"

namespace player {

class ConsoleServices {
 public:
  explicit ConsoleServices(const std::filesystem::path& user_data_root);
  ~ConsoleServices();
  ConsoleServices(const ConsoleServices&) = delete;
  ConsoleServices& operator=(const ConsoleServices&) = delete;

  // The frame loop's delivery of the storage's and the ranking boards' completions, at the start
  // of a frame before its scripts run.
  static void PumpCompletions(PPCContext& ctx, uint8_t* base);

 private:
  storage::ConsoleStorage storage_;
  awards::ConsoleAwards awards_;
  players::ConsolePlayers players_;
  ranking::ConsoleRanking ranking_;
};

}  // namespace player
