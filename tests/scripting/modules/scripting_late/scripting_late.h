// Shared header of the scripting runtime's second test module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/managed/object.h"
#include "script/frame.h"
#include "script/function_list.h"
#include "script/guest.h"

namespace scripting_late {

// Zandrel.Tests.LateBase.
struct LateBase {
  managed::Object header;
  script::be<int32_t> marker;
};
// The object header takes the first 8 bytes, so marker starts at 8. LateDerived in the first test
// module repeats this field at the same offset, so the two layouts must change together.
static_assert(offsetof(LateBase, marker) == 0x08);

}  // namespace scripting_late

int32_t ScriptingLate_Twice(script::Frame& f, int32_t x);
int32_t ScriptingLate_BaseDescribe(script::Frame& f, script::gref<scripting_late::LateBase> self);

#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
