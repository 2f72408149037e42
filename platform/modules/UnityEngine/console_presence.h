// The console's presence object as script code reaches it (UnityEngine.ConsolePresence): one
// object, made on first use, that takes the game's value requests (a value and a second word).
// It keeps the last request and counts them; the console shows the value with the player's
// presence.
//
// Addresses: the block 0x891E3000.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/managed/api.h"
#include "script/frame.h"
#include "script/guest.h"

namespace unity {

struct ConsolePresence {
  managed::Object header;
  script::be<int32_t> value;     // +0x08: of the last request
  script::be<int32_t> extra;     // +0x0C: of the last request
  script::be<int32_t> requests;  // +0x10: requests taken
};
static_assert(offsetof(ConsolePresence, value) == 0x08);
static_assert(offsetof(ConsolePresence, extra) == 0x0C);
static_assert(offsetof(ConsolePresence, requests) == 0x10);
static_assert(sizeof(ConsolePresence) == 0x14);

struct ConsolePresenceStatics {
  script::bref<ConsolePresence> current;  // 0x00: made by the first get_Current
};
static_assert(sizeof(ConsolePresenceStatics) == 4);

inline constexpr const char* kConsolePresenceClass = "UnityEngine.ConsolePresence";

}  // namespace unity

// UnityEngine.ConsolePresence
uint32_t ConsolePresence_get_Current(script::Frame& f);
void ConsolePresence_RequestValue(script::Frame& f, uint32_t self, int32_t value, int32_t extra);
