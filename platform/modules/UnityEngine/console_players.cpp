// UnityEngine.ConsolePlayers: the player queries and requests over the console player's players.
// Without players every controller is signed out with no ids, the system overlay is off and
// requests are dropped.
#include "console_players.h"

#include "player/players/console_players.h"
#include "unity_engine.h"

bool ConsolePlayers_IsSignedInOnline(script::Frame&, int32_t controller) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  // The current players are fetched anew on each call and never cached here, so the answer follows
  // whatever is installed at that moment. The null test must come first, as it guards the member
  // call.
  return p && p->IsOnline(controller);
}

uint64_t ConsolePlayers_GetPlayerId(script::Frame&, int32_t controller) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  // 0 stands for no id, so callers must not take it for a player.
  return p ? p->PlayerId(controller) : 0;
}

uint64_t ConsolePlayers_GetSecondPlayerId(script::Frame&, int32_t controller) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  return p ? p->SecondPlayerId(controller) : 0;
}

bool ConsolePlayers_get_IsSystemOverlayShowing(script::Frame&) {
  players::ConsolePlayers* p = players::CurrentPlayers();
  return p && p->QuerySystemOverlay();
}

void ConsolePlayers_ShowPlayerOverlay(script::Frame&, int32_t controller) {
  // Nothing is returned, so script code cannot tell from this call whether the request was
  // dropped.
  if (players::ConsolePlayers* p = players::CurrentPlayers()) p->RequestPlayerOverlay(controller);
}

void ConsolePlayers_RequestFollowUp(script::Frame&, int32_t controller) {
  if (players::ConsolePlayers* p = players::CurrentPlayers()) p->RequestFollowUp(controller);
}

bool ConsolePlayers_get_IsOnlineServiceAvailable(script::Frame&) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  return p && p->online_service_available();
}

void ConsolePlayers_ShowPrompt(script::Frame&, int32_t code, int32_t controller) {
  // The code comes first and the controller second, the reverse of the controller-first order of
  // the profile card request; both are int32_t, so a swap would compile unnoticed.
  if (players::ConsolePlayers* p = players::CurrentPlayers()) p->RequestPrompt(code, controller);
}

bool ConsolePlayers_IsSignedIn(script::Frame&, int32_t controller) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  return p && p->IsSignedIn(controller);
}

void ConsolePlayers_ShowSignIn2(script::Frame&, int32_t first, int32_t second) {
  // The request has three places, and the two-controller form fills the last with -1: controllers
  // 0 and 1 give {0, 1, -1}.
  if (players::ConsolePlayers* p = players::CurrentPlayers()) p->RequestSignIn({first, second, -1});
}

void ConsolePlayers_ShowSignIn3(script::Frame&, int32_t first, int32_t second, int32_t third) {
  if (players::ConsolePlayers* p = players::CurrentPlayers()) {
    p->RequestSignIn({first, second, third});
  }
}

// --- The user services of the start screen ---
// Without players the language is the default one, every controller is signed out and fails the
// second user test, and the recorded calls are dropped.

int32_t ConsolePlayers_get_SystemLanguage(script::Frame&) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  // The fallback is the named default and not a bare 0 as in the queries below, so script code
  // gets the same default language whenever there are no players.
  return p ? p->system_language() : players::ConsolePlayers::kDefaultSystemLanguage;
}

int32_t ConsolePlayers_GetSignInState(script::Frame&, int32_t controller) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  // The state enum crosses to script code as a plain integer, so its numeric values are part of
  // the script interface. 0 is the signed-out answer used when there are no players.
  return p ? static_cast<int32_t>(p->SignInStateOf(controller)) : 0;
}

bool ConsolePlayers_IsUserReady(script::Frame&, int32_t controller) {
  players::ConsolePlayers* p = players::CurrentPlayers();
  return p && p->QueryUserReady(controller);
}

void ConsolePlayers_RequestUser(script::Frame&, int32_t controller) {
  if (players::ConsolePlayers* p = players::CurrentPlayers()) p->RequestUser(controller);
}

// Only the controller affects the answer. The unnamed last argument is accepted to fit the script
// signature and ignored.
int32_t ConsolePlayers_QuerySignIn2(script::Frame&, int32_t controller, int32_t) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  return p ? p->QuerySignIn(controller) : 0;
}

// Gives the same answer as the two-argument form for the same controller, since both trailing
// arguments are ignored.
int32_t ConsolePlayers_QuerySignIn3(script::Frame&, int32_t controller, int32_t, int32_t) {
  const players::ConsolePlayers* p = players::CurrentPlayers();
  return p ? p->QuerySignIn(controller) : 0;
}

namespace {

// The three calls below all go through here, so the test for missing players is written once. The
// call kind tells the records apart, and the argument's meaning depends on it.
void RecordOpenCall(players::ConsolePlayers::OpenCall call, int32_t argument) {
  if (players::ConsolePlayers* p = players::CurrentPlayers()) p->RecordOpenCall(call, argument);
}

}  // namespace

void ConsolePlayers_StartUpCall(script::Frame&, int32_t value) {
  RecordOpenCall(players::ConsolePlayers::OpenCall::kStartUp, value);
}

void ConsolePlayers_AcceptController(script::Frame&, int32_t controller) {
  RecordOpenCall(players::ConsolePlayers::OpenCall::kAcceptController, controller);
}

void ConsolePlayers_AcceptDone(script::Frame&) {
  // This call has no argument of its own, so -1 fills the place where an acceptance records its
  // controller.
  RecordOpenCall(players::ConsolePlayers::OpenCall::kAcceptDone, -1);
}

managed::StringRef SystemLanguage_GetName(script::Frame&, int32_t language) {
  // A lookup by value alone: it needs no current players, so it also works for the default
  // language returned without them.
  return unity::ToGuest(players::SystemLanguageName(language));
}

managed::StringRef ConsoleSignInState_GetName(script::Frame&, int32_t state) {
  // Takes the integer that ConsolePlayers_GetSignInState returns.
  return unity::ToGuest(players::SignInStateName(state));
}

// The ranking screen's part: the profile card request.
void ConsolePlayers_ShowProfileCard(script::Frame&, int32_t controller, uint64_t player_id) {
  if (players::ConsolePlayers* p = players::CurrentPlayers()) {
    p->RequestProfileCard(controller, player_id);
  }
}
