// The engine's console award interface as script code reaches it (UnityEngine.ConsoleAwards):
// grants an award to a controller's player through the console player's awards
// (player/awards/console_awards.h).
//
// Addresses: the block 0x891E2000.
#pragma once

#include <cstdint>

#include "script/frame.h"

// UnityEngine.ConsoleAwards
void ConsoleAwards_Award(script::Frame& f, int32_t controller, int32_t id);
