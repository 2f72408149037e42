/*
 * Owns the player's storage, awards, ranking and player list, and publishes each as the current
 * one while the object lives. The destructor withdraws them in reverse order, before the members
 * themselves are destroyed. PumpCompletions handles storage first, then ranking.
 */
#include "player/console_services.h"

namespace player {

namespace {

std::filesystem::path Below(const std::filesystem::path& root, const char* folder) {
  // An empty root stays empty, because joining it would give "storage" and the like relative to
  // the working directory.
  return root.empty() ? std::filesystem::path() : root / folder;
}

}  // namespace

ConsoleServices::ConsoleServices(const std::filesystem::path& user_data_root)
    : storage_(Below(user_data_root, "storage")),
      awards_(Below(user_data_root, "awards")),
      ranking_(Below(user_data_root, "ranking"), &players_) {
  storage::SetCurrentStorage(&storage_);
  awards::SetCurrentAwards(&awards_);
  players_.SetPlayer(0, {.signed_in = true,
                         .online = true,
                         .id = players::kStartPlayerId,
                         .second_id = players::kStartPlayerId,
                         .name = players::kStartPlayerName});
  players::SetCurrentPlayers(&players_);
  ranking::SetCurrentRanking(&ranking_);
}

ConsoleServices::~ConsoleServices() {
  ranking::SetCurrentRanking(nullptr);
  players::SetCurrentPlayers(nullptr);
  awards::SetCurrentAwards(nullptr);
  storage::SetCurrentStorage(nullptr);
}

void ConsoleServices::PumpCompletions(PPCContext& ctx, uint8_t* base) {
  storage::PumpCompletions(ctx, base);
  ranking::PumpCompletions(ctx, base);
}

}  // namespace player
