// UnityEngine.ConsoleRegion: the console's game-region code.
#include "console_region.h"

#include "unity_engine.h"

int32_t ConsoleRegion_get_GameRegion(script::Frame&) { return Current().game_region(); }
