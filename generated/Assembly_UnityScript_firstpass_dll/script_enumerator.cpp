// ScriptEnumerator: what every coroutine enumerator of the library shares.
#include "script_enumerator.h"

// ScriptEnumerator::Advance: a step of no coroutine; finished at once.
bool ScriptEnumerator_Advance(Frame&, gref<ScriptEnumerator>) { return false; }

// ScriptEnumerator::get_Current: the value the last step yielded.
uint32_t ScriptEnumerator_get_Current(Frame&, gref<ScriptEnumerator> self) {
  return self->current.get().address;
}

// ScriptEnumerator::Finish: the coroutine ends in the given state.
void ScriptEnumerator_Finish(Frame&, gref<ScriptEnumerator> self, int32_t state) {
  self->state = state;
}
