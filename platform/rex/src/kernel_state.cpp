/*
 * Tracks the modules loaded for a guest title and ties them to the host libraries that hold their
 * recompiled code. LoadUserModule drives the path: it looks for a loaded module of that name,
 * reads and decodes the image file, lets LoadModuleLibrary bind the host functions if a library
 * was registered, and publishes the result through AddModule. One mutex guards the registration,
 * module and library lists; LoadModuleLibrary and AddModule take it themselves, so their caller
 * must not hold it.
 */
#include "rex/system/kernel_state.h"

#include <algorithm>
#include <optional>

#include "rex/filesystem.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/module.h"
#include "rex/runtime.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/runtime/xex_module.h"

namespace rex::system {

namespace {
std::atomic<KernelState*> g_kernel_state{nullptr};

// Takes either separator: "game:\Media\Foo.XEX" gives "foo.xex". Modules are matched by this
// result alone, so equal file names in different folders count as one module.
std::string FileNameLower(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Guest handle block of a module: image base, image size, entry point.
constexpr uint32_t kHandleBlockSize = 0x20;
}  // namespace

KernelState* kernel_state() { return g_kernel_state.load(std::memory_order_acquire); }
void SetKernelState(KernelState* ks) { g_kernel_state.store(ks, std::memory_order_release); }

KernelState::KernelState(Runtime* runtime) : runtime_(runtime) {}

KernelState::~KernelState() {
  // Clears the global only if it still names this instance. A failed exchange overwrites self,
  // hence the local copy.
  KernelState* self = this;
  g_kernel_state.compare_exchange_strong(self, nullptr);
  // Modules go before libraries, so a module destroyed here still has its library loaded.
  for (XModule* m : modules_) m->Release();
  modules_.clear();
  for (auto& lib : libraries_) os::UnloadModule(lib);
}

memory::Memory* KernelState::memory() const { return runtime_->memory(); }

runtime::FunctionDispatcher* KernelState::function_dispatcher() const {
  return runtime_->function_dispatcher();
}

void KernelState::RegisterRecompiledModule(std::string_view console_name,
                                           std::string_view guest_path,
                                           std::string_view library_name) {
  std::lock_guard lock(mutex_);
  // Only recorded here. LoadUserModule compares the file name of console_name, so the entry must
  // exist before that module is loaded.
  recompiled_.push_back(
      {std::string(console_name), std::string(guest_path), std::string(library_name)});
}

void KernelState::AddModule(XModule* module) {
  // The block's guest address becomes the module's handle, and its fields are stored big-endian.
  // If the allocation fails the handle is 0, which FindModuleByHandle never matches.
  uint32_t handle = memory()->SystemHeapAlloc(kHandleBlockSize);
  if (handle) {
    auto* block = memory()->TranslateVirtual<be<uint32_t>>(handle);
    block[0] = module->image_base();
    block[1] = module->image_size();
    block[2] = module->entry_point();
  }
  module->set_hmodule_ptr(handle);
  // This reference belongs to modules_ and is given back in the destructor.
  module->Retain();
  std::lock_guard lock(mutex_);
  modules_.push_back(module);
}

XModule* KernelState::FindModuleByHandle(uint32_t hmodule) {
  if (!hmodule) return nullptr;
  std::lock_guard lock(mutex_);
  for (XModule* m : modules_) {
    if (m->hmodule_ptr() == hmodule) {
      // The caller receives its own reference with the raw pointer and has to Release it.
      m->Retain();
      return m;
    }
  }
  return nullptr;
}

object_ref<XModule> KernelState::GetModule(std::string_view name) {
  std::string wanted = FileNameLower(name);
  std::lock_guard lock(mutex_);
  for (XModule* m : modules_) {
    if (FileNameLower(m->name()) == wanted) return object_ref<XModule>::retain(m);
  }
  return {};
}

void KernelState::SetExecutableModule(object_ref<XModule> module) {
  std::lock_guard lock(mutex_);
  executable_ = module.get();
}

object_ref<XModule> KernelState::GetExecutableModule() {
  std::lock_guard lock(mutex_);
  return object_ref<XModule>::retain(executable_);
}

object_ref<XModule> KernelState::LoadUserModule(std::string_view guest_path, X_STATUS* status) {
  auto fail = [&](X_STATUS s) {
    if (status) *status = s;
    return object_ref<XModule>();
  };
  std::string name = FileNameLower(guest_path);
  if (auto existing = GetModule(name)) {
    if (status) *status = X_STATUS_SUCCESS;
    return existing;
  }
  std::filesystem::path host_path = runtime_->ResolveGuestPath(guest_path);
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadFile(host_path, &bytes)) {
    REX_CORE_ERROR("Module not found: {}", std::string(guest_path));
    return fail(X_STATUS_OBJECT_NAME_NOT_FOUND);
  }
  auto xex = std::make_unique<runtime::XexModule>(function_dispatcher(), this);
  if (!xex->Load(name, host_path.string(), bytes.data(), bytes.size())) {
    REX_CORE_ERROR("Module image could not be decoded: {}", host_path.string());
    return fail(X_STATUS_INVALID_IMAGE_FORMAT);
  }
  object_ref<XModule> module(
      new XModule(this, XModule::ModuleType::kUserModule, name, host_path.string()));
  module->set_xex_module(std::move(xex));

