// EmptyScriptB: a behaviour of the first-pass library that holds no state and does nothing. The
// engine makes and attaches it like any behaviour; the behaviour part of the object is the
// engine's, so its constructor has nothing of its own to set.
#include "empty_script_b.h"

void EmptyScriptB_Constructor(Frame&, gref<EmptyScriptB>) {}

void EmptyScriptB_EmptyMethod(Frame&, gref<EmptyScriptB>) {}
