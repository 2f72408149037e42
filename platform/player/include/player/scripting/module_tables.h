// The tables a module library exports for the scripting runtime, made by the build from the
// module's function list and class list (cmake/module_image.cpp.in):
//
//   ZandrelModule_GetSymbols  the module's image, its function table, the symbol of every slot of
//                             its global offset table, and the names other modules bind to;
//   ZandrelModule_GetClasses  the descriptions of the classes the module defines.
//
// The scripting runtime (scripting_runtime.h) reads both when it binds a module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rex/module.h"

namespace scripting {

// Symbol kinds a global offset table slot can be bound to, by the prefix of its symbol:
//   "Namespace.Class::Method" (no prefix)  a function of a loaded module, by its listed name
//   "str:text"                             a managed string literal (one object per text)
//   "f32:1.5"                              a float constant (the slot holds its bits; the text
//                                          is read as a float, no suffix)
//   "class:Namespace.Class"                a class handle ("X[]" an array class)
//   "i32:42"                               an integer constant (decimal with an optional '-', or
//                                          0x and up to eight hexadecimal digits)
struct StubSymbol {
  uint32_t address;  // guest address of the stub (0 for a plain table slot)
  uint32_t slot;
  const char* symbol;
};

// A function other modules bind to by its listed name.
struct NamedFunction {
  uint32_t address;
  const char* name;
};

struct ModuleSymbols {
  rex::ModuleImage image;
  const rex::ModuleFunction* functions;
  size_t function_count;
  const StubSymbol* stubs;
  size_t stub_count;
  const NamedFunction* named;  // methods, patched and replaced methods, raw functions
  size_t named_count;
};

// One class of the class list.
enum class ClassListKind : uint8_t { kClass, kValueType, kInterface, kDelegate };

struct ClassVirtual {
  const char* name;  // null for an override found by its slot
  uint32_t address;
  uint32_t slot;  // byte offset: required offset of a new operation (0: next free), or the
                  // slot an override replaces (0: found by name)
  bool is_override;
};
struct ClassInterfaceMethod {
  const char* interface_name;
  const char* operation;
  uint32_t address;  // the implementation, or 0 when `slot` gives it
  uint32_t slot;
};
struct ClassMessage {
  const char* name;  // "Start", "Update", "OnTriggerEnter", ...
  uint32_t address;
  bool coroutine;  // the method returns an enumerator the engine runs as a coroutine
};
struct ClassField {
  const char* name;
  uint32_t offset;
  const char* type;  // managed type name
  uint32_t size;
  bool is_static;
};

// One class as its module describes it. Every list ends with a zero entry that the count leaves
// out.
struct ClassDescription {
  const char* name;
  const char* base;  // "" for the kind's default base
  ClassListKind kind;
  uint32_t size;  // instance size (reference types) or value size (value types)
  uint32_t static_size;
  uint32_t static_constructor;
  uint32_t flags;
  uint32_t token;
  const ClassVirtual* virtuals;
  size_t virtual_count;
  const char* const* operations;
  size_t operation_count;
  const char* const* interfaces;
  size_t interface_count;
  const ClassInterfaceMethod* interface_methods;
  size_t interface_method_count;
  const ClassMessage* messages;
  size_t message_count;
  const ClassField* fields;
  size_t field_count;
};

struct ModuleClasses {
  const ClassDescription* classes;
  size_t count;
};

}  // namespace scripting

extern "C" {
using ZandrelModuleGetSymbolsFn = const scripting::ModuleSymbols* (*)();
using ZandrelModuleGetClassesFn = const scripting::ModuleClasses* (*)();
}