  std::optional<RecompiledModule> entry;
  {
    std::lock_guard lock(mutex_);
    for (const auto& r : recompiled_) {
      // No break: of several registrations with the same name, the last one wins. The entry is
      // copied because the lock ends before LoadModuleLibrary, which takes it again.
      if (FileNameLower(r.console_name) == name) entry = r;
    }
  }
  if (entry) {
    X_STATUS s = LoadModuleLibrary(*entry, module.get());
    if (XFAILED(s)) return fail(s);
  }
  // Published last, so a lookup cannot return a module whose library is still loading or was
  // refused.
  AddModule(module.get());
  REX_CORE_DEBUG("Loaded module {} at {:08X}+{:08X}", name, module->image_base(),
                 module->image_size());
  if (status) *status = X_STATUS_SUCCESS;
  return module;
}

X_STATUS KernelState::LoadModuleLibrary(const RecompiledModule& entry, XModule* module) {
  std::string path = (filesystem::GetExecutableFolder() / (entry.library_name + ".so")).string();
  std::string error;
  os::ModuleHandle lib = os::LoadModule(path, &error);
  if (!lib) {
    REX_CORE_ERROR("Cannot load module library {}: {}", path, error);
    return X_STATUS_DLL_NOT_FOUND;
  }
  auto get_info = reinterpret_cast<ReXModuleGetImageInfoFn>(os::GetExport(lib, "ReXModule_GetImageInfo"));
  auto do_register = reinterpret_cast<ReXModuleRegisterFn>(os::GetExport(lib, "ReXModule_Register"));
  const PPCImageInfo* info = get_info ? get_info() : nullptr;
  if (!info || !do_register) {
    REX_CORE_ERROR("Module library {} lacks its module exports", entry.library_name);
    os::UnloadModule(lib);
    return X_STATUS_INVALID_IMAGE_FORMAT;
  }
  // The library binds host functions by guest address, so all four numbers must match the decoded
  // image or calls would reach the wrong code.
  if (info->image_base != module->image_base() || info->image_size != module->image_size() ||
      info->code_base != module->code_base() || info->code_size != module->code_size()) {
    REX_CORE_ERROR("Module library {} describes image {:08X}+{:08X}, the module is {:08X}+{:08X}",
                   entry.library_name, info->image_base, info->image_size, module->image_base(),
                   module->image_size());
    os::UnloadModule(lib);
    return X_STATUS_INVALID_IMAGE_FORMAT;
  }
  runtime::FunctionDispatcher* dispatcher = function_dispatcher();
  // Has to precede SetFunctions, since SetFunction refuses an address no table covers. The table
  // sits right behind the image and takes twice the code size: each 4-byte instruction gets an
  // 8-byte slot. The flag clears it, so unbound addresses read as null.
  if (!dispatcher->InitializeFunctionTable(info->code_base, info->code_size, info->image_base,
                                           info->image_size, true)) {
    REX_CORE_ERROR("Function table of {} could not be initialised", entry.library_name);
    os::UnloadModule(lib);
    return X_STATUS_UNSUCCESSFUL;
  }
  dispatcher->SetFunctions(info->function_table);
  // Gives the library a plain callback, with the dispatcher as context, to bind functions itself;
  // a binding made this way replaces one from the table for the same address.
  ModuleRegistrar registrar{dispatcher, [](void* ctx, uint32_t guest, PPCFunc* host) {
                              return static_cast<runtime::FunctionDispatcher*>(ctx)->SetFunction(
                                  guest, host);
                            }};
  do_register(&registrar);
  module->set_library(lib, entry.library_name);
  std::lock_guard lock(mutex_);
  libraries_.push_back(lib);
  return X_STATUS_SUCCESS;
}

void KernelState::TerminateTitle() { terminated_.store(true); }

}  // namespace rex::system
