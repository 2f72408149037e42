/*
 * Builds the guest environment and starts the game image in it. Setup creates memory, dispatcher
 * and kernel state in dependency order, then takes graphics, input and audio from the
 * configuration. LoadXexImage then maps a guest path to a host file and registers it as the
 * executable module, whose entry point PrepareModuleLaunch uses for a suspended main thread.
 */
#include "rex/runtime.h"

#include "rex/filesystem.h"
#include "rex/graphics/graphics_system.h"
#include "rex/input/input.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/runtime/xex_module.h"
#include "rex/system/kernel_state.h"
#include "rex/system/xthread.h"

namespace rex {

Runtime::Runtime(PathConfig paths) : paths_(std::move(paths)) {}

// Users go before what they use: the kernel state before the dispatcher, and the dispatcher before
// the memory it was built on.
Runtime::~Runtime() {
  input_system_.reset();
  kernel_state_.reset();
  // Cleared only if it is still this runtime's dispatcher, so one installed later by another
  // runtime stays active.
  if (runtime::active_dispatcher() == dispatcher_.get()) runtime::SetActiveDispatcher(nullptr);
  dispatcher_.reset();
  memory_.reset();
}

uint8_t* Runtime::virtual_membase() const { return memory_ ? memory_->virtual_membase() : nullptr; }

// A failing step returns at once and leaves the parts already built to the destructor.
X_STATUS Runtime::Setup(const PPCImageInfo& image, RuntimeConfig config) {
  image_ = image;
  memory_ = std::make_unique<memory::Memory>();
  if (!memory_->Initialize()) {
    REX_CORE_ERROR("Guest memory cannot be reserved");
    return X_STATUS_NO_MEMORY;
  }
  dispatcher_ = std::make_unique<runtime::FunctionDispatcher>(memory_.get());
  runtime::SetActiveDispatcher(dispatcher_.get());
  kernel_state_ = std::make_unique<system::KernelState>(this);
  system::SetKernelState(kernel_state_.get());

  if (!dispatcher_->InitializeFunctionTable(image.code_base, image.code_size, image.image_base,
                                            image.image_size, true)) {
    REX_CORE_ERROR("Function table of the console image could not be initialised");
    return X_STATUS_UNSUCCESSFUL;
  }
  dispatcher_->SetFunctions(image.function_table);

  graphics_system_ = config.graphics_system;
  if (config.input_factory) input_system_ = config.input_factory(true);
  // Covers both a missing factory and one that returns null. Audio has no such fallback and may
  // stay null.
  if (!input_system_) input_system_ = std::make_unique<input::InputSystem>(nullptr);
  if (config.audio_factory) audio_system_ = config.audio_factory();
  if (config.kernel_init) config.kernel_init(kernel_state_.get());
  return X_STATUS_SUCCESS;
}

std::filesystem::path Runtime::ResolveGuestPath(std::string_view guest_path) const {
  std::string path(guest_path);
  // Drops the device name, so "game:\default.xex" becomes "\default.xex", then "/default.xex" and
  // finally "default.xex". Leading slashes must go because joining an absolute path would replace
  // game_data_root.
  if (auto colon = path.find(':'); colon != std::string::npos) path = path.substr(colon + 1);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (auto resolved = filesystem::ResolveCaseInsensitive(paths_.game_data_root, path)) {
    return *resolved;
  }
  // Nothing matched, but the plain path is still returned so that callers can report it.
  return paths_.game_data_root / path;
}

X_STATUS Runtime::LoadXexImage(std::string_view guest_path) {
  if (!kernel_state_) return X_STATUS_UNSUCCESSFUL;
  std::filesystem::path host_path = ResolveGuestPath(guest_path);
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadFile(host_path, &bytes)) return X_STATUS_OBJECT_NAME_NOT_FOUND;
  auto xex = std::make_unique<runtime::XexModule>(dispatcher_.get(), kernel_state_.get());
  std::string name = host_path.filename().string();
  // Loaded before the kernel learns of the module, so a bad image registers nothing.
  if (!xex->Load(name, host_path.string(), bytes.data(), bytes.size())) {
    return X_STATUS_INVALID_IMAGE_FORMAT;
  }
  system::object_ref<system::XModule> module(new system::XModule(
      kernel_state_.get(), system::XModule::ModuleType::kUserModule, name, host_path.string()));
  module->set_xex_module(std::move(xex));
  kernel_state_->AddModule(module.get());
  kernel_state_->SetExecutableModule(module);
  return X_STATUS_SUCCESS;
}

system::object_ref<system::XThread> Runtime::PrepareModuleLaunch() {
  if (!kernel_state_) return {};
  auto module = kernel_state_->GetExecutableModule();
  if (!module || !module->entry_point()) return {};
  system::XThread::CreateParams params;
  params.start_address = module->entry_point();
  params.stack_size = 1024 * 1024;
  // Lets the caller finish its own preparation and start the guest with Resume.
  params.suspended = true;
  system::object_ref<system::XThread> thread(new system::XThread(kernel_state_.get(), params));
  if (!thread->Create()) return {};
  return thread;
}

}  // namespace rex
