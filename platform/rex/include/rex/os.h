// The operating-system seam: the few OS services the host code needs (module and export lookup,
// executable memory, soft-failing reads of the process's own memory, embedded resources, memory
// counters, process exit). POSIX implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rex::os {

// --- modules ---
struct ModuleHandle {
  void* handle = nullptr;       // the loader's handle
  uintptr_t load_base = 0;      // address the module is mapped at
  explicit operator bool() const { return handle != nullptr; }
};
// An already loaded module by file name (e.g. "librexruntime.so"); never loads anything.
ModuleHandle FindLoadedModule(std::string_view file_name);
// Address of an exported symbol (decorated name), or null.
void* GetExport(const ModuleHandle& module, const char* decorated_name);
// Identity of the module's header: its linker build id (GNU build-id note), empty when absent.
std::vector<uint8_t> ModuleBuildId(const ModuleHandle& module);
// Loads a module library from a path; empty handle (and error text) on failure.
ModuleHandle LoadModule(const std::string& path, std::string* error = nullptr);
void UnloadModule(ModuleHandle& module);

// --- memory ---
enum class Protection { kNoAccess, kReadOnly, kReadWrite, kExecuteRead, kExecuteReadWrite };
// Committed read-write memory, page-granular; null on failure.
void* AllocateMemory(size_t size);
void FreeMemory(void* address, size_t size);
// Changes protection of the pages covering [address, address + size). previous (when given) gets
// the protection the first page had before.
bool ProtectMemory(void* address, size_t size, Protection protection, Protection* previous = nullptr);
void FlushInstructionCache(void* address, size_t size);
// Reads the process's own memory without faulting; returns the number of bytes read (stops at the
// first unreadable byte range).
size_t ReadOwnMemory(const void* address, void* buffer, size_t size);

// --- resources embedded in the executable ---
constexpr uint32_t kResourceTypeRcData = 10;
struct ResourceEntry {
  uint32_t type;
  uint32_t id;
  const uint8_t* data;
  size_t size;
};
// Registered by the executable's own sources at static initialisation.
bool RegisterResource(const ResourceEntry& entry);
// Finds a resource by type and id; empty span when there is none.
std::span<const uint8_t> FindResource(uint32_t type, uint32_t id);

// --- process ---
struct ProcessMemoryCounters {
  uint64_t working_set_bytes = 0;
  uint64_t private_commit_bytes = 0;
};
bool GetProcessMemoryCounters(ProcessMemoryCounters* counters);
// Ends the process at once with the exit code, without tear-down (logs are not flushed here).
[[noreturn]] void ExitProcessNow(int code);
// Whether a module is loaded in this process (by file name), without loading it.
bool IsModuleLoaded(std::string_view file_name);

}  // namespace rex::os
