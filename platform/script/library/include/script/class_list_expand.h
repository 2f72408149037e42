// Defines the class-list X-macros for one expansion (see script/class_list.h). Include after
// defining exactly one CL_PASS_* macro; end the expansion with script/class_list_end.h. No include
// guard: included once per expansion. script/class_list_tables.h runs every pass.
//
// Each array pass makes one zero-terminated array per class (kCl<What>_<Identifier>); the flags and
// token passes make one constant per class; the description pass makes the class's
// scripting::ClassDescription from them.

#if defined(CL_PASS_VIRTUALS)
#define CL_OPEN_(id) const scripting::ClassVirtual kClVirtuals_##id[] = {
// The zeroed entry ends the array and also keeps it non-empty for a class without virtual lines,
// since standard C++ has no arrays of length zero. The description pass leaves it out of the
// count.
#define CL_CLOSE_(id) {nullptr, 0, 0, false}};
#define CLASS_VIRTUAL(name, a) {name, a, 0, false},
#define CLASS_VIRTUAL_AT(name, a, slot) {name, a, slot, false},
#define CLASS_OVERRIDE(name, a) {name, a, 0, true},
// Gives no name, so the slot has to identify what is overridden. A null name alone therefore does
// not mark the end of this array: the closing entry also has a false override flag, and the count
// in the description stops before it.
#define CLASS_OVERRIDE_AT(slot, a) {nullptr, a, slot, true},

#elif defined(CL_PASS_OPERATIONS)
#define CL_OPEN_(id) const char* const kClOperations_##id[] = {
#define CL_CLOSE_(id) nullptr};
#define CLASS_OPERATION(name) name,

#elif defined(CL_PASS_INTERFACES)
#define CL_OPEN_(id) const char* const kClInterfaces_##id[] = {
#define CL_CLOSE_(id) nullptr};
#define CLASS_INTERFACE(name) name,

#elif defined(CL_PASS_INTERFACE_METHODS)
#define CL_OPEN_(id) const scripting::ClassInterfaceMethod kClInterfaceMethods_##id[] = {
#define CL_CLOSE_(id) {nullptr, nullptr, 0, 0}};
// An entry carries either an address or a slot and leaves the other 0, so both line forms can
// share one array in list order.
#define CLASS_INTERFACE_METHOD(iface, op, a) {iface, op, a, 0},
#define CLASS_INTERFACE_SLOT(iface, op, slot) {iface, op, 0, slot},

#elif defined(CL_PASS_MESSAGES)
#define CL_OPEN_(id) const scripting::ClassMessage kClMessages_##id[] = {
#define CL_CLOSE_(id) {nullptr, 0, false}};
#define CLASS_MESSAGE(name, a) {name, a, false},
#define CLASS_COROUTINE_MESSAGE(name, a) {name, a, true},

#elif defined(CL_PASS_FIELDS)
#define CL_OPEN_(id) const scripting::ClassField kClFields_##id[] = {
#define CL_CLOSE_(id) {nullptr, 0, nullptr, 0, false}};
// The cast accepts an offset of another integer type inside the braces, where an implicit
// narrowing conversion would not compile. It also cuts the value to 32 bits without a diagnostic.
#define CLASS_FIELD(name, offset, type, size) {name, static_cast<uint32_t>(offset), type, size, false},
#define CLASS_STATIC_FIELD(name, offset, type, size) \
  {name, static_cast<uint32_t>(offset), type, size, true},

#elif defined(CL_PASS_FLAGS)
// Opens an expression that the CLASS_FLAGS lines extend and CLASS_END closes with a semicolon.
// Lines with the bits 0x1 and 0x100 give 0u | 0x1 | 0x100, which is 0x101; a class without such
// lines gets 0.
#define CL_OPEN_(id) constexpr uint32_t kClFlags_##id = 0u
#define CL_CLOSE_(id) ;
#define CLASS_FLAGS(bits) | static_cast<uint32_t>(bits)

#elif defined(CL_PASS_TOKENS)
#define CL_OPEN_(id) constexpr uint32_t kClToken_##id = 0u
#define CL_CLOSE_(id) ;
// Builds the constant with the same OR chain as the flags, so a class should list one token at
// most: 0x10 and 0x01 on two lines would merge into 0x11.
#define CLASS_TOKEN(token) | static_cast<uint32_t>(token)

