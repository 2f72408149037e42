// ScriptEnumerator: the base of the library's coroutine enumerators, the part the script
// language's runtime gives every generated enumerator: the value yielded last, the resume state,
// the finishing operation, and the engine's enumerator interface, whose step is the virtual
// Advance of the derived class.
#pragma once

#include "library.h"

struct ScriptEnumerator {
  Object header;
  bref<Object> current;  // 0x08: the value yielded by the last step
  be<int32_t> state;     // 0x0C: 0 before the first step, 1 once finished
};
GUEST_FIELD(ScriptEnumerator, current, 0x08);
GUEST_FIELD(ScriptEnumerator, state, 0x0C);
GUEST_SIZE(ScriptEnumerator, 0x10);

inline constexpr int32_t kEnumeratorFinished = 1;
// The class-table slot of Advance, which the interface's MoveNext is.
inline constexpr uint32_t kSlotEnumeratorAdvance = 0x38;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "script_enumerator.functions.inc"
#include "script/fragment.h"
