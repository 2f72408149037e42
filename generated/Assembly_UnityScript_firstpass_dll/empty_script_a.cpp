// EmptyScriptA: the behaviour base's construction and nothing of its own.
#include "empty_script_a.h"

#include "screen_effect_stubs.h"

void EmptyScriptA_ctor(Frame& f, gref<EmptyScriptA> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

void EmptyScriptA_ScriptBody(Frame&, gref<EmptyScriptA>) {}
