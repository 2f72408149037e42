// The kernel: registered recompiled modules, loaded modules and their handles, guest threads and
// the title's termination.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "rex/os.h"
#include "rex/ppc.h"
#include "rex/status.h"
#include "rex/system/xmodule.h"
#include "rex/system/xobject.h"

namespace rex {
class Runtime;
}
namespace rex::memory {
class Memory;
}
namespace rex::runtime {
class FunctionDispatcher;
}

namespace rex::system {

class KernelState {
 public:
  explicit KernelState(Runtime* runtime);
  ~KernelState();

  Runtime* runtime() const { return runtime_; }
  memory::Memory* memory() const;
  runtime::FunctionDispatcher* function_dispatcher() const;

  // Names the module library that holds the translation of a console module. The runtime loads
  // that library (from the executable's folder) when the guest loads the module.
  void RegisterRecompiledModule(std::string_view console_name, std::string_view guest_path,
                                std::string_view library_name);
  struct RecompiledModule {
    std::string console_name;
    std::string guest_path;
    std::string library_name;
  };
  const std::vector<RecompiledModule>& recompiled_modules() const { return recompiled_; }

  // Loads a user module by guest path ("game:\..." or a path below the game data root): decodes its
  // image into guest memory and, when a library is registered for it, loads the library and binds
  // its functions. A module already loaded is returned again. Counted reference, or null with the
  // status in *status.
  object_ref<XModule> LoadUserModule(std::string_view guest_path, X_STATUS* status = nullptr);
  // A loaded module by name (file name, without regard to case), counted reference or null.
  object_ref<XModule> GetModule(std::string_view name);
  // Adds a module to the handle table and gives it a guest handle.
  void AddModule(XModule* module);
  // The module whose guest handle is the given address; counted reference or null.
  XModule* FindModuleByHandle(uint32_t hmodule);
  void SetExecutableModule(object_ref<XModule> module);
  object_ref<XModule> GetExecutableModule();

  // Asks the title to end: guest threads see title_terminated().
  void TerminateTitle();
  bool title_terminated() const { return terminated_.load(); }

  uint32_t AllocateThreadId() { return next_thread_id_.fetch_add(1); }

 private:
  X_STATUS LoadModuleLibrary(const RecompiledModule& entry, XModule* module);
  Runtime* runtime_;
  std::mutex mutex_;
  std::vector<RecompiledModule> recompiled_;
  std::vector<XModule*> modules_;  // each holds one reference
  std::vector<os::ModuleHandle> libraries_;
  XModule* executable_ = nullptr;
  std::atomic<bool> terminated_{false};
  std::atomic<uint32_t> next_thread_id_{1};
};

// The kernel state of the running runtime (null when there is none).
KernelState* kernel_state();
void SetKernelState(KernelState* kernel_state);

}  // namespace rex::system
