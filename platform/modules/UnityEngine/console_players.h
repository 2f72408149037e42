// The console's players as script code reaches them (UnityEngine.ConsolePlayers): the online
// sign-in, the profile sign-in test and the sign-in interface, the two player id queries of a controller, the system-overlay query, the player
// overlay and follow-up requests, over the console player's players
// (player/players/console_players.h). The class's two static fields are the platform's
// player-state handler slots (unity::ConsolePlayersStatics), which script code assigns.
//
// Addresses: the block 0x891E4000.
#pragma once

#include <cstdint>

#include "player/managed/string.h"
#include "script/frame.h"

// UnityEngine.ConsolePlayers
bool ConsolePlayers_IsSignedInOnline(script::Frame& f, int32_t controller);
uint64_t ConsolePlayers_GetPlayerId(script::Frame& f, int32_t controller);
uint64_t ConsolePlayers_GetSecondPlayerId(script::Frame& f, int32_t controller);
bool ConsolePlayers_get_IsSystemOverlayShowing(script::Frame& f);
void ConsolePlayers_ShowPlayerOverlay(script::Frame& f, int32_t controller);
void ConsolePlayers_RequestFollowUp(script::Frame& f, int32_t controller);
bool ConsolePlayers_get_IsOnlineServiceAvailable(script::Frame& f);
void ConsolePlayers_ShowPrompt(script::Frame& f, int32_t code, int32_t controller);
bool ConsolePlayers_IsSignedIn(script::Frame& f, int32_t controller);
void ConsolePlayers_ShowSignIn2(script::Frame& f, int32_t first, int32_t second);
void ConsolePlayers_ShowSignIn3(script::Frame& f, int32_t first, int32_t second, int32_t third);

// --- The user services of the start screen (addresses: the block 0x89290000) ---
// The system language, per controller the sign-in state, the second user test and the user
// request, the two sign-in queries, the recorded calls of the start-up and of an acceptance, and
// the names of the SystemLanguage and sign-in state values.
int32_t ConsolePlayers_get_SystemLanguage(script::Frame& f);
int32_t ConsolePlayers_GetSignInState(script::Frame& f, int32_t controller);
bool ConsolePlayers_IsUserReady(script::Frame& f, int32_t controller);
void ConsolePlayers_RequestUser(script::Frame& f, int32_t controller);
int32_t ConsolePlayers_QuerySignIn2(script::Frame& f, int32_t controller, int32_t word);
int32_t ConsolePlayers_QuerySignIn3(script::Frame& f, int32_t controller, int32_t first,
                                    int32_t second);
void ConsolePlayers_StartUpCall(script::Frame& f, int32_t value);
void ConsolePlayers_AcceptController(script::Frame& f, int32_t controller);
void ConsolePlayers_AcceptDone(script::Frame& f);
managed::StringRef SystemLanguage_GetName(script::Frame& f, int32_t language);
managed::StringRef ConsoleSignInState_GetName(script::Frame& f, int32_t state);

// The ranking screen's part: the profile card of a player id, for a controller (block
// 0x892B0000).
void ConsolePlayers_ShowProfileCard(script::Frame& f, int32_t controller, uint64_t player_id);
