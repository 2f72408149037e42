// POSIX (Linux, glibc) implementation of the operating-system seam.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "rex/os.h"

namespace rex::os {

namespace {

size_t PageSize() {
  static const size_t page = [] {
    long value = sysconf(_SC_PAGESIZE);
    return value > 0 ? static_cast<size_t>(value) : size_t{4096};
  }();
  return page;
}

std::string_view FileNamePart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The main program's own path, which the loader reports as an empty name.
const std::string& ExecutablePath() {
  static const std::string path = [] {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
  }();
  return path;
}

// One loaded object as the loader's program-header walk reports it.
struct LoadedObject {
  std::string path;     // as the loader knows it (the executable's own path for the main program)
  ElfW(Addr) bias = 0;  // the loader's relocation bias (dlpi_addr)
  uintptr_t load_base = 0;  // lowest mapped address: the start of the first loadable segment's page
  const ElfW(Phdr) * phdr = nullptr;
  ElfW(Half) phnum = 0;
  bool is_main_program = false;
};

uintptr_t LoadBaseOf(const dl_phdr_info* info) {
  uintptr_t lowest = UINTPTR_MAX;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD) lowest = std::min<uintptr_t>(lowest, ph.p_vaddr);
  }
  if (lowest == UINTPTR_MAX) lowest = 0;
  return (info->dlpi_addr + lowest) & ~(uintptr_t{PageSize()} - 1);
}

// Walks the loaded objects and returns the first one the predicate accepts.
template <typename Predicate>
bool FindObject(Predicate&& accept, LoadedObject* out) {
  struct Walk {
    Predicate* accept;
    LoadedObject* out;
    bool first = true;
    bool found = false;
  } walk{&accept, out};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* w = static_cast<Walk*>(data);
        LoadedObject object;
        // The first object of the walk is the main program, reported without a name.
        object.is_main_program = w->first;
        w->first = false;
        const char* name = info->dlpi_name ? info->dlpi_name : "";
        object.path = (object.is_main_program && name[0] == '\0') ? ExecutablePath() : name;
        object.bias = info->dlpi_addr;
        object.load_base = LoadBaseOf(info);
        object.phdr = info->dlpi_phdr;
        object.phnum = info->dlpi_phnum;
        if (!(*w->accept)(object)) return 0;
        *w->out = std::move(object);
        w->found = true;
        return 1;
      },
      &walk);
  return walk.found;
}

// The loader's handle of an object that is already loaded, without taking a reference of our own
// (like a module handle that is not counted): the handle stays valid while the module stays loaded.
void* HandleOfLoaded(const LoadedObject& object) {
  void* handle = object.is_main_program ? dlopen(nullptr, RTLD_NOW)
                                        : dlopen(object.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle;
}

// The loaded object a handle stands for.
bool ObjectOfHandle(void* handle, LoadedObject* out) {
  link_map* map = nullptr;
  if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
  const ElfW(Addr) bias = map->l_addr;
  const std::string_view name = map->l_name ? map->l_name : "";
  return FindObject(
      [&](const LoadedObject& object) {
        if (object.bias != bias) return false;
        return object.is_main_program ? name.empty() || name == object.path : name == object.path;
      },
      out);
}

const char* kNoteNameGnu = "GNU";

uint32_t PosixProtection(Protection protection) {
  switch (protection) {
    case Protection::kNoAccess:
      return PROT_NONE;
    case Protection::kReadOnly:
      return PROT_READ;
    case Protection::kReadWrite:
      return PROT_READ | PROT_WRITE;
    case Protection::kExecuteRead:
      return PROT_READ | PROT_EXEC;
    case Protection::kExecuteReadWrite:
      return PROT_READ | PROT_WRITE | PROT_EXEC;
  }
  return PROT_NONE;
}

// The protection the kernel reports for a mapping ("rwxp"). x86-64 cannot map write-only or
// execute-only pages without read access, so those combinations fold onto the readable kinds.
Protection ProtectionFromPerms(std::string_view perms) {
  const bool write = perms.size() > 1 && perms[1] == 'w';
  const bool exec = perms.size() > 2 && perms[2] == 'x';
  const bool read = !perms.empty() && perms[0] == 'r';
  if (exec) return write ? Protection::kExecuteReadWrite : Protection::kExecuteRead;
  if (write) return Protection::kReadWrite;
  return read ? Protection::kReadOnly : Protection::kNoAccess;
}

// Looks up the current protection of the page holding an address in /proc/self/maps.
bool QueryProtection(uintptr_t address, Protection* out) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // "start-end perms offset dev inode path"
    size_t dash = line.find('-');
    size_t space = line.find(' ', dash == std::string::npos ? 0 : dash);
    if (dash == std::string::npos || space == std::string::npos) continue;
    uintptr_t start = 0, end = 0;
    const char* text = line.data();
    if (std::from_chars(text, text + dash, start, 16).ec != std::errc() ||
        std::from_chars(text + dash + 1, text + space, end, 16).ec != std::errc()) {
      continue;
    }
    if (address < start || address >= end) continue;
    size_t perms_end = line.find(' ', space + 1);
    *out = ProtectionFromPerms(std::string_view(line).substr(space + 1, perms_end - space - 1));
    return true;
  }
  return false;
}

