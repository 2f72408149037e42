// The scripting runtime's second test module.
#include "scripting_late.h"

int32_t ScriptingLate_Twice(script::Frame& f, int32_t x) { return 2 * x; }

int32_t ScriptingLate_BaseDescribe(script::Frame& f, script::gref<scripting_late::LateBase> self) {
  return 1;
}
