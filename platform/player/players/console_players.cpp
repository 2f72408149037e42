#include "player/players/console_players.h"

#include <utility>

#include "player/console_player.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "rex/logging.h"
#include "script/frame.h"
#include "script/value_types.h"

namespace players {

namespace {

ConsolePlayers* g_current = nullptr;
const Player kNoPlayer{};

}  // namespace

const Player& ConsolePlayers::PlayerOf(int32_t controller) const {
  return ValidController(controller) ? players_[static_cast<size_t>(controller)] : kNoPlayer;
}

void ConsolePlayers::SetPlayer(int32_t controller, Player player) {
  if (ValidController(controller)) players_[static_cast<size_t>(controller)] = std::move(player);
}

void ConsolePlayers::ChangePlayer(int32_t controller, Player player, StateHandler handler,
                                  PPCContext& ctx, uint8_t* base) {
  SetPlayer(controller, std::move(player));
  CallHandler(handler, ctx, base);
}

bool ConsolePlayers::QuerySystemOverlay() {
  ++overlay_queries_;
  return system_overlay_;
}

uint32_t ConsolePlayers::Handler(StateHandler handler) {
  const managed::ClassHandle cls = managed::FindClass(kConsolePlayersClass);
  if (!cls) return 0;
  const auto statics = script::gref<unity::ConsolePlayersStatics>(managed::StaticFields(cls));
  const auto& slot = handler == StateHandler::kSignInChanged ? statics->signInChanged
                                                             : statics->profileChanged;
  return slot.get().address;
}

bool ConsolePlayers::CallHandler(StateHandler handler, PPCContext& ctx, uint8_t* base) {
  const uint32_t delegate = Handler(handler);
  if (!delegate) return false;
  try {
    script::Frame frame(ctx, base, engine::kEngineCallerAddress, engine::kEngineCodeBase);
    managed::InvokeDelegate(frame, managed::DelegateRef(delegate));
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(player::PlayerLogCategory(), "{} in a player-state handler", e.class_name());
  }
  return true;
}

ConsolePlayers* CurrentPlayers() { return g_current; }
void SetCurrentPlayers(ConsolePlayers* players) { g_current = players; }

}  // namespace players
