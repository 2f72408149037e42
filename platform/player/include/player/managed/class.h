// Classes: the host-side class records, the class tables in guest memory, type tests, virtual
// and interface dispatch, and class initialisation.
//
// Class table (guest memory, 4-byte aligned, big-endian words). A class handle is its address and
// every object's first word holds it.
//
//   +0x00  class id (index of the host record, from 1)
//   +0x04  base class handle (0 for System.Object and for interfaces)
//   +0x08  instance size in bytes (arrays and strings: the fixed part, 0x10 and 0x0C)
//   +0x0C  guest address of the static-field block (0 when the class has no static fields)
//   +0x10  initialisation state: 0 not run, 1 static constructor running, 2 done
//   +0x14  static constructor guest address (0: none)
//   +0x18  element class (arrays), generic argument (generic instances), 0 otherwise
//   +0x1C  element size (arrays), value size (value types), 0 otherwise
//   +0x20  flags (ClassKind in the low byte; kClassFlag* above it)
//   +0x24  number of virtual slots
//   +0x28  the virtual slots, one guest address each
//
// Slot order: System.Object's four operations take the first four slots, in the reverse of their
// order of definition, so that slot 0x28 is the text form every library expects there:
// ToString (0x28), GetHashCode (0x2C), Finalize (0x30), Equals (0x34). A class's own new virtual
// operations follow its base's slots in the order the class description gives; an override keeps
// the slot of the operation it overrides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "player/managed/api.h"
#include "rex/ppc.h"

namespace script {
class Frame;
}

