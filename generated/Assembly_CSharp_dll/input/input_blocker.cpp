// InputBlocker: the one gate object, made by the class initialiser; it never blocks.
#include "input/input_blocker.h"

#include "player/managed/object.h"

void InputBlocker_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassInputBlocker);
  script::Statics<InputBlockerStatics>(f, cls)->instance = managed::New<InputBlocker>(cls);
}

gref<InputBlocker> InputBlocker_get_Instance(Frame& f) {
  return script::Statics<InputBlockerStatics>(f, SlotClass(f, kClassInputBlocker))->instance;
}

bool InputBlocker_IsBlocking(Frame&, gref<InputBlocker>) { return false; }
