// Decoding of stand-in console images ("RXEX") into guest memory.
//
// Load checks the whole file and composes the image in host memory first; only an image that
// passed every check is committed and copied into guest memory, so a rejected file leaves nothing
// allocated.

#include "rex/runtime/xex_module.h"

#include <cstring>
#include <set>
#include <string_view>

#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/system/kernel_state.h"

namespace rex::runtime {

namespace {

// Bounds-checked sequential reads of the file's bytes.
class Reader {
 public:
  // Keeps a pointer and copies nothing, so the bytes must outlive the reader.
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t remaining() const { return size_ - offset_; }
  // Pointer to the next count bytes, or null when the file ends before them.
  const uint8_t* Take(size_t count) {
    // Compared with what remains rather than by adding to the offset, which could wrap for a huge
    // count. A failed call leaves the position where it was.
    if (count > remaining()) return nullptr;
    const uint8_t* p = data_ + offset_;
    offset_ += count;
    return p;
  }
  // Copies by memcpy because a record may start at an address unsuited to T's alignment; T must be
  // trivially copyable. On failure the output is left untouched.
  template <typename T>
  bool Read(T* out) {
    const uint8_t* p = Take(sizeof(T));
    if (!p) return false;
    std::memcpy(out, p, sizeof(T));
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

// Returns false so that a failed check can log and leave Load in one statement.
bool Reject(const std::string& name, std::string_view reason) {
  REX_CORE_WARN("XEX {} rejected: {}", name, reason);
  return false;
}

}  // namespace

XexModule::XexModule(FunctionDispatcher* function_dispatcher, system::KernelState* kernel_state)
    : function_dispatcher_(function_dispatcher), kernel_state_(kernel_state) {}

XexModule::XexModule(memory::Memory* memory, FunctionDispatcher* function_dispatcher,
                     system::KernelState* kernel_state)
    : memory_(memory), function_dispatcher_(function_dispatcher), kernel_state_(kernel_state) {}

XexModule::~XexModule() {
  if (loaded_) Unload();
}

// Memory given to the constructor takes precedence over the kernel state's. The result is null
// when there is neither, which Load rejects and Unload tolerates.
memory::Memory* XexModule::guest_memory() const {
  if (memory_) return memory_;
  return kernel_state_ ? kernel_state_->memory() : nullptr;
}

// Members are written only after the last check and the copy into guest memory, so a rejected file
// leaves the object as it was. A loaded object must be unloaded before it can load again.
bool XexModule::Load(const std::string& name, const std::string& path, const void* data,
                     size_t size) {
  if (loaded_) return Reject(name, "a module is already loaded in this object");
  memory::Memory* memory = guest_memory();
  if (!memory) return Reject(name, "no guest memory");
  // A null pointer with size 0 passes here and is rejected below as shorter than the header.
  if (!data && size) return Reject(name, "no file data");

  Reader reader(static_cast<const uint8_t*>(data), size);
  xex_format::Header header;
  if (!reader.Read(&header)) return Reject(name, "file shorter than the header");
  if (header.magic.get() != xex_format::kMagic) return Reject(name, "bad magic");
  if (header.version.get() != xex_format::kVersion) return Reject(name, "unsupported version");

  const uint32_t image_base = header.image_base;
  const uint32_t image_size = header.image_size;
  const uint32_t code_base = header.code_base;
  const uint32_t code_size = header.code_size;
  const uint32_t entry_point = header.entry_point;
  // Ends are computed in 64 bits so they cannot wrap. A base of 0xFFFF0000 with a size of 0x20000
  // ends at 0x100010000; in 32 bits that would become 0x10000 and spoil the range checks.
  const uint64_t image_end = uint64_t{image_base} + image_size;
  const uint64_t code_end = uint64_t{code_base} + code_size;
  if (image_size == 0) return Reject(name, "empty image");
  if (code_base < image_base || code_end > image_end) {
    return Reject(name, "code range outside the image range");
  }
  // An entry point of 0 means the image has none. Otherwise it must lie below code_end, which is
  // exclusive.
  if (entry_point != 0 && (entry_point < code_base || entry_point >= code_end)) {
    return Reject(name, "entry point outside the code range");
  }

  // The image must lie inside one guest heap, at a page boundary of that heap.
  memory::Heap* heap = memory->LookupHeap(image_base);
  // The lookup vouches for the first address alone, so the end is compared with the heap's own
  // end.
  if (!heap || image_end > uint64_t{heap->base()} + heap->size()) {
    return Reject(name, "image range outside the guest heap");
  }
  const uint32_t page_size = heap->page_size();
  if (header.page_size.get() != page_size) {
    return Reject(name, "built for a page size other than the heap's");
  }
  if (image_base % page_size != 0) return Reject(name, "image base not page aligned");

  // Page descriptors: their page counts must cover the image exactly.
  const uint32_t descriptor_count = header.descriptor_count;
  // Dividing the remaining bytes avoids an overflowing product, and it bounds the vector's size by
  // the file's length before anything is allocated. It also means the reads in the loop cannot
  // fail.
  if (descriptor_count > reader.remaining() / sizeof(xex2_page_descriptor)) {
    return Reject(name, "file ends inside the page descriptors");
  }
  std::vector<xex2_page_descriptor> descriptors(descriptor_count);
  uint64_t page_total = 0;
  for (auto& descriptor : descriptors) {
    reader.Read(&descriptor);
    if (descriptor.page_count() == 0) return Reject(name, "page descriptor without pages");
    if (descriptor.info() != xex_format::kPageKindCode &&
        descriptor.info() != xex_format::kPageKindData) {
      return Reject(name, "page descriptor of unknown kind");
    }
    page_total += descriptor.page_count();
    // Stops as soon as the sum is too large, leaving the mismatch to the test below. With an image
    // of 0x30000 bytes and pages of 0x10000, counts 2 and 1 pass, while 2 and 2 stop at 4 and are
    // rejected.
    if (page_total > image_size / page_size) break;
  }
  // Equality also proves that the image is a whole number of pages, which the digest loop and the
  // page-wise copy rely on.
  if (page_total * page_size != image_size) {
    return Reject(name, "page descriptors do not add up to the image size");
  }

  // Exports.
  const uint32_t export_count = header.export_count;
  if (export_count > reader.remaining() / sizeof(xex_format::ExportEntry)) {
    return Reject(name, "file ends inside the export table");
  }
  std::map<uint16_t, uint32_t> exports;
  std::set<uint16_t> data_exports;
  for (uint32_t i = 0; i < export_count; ++i) {
    xex_format::ExportEntry entry;
    reader.Read(&entry);
    // emplace does not replace an existing entry, so a repeated ordinal shows up as a failed
    // insertion.
    if (!exports.emplace(entry.ordinal.get(), entry.address.get()).second) {
      return Reject(name, "export ordinal given twice");
    }
    const uint16_t kind = entry.kind;
    if (kind == xex_format::kExportKindData) {
      data_exports.insert(entry.ordinal.get());
    } else if (kind != xex_format::kExportKindCode) {
      return Reject(name, "export of unknown kind");
    }
  }
  // The export-thunk area holds one thunk per data export, inside the code range.
  std::map<uint16_t, uint32_t> export_thunks;
  // Zero means the image has no thunk area; the map then stays empty even if there are data
  // exports.
  if (const uint32_t thunks = header.export_thunks; thunks != 0) {
    const uint64_t thunks_end =
        uint64_t{thunks} + uint64_t{xex_format::kExportThunkSize} * data_exports.size();
    if (thunks % 4 != 0 || thunks < code_base || thunks_end > code_end) {
      return Reject(name, "export thunks outside the code range");
    }
    uint32_t at = thunks;
    // The set iterates in ascending order, so thunks belong to ordinals by rank and not by file
    // order. If the file lists data exports 7 and then 3, ordinal 3 gets the first thunk and 7 the
    // one kExportThunkSize bytes later.
    for (uint16_t ordinal : data_exports) {
      export_thunks.emplace(ordinal, at);
      at += xex_format::kExportThunkSize;
    }
  }

  // Data blocks, composed into the image in file order; everything else stays zero.
  std::vector<uint8_t> image(image_size, 0);
  const uint32_t block_count = header.block_count;
  // The count needs no check beforehand: a pass consumes at least a block header, so an excessive
  // count runs into the end of the file.
  for (uint32_t i = 0; i < block_count; ++i) {
    xex_format::BlockHeader block;
    if (!reader.Read(&block)) return Reject(name, "file ends inside a data block");
    const uint32_t address = block.address;
    const uint32_t block_size = block.size;
    // Keeps the copy below inside the image buffer. Blocks may overlap, in which case the later
    // one overwrites the earlier.
    if (address < image_base || uint64_t{address} + block_size > image_end) {
      return Reject(name, "data block outside the image range");
    }
    // Blocks are padded to 4 bytes in the file: a size of 5 gives (5 + 3) & ~3 = 8 bytes consumed,
    // of which 5 are copied. Widening to size_t first keeps a size near the 32-bit limit from
    // wrapping to a small number.
    const size_t padded = (size_t{block_size} + 3) & ~size_t{3};
    const uint8_t* bytes = reader.Take(padded);
    if (!bytes) return Reject(name, "file ends inside a data block");
    std::memcpy(image.data() + (address - image_base), bytes, block_size);
  }
  if (reader.remaining() != 0) return Reject(name, "bytes after the last data block");

  // Each descriptor's digest covers the bytes of its pages.
  size_t offset = 0;
  for (const auto& descriptor : descriptors) {
    // The runs add up to the image size exactly, so offset + run cannot pass the end of the
    // buffer.
    const size_t run = size_t{descriptor.page_count()} * page_size;
    uint8_t digest[20];
    xex_format::PageDigest(image.data() + offset, run, digest);
    if (std::memcmp(digest, descriptor.data_digest, sizeof(digest)) != 0) {
      return Reject(name, "page digest mismatch");
    }
    offset += run;
  }

  // Commit the range. Pages some other image or allocation already holds are refused: loading over
  // them would overwrite their contents, and unloading would free memory that is not ours.
  for (uint64_t page = image_base; page < image_end; page += page_size) {
    if (heap->IsCommitted(static_cast<uint32_t>(page))) {
      return Reject(name, "image range already in use");
    }
  }
  if (!heap->AllocFixed(image_base, image_size)) {
    return Reject(name, "image range cannot be committed");
  }
  // Translates the address anew for each page, so the copy does not depend on neighbouring guest
  // pages being adjacent in host memory.
  for (size_t done = 0; done < image_size; done += page_size) {
    std::memcpy(memory->TranslateVirtual(static_cast<uint32_t>(image_base + done)),
                image.data() + done, page_size);
  }

  name_ = name;
  path_ = path;
  base_address_ = image_base;
  image_size_ = image_size;
  code_base_ = code_base;
  code_size_ = code_size;
  entry_point_ = entry_point;
  page_descriptors_ = std::move(descriptors);
  exports_ = std::move(exports);
  data_exports_ = std::move(data_exports);
  export_thunks_ = std::move(export_thunks);
  loaded_ = true;
  REX_CORE_DEBUG("XEX {} loaded at {:08X} ({:X} bytes, code {:08X}+{:X}, entry {:08X})", name_,
                 base_address_, image_size_, code_base_, code_size_, entry_point_);
  return true;
}

// False means either that nothing was loaded or that the heap refused the release. In the second
// case the image is forgotten all the same, so another call returns false without touching the
// heap.
bool XexModule::Unload() {
  if (!loaded_) return false;
  memory::Memory* memory = guest_memory();
  bool released = false;
  if (memory) {
    if (memory::Heap* heap = memory->LookupHeap(base_address_)) {
      released = heap->Release(base_address_);
    }
  }
  if (!released)
    REX_CORE_WARN("XEX {}: guest memory at {:08X} could not be released", name_, base_address_);
  loaded_ = false;
  base_address_ = image_size_ = code_base_ = code_size_ = entry_point_ = 0;
  page_descriptors_.clear();
  exports_.clear();
  data_exports_.clear();
  export_thunks_.clear();
  return released;
}

// Returns 0 for an unknown ordinal, so an export whose stored address is 0 looks the same as a
// missing one.
uint32_t XexModule::GetProcAddressByOrdinal(uint16_t ordinal) const {
  auto it = exports_.find(ordinal);
  return it == exports_.end() ? 0 : it->second;
}

bool XexModule::IsDataExport(uint16_t ordinal) const { return data_exports_.count(ordinal) != 0; }

// Returns 0 for unknown ordinals, for code exports, and for data exports of an image without a
// thunk area.
uint32_t XexModule::GetExportThunk(uint16_t ordinal) const {
  auto it = export_thunks_.find(ordinal);
  return it == export_thunks_.end() ? 0 : it->second;
}

}  // namespace rex::runtime