struct ResourceRegistry {
  std::mutex mutex;
  std::map<std::pair<uint32_t, uint32_t>, ResourceEntry> entries;
};

ResourceRegistry& Resources() {
  static ResourceRegistry registry;  // reached from other objects' static initialisers
  return registry;
}

}  // namespace

// --- modules ---

ModuleHandle FindLoadedModule(std::string_view file_name) {
  if (file_name.empty()) return {};
  LoadedObject object;
  if (!FindObject(
          [&](const LoadedObject& o) {
            return !o.path.empty() && FileNamePart(o.path) == file_name;
          },
          &object)) {
    return {};
  }
  ModuleHandle module;
  module.handle = HandleOfLoaded(object);
  if (module.handle) module.load_base = object.load_base;
  return module;
}

void* GetExport(const ModuleHandle& module, const char* decorated_name) {
  if (!module || !decorated_name) return nullptr;
  dlerror();
  void* symbol = dlsym(module.handle, decorated_name);
  if (!symbol) return nullptr;
  // dlsym also searches the module's dependencies; only the module's own definitions count.
  Dl_info info{};
  if (dladdr(symbol, &info) == 0 ||
      reinterpret_cast<uintptr_t>(info.dli_fbase) != module.load_base) {
    return nullptr;
  }
  return symbol;
}

std::vector<uint8_t> ModuleBuildId(const ModuleHandle& module) {
  LoadedObject object;
  if (!module || !ObjectOfHandle(module.handle, &object)) return {};
  for (ElfW(Half) i = 0; i < object.phnum; ++i) {
    const ElfW(Phdr)& ph = object.phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* p = reinterpret_cast<const uint8_t*>(object.bias + ph.p_vaddr);
    const uint8_t* end = p + ph.p_memsz;
    // Each note: name size, descriptor size, type, then name and descriptor, each padded to 4.
    while (static_cast<size_t>(end - p) >= sizeof(ElfW(Nhdr))) {
      ElfW(Nhdr) note;
      std::memcpy(&note, p, sizeof(note));
      const size_t name_size = (size_t{note.n_namesz} + 3) & ~size_t{3};
      const size_t desc_size = (size_t{note.n_descsz} + 3) & ~size_t{3};
      const uint8_t* name = p + sizeof(note);
      if (name_size > static_cast<size_t>(end - name) ||
          desc_size > static_cast<size_t>(end - name) - name_size) {
        break;
      }
      const uint8_t* desc = name + name_size;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
          std::memcmp(name, kNoteNameGnu, 4) == 0) {
        return std::vector<uint8_t>(desc, desc + note.n_descsz);
      }
      p = desc + desc_size;
    }
  }
  return {};
}

ModuleHandle LoadModule(const std::string& path, std::string* error) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) {
      const char* text = dlerror();
      *error = text ? text : "cannot load " + path;
    }
    return {};
  }
  LoadedObject object;
  if (!ObjectOfHandle(handle, &object)) {
    dlclose(handle);
    if (error) *error = "loaded module " + path + " is not among the loaded objects";
    return {};
  }
  ModuleHandle module;
  module.handle = handle;
  module.load_base = object.load_base;
  return module;
}

void UnloadModule(ModuleHandle& module) {
  if (module.handle) dlclose(module.handle);
  module = {};
}

