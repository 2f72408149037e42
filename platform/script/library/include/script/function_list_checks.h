// The compile-time checks of a script library's function list, run by the module image
// (cmake/module_image.cpp.in, pass FN_CHECKS of script/function_list_expand.h): every listed
// address once and inside the code range; every table slot taken once, inside the table, and an
// allocated one inside the FN_BLOCK it follows; blocks apart from each other.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "script/library.h"

namespace script {

enum class TableEntryKind : uint8_t {
  kBlock,  // FN_BLOCK: `slot` is its first slot, `count` its size
  kAuto,   // a slot (or `count` slots) given from the block the line follows
  kFixed,  // a slot the line fixes
};

struct TableEntry {
  TableEntryKind kind;
  uint32_t slot;
  uint32_t count;
  const char* name;
};

// The checks stay near linear in the length of the list: the addresses and the taken slots are
// sorted once, and each line's check is a binary search.

template <size_t N>
constexpr std::array<uint32_t, N> SortedAddresses(const uint32_t (&addresses)[N]) {
  std::array<uint32_t, N> sorted{};
  std::copy(std::begin(addresses), std::end(addresses), sorted.begin());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

template <size_t N>
constexpr size_t CountOf(const std::array<uint32_t, N>& sorted, uint32_t value) {
  const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(), value);
  return static_cast<size_t>(last - first);
}

// How many listed addresses lie inside the span of a call stub's code after its own address (a
// stub's code takes kStubSize bytes).
inline constexpr uint32_t kStubSize = 0x10;
template <size_t N>
constexpr size_t WithinStub(const std::array<uint32_t, N>& sorted, uint32_t stub) {
  const auto first = std::upper_bound(sorted.begin(), sorted.end(), stub);
  const auto last = std::lower_bound(sorted.begin(), sorted.end(), stub + kStubSize);
  return first < last ? static_cast<size_t>(last - first) : 0;
}

// A function's address: after the first code word (the table's address) and inside the code.
constexpr bool InCode(const Library& library, uint32_t address) {
  return address >= library.image.code_base + 4 &&
         uint64_t{address} < uint64_t{library.image.code_base} + library.image.code_size;
}

// One slot a line takes (a line of FN_SLOTS takes several), and whether it lies inside the
// FN_BLOCK the line follows (always true for a slot the line fixes).
struct TakenSlot {
  uint32_t slot;
  TableEntryKind kind;
  const char* name;
  bool in_own_block;

  constexpr bool operator<(const TakenSlot& other) const { return slot < other.slot; }
};

template <size_t N>
constexpr size_t TakenSlotCount(const TableEntry (&entries)[N]) {
  size_t n = 0;
  for (const TableEntry& e : entries) n += e.kind == TableEntryKind::kBlock ? 0 : e.count;
  return n;
}

template <size_t M, size_t N>
constexpr std::array<TakenSlot, M> SortedTakenSlots(const TableEntry (&entries)[N]) {
  std::array<TakenSlot, M> taken{};
  size_t n = 0;
  const TableEntry* block = nullptr;
  for (const TableEntry& e : entries) {
    if (e.kind == TableEntryKind::kBlock) {
      block = &e;
      continue;
    }
    for (uint32_t i = 0; i < e.count; ++i) {
      const uint32_t slot = e.slot + i;
      const bool inside = e.kind == TableEntryKind::kFixed ||
                          (block && slot >= block->slot && slot < block->slot + block->count);
      taken[n++] = {slot, e.kind, e.name, inside};
    }
  }
  std::sort(taken.begin(), taken.end());
  return taken;
}

// How many lines take the slot (two fixed stubs of one slot and symbol count as one line: their
// stubs share the slot).
template <size_t M>
constexpr size_t TimesTaken(const std::array<TakenSlot, M>& sorted, uint32_t slot) {
  const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(),
                                              TakenSlot{slot, TableEntryKind::kAuto, "", true});
  size_t n = 0;
  for (auto i = first; i != last; ++i) {
    bool again = false;
    for (auto j = first; j != i; ++j) {
      if (i->kind == TableEntryKind::kFixed && j->kind == TableEntryKind::kFixed &&
          std::string_view(i->name) == std::string_view(j->name)) {
        again = true;
      }
    }
    if (!again) ++n;
  }
  return n;
}

// Whether an allocated slot lies inside the block its line follows.
template <size_t M>
constexpr bool InOwnBlock(const std::array<TakenSlot, M>& sorted, uint32_t slot) {
  const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(),
                                              TakenSlot{slot, TableEntryKind::kAuto, "", true});
  for (auto i = first; i != last; ++i) {
    if (i->kind == TableEntryKind::kAuto) return i->in_own_block;
  }
  return false;
}

// How many blocks share a slot with [base, base + size).
template <size_t N>
constexpr size_t BlocksOverlapping(const TableEntry (&entries)[N], uint32_t base, uint32_t size) {
  size_t n = 0;
  for (const TableEntry& e : entries) {
    if (e.kind == TableEntryKind::kBlock && e.slot < base + size && base < e.slot + e.count) ++n;
  }
  return n;
}

}  // namespace script
