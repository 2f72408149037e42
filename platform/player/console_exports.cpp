// The console's lookup of a module's export: by ordinal, or by name when the argument is the
// address of the name (at or above 0x10000, as ordinals never are).
#include <cstdint>
#include <string>

#include "player/console_functions.h"
#include "player/scripting/scripting_runtime.h"
#include "rex/memory.h"
#include "rex/system/kernel_state.h"
#include "rex/system/xmodule.h"

namespace {

uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }

// Longest export name the lookup by name reads.
constexpr uint32_t kMaxExportName = 256;

std::string ExportName(uint8_t* base, uint32_t address) {
  std::string name;
  for (uint32_t i = 0; i < kMaxExportName; ++i) {
    const char c = static_cast<char>(*rex::memory::TranslateVirtual(base, address + i));
    if (c == '\0') break;
    name.push_back(c);
  }
  return name;
}

// The address an export of a module hands out. A data export of a translated module comes out as
// its thunk (the module image's guest routine that returns the symbol's address), not as the
// symbol's own address; everything else as its raw address. An export by name is a function the
// module's library lists under that name.
uint32_t ExportAddress(uint8_t* base, const rex::system::XModule& module, uint32_t ordinal_or_name) {
  if (ordinal_or_name < 0x10000) {
    const auto ordinal = static_cast<uint16_t>(ordinal_or_name);
    const uint32_t address = module.GetProcAddressByOrdinal(ordinal);
    if (address == 0) return 0;
    const uint32_t thunk = module.GetExportThunkByOrdinal(ordinal);
    return thunk != 0 ? thunk : address;
  }
  const uint32_t address = scripting::FindFunction(ExportName(base, ordinal_or_name));
  const uint64_t code_end = uint64_t{module.code_base()} + module.code_size();
  return address >= module.code_base() && address < code_end ? address : 0;
}

}  // namespace

void __imp__sub_827115A0(PPCContext& ctx, uint8_t* base) {
  const uint32_t handle = Low32(ctx.r3);
  const uint32_t ordinal_or_name = Low32(ctx.r4);
  uint32_t result = 0;
  rex::system::KernelState* kernel = rex::system::kernel_state();
  if (handle != 0 && kernel) {
    if (rex::system::XModule* module = rex::system::XModule::GetFromHModule(
            kernel, rex::memory::TranslateVirtual(base, handle))) {
      result = ExportAddress(base, *module, ordinal_or_name);
      module->Release();
    }
  }
  ctx.r3.u64 = result;
}