namespace managed {

constexpr uint32_t kClassIdOffset = 0x00;
constexpr uint32_t kClassBaseOffset = 0x04;
constexpr uint32_t kClassInstanceSizeOffset = 0x08;
constexpr uint32_t kClassStaticFieldsOffset = 0x0C;
constexpr uint32_t kClassInitStateOffset = 0x10;
constexpr uint32_t kClassStaticCtorOffset = 0x14;
constexpr uint32_t kClassElementOffset = 0x18;
constexpr uint32_t kClassElementSizeOffset = 0x1C;
constexpr uint32_t kClassFlagsOffset = 0x20;
constexpr uint32_t kClassSlotCountOffset = 0x24;
constexpr uint32_t kFirstSlotOffset = 0x28;

// Byte offsets (from the class-table word) of System.Object's virtual operations.
constexpr uint32_t kSlotToString = 0x28;
constexpr uint32_t kSlotGetHashCode = 0x2C;
constexpr uint32_t kSlotFinalize = 0x30;
constexpr uint32_t kSlotEquals = 0x34;
// Offset of the first slot a class derived (directly or through the engine's classes, which add
// none) from System.Object declares.
constexpr uint32_t kFirstOwnSlotOffset = 0x38;

constexpr uint32_t SlotOffset(uint32_t index) { return kFirstSlotOffset + 4 * index; }

// Initialisation states of the class-table word at +0x10.
constexpr uint32_t kClassInitNotRun = 0;
constexpr uint32_t kClassInitRunning = 1;
constexpr uint32_t kClassInitDone = 2;

enum class ClassKind : uint8_t {
  kClass = 0,         // a reference type (plain class, engine class, exception, list, ...)
  kValueType = 1,     // a value type: primitives, enums, structs; held inline, boxed as objects
  kInterface = 2,
  kArray = 3,         // a one-dimensional array class "Element[]"
  kString = 4,        // System.String
  kDelegate = 5,      // a delegate class (derived from System.MulticastDelegate)
  kGenericDefinition = 6,  // an open generic class ("System.Collections.Generic.List`1")
};

// Flags above the kind in the table's flags word.
constexpr uint32_t kClassFlagEngineObject = 0x100;  // carries the engine header (+8 instance id)
constexpr uint32_t kClassFlagAbstract = 0x200;

// A virtual operation of a class description.
struct VirtualMethod {
  std::string name;      // "Start", "GoBack", ... (the operation's short name)
  uint32_t address = 0;  // guest address of the implementation (0: abstract, the slot stays 0)
  bool is_override = false;  // true: replaces an inherited slot (found by `slot`, else by name)
  uint32_t slot = 0;  // byte offset: for an override, the slot to replace; for a new
                      // operation, the offset it must land at (checked), 0 for "next free"
};

// An operation of an implemented interface: an implementation address, or a class-table slot
// (so that a derived class's override is what the interface call reaches).
struct InterfaceMethod {
  std::string name;      // the interface operation's name
  uint32_t address = 0;  // used when slot is 0
  uint32_t slot = 0;     // byte offset of the virtual slot that implements it
};

struct InterfaceImpl {
  std::string interface_name;
  std::vector<InterfaceMethod> methods;
};

// An operation the engine invokes by name (Start, Update, OnTriggerEnter, ...).
struct MessageMethod {
  std::string name;
  uint32_t address = 0;
  bool coroutine = false;  // returns an enumerator the engine runs as a coroutine
};

// A field, for scene data and diagnostics.
struct FieldDesc {
  std::string name;
  uint32_t offset = 0;
  std::string type;  // managed type name ("System.Single", "UnityEngine.GameObject", "System.Int32[]")
  uint32_t size = 4;
  bool is_static = false;  // offset inside the static-field block
};

struct ClassDesc {
  std::string name;        // "Namespace.Class" ("CentralManager" without a namespace)
  std::string base_name;   // empty: System.Object (System.ValueType for value types,
                           // System.MulticastDelegate for delegates; none for interfaces)
  ClassKind kind = ClassKind::kClass;
  uint32_t flags = 0;            // kClassFlag* bits
  uint32_t instance_size = 8;    // whole object including the header (reference types)
  uint32_t value_size = 0;       // value types: size of the value held inline
  uint32_t token = 0;            // metadata token (exception classes need theirs)
  uint32_t static_size = 0;      // bytes of static fields
  uint32_t static_block = 0;     // guest address of a static-field block the module provides
                                 // (0: the runtime allocates static_size bytes, zero-filled)
  uint32_t static_ctor = 0;      // guest address of the static constructor (0: none)
  std::vector<VirtualMethod> virtuals;      // in slot order
  std::vector<std::string> operations;      // interfaces: their operation names
  std::vector<InterfaceImpl> interfaces;    // implemented interfaces (interfaces: base interfaces,
                                            // with no methods)
  std::vector<MessageMethod> messages;
  std::vector<FieldDesc> fields;
  ClassHandle element = 0;       // arrays: element class; generic instances: the argument
};

// Host-side record of a registered class. Stable for the runtime's lifetime.
struct ClassInfo {
  ClassHandle handle = 0;
  uint32_t id = 0;
  std::string name;
  const ClassInfo* base = nullptr;
  ClassKind kind = ClassKind::kClass;
  uint32_t flags = 0;
  uint32_t instance_size = 0;
  uint32_t value_size = 0;    // value types
  uint32_t element_size = 0;  // arrays
  const ClassInfo* element = nullptr;  // arrays: element class; generic instances: argument
  const ClassInfo* generic_definition = nullptr;
  uint32_t token = 0;
  uint32_t static_block = 0;
  uint32_t static_size = 0;
  uint32_t static_ctor = 0;
  std::vector<std::string> slot_names;       // by slot index
  std::vector<std::string> operations;       // interfaces
  std::vector<const ClassInfo*> interfaces;  // every interface implemented, inherited included
  struct ResolvedInterface {
    const ClassInfo* iface;
    std::vector<InterfaceMethod> methods;
  };
  std::vector<ResolvedInterface> interface_impls;  // this class's own implementations
  std::unordered_map<std::string, uint32_t> messages;  // own message methods
  std::unordered_set<std::string> coroutine_messages;   // those of them that return enumerators
  std::vector<FieldDesc> fields;
  mutable uint32_t empty_array = 0;  // the shared empty array of this element type

