// The console's players: per controller 0-3 the player signed in on it (signed in to the online
// service or not, the answers of the two player id queries, 0 meaning none, and the name the
// ranking boards show), whether the console's own system overlay is on screen, and the two
// player-state handler slots the game fills.
//
// Every answer is set by whoever owns the object (the console player at start-up, a test
// otherwise); the queries only read. The requests the game makes (the player overlay, the
// follow-up request) and how often the system overlay was asked about are recorded, so that a
// test can see them.
//
// The handler slots are the two static fields of UnityEngine.ConsolePlayers (System.Action
// delegates, which script code assigns); ChangePlayer sets a controller's player and calls the
// slot that the change belongs to on the calling guest thread's context.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rex/ppc.h"

#define PLAYERS_API __attribute__((visibility("default")))

namespace players {

inline constexpr int32_t kControllerCount = 4;
inline constexpr const char* kConsolePlayersClass = "UnityEngine.ConsolePlayers";

// The player the console player signs in on controller 0 when it starts.
inline constexpr uint64_t kStartPlayerId = 0x0009000000000001ull;
inline constexpr const char* kStartPlayerName = "Player One";

struct Player {
  bool signed_in = false;  // a profile is signed in on the controller
  bool online = false;     // signed in to the online service
  uint64_t id = 0;         // the player id query's answer
  uint64_t second_id = 0;  // the second player id query's answer
  std::string name;
};

// The two handler slots, in the order of UnityEngine.ConsolePlayers's static fields.
enum class StateHandler : int32_t {
  kSignInChanged = 0,   // the player signed in or out
  kProfileChanged = 1,  // the player's profile (and so its ids) changed
};

class PLAYERS_API ConsolePlayers {
 public:
  static bool ValidController(int32_t controller) {
    return controller >= 0 && controller < kControllerCount;
  }

  // The controller's player; an empty player (signed out, no ids, no name) outside 0-3.
  const Player& PlayerOf(int32_t controller) const;
  // Sets the controller's player (a controller outside 0-3 is ignored); no handler runs.
  void SetPlayer(int32_t controller, Player player);
  // Sets the controller's player, then calls the handler slot of the change (see CallHandler).
  void ChangePlayer(int32_t controller, Player player, StateHandler handler, PPCContext& ctx,
                    uint8_t* base);

  // The queries the engine's functions answer.
  bool IsSignedIn(int32_t controller) const { return PlayerOf(controller).signed_in; }
  bool IsOnline(int32_t controller) const { return PlayerOf(controller).online; }
  uint64_t PlayerId(int32_t controller) const { return PlayerOf(controller).id; }
  uint64_t SecondPlayerId(int32_t controller) const { return PlayerOf(controller).second_id; }
  // Counts the question.
  bool QuerySystemOverlay();

  bool system_overlay_showing() const { return system_overlay_; }
  void set_system_overlay_showing(bool showing) { system_overlay_ = showing; }
  int32_t system_overlay_queries() const { return overlay_queries_; }

  // The requests, recorded in order (the controller of each).
  void RequestPlayerOverlay(int32_t controller) { overlay_requests_.push_back(controller); }
  void RequestFollowUp(int32_t controller) { follow_up_requests_.push_back(controller); }
  const std::vector<int32_t>& overlay_requests() const { return overlay_requests_; }
  const std::vector<int32_t>& follow_up_requests() const { return follow_up_requests_; }

  // The online service query without arguments (whether the online features may be used now)
  // and the platform's prompt that asks a controller's player about them, by a prompt code.
  bool online_service_available() const { return online_service_; }
  void set_online_service_available(bool available) { online_service_ = available; }
  struct Prompt {
    int32_t code;
    int32_t controller;
    bool operator==(const Prompt&) const = default;
  };
  void RequestPrompt(int32_t code, int32_t controller) { prompts_.push_back({code, controller}); }
  const std::vector<Prompt>& prompts() const { return prompts_; }

  // The platform's sign-in interface, opened with two or three arguments whose meaning is the
  // platform's; each opening is recorded with its arguments (an unused third one as -1). Opening
  // it does not by itself show the system overlay: whoever plays the platform's part (a test)
  // shows and closes it and signs players in.
  struct SignInRequest {
    int32_t first;
    int32_t second;
    int32_t third;
    bool operator==(const SignInRequest&) const = default;
  };
  void RequestSignIn(SignInRequest request) { sign_in_requests_.push_back(request); }
  const std::vector<SignInRequest>& sign_in_requests() const { return sign_in_requests_; }

