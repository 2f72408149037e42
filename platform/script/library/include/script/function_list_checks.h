// The compile-time checks of a script library's function list, run by the module image
// (cmake/module_image.cpp.in, pass FN_CHECKS of script/function_list_expand.h): every listed
// address once and inside the code range; every table slot taken once, inside the table, and an
// allocated one inside the FN_BLOCK it follows; blocks apart from each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

constexpr size_t CountOf(std::span<const uint32_t> values, uint32_t value) {
  size_t n = 0;
  for (uint32_t v : values) n += v == value ? 1 : 0;
  return n;
}

// A function's address: after the first code word (the table's address) and inside the code.
constexpr bool InCode(const Library& library, uint32_t address) {
  return address >= library.image.code_base + 4 &&
         uint64_t{address} < uint64_t{library.image.code_base} + library.image.code_size;
}

// How many lines take the slot (two fixed stubs of one slot and symbol count as one line: their
// stubs share the slot).
constexpr size_t TimesTaken(std::span<const TableEntry> entries, uint32_t slot) {
  size_t n = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TableEntry& e = entries[i];
    if (e.kind == TableEntryKind::kBlock || slot < e.slot || slot >= e.slot + e.count) continue;
    bool again = false;
    for (size_t j = 0; j < i; ++j) {
      const TableEntry& f = entries[j];
      if (e.kind == TableEntryKind::kFixed && f.kind == TableEntryKind::kFixed && f.slot == e.slot &&
          std::string_view(f.name) == std::string_view(e.name)) {
        again = true;
      }
    }
    if (!again) ++n;
  }
  return n;
}

// Whether an allocated slot lies inside the block its line follows.
constexpr bool InOwnBlock(std::span<const TableEntry> entries, uint32_t slot) {
  const TableEntry* block = nullptr;
  for (const TableEntry& e : entries) {
    if (e.kind == TableEntryKind::kBlock) block = &e;
    if (e.kind == TableEntryKind::kAuto && slot >= e.slot && slot < e.slot + e.count) {
      return block && slot >= block->slot && slot < block->slot + block->count;
    }
  }
  return false;
}

// How many blocks share a slot with [base, base + size).
constexpr size_t BlocksOverlapping(std::span<const TableEntry> entries, uint32_t base,
                                   uint32_t size) {
  size_t n = 0;
  for (const TableEntry& e : entries) {
    if (e.kind == TableEntryKind::kBlock && e.slot < base + size && base < e.slot + e.count) ++n;
  }
  return n;
}

}  // namespace script
