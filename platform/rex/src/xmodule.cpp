/*
 * Presents a guest module as a kernel object that answers for its image ranges and exports. The
 * decoded image is handed over through set_xex_module, which copies its ranges and ordinals, so
 * lookups use the copies. The decoder itself is kept so that the destructor can release the guest
 * memory.
 */
#include "rex/system/xmodule.h"

#include "rex/memory.h"
#include "rex/runtime/xex_module.h"
#include "rex/system/kernel_state.h"

namespace rex::system {

XModule::XModule(KernelState* kernel_state, ModuleType module_type, std::string name,
                 std::string path)
    : XObject(kernel_state, Type::kModule), module_type_(module_type), name_(std::move(name)),
      path_(std::move(path)) {}

XModule::~XModule() {
  if (xex_) xex_->Unload();
}

// The host pointer is turned back into a guest address, which serves as the handle to search for.
XModule* XModule::GetFromHModule(KernelState* kernel_state, const void* hmodule) {
  if (!kernel_state || !hmodule) return nullptr;
  uint32_t guest = kernel_state->memory()->HostToGuestVirtual(hmodule);
  return kernel_state->FindModuleByHandle(guest);
}

uint32_t XModule::GetProcAddressByOrdinal(uint16_t ordinal) const {
  auto it = exports_.find(ordinal);
  return it == exports_.end() ? 0 : it->second;
}

uint32_t XModule::GetExportThunkByOrdinal(uint16_t ordinal) const {
  auto it = export_thunks_.find(ordinal);
  return it == export_thunks_.end() ? 0 : it->second;
}

void XModule::SetImage(uint32_t code_base, uint32_t code_size, uint32_t image_base,
                       uint32_t image_size, uint32_t entry_point) {
  code_base_ = code_base;
  code_size_ = code_size;
  image_base_ = image_base;
  image_size_ = image_size;
  entry_point_ = entry_point;
}

void XModule::set_xex_module(std::unique_ptr<runtime::XexModule> xex) {
  xex_ = std::move(xex);
  if (!xex_) return;
  // Values are copied at this moment, so the image must be loaded before it is handed over.
  SetImage(xex_->code_base(), xex_->code_size(), xex_->base_address(), xex_->image_size(),
           xex_->entry_point());
  // Merges into the map: an equal ordinal is overwritten, and other entries already present
  // remain.
  for (const auto& [ordinal, address] : xex_->exports()) exports_[ordinal] = address;
  for (const auto& [ordinal, thunk] : xex_->export_thunks()) export_thunks_[ordinal] = thunk;
}

}  // namespace rex::system