  bool is_value_type() const { return kind == ClassKind::kValueType; }
  bool is_reference_type() const { return kind != ClassKind::kValueType; }
  bool is_interface() const { return kind == ClassKind::kInterface; }
  bool is_array() const { return kind == ClassKind::kArray; }
  bool is_engine_object() const { return (flags & kClassFlagEngineObject) != 0; }
  // Bytes one element of this type takes inline (arrays, fields): value size or 4.
  uint32_t inline_size() const { return is_value_type() ? value_size : 4; }
  uint32_t slot_count() const { return static_cast<uint32_t>(slot_names.size()); }
};

// Registers a class and builds its class table in guest memory; returns its handle. Throws
// std::invalid_argument for a description that cannot be honoured (duplicate name, unknown base
// or interface, an override with no slot to replace, a required slot offset that does not fit).
MANAGED_API ClassHandle RegisterClass(const ClassDesc& desc);
// The class of a name; 0 when none. Array classes ("X[]") and instances of a registered generic
// definition ("System.Collections.Generic.List`1<X>") are made on first request.
MANAGED_API ClassHandle FindClass(std::string_view name);
// The host record of a handle; null for an address that is no class table.
MANAGED_API const ClassInfo* GetClassInfo(ClassHandle cls);
// GetClassInfo that throws std::invalid_argument for a bad handle.
MANAGED_API const ClassInfo& ClassInfoOf(ClassHandle cls);
// The class with a type token, 0 when none.
MANAGED_API ClassHandle FindClassByToken(uint32_t token);

// The class of an object (its first word); 0 for null.
inline ClassHandle ClassOf(uint32_t object) {
  return object ? script::Load<uint32_t>(object) : 0;
}
template <typename T>
inline ClassHandle ClassOf(gref<T> object) {
  return ClassOf(object.address);
}

// cls is base or derives from it (through the base chain).
MANAGED_API bool DerivesFrom(ClassHandle cls, ClassHandle base);
// cls implements the interface (itself, through its bases or through interface inheritance).
MANAGED_API bool Implements(ClassHandle cls, ClassHandle iface);
// A reference of class cls may be stored where target is expected: same class, a base, an
// implemented interface, System.Object, or (arrays of references) covariance of the elements.
MANAGED_API bool IsAssignableTo(ClassHandle cls, ClassHandle target);
// The object is not null and its class is assignable to cls (C#'s "is").
MANAGED_API bool IsInstanceOf(uint32_t object, ClassHandle cls);
// C#'s "as": the object when it is an instance of cls, else null.
MANAGED_API uint32_t AsInstance(uint32_t object, ClassHandle cls);
// A class-verifying cast: null passes; an object that is no instance raises the invalid-cast
// exception.
MANAGED_API uint32_t CastClass(uint32_t object, ClassHandle cls);

// The guest address in a virtual slot (byte offset from the class-table word). A slot beyond the
// class's table raises std::out_of_range (a description fault, not a script failure).
MANAGED_API uint32_t VirtualSlot(ClassHandle cls, uint32_t slot_offset);
// The implementation a virtual call on an object reaches; a null object raises the
// null-reference exception.
MANAGED_API uint32_t VirtualTarget(uint32_t object, uint32_t slot_offset);
// Byte offset of a class's slot by operation name (the last slot of that name); 0 when none.
MANAGED_API uint32_t SlotOffsetOf(ClassHandle cls, std::string_view name);
// The implementation of an interface operation for a class (searching its bases, following a
// slot to the class's own table); 0 when the class does not implement it.
MANAGED_API uint32_t InterfaceMethodOf(ClassHandle cls, ClassHandle iface, std::string_view op);
// What an interface call on an object reaches. A null object raises the null-reference
// exception, an object whose class does not implement the operation the invalid-cast exception.
MANAGED_API uint32_t InterfaceTarget(uint32_t object, ClassHandle iface, std::string_view op);
// A message method by name, searched from the class up its bases; 0 when none.
MANAGED_API uint32_t MessageMethodOf(ClassHandle cls, std::string_view name);
// Whether the method MessageMethodOf finds returns an enumerator for the engine to run as a
// coroutine; false when there is none.
MANAGED_API bool IsCoroutineMessage(ClassHandle cls, std::string_view name);

// The array class of an element class ("Element[]"), made on first request.
MANAGED_API ClassHandle ArrayClassOf(ClassHandle element);
// The instance of a one-argument generic definition for an argument ("Def<Arg>").
MANAGED_API ClassHandle GenericInstanceOf(ClassHandle definition, ClassHandle argument);

// Guest address of the class's static-field block (0 without static fields).
MANAGED_API uint32_t StaticFields(ClassHandle cls);

// Runs the class's static constructor once, on first use: when the state word says "not run" it
// marks the class running, calls the constructor at its guest address and marks it done. A use
// while the constructor runs (re-entrant, from inside it) sees the class as initialised. When the
// constructor raises, the exception propagates and the class stays marked done (it is not
// retried). The call runs on the given context; r1 and r30 are as the callee's Frame leaves them.
MANAGED_API void EnsureClassInitialized(PPCContext& ctx, ClassHandle cls);
MANAGED_API void EnsureClassInitialized(script::Frame& frame, ClassHandle cls);
MANAGED_API bool IsClassInitialized(ClassHandle cls);

// Every registered class, in registration order (diagnostics and tests).
MANAGED_API std::vector<const ClassInfo*> RegisteredClasses();

}  // namespace managed
