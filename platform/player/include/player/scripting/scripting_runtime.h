// The console player's scripting runtime: binds every managed module the kernel loads.
//
// For each module library it reads the two tables the module image exports
// (ZandrelModule_GetSymbols, ZandrelModule_GetClasses; script/function_list.h and
// script/class_list.h):
//
// - the names of the module's functions go into one index of every loaded module (and of the
//   console player), name -> guest address;
// - the module's classes are registered with the class library (class tables in guest memory);
//   a class whose base class or interface is not registered yet waits for a later module;
// - the module's ahead-of-time data is found by name through the AOT symbol lookup (0x824F4600,
//   a guest call), which asks the console's export lookup (0x827115A0) for the module's export
//   by its ordinal: the AOT file info (mono_aot_file_info, ordinal 3: "ZAOT", version 1, the
//   global offset table, the GUID the code was compiled against, the assembly's name) and the
//   identity record (mono_assembly_guid, ordinal 4: the assembly's GUID text). The table the file info names must
//   be the first word of the module's code range, which every method loads; the GUID must be the
//   one the code was compiled against, and the assembly the module's own. A module whose data
//   does not hold up (as when a data export comes back as its thunk, whose bytes are code) is not
//   bound;
// - the module's global offset table is filled slot by slot from the stub symbols: a function by its listed name, "str:" a
//   managed string literal (one object per distinct text), "f32:" the bits of a float, "i32:" an
//   integer (decimal with an optional sign, or 0x and hexadecimal digits), "class:" a class handle.
//   A slot whose function or class no module has brought yet stays 0 and is bound when a later
//   module brings it; ReportUnresolvedSymbols logs what is still missing at the end of the boot.
// - a bound module's code is looked up in the code metadata (0x824F7658, a guest call), which
//   must find the module's own AOT data, and the module's load is logged through the log call
//   (0x824A6678, a guest call).
//
// The console player's boot calls StartScriptingRuntime once, LoadManagedModule after the kernel
// has loaded each managed module, and ReportUnresolvedSymbols when every module is loaded. Tests
// rebind slots to test doubles and register host functions at fresh guest addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rex/ppc.h"

namespace rex::system {
class XModule;
}

