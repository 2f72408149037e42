// What the game script library's patches share: reads and writes of guest memory through the
// base pointer they are called with, nested guest calls on a copy of the caller's context, the
// trace switches that are read once per process, and the library's one handle of the "core" log
// category.
//
// Header only: the patch sources and the library's script code are compiled into the same module
// library, which holds one copy of every function-local static below.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "rex/be.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/ppc.h"
#include "script/nested_call.h"

// Declares the script library a source of game patches is built into (by its script::Library
// constant): the build gives the source to that library and to no other target
// (zandrel_patch_sources in cmake/Zandrel.cmake), and the compiler checks that it is compiled
// there. One line at namespace scope, at the start of a line:
//   ZANDREL_PATCHES_FOR(kAssemblyCSharp);
#define ZANDREL_PATCHES_FOR(library)                  \
  static_assert(&(library) == &(ZANDREL_LIBRARY), \
                "this source holds patches of " #library " and is built into that library")

namespace zandrel {

// ---------------------------------------------------------------------------------------------
// Logging

// The library's handle of the "core" category, registered at its first use by any code of the
// library (thread-safe, once).
inline rex::LogCategoryId CoreLog() {
  static const rex::LogCategoryId id = [] {
    rex::LogCategoryId registered = 0;
    rex::RegisterLogCategory(&registered, "core");
    return registered;
  }();
  return id;
}

}  // namespace zandrel

// Lines of the library in the "core" category, with their source location. The arguments are only
// evaluated when the logger takes the line's level. The line is written by a function of its own,
// kept out of the caller's code: a patch whose lines are behind a switch that is off runs without
// the stack frame the formatting needs.
#define ZANDREL_LOG_INFO(...) \
  [&]() __attribute__((noinline, cold)) { REX_LOG_INFO(::zandrel::CoreLog(), __VA_ARGS__); }()
#define ZANDREL_LOG_WARN(...) \
  [&]() __attribute__((noinline, cold)) { REX_LOG_WARN(::zandrel::CoreLog(), __VA_ARGS__); }()

namespace zandrel::patch {

// ---------------------------------------------------------------------------------------------
// Registers and guest memory

inline uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }
// Replaces the low word of a register slot, keeping its high word.
inline void SetLow32(PPCRegister& r, uint32_t value) {
  r.u64 = (r.u64 & 0xFFFFFFFF00000000ull) | value;
}

// Host byte of a guest address (the address is already taken modulo 2^32 by its type).
inline uint8_t* GuestHost(uint8_t* base, uint32_t address) {
  return rex::memory::TranslateVirtual(base, address);
}
inline uint8_t GuestU8(uint8_t* base, uint32_t address) { return *GuestHost(base, address); }
inline uint32_t GuestU32(uint8_t* base, uint32_t address) {
  return rex::load_be<uint32_t>(GuestHost(base, address));
}
inline int32_t GuestS32(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(GuestU32(base, address));
}
inline float GuestF32(uint8_t* base, uint32_t address) {
  return rex::load_be<float>(GuestHost(base, address));
}
inline void StoreGuestF32(uint8_t* base, uint32_t address, float value) {
  rex::store_be<float>(GuestHost(base, address), value);
}

// ---------------------------------------------------------------------------------------------
// Nested guest calls

// How far below the caller's stack pointer a nested call's stack pointer lies.
constexpr uint32_t kNestedStackDrop = 0x3000;

struct Vec3 {
  float x, y, z;
};

// A nested guest call of the library's patches: every Run starts from a fresh copy of the
// caller's whole context with the low word of r1 lowered by kNestedStackDrop, writes the
// arguments over the copy and runs the target on it; the caller's context is never changed.
// Functions of this library are run directly (RunDirect), all other guest code through the
// runtime's indirect-function resolution (Run, false when no image registers the address; the
// patch then skips what needed the result).
//
// A method that returns a three-float vector takes ResultBuffer() (the caller's r1 minus 0x1000,
// inside the gap between the two stack pointers, clear of the callee's frame) as its first
// argument; VectorResult reads it back.
class PatchCall : public script::NestedCall {
 public:
  PatchCall(const PPCContext& caller, uint8_t* base)
      : script::NestedCall(caller, base, kNestedStackDrop), base_(base) {}

  // The three big-endian floats (x, y, z) a method left in the result buffer.
  Vec3 VectorResult() const {
    const uint32_t buffer = ResultBuffer();
    return {GuestF32(base_, buffer), GuestF32(base_, buffer + 4), GuestF32(base_, buffer + 8)};
  }

 private:
  uint8_t* base_;
};

// ---------------------------------------------------------------------------------------------
// Switches

// A switch is on when its variable is present in the environment, with any value (an empty one
// too). Each is read once per process, at its first use (thread-safe); later changes to the
// environment do not reach it.
inline bool EnvironmentPresent(const char* name) { return std::getenv(name) != nullptr; }

// The state of a switch. Once it is read, asking costs one load and a test, so that a patch
// whose trace is off runs as the call it wraps; the first read is kept out of the caller's code.
class Switch {
 public:
  explicit constexpr Switch(const char* variable) : variable_(variable) {}
  bool on() {
    const int8_t state = state_.load(std::memory_order_acquire);
    if (state >= 0) [[likely]] return state != 0;
    return ReadFirst();
  }

 private:
  // Of threads reading at once, the first to write its reading decides it for all.
  [[gnu::noinline, gnu::cold]] bool ReadFirst() {
    int8_t unread = -1;
    state_.compare_exchange_strong(unread, EnvironmentPresent(variable_) ? 1 : 0,
                                   std::memory_order_acq_rel);
    return state_.load(std::memory_order_acquire) != 0;
  }

  const char* variable_;
  std::atomic<int8_t> state_{-1};  // -1: not read yet
};

inline bool VisibilityTraceOn() {
  static constinit Switch trace("ZANDREL_VISIBILITY_TRACE");
  return trace.on();
}
inline bool MenuTraceOn() {
  static constinit Switch trace("ZANDREL_MENU_TRACE");
  return trace.on();
}

}  // namespace zandrel::patch
