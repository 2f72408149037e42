// A module's function list is an X-macro file of lines, one per guest function or table slot.
// A script library keeps one fragment per class (two_state_trigger.functions.inc), which its
// class header expands (script/fragment.h), and a list (functions.inc) that includes the
// fragments in order for the module image. Addresses are eight hexadecimal digits without 0x.
//
// Functions:
//   FN_METHOD(TwoStateTrigger_Update, "TwoStateTrigger::Update", void(gref<TwoStateTrigger> self))
//       a typed script method `R Id(script::Frame&, A...)`, declared by its line's signature
//       R(A...) and exposed through the adapter (script/method.h) at the address the build's
//       layout rule gives it (cmake/ZandrelLayout.cmake), say 0x88076280: its body is
//       __imp__sub_88076280, its registered entry sub_88076280, and fn::TwoStateTrigger_Update the
//       callable of its address (script/callable.h).
//   FN_METHOD(880A1C60, CentralManager_get_Instance, "CentralManager::get_Instance", ...)
//       the same, pinned at an address the line gives (one the original fixes). A platform
//       module, whose lines all give their address, may leave the signature out when it
//       declares its functions in its own header.
//   FN_PATCHED(880A99D0, CentralManager_SetUpPlayers, "CentralManager::SetUpPlayers",
//              sub_880A99D0, void(gref<CentralManager> self))
//       the same, but the address is bound to the host patch `void sub_880A99D0(PPCContext&,
//       uint8_t*)`; the method's body stays, unregistered, as __imp__sub_880A99D0.
//   FN_TWIN(880A99C4, CentralManager_SetUpPlayers, "CentralManager::SetUpPlayers")
//       a second registered, unpatched copy of a listed method a few bytes before it
//       (fn::CentralManager_SetUpPlayers_Twin).
//   FN_REPLACED(880A10B0, SaveData_DebugDump, "SaveData::DebugDump", ZandrelSaveDiagnostic,
//               void(Array<uint8_t> buffer))
//       a method replaced outright by a host function; no translation is kept. With the
//       signature, fn::SaveData_DebugDump is its callable; without, its address.
//   FN_RAW(82100000, HostFunction, "Name")
//       a function of the translated-function shape, registered as it is.
//
// Table slots (the module's global offset table; script/library.h places it). A fragment gives
// its slots from a block of its own, in the order of its lines:
//   FN_BLOCK(TwoStateTrigger, 0x40)
//       a block of 0x40 slots, placed by the build's layout rule; the next lines take its slots
//       in order.
//   FN_BLOCK(TwoStateTrigger, 0x300, 0x40)
//       the same, pinned at slot 0x300: the next lines take slots 0x300, 0x301, ... up to 0x33F.
//       A list's own block line (outside the fragments) reserves slots no class takes.
//   FN_STUB(Object_op_Implicit, "UnityEngine.Object::op_Implicit", bool(gref<Object> object))
//       a call stub: stub::Object_op_Implicit, callable with the target's signature, at the
//       library's stub address of its slot (stub_base + 0x10 * slot). Its body loads the slot and
//       calls what the scripting runtime bound it to. A stub is named after the target.
//   FN_STUB_OF(TwoStateTrigger_SwitchOn)
//       the stub of a method listed in the same library (its name and signature are the method's):
//       how the library's other classes call it.
//   FN_STUB_AT(8810E844, Renderer_set_enabled, "UnityEngine.Renderer::set_enabled",
//              void(gref<Object> renderer, bool enabled))
//       a stub whose address the original fixes (entry sub_8810E844).
//   FN_PATCHED_STUB_AT(8810E844, Renderer_set_enabled, "...", void(...), sub_8810E844)
//       the same with a host patch bound over it (the stub's body stays as __imp__sub_8810E844).
//   FN_SLOT(kPlayerTag, "str:Player")
//       a slot no stub calls: a module constant (string, float, integer, class handle, or a
//       function's address used as a value), read with script/slots.h; kPlayerTag is its
//       number.
//   FN_SLOTS(kCmSceneNames, 15) and FN_SLOT_ITEM(kCmSceneNames, 0, "str:Level1")
//       fifteen consecutive slots from kCmSceneNames, and the symbol of each.
//   FN_STUB_IN(89810800, 0, "Zandrel.Tests.Math::Add"[, Id, Signature])
//   FN_SLOT_AT(0x146, "str:_FocalVector"[, Id])
//       a stub or slot at a slot number the line fixes (two stubs of one symbol may share one).
//
// From the list the build makes the bodies and entries, the function table and registration of
// the module library, the slot symbol table and the table of the names other modules bind to
// (cmake/module_image.cpp.in), and checks at compile time that every address is listed once and
// lies in the code range, that every slot is taken once and lies in the table, and that a
// block's lines stay inside it (script/function_list_checks.h).
//
// The listed name of a method, patched method, replaced method or raw function is the symbol
// under which stubs of every module reach its address; a twin entry and a call stub are never
// bound to by name. Names follow the class library's rule, "Namespace.Class::Method"
// ("Class::Method" without a namespace; ".ctor", ".cctor", "get_X"; an overload with its
// parameter types). Symbols of slots: a function's name, "str:text" (a string literal), "f32:2.5"
// (a float's bits), "i32:-42" (an integer), "class:Namespace.Class" (a class handle).
#pragma once

#include "player/scripting/module_tables.h"
#include "script/callable.h"
#include "script/class_list.h"
#include "script/function_list_checks.h"
#include "script/library.h"
#include "script/method.h"
#include "script/stub.h"