namespace scripting {

// The console's export lookup, and the names and ordinals of the AOT exports every managed
// module has.
constexpr uint32_t kExportLookupAddress = 0x827115A0;
constexpr std::string_view kAotFileInfoSymbol = "mono_aot_file_info";
constexpr std::string_view kAssemblyGuidSymbol = "mono_assembly_guid";
constexpr uint16_t kAotFileInfoOrdinal = 3;
constexpr uint16_t kAssemblyGuidOrdinal = 4;
// The ordinal of an AOT export every managed module has, by its name.
constexpr std::optional<uint16_t> AotExportOrdinal(std::string_view name) {
  if (name == kAotFileInfoSymbol) return kAotFileInfoOrdinal;
  if (name == kAssemblyGuidSymbol) return kAssemblyGuidOrdinal;
  return std::nullopt;
}
// How the scripting runtime's log call is flagged when a module has been loaded: the level and
// the trace area (r3 and r4 of the log call).
constexpr uint32_t kLogLevelInfo = 0x40;
constexpr uint32_t kLogAreaAot = 0x8;

// Starts the scripting runtime on the running kernel: sets up the class library (heap and
// built-in classes) in the kernel's guest memory and indexes the console player's functions.
// Whatever an earlier start bound is forgotten. Returns false when no kernel is running.
bool StartScriptingRuntime();
// Binds a managed module the kernel has loaded: indexes its functions, registers its classes,
// fills its global offset table, and binds what earlier modules were still waiting for. Returns
// false (and logs why) for a module without a module library, a library without the symbol
// table, or a module whose AOT data is missing or does not hold up, and when there is no calling
// guest thread. A module bound before is left as it is. Runs the AOT symbol lookups, the code
// metadata lookup and the log call as guest calls on a copy of the calling guest thread's
// context.
bool LoadManagedModule(rex::system::XModule* module);
// Registers the waiting classes and binds the waiting slots that can be now (after a class or a
// function was provided by other means than a module, as tests do); returns how many slots got
// bound. Every module load does this by itself.
size_t BindWaitingSymbols();
// Logs, at warning, every table slot and every class that is still waiting; returns their count.
size_t ReportUnresolvedSymbols();
// Forgets every module and shuts the class library down (tests, between runtimes).
void StopScriptingRuntime();
bool IsScriptingRuntimeRunning();

// --- Look-ups ---

// Guest address of a function by its listed name, 0 when no loaded module lists it.
uint32_t FindFunction(std::string_view name);
// Guest address of the AOT file info of the bound module whose code range holds the address, 0
// when no bound module's does.
uint32_t AotFileInfoOfCode(uint32_t address);

enum class SlotState {
  kBound,       // holds the value of its symbol
  kWaiting,     // the function or class is not there yet (the slot holds 0)
  kInvalid,     // a malformed symbol or a slot outside the module's image (never bound)
  kTestDouble,  // rebound by a test
};

struct SlotInfo {
  uint32_t slot = 0;
  uint32_t stub = 0;  // guest address of the stub that calls through it (0 for a plain slot)
  std::string symbol;
  SlotState state = SlotState::kWaiting;
  uint32_t value = 0;  // the word the slot holds
};

struct ModuleInfo {
  std::string name;          // the kernel's module name ("assembly-csharp.dll.xex")
  std::string library_name;  // "ZandrelRecomp_Assembly-CSharp_dll"
  uint32_t code_base = 0, code_size = 0, image_base = 0, image_size = 0;
  uint32_t table = 0;  // guest address of the global offset table
  uint32_t aot_file_info = 0;  // guest address of the AOT file info record
  std::string assembly_guid;   // the identity record's GUID
  std::vector<SlotInfo> slots;
  std::vector<std::string> classes;          // registered, in registration order
  std::vector<std::string> waiting_classes;  // not registered yet
};

// A bound module by name: the kernel's name or the same without ".xex" or ".dll.xex", without
// regard to case ("Assembly-CSharp", "assembly-csharp.dll", "assembly-csharp.dll.xex").
std::optional<ModuleInfo> FindModule(std::string_view module);
// Names of the bound modules, in load order.
std::vector<std::string> BoundModules();
// Guest address of a slot of a module's global offset table, 0 when there is no such module.
uint32_t SlotAddress(std::string_view module, uint32_t slot);

struct UnresolvedSymbol {
  std::string module;
  std::string symbol;  // the slot's symbol, or "class:" and the name of a waiting class
  uint32_t slot = 0;   // 0 for a class
  std::string reason;
};
std::vector<UnresolvedSymbol> UnresolvedSymbols();
// The module whose global offset table lies at `table` (its kernel name) and the symbol of one of
// its slots. False, and both left as they are, when no bound module has that table; the symbol
// stays empty for a slot no line names.
bool DescribeTableSlot(uint32_t table, uint32_t slot, std::string* module, std::string* symbol);

// --- Test doubles ---

// Rebinds a slot of a module's global offset table to a guest address (a test double); a later
// module load does not change it. By symbol, every slot of the module with that symbol is
// rebound. Returns the previous word of the (first) slot, nullopt when the module or the slot is
// unknown.
std::optional<uint32_t> BindSlotForTest(std::string_view module, std::string_view symbol,
                                        uint32_t address);
std::optional<uint32_t> BindSlotForTest(std::string_view module, uint32_t slot, uint32_t address);
// Binds a rebound slot (or every slot of a symbol) from its symbol again.
bool ResetSlotForTest(std::string_view module, uint32_t slot);
bool ResetSlotForTest(std::string_view module, std::string_view symbol);

// First guest address and size of the code range that host test doubles are registered in.
constexpr uint32_t kTestDoubleCodeBase = 0x89F00000;
constexpr uint32_t kTestDoubleCodeSize = 0x10000;
// Registers a host function at a fresh guest address of the test-double range and returns the
// address (0 when the range is full or no runtime runs). With a name, the function also enters
// the name index, and every slot waiting for that name is bound to it.
uint32_t RegisterHostFunctionForTest(PPCFunc* function, std::string_view name = {});

}  // namespace scripting
