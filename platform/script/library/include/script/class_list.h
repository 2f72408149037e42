// A module's class list is an X-macro file (classes.inc beside its functions.inc) that describes
// every class the module defines, one block per class:
//
//   CLASS_BEGIN(CentralManager, "CentralManager", "", sizeof(CentralManager),
//               sizeof(CentralManagerStatics), 0x880A1B00)
//       a reference class: identifier (for the generated tables), managed name ("Namespace.Class",
//       or the bare name without a namespace), base class name ("" for System.Object), instance
//       size (sizeof its layout struct, header included), size of its static-field block (0 for
//       none) and guest address of its static constructor (0 for none).
//   VALUE_TYPE_BEGIN(SettingsRecord, "SettingsRecord", sizeof(SettingsRecord), 0, 0)
//       a value type (held inline, copied whole): identifier, name, value size, statics, cctor.
//   INTERFACE_BEGIN(IRoundObject, "IRoundObject")
//       an interface; its operations follow as CLASS_OPERATION lines.
//   DELEGATE_BEGIN(FloatHandler, "CentralManager/FloatHandler")
//       a delegate class (derived from System.MulticastDelegate).
//
// and, inside a block, in any number and order:
//
//   CLASS_VIRTUAL("GoBack", 0x880C3360)        a new virtual operation, in the next free slot
//                                              (slots are given in the order of these lines)
//   CLASS_VIRTUAL_AT("Show", 0x880C3400, 0x3C) a new virtual operation that must land at the
//                                              given byte offset of the class table
//   CLASS_OVERRIDE("ToString", 0x880C3500)     replaces the inherited slot of that name
//   CLASS_OVERRIDE_AT(0x40, 0x880C3510)        replaces the inherited slot at that byte offset
//   CLASS_INTERFACE("IRoundObject")            an implemented interface
//   CLASS_INTERFACE_METHOD("IRoundObject", "OnRoundReset", 0x880A5000)
//                                              the implementation of an interface operation
//   CLASS_INTERFACE_SLOT("IRoundObject", "OnRoundReset", 0x3C)
//                                              an interface operation implemented by a virtual
//                                              slot (so a derived class's override is reached)
//   CLASS_OPERATION("OnRoundReset")            (interfaces) one operation, by name
//   CLASS_MESSAGE("Update", 0x880AE900)        a method the engine invokes by name
//   CLASS_COROUTINE_MESSAGE("Start", 0x881E0100)
//                                              a message whose method returns an enumerator,
//                                              which the engine runs as a coroutine of the
//                                              behaviour (Start only)
//   CLASS_FIELD("speed", offsetof(Mover, speed), "System.Single", 4)
//                                              an instance field (scene data, diagnostics).
//                                              Instantiate remaps a listed field of a reference
//                                              type that holds an object of the copied tree to
//                                              that object's copy; unlisted fields and every
//                                              other value are copied as they are (house style,
//                                              section 11)
//   CLASS_STATIC_FIELD("instance", offsetof(CentralManagerStatics, instance), "CentralManager", 4)
//                                              a static field, offset inside the static block
//   CLASS_FLAGS(0x100)                         class-table flag bits (0x100: engine object)
//   CLASS_TOKEN(0x02000010)                    the class's metadata token
//
// ended by CLASS_END(Identifier). Slot offsets follow the class table's layout (the class library's
// player/managed/class.h: System.Object's four slots at 0x28..0x34, a class's own from 0x38).
//
// From this list the build makes the class descriptions the module library exports as
// ZandrelModule_GetClasses (cmake/module_image.cpp.in). The scripting runtime registers them when
// it loads the module; a class whose base class or an interface is defined by a module that has
// not loaded yet is registered when that module loads.
#pragma once

#include "player/scripting/module_tables.h"
