/*
 * Holds the state of the console's players and answers questions about it from memory: who sits at
 * a controller, the sign-in state, whether a user is ready. Changes are stored first and then
 * reported to script code through a delegate kept in a static field of a managed class. Several
 * methods also count or record the calls they receive, and user-ready answers can be queued ahead
 * of time. Controller numbers are checked before they index the per-controller state, so a bad
 * number gets a neutral answer.
 */
#include "player/players/console_players.h"

#include <iterator>
#include <string>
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
// PlayerOf returns a reference, so a bad controller needs an object that outlives the call.
const Player kNoPlayer{};

}  // namespace

const Player& ConsolePlayers::PlayerOf(int32_t controller) const {
  return ValidController(controller) ? players_[static_cast<size_t>(controller)] : kNoPlayer;
}

void ConsolePlayers::SetPlayer(int32_t controller, Player player) {
  if (ValidController(controller)) players_[static_cast<size_t>(controller)] = std::move(player);
}

// The new state is stored before the handler runs, so a handler that asks for the player sees the
// new one. The handler runs even when the controller number is invalid and nothing was stored.
void ConsolePlayers::ChangePlayer(int32_t controller, Player player, StateHandler handler,
                                  PPCContext& ctx, uint8_t* base) {
  SetPlayer(controller, std::move(player));
  CallHandler(handler, ctx, base);
}

bool ConsolePlayers::QuerySystemOverlay() {
  ++overlay_queries_;
  return system_overlay_;
}

// Looks the delegate up afresh on each call, so it follows whatever script code has assigned
// since. Returns 0 when the class is not found or the field holds no delegate.
uint32_t ConsolePlayers::Handler(StateHandler handler) {
  const managed::ClassHandle cls = managed::FindClass(kConsolePlayersClass);
  if (!cls) return 0;
  const auto statics = script::gref<unity::ConsolePlayersStatics>(managed::StaticFields(cls));
  const auto& slot = handler == StateHandler::kSignInChanged ? statics->signInChanged
                                                             : statics->profileChanged;
  return slot.get().address;
}

// Returns whether there was a handler to call, not whether it succeeded. A managed exception is
// logged and stops here, so it does not unwind into the engine code that reported the change.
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

// --- The user services of the start screen ---

ConsolePlayers::SignInState ConsolePlayers::SignInStateOf(int32_t controller) const {
  const Player& player = PlayerOf(controller);
  if (!player.signed_in) return SignInState::kNotSignedIn;
  return player.online ? SignInState::kSignedInOnline : SignInState::kSignedInLocally;
}

// Queued answers go first, one per call from the front. Once they run out, the answer is whether
// RequestUser was called for this controller. Calls with an invalid controller are not counted.
bool ConsolePlayers::QueryUserReady(int32_t controller) {
  if (!ValidController(controller)) return false;
  const auto c = static_cast<size_t>(controller);
  ++user_ready_queries_[c];
  std::vector<bool>& answers = user_ready_answers_[c];
  if (!answers.empty()) {
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  return user_requested_[c];
}

// Replaces the answers still waiting; it does not append to them.
void ConsolePlayers::QueueUserReadyAnswers(int32_t controller, std::vector<bool> answers) {
  if (ValidController(controller)) {
    user_ready_answers_[static_cast<size_t>(controller)] = std::move(answers);
  }
}

int32_t ConsolePlayers::user_ready_queries(int32_t controller) const {
  return ValidController(controller) ? user_ready_queries_[static_cast<size_t>(controller)] : 0;
}

// The request is recorded even for an invalid controller, but only a valid one becomes ready.
void ConsolePlayers::RequestUser(int32_t controller) {
  user_requests_.push_back(controller);
  if (ValidController(controller)) user_requested_[static_cast<size_t>(controller)] = true;
}

std::string SystemLanguageName(int32_t language) {
  // The position in the table is the language number, so the order must stay: 10 gives "English"
  // and 40 "Unknown". Numbers outside the table come back as digits, so 41 gives "41".
  static constexpr const char* kNames[] = {
      "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian", "Catalan",
      "Chinese",   "Czech",      "Danish",     "Dutch",      "English",   "Estonian",
      "Faroese",   "Finnish",    "French",     "German",     "Greek",     "Hebrew",
      "Hungarian", "Icelandic",  "Indonesian", "Italian",    "Japanese",  "Korean",
      "Latvian",   "Lithuanian", "Norwegian",  "Polish",     "Portuguese", "Romanian",
      "Russian",   "SerboCroatian", "Slovak",  "Slovenian",  "Spanish",   "Swedish",
      "Thai",      "Turkish",    "Ukrainian",  "Vietnamese", "Unknown"};
  if (language >= 0 && static_cast<size_t>(language) < std::size(kNames)) {
    return kNames[language];
  }
  return std::to_string(language);
}

std::string SignInStateName(int32_t state) {
  // Indexed by the numeric state in the same way: 2 gives "SignedInOnline", 3 gives "3".
  static constexpr const char* kNames[] = {"NotSignedIn", "SignedInLocally", "SignedInOnline"};
  if (state >= 0 && static_cast<size_t>(state) < std::size(kNames)) return kNames[state];
  return std::to_string(state);
}

}  // namespace players
