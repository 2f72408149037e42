// A module's function list is an X-macro file (functions.inc) of lines, one per guest function:
//
//   FN_METHOD(880A8F00, CentralManager_SetHumanPlayers, "CentralManager.SetHumanPlayers")
//       a typed script method `R Fn(script::Frame&, A...)`, exposed at 0x880A8F00 through the
//       adapter; its body is __imp__sub_880A8F00 and its registered entry sub_880A8F00.
//   FN_PATCHED(880A99D0, CentralManager_SetUpPlayers, "CentralManager.SetUpPlayers", Patch)
//       the method's body stays (unregistered) as __imp__sub_880A99D0; the address is bound to the
//       host patch `void Patch(PPCContext&, uint8_t*)` (named sub_880A99D0 by convention).
//   FN_TWIN(880A99C4, CentralManager_SetUpPlayers, "CentralManager.SetUpPlayers")
//       a second registered, unpatched copy of a method a few bytes before it.
//   FN_REPLACED(880A10B0, ZandrelSaveDiagnostic, "SaveData.DebugDump")
//       a method replaced outright by a host function; no translation is kept.
//   FN_STUB(8810E844, 12, "UnityEngine.Renderer::set_enabled")
//       call stub number 12: loads slot 12 of the module's global offset table and calls it. The
//       scripting runtime fills the slot from the symbol when it loads the module.
//   FN_PATCHED_STUB(8810E844, 12, "UnityEngine.Renderer::set_enabled", Patch)
//       the same stub with a host patch bound over it (the stub body stays as __imp__sub_X).
//   FN_RAW(82100000, HostFunction, "name")
//       a function of the translated-function shape, registered as it is.
//
// From this one list the build makes the bodies and entries, the function table and registration
// of the module library, and the stub symbol table (cmake/module_image.cpp.in).
#pragma once

#include <cstddef>
#include <cstdint>

#include "rex/module.h"
#include "script/method.h"

namespace script {

// Symbol kinds a global offset table slot can be bound to, by the prefix of its symbol:
//   "Namespace.Class::Method" (no prefix)  a function of a loaded module, by its listed name
//   "str:text"                             a managed string literal
//   "f32:1.5"                              a float constant (the slot holds its bits)
//   "class:Namespace.Class"                a class handle
//   "i32:42"                               an integer constant
struct StubSymbol {
  uint32_t address;  // guest address of the stub (0 for a plain table slot)
  uint32_t slot;
  const char* symbol;
};

struct ModuleSymbols {
  rex::ModuleImage image;
  const rex::ModuleFunction* functions;
  size_t function_count;
  const StubSymbol* stubs;
  size_t stub_count;
};

}  // namespace script

extern "C" {
using ZandrelModuleGetSymbolsFn = const script::ModuleSymbols* (*)();
}
