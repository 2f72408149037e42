// The stand-in console image loader: any bytes decoded as an image into guest memory. An image
// that loads must describe itself consistently and unload again, leaving its range free.
#include <memory>

#include "fuzz_support.h"
#include "rex/memory.h"
#include "rex/runtime/xex_module.h"

namespace {

rex::memory::Memory* g_memory = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  g_memory = new rex::memory::Memory();  // lives for the process, like the runtime's
  if (!g_memory->Initialize()) fuzz_support::Fail("no guest memory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rex::runtime::XexModule module(g_memory);
  if (!module.Load("fuzz.xex", "fuzz.xex", data, size)) return 0;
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
