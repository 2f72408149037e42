// Kernel modules: the console's own kernel modules and the user modules (images) loaded into guest
// memory, each with a guest handle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "rex/os.h"
#include "rex/system/xobject.h"

namespace rex::runtime {
class XexModule;
}

namespace rex::system {

class XModule : public XObject {
 public:
  enum class ModuleType : uint32_t { kKernelModule = 0, kUserModule = 1 };

  XModule(KernelState* kernel_state, ModuleType module_type, std::string name, std::string path);
  ~XModule() override;

  // The module of a handle, given as the host pointer of the handle's guest address. A counted
  // reference (the caller releases it), or null.
  static XModule* GetFromHModule(KernelState* kernel_state, const void* hmodule);

  ModuleType module_type() const { return module_type_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  uint32_t hmodule_ptr() const { return hmodule_ptr_; }
  uint32_t code_base() const { return code_base_; }
  uint32_t code_size() const { return code_size_; }
  uint32_t image_base() const { return image_base_; }
  uint32_t image_size() const { return image_size_; }
  uint32_t entry_point() const { return entry_point_; }

  // The raw address of an export by ordinal, 0 when there is none.
  uint32_t GetProcAddressByOrdinal(uint16_t ordinal) const;
  // The thunk a translated module's image holds for a data export (a guest routine in its code
  // range that returns the export's address), 0 when the export has none.
  uint32_t GetExportThunkByOrdinal(uint16_t ordinal) const;

  // Set-up by the kernel.
  void SetImage(uint32_t code_base, uint32_t code_size, uint32_t image_base, uint32_t image_size,
                uint32_t entry_point);
  void SetExport(uint16_t ordinal, uint32_t address) { exports_[ordinal] = address; }
  void SetExportThunk(uint16_t ordinal, uint32_t thunk) { export_thunks_[ordinal] = thunk; }
  void set_hmodule_ptr(uint32_t p) { hmodule_ptr_ = p; }
  void set_xex_module(std::unique_ptr<runtime::XexModule> xex);
  runtime::XexModule* xex_module() const { return xex_.get(); }
  // The module library that holds the module's translation (empty for a module without one) and
  // the name the kernel loaded it by. The kernel owns the handle and unloads it.
  const os::ModuleHandle& library() const { return library_; }
  const std::string& library_name() const { return library_name_; }
  void set_library(const os::ModuleHandle& library, std::string library_name) {
    library_ = library;
    library_name_ = std::move(library_name);
  }

 private:
  ModuleType module_type_;
  std::string name_;
  std::string path_;
  uint32_t hmodule_ptr_ = 0;
  uint32_t code_base_ = 0, code_size_ = 0, image_base_ = 0, image_size_ = 0, entry_point_ = 0;
  std::map<uint16_t, uint32_t> exports_;
  std::map<uint16_t, uint32_t> export_thunks_;
  std::unique_ptr<runtime::XexModule> xex_;
  os::ModuleHandle library_;
  std::string library_name_;
};

}  // namespace rex::system
