// The wrapping steps of the item kinds that cycle through a fixed number of choices: one past
// the last is the first, one before the first is the last.
#pragma once

#include <cstdint>

inline int32_t NextWrapped(int32_t index, int32_t count) {
  return index + 1 == count ? 0 : index + 1;
}
inline int32_t PreviousWrapped(int32_t index, int32_t count) {
  return index - 1 < 0 ? count - 1 : index - 1;
}