#elif defined(CL_PASS_DESCRIPTIONS)
// Makes one element of the description array by position, so the order here must match the members
// of scripting::ClassDescription. It uses the arrays and constants of the same id, which the
// earlier passes must already have made. Subtracting 1 drops the closing entry: two fields make an
// array of three and a count of 2. The parameter is spelled size_ because a parameter named size
// would also replace the word in std::size.
#define CL_DESCRIBE_(id, name, base, kind, size_, statics, cctor)                                \
  {name,                                                                                         \
   base,                                                                                         \
   scripting::ClassListKind::kind,                                                                  \
   static_cast<uint32_t>(size_),                                                                 \
   static_cast<uint32_t>(statics),                                                               \
   static_cast<uint32_t>(cctor),                                                                 \
   kClFlags_##id,                                                                                \
   kClToken_##id,                                                                                \
   kClVirtuals_##id,                                                                             \
   std::size(kClVirtuals_##id) - 1,                                                              \
   kClOperations_##id,                                                                           \
   std::size(kClOperations_##id) - 1,                                                            \
   kClInterfaces_##id,                                                                           \
   std::size(kClInterfaces_##id) - 1,                                                            \
   kClInterfaceMethods_##id,                                                                     \
   std::size(kClInterfaceMethods_##id) - 1,                                                      \
   kClMessages_##id,                                                                             \
   std::size(kClMessages_##id) - 1,                                                              \
   kClFields_##id,                                                                               \
   std::size(kClFields_##id) - 1},
#define CLASS_BEGIN(id, name, base, size, statics, cctor) \
  CL_DESCRIBE_(id, name, base, kClass, size, statics, cctor)
#define VALUE_TYPE_BEGIN(id, name, size, statics, cctor) \
  CL_DESCRIBE_(id, name, "", kValueType, size, statics, cctor)
// An interface has no instance size, statics or class constructor to give, so those three values
// are 0.
#define INTERFACE_BEGIN(id, name) CL_DESCRIBE_(id, name, "", kInterface, 0, 0, 0)
#define DELEGATE_BEGIN(id, name) \
  CL_DESCRIBE_(id, name, "System.MulticastDelegate", kDelegate, 0, 0, 0)
// Empty because the opening marker has already written the complete element, closing brace and
// comma included.
#define CLASS_END(id)

#else
#error "define one CL_PASS_* macro before including script/class_list_expand.h"
#endif

// The block markers of the array and constant passes.
#if defined(CL_OPEN_)
#define CLASS_BEGIN(id, name, base, size, statics, cctor) CL_OPEN_(id)
// The description values are dropped here; these passes need just the id, from which the name of
// the array or constant is formed.
#define VALUE_TYPE_BEGIN(id, name, size, statics, cctor) CL_OPEN_(id)
#define INTERFACE_BEGIN(id, name) CL_OPEN_(id)
#define DELEGATE_BEGIN(id, name) CL_OPEN_(id)
#define CLASS_END(id) CL_CLOSE_(id)
#endif

// Lines a pass does not collect expand to nothing.
#ifndef CLASS_VIRTUAL
#define CLASS_VIRTUAL(name, a)
#endif
#ifndef CLASS_VIRTUAL_AT
#define CLASS_VIRTUAL_AT(name, a, slot)
#endif
#ifndef CLASS_OVERRIDE
#define CLASS_OVERRIDE(name, a)
#endif
#ifndef CLASS_OVERRIDE_AT
#define CLASS_OVERRIDE_AT(slot, a)
#endif
#ifndef CLASS_OPERATION
#define CLASS_OPERATION(name)
#endif
#ifndef CLASS_INTERFACE
#define CLASS_INTERFACE(name)
#endif
#ifndef CLASS_INTERFACE_METHOD
#define CLASS_INTERFACE_METHOD(iface, op, a)
#endif
#ifndef CLASS_INTERFACE_SLOT
#define CLASS_INTERFACE_SLOT(iface, op, slot)
#endif
#ifndef CLASS_MESSAGE
#define CLASS_MESSAGE(name, a)
#endif
#ifndef CLASS_COROUTINE_MESSAGE
#define CLASS_COROUTINE_MESSAGE(name, a)
#endif
#ifndef CLASS_FIELD
#define CLASS_FIELD(name, offset, type, size)
#endif
#ifndef CLASS_STATIC_FIELD
#define CLASS_STATIC_FIELD(name, offset, type, size)
#endif
#ifndef CLASS_FLAGS
// The token pass relies on this empty form: both passes extend an open expression with OR terms,
// so flag bits left in place would end up in the token.
#define CLASS_FLAGS(bits)
#endif
#ifndef CLASS_TOKEN
#define CLASS_TOKEN(token)
#endif
