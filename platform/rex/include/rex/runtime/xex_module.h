// Console images in the stand-in image format ("RXEX", see docs/xex-format.md), decoded into guest
// memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rex/be.h"

namespace rex::system {
class KernelState;
}
namespace rex::memory {
class Memory;
}

namespace rex::runtime {

class FunctionDispatcher;

// A page descriptor as the image stores it: the first word holds the page count in its upper 28
// bits (word >> 4) and the page kind in its low 4 bits; then a 20-byte digest of those pages.
struct xex2_page_descriptor {
  be<uint32_t> value;
  uint8_t data_digest[20];
  uint32_t page_count() const { return value.get() >> 4; }
  uint32_t info() const { return value.get() & 0xF; }
};
static_assert(sizeof(xex2_page_descriptor) == 24);

// The file layout of an image (docs/xex-format.md). Every field is big-endian. A file is the
// header, then descriptor_count page descriptors, export_count export entries and block_count data
// blocks (block header, size bytes, zeros up to the next multiple of 4), and ends there.
namespace xex_format {

constexpr uint32_t kMagic = 0x52584558;  // "RXEX"
constexpr uint32_t kVersion = 1;
// Page kinds (low 4 bits of a descriptor's first word).
constexpr uint32_t kPageKindCode = 1;
constexpr uint32_t kPageKindData = 2;
// Largest page count one descriptor holds (28 bits).
constexpr uint32_t kMaxDescriptorPages = 0x0FFFFFFF;

struct Header {
  be<uint32_t> magic;
  be<uint32_t> version;
  be<uint32_t> image_base;
  be<uint32_t> image_size;
  be<uint32_t> entry_point;  // 0 for libraries
  be<uint32_t> code_base;
  be<uint32_t> code_size;
  be<uint32_t> page_size;    // page size of the guest heap the image is built for
  be<uint32_t> descriptor_count;
  be<uint32_t> export_count;
  be<uint32_t> block_count;
  be<uint32_t> export_thunks;  // guest address of the export-thunk area, 0 when there is none
};
static_assert(sizeof(Header) == 48);
static_assert(offsetof(Header, image_base) == 8);
static_assert(offsetof(Header, page_size) == 28);
static_assert(offsetof(Header, block_count) == 40);
static_assert(offsetof(Header, export_thunks) == 44);

// Export kinds (an export entry's kind field): code, or a data symbol.
constexpr uint16_t kExportKindCode = 0;
constexpr uint16_t kExportKindData = 1;

struct ExportEntry {
  be<uint16_t> ordinal;
  be<uint16_t> kind;  // kExportKindCode or kExportKindData
  be<uint32_t> address;
};
static_assert(sizeof(ExportEntry) == 8);
static_assert(offsetof(ExportEntry, kind) == 2);

// The export-thunk area of a translated module's image: one thunk per data export, in ascending
// ordinal order, each a small guest routine that returns the export's address when called:
// lis r3,hi; ori r3,r3,lo; blr; nop. The console's export lookup hands a thunk out in place of
// the data symbol's own address.
constexpr uint32_t kExportThunkSize = 16;
constexpr uint32_t kExportThunkWords = kExportThunkSize / 4;
inline std::array<uint32_t, kExportThunkWords> ExportThunkCode(uint32_t address) {
  return {0x3C600000u | (address >> 16),      // lis r3, address@h
          0x60630000u | (address & 0xFFFFu),  // ori r3, r3, address@l
          0x4E800020u,                        // blr
          0x60000000u};                       // nop
}

struct BlockHeader {
  be<uint32_t> address;  // guest address of the first byte
  be<uint32_t> size;     // byte count that follows
};
static_assert(sizeof(BlockHeader) == 8);

// FNV-1a, 64 bits.
constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x00000100000001B3ull;
inline uint64_t Fnv1a64(const uint8_t* data, size_t size, uint64_t hash = kFnvOffsetBasis) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= kFnvPrime;
  }
  return hash;
}
// The digest a descriptor stores for the bytes of its pages: FNV-1a 64 of the bytes, big-endian, in
// the first 8 bytes; the other 12 bytes are zero.
inline void PageDigest(const uint8_t* data, size_t size, uint8_t out[20]) {
  const uint64_t hash = Fnv1a64(data, size);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(hash >> (56 - 8 * i));
  for (int i = 8; i < 20; ++i) out[i] = 0;
}

}  // namespace xex_format

class XexModule {
 public:
  // Decodes into the kernel state's guest memory.
  XexModule(FunctionDispatcher* function_dispatcher, system::KernelState* kernel_state);
  // Decodes into the given guest memory (for users without a kernel, such as tests and tools).
  XexModule(memory::Memory* memory, FunctionDispatcher* function_dispatcher = nullptr,
            system::KernelState* kernel_state = nullptr);
  ~XexModule();
  XexModule(const XexModule&) = delete;
  XexModule& operator=(const XexModule&) = delete;

  // Decodes an image file held in memory into guest memory at its base address. False when the
  // file is not a valid image or its range cannot be committed; nothing stays allocated then.
  bool Load(const std::string& name, const std::string& path, const void* data, size_t size);
  // Frees the image's guest memory. False when nothing is loaded. The destructor unloads too.
  bool Unload();

  bool loaded() const { return loaded_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  uint32_t base_address() const { return base_address_; }
  uint32_t image_size() const { return image_size_; }
  uint32_t code_base() const { return code_base_; }
  uint32_t code_size() const { return code_size_; }
  uint32_t entry_point() const { return entry_point_; }
  // The page descriptors, in the order the image stores them.
  const std::vector<xex2_page_descriptor>& page_descriptors() const { return page_descriptors_; }
  // Raw export address by ordinal, 0 when absent.
  uint32_t GetProcAddressByOrdinal(uint16_t ordinal) const;
  const std::map<uint16_t, uint32_t>& exports() const { return exports_; }
  // Whether an export is a data symbol (the others are code).
  bool IsDataExport(uint16_t ordinal) const;
  // Guest address of a data export's thunk, 0 for a code export, an unknown ordinal or an image
  // without an export-thunk area.
  uint32_t GetExportThunk(uint16_t ordinal) const;
  // The data exports' thunks by ordinal (empty without an export-thunk area).
  const std::map<uint16_t, uint32_t>& export_thunks() const { return export_thunks_; }

 private:
  memory::Memory* guest_memory() const;

  memory::Memory* memory_ = nullptr;  // null: the kernel state's
  FunctionDispatcher* function_dispatcher_;
  system::KernelState* kernel_state_;
  bool loaded_ = false;
  std::string name_;
  std::string path_;
  uint32_t base_address_ = 0;
  uint32_t image_size_ = 0;
  uint32_t code_base_ = 0;
  uint32_t code_size_ = 0;
  uint32_t entry_point_ = 0;
  std::vector<xex2_page_descriptor> page_descriptors_;
  std::map<uint16_t, uint32_t> exports_;
  std::set<uint16_t> data_exports_;
  std::map<uint16_t, uint32_t> export_thunks_;
};

}  // namespace rex::runtime