  // The delegate in a handler slot (0: empty, or no UnityEngine.ConsolePlayers class).
  static uint32_t Handler(StateHandler handler);
  // Invokes the delegate in the slot; false when the slot is empty. A managed exception of the
  // handler is logged.
  static bool CallHandler(StateHandler handler, PPCContext& ctx, uint8_t* base);

 private:
  std::array<Player, kControllerCount> players_{};
  bool system_overlay_ = false;
  int32_t overlay_queries_ = 0;
  std::vector<int32_t> overlay_requests_;
  std::vector<int32_t> follow_up_requests_;
  bool online_service_ = true;
  std::vector<Prompt> prompts_;
  std::vector<SignInRequest> sign_in_requests_;

  // --- The user services of the start screen ---
  //
  // The console's system language (an engine SystemLanguage value; English unless a test sets
  // another; the game region that goes with it is the engine's, which defaults to a region
  // outside the two European ones), per controller the sign-in state and a second user test that
  // passes once the user request was made for the controller, the sign-in queries, and the calls
  // whose effect is the platform's own, recorded.
 public:
  static constexpr int32_t kDefaultSystemLanguage = 10;  // English

  int32_t system_language() const { return system_language_; }
  void set_system_language(int32_t language) { system_language_ = language; }

  // The sign-in state of the controller's player (the engine's enumeration of it): not signed
  // in, signed in on the console only, or signed in to the online service too.
  enum class SignInState : int32_t {
    kNotSignedIn = 0,
    kSignedInLocally = 1,
    kSignedInOnline = 2,
  };
  SignInState SignInStateOf(int32_t controller) const;

  // The second user test: true once the user request was made for the controller. A test can put
  // answers ahead of that rule (each used once, in order); every question is counted.
  bool QueryUserReady(int32_t controller);
  void QueueUserReadyAnswers(int32_t controller, std::vector<bool> answers);
  int32_t user_ready_queries(int32_t controller) const;
  // The user request: recorded (the controller of each, in order); from then on the controller
  // passes the second user test.
  void RequestUser(int32_t controller);
  const std::vector<int32_t>& user_requests() const { return user_requests_; }

  // The sign-in queries (a controller and words the stand-in does not look at): 1 while a
  // profile is signed in on the controller, else 0.
  int32_t QuerySignIn(int32_t controller) const { return IsSignedIn(controller) ? 1 : 0; }

  // The calls the game makes at its start-up and when it accepts a controller, whose effect is the
  // platform's: recorded in order with their argument (-1 for the call without one).
  enum class OpenCall : int32_t { kStartUp = 0, kAcceptController = 1, kAcceptDone = 2 };
  struct OpenCallRecord {
    OpenCall call;
    int32_t argument;
    bool operator==(const OpenCallRecord&) const = default;
  };
  void RecordOpenCall(OpenCall call, int32_t argument) { open_calls_.push_back({call, argument}); }
  const std::vector<OpenCallRecord>& open_calls() const { return open_calls_; }

 private:
  int32_t system_language_ = kDefaultSystemLanguage;
  std::array<bool, kControllerCount> user_requested_{};
  std::array<std::vector<bool>, kControllerCount> user_ready_answers_{};
  std::array<int32_t, kControllerCount> user_ready_queries_{};
  std::vector<int32_t> user_requests_;
  std::vector<OpenCallRecord> open_calls_;

  // --- The ranking screen's part: the platform's profile card of a player (by the 64-bit
  // player id), shown for a controller. Each request is recorded with its two arguments. ---
 public:
  struct ProfileCardRequest {
    int32_t controller;
    uint64_t player_id;
    bool operator==(const ProfileCardRequest&) const = default;
  };
  void RequestProfileCard(int32_t controller, uint64_t player_id) {
    profile_card_requests_.push_back({controller, player_id});
  }
  const std::vector<ProfileCardRequest>& profile_card_requests() const {
    return profile_card_requests_;
  }

 private:
  std::vector<ProfileCardRequest> profile_card_requests_;
};

// The players the engine's player functions work on (null: none; every query answers signed
// out and no id, requests are dropped).
PLAYERS_API ConsolePlayers* CurrentPlayers();
PLAYERS_API void SetCurrentPlayers(ConsolePlayers* players);

// --- The names of the start screen's enumeration values ---
// The names the engine gives the values of its SystemLanguage and sign-in state enumerations; a
// value without a name is written as its decimal number, as the class library writes one.
PLAYERS_API std::string SystemLanguageName(int32_t language);
PLAYERS_API std::string SignInStateName(int32_t state);

}  // namespace players
