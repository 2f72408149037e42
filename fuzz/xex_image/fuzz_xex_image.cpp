// The stand-in console image loader: any bytes decoded as an image into guest memory. Random bytes
// rarely carry the right page digests, so half of the inputs are read instead as a description
// that the image writer turns into a well-formed file, whose loading then goes past the checks.
// An image that loads must describe itself consistently and unload again, leaving its range free.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "rex/memory.h"
#include "rex/runtime/xex_module.h"
#include "xex_writer.h"

namespace {

namespace xw = rex::xex_writer;

rex::memory::Memory* g_memory = nullptr;

// The file of a description near a heap base, with some exports and data blocks; empty when the
// writer refuses the description.
std::vector<uint8_t> BuiltImage(FuzzedDataProvider& in) {
  static constexpr uint32_t kBases[] = {0x00010000, 0x40000000, 0x82000000, 0x88000000,
                                        0x9FFF0000, 0xC0000000, 0xE0000000, 0xFFFF0000};
  // The heap of 16 MiB pages is left to the raw inputs: composing and hashing one of its images
  // costs as much as thousands of others.
  static constexpr uint32_t kPageSizes[] = {0x1000, 0x10000};
  xw::ImageDescription d;
  d.page_size = in.PickValueInArray(kPageSizes);
  d.image_base = in.PickValueInArray(kBases) + in.ConsumeIntegralInRange<uint32_t>(0, 16) * 0x1000;
  d.image_size = in.ConsumeIntegralInRange<uint32_t>(0, 4) * d.page_size;
  d.code_base = d.image_base + in.ConsumeIntegralInRange<uint32_t>(0, 0x2000);
  d.code_size = in.ConsumeIntegralInRange<uint32_t>(0, 0x4000);
  d.entry_point = in.ConsumeBool() ? 0 : d.code_base + in.ConsumeIntegralInRange<uint32_t>(0, 0x100);
  d.export_thunks = in.ConsumeBool() ? 0 : d.code_base + in.ConsumeIntegralInRange<uint32_t>(0, 0x3000);
  for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) {
    const auto ordinal = in.ConsumeIntegral<uint16_t>();
    d.exports[ordinal] = d.image_base + in.ConsumeIntegralInRange<uint32_t>(0, 0x8000);
    if (in.ConsumeBool()) d.data_exports.insert(ordinal);
  }
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) {
    xw::DataBlock block;
    block.address = d.image_base + in.ConsumeIntegralInRange<uint32_t>(0, 0x8000);
    block.bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 64));
    d.data.push_back(std::move(block));
  }
  try {
    return xw::SerializeImage(xw::BuildImage(d));
  } catch (const xw::DescriptionError&) {
    return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  g_memory = new rex::memory::Memory();  // lives for the process, like the runtime's
  if (!g_memory->Initialize()) fuzz_support::Fail("no guest memory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> file;
  if (data[0] & 1) {
    FuzzedDataProvider in(data + 1, size - 1);
    file = BuiltImage(in);
    if (file.empty()) return 0;
  } else {
    file.assign(data + 1, data + size);
  }
  rex::runtime::XexModule module(g_memory);
  if (!module.Load("fuzz.xex", "fuzz.xex", file.data(), file.size())) return 0;
  const uint32_t base = module.base_address();
  const uint64_t end = uint64_t{base} + module.image_size();
  if (module.code_base() < base || uint64_t{module.code_base()} + module.code_size() > end) {
    fuzz_support::Fail("code outside the image");
  }
  rex::memory::Heap* heap = g_memory->LookupHeap(base);
  if (!heap || !heap->IsCommitted(base) || !heap->IsCommitted(static_cast<uint32_t>(end - 1))) {
    fuzz_support::Fail("a loaded image not committed");
  }
  for (const auto& [ordinal, thunk] : module.export_thunks()) {
    if (!module.IsDataExport(ordinal)) fuzz_support::Fail("a thunk for a code export");
    if (thunk < module.code_base() || thunk - module.code_base() >= module.code_size()) {
      fuzz_support::Fail("a thunk outside the code");
    }
  }
  if (!module.Unload()) fuzz_support::Fail("a loaded image that does not unload");
  if (heap->IsCommitted(base)) fuzz_support::Fail("an unloaded image still committed");
  return 0;
}
