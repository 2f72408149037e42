// Limits of the TOML texts the program reads from outside (configuration, scene data): the TOML
// library parses a dotted key recursively, one level per part, so a key of some thousands of
// parts overflows the stack. A reader refuses a text with a key longer than kMaxDottedKeyParts
// before parsing it; no file needs more than a few.
#pragma once

#include <cstddef>
#include <string_view>

namespace rex {

inline constexpr size_t kMaxDottedKeyParts = 64;

// The largest number of parts a dotted key of the text has: runs of bare or quoted parts joined
// by dots, outside comments. Values count too where they look alike (a float is two parts), which
// only ever overstates the depth of a key. `start`, when given, receives the offset in the text
// where that key begins.
size_t LongestDottedKey(std::string_view text, size_t* start = nullptr);

}  // namespace rex
