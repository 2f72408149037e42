// A script library's place in guest memory, written once in its library.h and read by its
// function list, its class headers and its tests.
//
//   inline constexpr script::Library kMyLibrary{
//       .name = "My-Library",
//       .image = {.code_base = 0x88010000, .code_size = 0x40000,
//                 .image_base = 0x88000000, .image_size = 0x60000},
//       .table = 0x88001000, .table_slots = 0x1000, .stub_base = 0x88040000};
//
// The global offset table lies in the image before the code, `table_slots` words from `table`
// (the first code word holds its address). The call stub of slot n lies at stub_base + 0x10 * n,
// inside the code range, unless its line fixes its address.
#pragma once

#include <cstdint>

#include "rex/memory.h"
#include "rex/module.h"

namespace script {

struct Library {
  const char* name;  // the module's name as tests and the call record name it ("Assembly-CSharp")
  rex::ModuleImage image;
  uint32_t table;        // guest address of the global offset table
  uint32_t table_slots;  // how many words the table has room for
  uint32_t stub_base;    // where the call stub of slot 0 would lie

  constexpr uint32_t StubAddress(uint32_t slot) const { return stub_base + 0x10u * slot; }
  // The table lies inside the image, before the code and below the guest space's high range
  // (where a guest address is not base + address: the stubs read the table without that test);
  // every stub has room in the code range.
  constexpr bool TableFits() const {
    return table >= image.image_base + 4 && uint64_t{table} + 4ull * table_slots <= image.code_base &&
           uint64_t{table} + 4ull * table_slots <= rex::memory::kHighRangeStart &&
           stub_base > image.code_base &&
           uint64_t{stub_base} + 0x10ull * table_slots <= uint64_t{image.code_base} + image.code_size;
  }
};

}  // namespace script
