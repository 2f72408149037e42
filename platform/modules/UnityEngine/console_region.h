// The console's game region as script code reaches it (UnityEngine.ConsoleRegion): the code of
// the region the console is sold for, which the engine keeps (engine::Engine::game_region; a test
// sets it).
#pragma once

#include <cstdint>

#include "script/frame.h"

// UnityEngine.ConsoleRegion
int32_t ConsoleRegion_get_GameRegion(script::Frame& f);
