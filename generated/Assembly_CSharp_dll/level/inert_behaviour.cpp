// InertBehaviour: the behaviour base constructor only.
#include "level/inert_behaviour.h"

void InertBehaviour_ctor(Frame&, gref<InertBehaviour>) {}