// --- memory ---

void* AllocateMemory(size_t size) {
  if (size == 0) return nullptr;
  const size_t page = PageSize();
  if (size > SIZE_MAX - (page - 1)) return nullptr;
  size = (size + page - 1) & ~(page - 1);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void FreeMemory(void* address, size_t size) {
  if (!address || size == 0) return;
  const size_t page = PageSize();
  munmap(address, (size + page - 1) & ~(page - 1));
}

bool ProtectMemory(void* address, size_t size, Protection protection, Protection* previous) {
  if (!address || size == 0) return false;
  const uintptr_t page = PageSize();
  const auto start = reinterpret_cast<uintptr_t>(address);
  if (start > UINTPTR_MAX - size) return false;
  const uintptr_t first = start & ~(page - 1);
  const uintptr_t last = start + size - 1;
  const uintptr_t end = (last | (page - 1)) + 1;
  Protection before = Protection::kNoAccess;
  if (previous && !QueryProtection(first, &before)) return false;
  if (mprotect(reinterpret_cast<void*>(first), end - first,
               static_cast<int>(PosixProtection(protection))) != 0) {
    return false;
  }
  if (previous) *previous = before;
  return true;
}

void FlushInstructionCache(void* address, size_t size) {
  auto* p = static_cast<char*>(address);
  __builtin___clear_cache(p, p + size);
}

size_t ReadOwnMemory(const void* address, void* buffer, size_t size) {
  if (size == 0 || !buffer) return 0;
  const uintptr_t page = PageSize();
  const auto start = reinterpret_cast<uintptr_t>(address);
  if (start > UINTPTR_MAX - size)
    size = UINTPTR_MAX - start;  // the range ends at the top of the space
  const pid_t self = getpid();
  // One source element per page: the kernel stops at the first element it cannot read, so the
  // result is exactly the readable prefix of the range.
  constexpr size_t kBatch = 256;
  iovec remote[kBatch];
  size_t done = 0;
  while (done < size) {
    size_t count = 0, batch_bytes = 0;
    uintptr_t cursor = start + done;
    while (count < kBatch && done + batch_bytes < size) {
      size_t in_page = page - (cursor & (page - 1));
      size_t chunk = std::min(in_page, size - done - batch_bytes);
      remote[count++] = {reinterpret_cast<void*>(cursor), chunk};
      cursor += chunk;
      batch_bytes += chunk;
    }
    iovec local{static_cast<uint8_t*>(buffer) + done, batch_bytes};
    ssize_t n = process_vm_readv(self, &local, 1, remote, count, 0);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < batch_bytes) break;
  }
  return done;
}

// --- resources ---

bool RegisterResource(const ResourceEntry& entry) {
  if (!entry.data && entry.size != 0) return false;
  ResourceRegistry& registry = Resources();
  std::lock_guard lock(registry.mutex);
  return registry.entries.emplace(std::make_pair(entry.type, entry.id), entry).second;
}

std::span<const uint8_t> FindResource(uint32_t type, uint32_t id) {
  ResourceRegistry& registry = Resources();
  std::lock_guard lock(registry.mutex);
  auto it = registry.entries.find({type, id});
  if (it == registry.entries.end() || !it->second.data) return {};
  return {it->second.data, it->second.size};
}

// --- process ---

bool GetProcessMemoryCounters(ProcessMemoryCounters* counters) {
  if (!counters) return false;
  // statm, in pages: size resident shared text lib data dt. "data" is the private writable
  // (data + stack) address space, which is what a commit charge counts: pages that are reserved
  // without access rights do not enter it until they are made writable.
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return false;
  unsigned long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
  int fields = std::fscanf(file, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared, &text,
                           &lib, &data);
  std::fclose(file);
  if (fields != 6) return false;
  const uint64_t page = PageSize();
  counters->working_set_bytes = resident * page;
  counters->private_commit_bytes = data * page;
  return true;
}

void ExitProcessNow(int code) {
  _exit(code);
}

bool IsModuleLoaded(std::string_view file_name) {
  if (file_name.empty()) return false;
  LoadedObject object;
  return FindObject(
      [&](const LoadedObject& o) { return !o.path.empty() && FileNamePart(o.path) == file_name; },
      &object);
}

}  // namespace rex::os
