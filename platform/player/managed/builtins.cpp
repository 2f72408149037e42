// The class library's built-in classes, registered when the runtime starts.
#include <string>

#include "internal.h"
#include "player/managed/box.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "player/managed/hashtable.h"
#include "player/managed/list.h"
#include "player/managed/mscorlib_entries.h"
#include "player/managed/string.h"

namespace managed::internal {

namespace {

// The base must already be registered, since an unknown base name makes registration throw. With
// no virtuals given, the class gets its base's slots unchanged.
ClassHandle Register(const std::string& name, const std::string& base, ClassKind kind,
                     uint32_t instance_size, std::vector<VirtualMethod> virtuals = {}) {
  ClassDesc d;
  d.name = name;
  d.base_name = base;
  d.kind = kind;
  d.instance_size = instance_size;
  d.virtuals = std::move(virtuals);
  return RegisterClass(d);
}

// The base name stays empty, and registration then picks System.ValueType, provided that class was
// registered first. The size is that of the bare value; registration adds 8 for the boxed form, so
// System.Int32 has a value size of 4 and an instance size of 12.
ClassHandle Primitive(const std::string& name, uint32_t size) {
  ClassDesc d;
  d.name = name;
  d.kind = ClassKind::kValueType;
  d.value_size = size;
  d.virtuals = {{"ToString", entries::kPrimitiveToString, true, kSlotToString},
                {"GetHashCode", entries::kPrimitiveGetHashCode, true, kSlotGetHashCode},
                {"Equals", entries::kPrimitiveEquals, true, kSlotEquals}};
  return RegisterClass(d);
}

// Operations are only names here, as interfaces own no table slots and are dispatched by name. The
// base interface is listed without methods, which is enough for implementers of this interface to
// count as implementing the base too.
ClassHandle Interface(const std::string& name, std::vector<std::string> operations,
                      const std::string& base_interface = "") {
  ClassDesc d;
  d.name = name;
  d.kind = ClassKind::kInterface;
  d.operations = std::move(operations);
  if (!base_interface.empty()) d.interfaces = {{base_interface, {}}};
  return RegisterClass(d);
}

// Storing the kind as the token is what lets FindClassByToken get from an ExceptionKind to its
// class. The text form is not set here; it is inherited from System.Exception's slot.
ClassHandle ExceptionClass(const std::string& name, const std::string& base, ExceptionKind kind) {
  ClassDesc d;
  d.name = name;
  d.base_name = base;
  d.instance_size = sizeof(ExceptionObject);
  d.token = static_cast<uint32_t>(kind);
  return RegisterClass(d);
}

}  // namespace

// The order of registration matters: each base, interface and element class must exist before the
// first class that names it. Names must also be new, so registering the built-ins again in one
// process needs ResetClasses first.
void RegisterBuiltins() {
  Builtins& b = MutableBuiltins();
  // Clearing the handles also steers registration, which falls back to System.Object as the
  // default base while value_type and multicast_delegate are still zero.
  b = {};

  // The root: its four operations take the first four slots (the text form at 0x28).
  b.object = Register("System.Object", "", ClassKind::kClass, 8,
                      {{"ToString", entries::kObjectToString, false, kSlotToString},
                       {"GetHashCode", entries::kObjectGetHashCode, false, kSlotGetHashCode},
                       {"Finalize", entries::kObjectFinalize, false, kSlotFinalize},
                       {"Equals", entries::kObjectEquals, false, kSlotEquals}});
  // Both are registered as plain classes although value types derive from them: a value type must
  // state a nonzero size, and these have only the 8-byte object header.
  b.value_type = Register("System.ValueType", "System.Object", ClassKind::kClass, 8);
  b.enum_type = Register("System.Enum", "System.ValueType", ClassKind::kClass, 8);
  b.string = Register("System.String", "System.Object", ClassKind::kString, 0x0C,
                      {{"ToString", entries::kStringToString, true, kSlotToString},
                       {"GetHashCode", entries::kStringGetHashCode, true, kSlotGetHashCode},
                       {"Equals", entries::kStringEquals, true, kSlotEquals}});
  // The 0x10 bytes cover the header with the length word at 0x0C, the same size registration gives
  // each concrete array class. Arrays made before this line would derive from System.Object
  // instead.
  b.array = Register("System.Array", "System.Object", ClassKind::kClass, 0x10);
  // Only hashing and equality are replaced; the text form stays System.Object's.
  b.delegate = Register("System.Delegate", "System.Object", ClassKind::kClass, sizeof(Delegate),
                        {{"GetHashCode", entries::kDelegateGetHashCode, true, kSlotGetHashCode},
                         {"Equals", entries::kDelegateEquals, true, kSlotEquals}});
  b.multicast_delegate = Register("System.MulticastDelegate", "System.Delegate", ClassKind::kClass,
                                  sizeof(Delegate));

  // Each size must equal the width of the host type used to box and read the value: one byte for a
  // Boolean, two for a Char.
  b.boolean = Primitive("System.Boolean", 1);
  b.byte = Primitive("System.Byte", 1);
  b.sbyte = Primitive("System.SByte", 1);
  b.char_type = Primitive("System.Char", 2);
  b.int16 = Primitive("System.Int16", 2);
  b.uint16 = Primitive("System.UInt16", 2);
  b.int32 = Primitive("System.Int32", 4);
  b.uint32 = Primitive("System.UInt32", 4);
  b.int64 = Primitive("System.Int64", 8);
  b.uint64 = Primitive("System.UInt64", 8);
  b.single = Primitive("System.Single", 4);
  b.double_type = Primitive("System.Double", 8);
  b.intptr = Primitive("System.IntPtr", 4);

  {
    // Spelled out because this class needs both a token and its own ToString, while Register takes
    // no token and ExceptionClass takes no virtuals. The exception classes below inherit that
    // ToString through their tables.
    ClassDesc d;
    d.name = "System.Exception";
    d.instance_size = sizeof(ExceptionObject);
    d.token = static_cast<uint32_t>(ExceptionKind::kException);
    d.virtuals = {{"ToString", entries::kExceptionToString, true, kSlotToString}};
    b.exception = RegisterClass(d);
  }
  // The shared base of the runtime's exceptions. Register passes no token, so it is reached by
  // name or handle rather than by an ExceptionKind.
  b.system_exception = Register("System.SystemException", "System.Exception", ClassKind::kClass,
                                sizeof(ExceptionObject));
  // Comes before its two subclasses below. A type test for ArithmeticException therefore also
  // accepts a division by zero or an overflow.
  b.arithmetic = ExceptionClass("System.ArithmeticException", "System.SystemException",
                                ExceptionKind::kArithmetic);
  b.divide_by_zero = ExceptionClass("System.DivideByZeroException", "System.ArithmeticException",
                                    ExceptionKind::kDivideByZero);
  b.overflow = ExceptionClass("System.OverflowException", "System.ArithmeticException",
                              ExceptionKind::kOverflow);
  b.index_out_of_range = ExceptionClass("System.IndexOutOfRangeException",
                                        "System.SystemException", ExceptionKind::kIndexOutOfRange);
  b.invalid_cast = ExceptionClass("System.InvalidCastException", "System.SystemException",
                                  ExceptionKind::kInvalidCast);
  b.null_reference = ExceptionClass("System.NullReferenceException", "System.SystemException",
                                    ExceptionKind::kNullReference);
  b.array_type_mismatch = ExceptionClass("System.ArrayTypeMismatchException",
                                         "System.SystemException",
                                         ExceptionKind::kArrayTypeMismatch);
  b.invalid_operation = ExceptionClass("System.InvalidOperationException",
                                       "System.SystemException", ExceptionKind::kInvalidOperation);
  b.argument = ExceptionClass("System.ArgumentException", "System.SystemException",
                              ExceptionKind::kArgument);
  // Derives from ArgumentException, so a test for that class accepts it as well, and it has to
  // follow that registration.
  b.argument_out_of_range = ExceptionClass("System.ArgumentOutOfRangeException",
                                           "System.ArgumentException",
                                           ExceptionKind::kArgumentOutOfRange);
  b.format = ExceptionClass("System.FormatException", "System.SystemException",
                            ExceptionKind::kFormat);

  b.idisposable = Interface("System.IDisposable", {"Dispose"});
  // These names are what InterfaceMethodOf is asked for and what implementations are checked
  // against, so the spelling must match on both sides.
  b.ienumerator = Interface("System.Collections.IEnumerator", {"MoveNext", "get_Current", "Reset"});
  b.ienumerable = Interface("System.Collections.IEnumerable", {"GetEnumerator"});

  {
    // A definition is a template: GenericInstanceOf copies its record and slots for each argument,
    // giving classes such as System.Collections.Generic.List`1<System.Int32>. The instance size
    // holds for them all.
    ClassDesc d;
    d.name = "System.Collections.Generic.List`1";
    d.kind = ClassKind::kGenericDefinition;
    d.instance_size = sizeof(List);
    b.list_definition = RegisterClass(d);
  }
  {
    // The generic stack keeps the list's layout (items, count, version); the class library's
    // stack operations work on it through the list's.
    ClassDesc d;
    // No handle is kept in Builtins, so this definition is found by name.
    d.name = "System.Collections.Generic.Stack`1";
    d.kind = ClassKind::kGenericDefinition;
    d.instance_size = sizeof(List);
    RegisterClass(d);
  }
  {
    // The untyped growable list keeps the generic list's layout with items of System.Object, so
    // the list's operations serve it.
    ClassDesc d;
    d.name = "System.Collections.ArrayList";
    d.instance_size = sizeof(List);
    // A generic instance gets its element class from its argument; this class has none, so the
    // element is named here.
    d.element = b.object;
    RegisterClass(d);
  }
  {
    ClassDesc d;
    // One class stands for the enumerators of all lists, whatever their element type. As a value
    // type its boxed size is 8 bytes more than ListEnumerator.
    d.name = "System.Collections.Generic.List`1+Enumerator";
    d.kind = ClassKind::kValueType;
    d.value_size = sizeof(ListEnumerator);
    b.list_enumerator = RegisterClass(d);
  }
  // Needs IEnumerator to be registered already, because it names it as its base interface.
  b.idictionary_enumerator = Interface("System.Collections.IDictionaryEnumerator",
                                       {"get_Key", "get_Value", "get_Entry"},
                                       "System.Collections.IEnumerator");
  {
    ClassDesc d;
    d.name = "System.Collections.DictionaryEntry";
    d.kind = ClassKind::kValueType;
    d.value_size = sizeof(DictionaryEntry);
    b.dictionary_entry = RegisterClass(d);
  }
  b.hashtable = Register("System.Collections.Hashtable", "System.Object", ClassKind::kClass,
                         sizeof(Hashtable));
  {
    ClassDesc d;
    d.name = "System.Collections.Hashtable+HashtableEnumerator";
    d.instance_size = sizeof(HashtableEnumerator);
    // The slot of 0 in each entry means that the entry address is called directly instead of being
    // read from the class table; this class adds no virtual slots. Each operation is listed under
    // the interface that declares it, and a call has to go through that interface to find it.
    d.interfaces = {
        {"System.Collections.IEnumerator",
         {{"MoveNext", entries::kHashtableEnumeratorMoveNext, 0},
          {"get_Current", entries::kHashtableEnumeratorGetCurrent, 0},
          {"Reset", entries::kHashtableEnumeratorReset, 0}}},
        {"System.Collections.IDictionaryEnumerator",
         {{"get_Key", entries::kHashtableEnumeratorGetKey, 0},
          {"get_Value", entries::kHashtableEnumeratorGetValue, 0},
          {"get_Entry", entries::kHashtableEnumeratorGetEntry, 0}}}};
    b.hashtable_enumerator = RegisterClass(d);
  }
  // The non-generic form is a finished delegate class and can be used as it is, unlike the
  // definition below.
  b.action = Register("System.Action", "System.MulticastDelegate", ClassKind::kDelegate,
                      sizeof(Delegate));
  {
    ClassDesc d;
    d.name = "System.Action`1";
    // This base is what makes instances delegates: GenericInstanceOf walks the base chain and
    // changes the kind to kDelegate when it meets this name.
    d.base_name = "System.MulticastDelegate";
    d.kind = ClassKind::kGenericDefinition;
    d.instance_size = sizeof(Delegate);
    RegisterClass(d);
  }
}

}  // namespace managed::internal
