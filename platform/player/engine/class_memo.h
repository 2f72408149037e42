// One answer per managed class, for an engine walk that asks the same question of many objects
// (whether each object's class is of a type, which method each behaviour's class has for a
// message): each class's answer is worked out once, and a small table indexed by the class
// handle answers the classes met again without a hash look-up. Private to the engine sources.
#pragma once

#include <array>
#include <cstddef>
#include <unordered_map>

#include "player/managed/class.h"

namespace engine {

template <typename V>
class ClassMemo {
 public:
  // The answer for cls: compute(cls) the first time it is asked.
  template <typename F>
  V Get(managed::ClassHandle cls, F&& compute) {
    Slot& slot = slots_[(cls >> 4) % kSlots];
    if (slot.cls == cls && cls != 0) return slot.value;
    auto [it, fresh] = answers_.try_emplace(cls);
    if (fresh) it->second = compute(cls);
    slot = {cls, it->second};
    return it->second;
  }

 private:
  // Small, so that a memo made for one walk costs little to set up.
  static constexpr size_t kSlots = 32;
  struct Slot {
    managed::ClassHandle cls = 0;  // 0: empty (no class has the handle 0)
    V value{};
  };
  std::array<Slot, kSlots> slots_{};
  std::unordered_map<managed::ClassHandle, V> answers_;
};

}  // namespace engine
