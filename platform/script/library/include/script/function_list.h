// A module's function list is an X-macro file (functions.inc) of lines, one per guest function:
//
//   FN_METHOD(880A8F00, CentralManager_SetHumanPlayers, "CentralManager::SetHumanPlayers")
//       a typed script method `R Fn(script::Frame&, A...)`, exposed at 0x880A8F00 through the
//       adapter; its body is __imp__sub_880A8F00 and its registered entry sub_880A8F00.
//   FN_PATCHED(880A99D0, CentralManager_SetUpPlayers, "CentralManager::SetUpPlayers", Patch)
//       the method's body stays (unregistered) as __imp__sub_880A99D0; the address is bound to the
//       host patch `void Patch(PPCContext&, uint8_t*)` (named sub_880A99D0 by convention).
//   FN_TWIN(880A99C4, CentralManager_SetUpPlayers, "CentralManager::SetUpPlayers")
//       a second registered, unpatched copy of a method a few bytes before it.
//   FN_REPLACED(880A10B0, ZandrelSaveDiagnostic, "SaveData::DebugDump")
//       a method replaced outright by a host function; no translation is kept.
//   FN_STUB(8810E844, 12, "UnityEngine.Renderer::set_enabled")
//       call stub number 12: loads slot 12 of the module's global offset table and calls it. The
//       scripting runtime fills the slot from the symbol when it loads the module.
//   FN_PATCHED_STUB(8810E844, 12, "UnityEngine.Renderer::set_enabled", Patch)
//       the same stub with a host patch bound over it (the stub body stays as __imp__sub_X).
//   FN_RAW(82100000, HostFunction, "name")
//       a function of the translated-function shape, registered as it is.
//   FN_SLOT(40, "f32:0.5")
//       a slot of the global offset table that no stub calls: a module constant (string, float,
//       integer, class handle, or a function's address used as a value), read with script/slots.h.
//
// From this one list the build makes the bodies and entries, the function table and registration
// of the module library, the stub symbol table and the table of the names other modules bind to
// (cmake/module_image.cpp.in). The listed name of a method, patched method, replaced method or raw
// function is the symbol under which stubs of every module reach its address; a twin entry and a
// call stub are never bound to by name. Names follow the class library's rule,
// "Namespace.Class::Method" ("Class::Method" without a namespace; ".ctor", ".cctor", "get_X").
#pragma once

#include "player/scripting/module_tables.h"
#include "script/class_list.h"
#include "script/method.h"
#include "script/stub.h"
