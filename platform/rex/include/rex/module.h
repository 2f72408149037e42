// The module library contract: every module library exports ReXModule_GetImageInfo (its image
// description and function table) and ReXModule_Register (binds each function's guest address
// through the registrar the runtime hands in). Both are made from the module's one function list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "rex/ppc.h"

namespace rex {

struct ModuleRegistrar {
  void* context;
  bool (*register_function)(void* context, uint32_t guest_address, PPCFunc* host);
};

// One entry of a module's function list.
struct ModuleFunction {
  uint32_t guest;
  PPCFunc* host;
  const char* name;
};

struct ModuleImage {
  uint32_t code_base;
  uint32_t code_size;
  uint32_t image_base;
  uint32_t image_size;
};

// Builds the zero-terminated, ascending function table of a function list.
inline std::vector<PPCFuncMapping> BuildFunctionTable(std::span<const ModuleFunction> functions) {
  std::vector<PPCFuncMapping> table;
  table.reserve(functions.size() + 1);
  for (const auto& f : functions) table.push_back({f.guest, 0, f.host});
  std::sort(table.begin(), table.end(),
            [](const PPCFuncMapping& a, const PPCFuncMapping& b) { return a.guest < b.guest; });
  table.push_back({0, 0, nullptr});
  return table;
}

}  // namespace rex

using ReXModuleGetImageInfoFn = const rex::PPCImageInfo* (*)();
using ReXModuleRegisterFn = void (*)(const rex::ModuleRegistrar*);

// Defines the two exports of a module library from its image and its function list (a
// std::span<const rex::ModuleFunction> expression).
#define REX_DEFINE_MODULE_LIBRARY(image, functions)                                          \
  extern "C" __attribute__((visibility("default"))) const rex::PPCImageInfo*               \
  ReXModule_GetImageInfo() {                                                               \
    /* The table lives as long as the library stays loaded. */                             \
    static const std::vector<rex::PPCFuncMapping> table = rex::BuildFunctionTable(functions); \
    static const rex::PPCImageInfo info = {(image).code_base, (image).code_size,           \
                                           (image).image_base, (image).image_size,         \
                                           table.data(), 0, nullptr, {}};                  \
    return &info;                                                                          \
  }                                                                                        \
  extern "C" __attribute__((visibility("default"))) void ReXModule_Register(               \
      const rex::ModuleRegistrar* registrar) {                                             \
    for (const auto& f : (functions))                                                      \
      registrar->register_function(registrar->context, f.guest, f.host);                   \
  }
