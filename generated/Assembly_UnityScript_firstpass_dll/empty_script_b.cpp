// EmptyScriptB: a behaviour of the first-pass library that holds no state and does nothing. The
// engine makes and attaches it like any behaviour; the behaviour part of the object is the
// engine's: its constructor runs the behaviour base's construction and sets nothing of its own.
#include "empty_script_b.h"

#include "screen_effect_stubs.h"

void EmptyScriptB_Constructor(Frame& f, gref<EmptyScriptB> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

void EmptyScriptB_EmptyMethod(Frame&, gref<EmptyScriptB>) {}
