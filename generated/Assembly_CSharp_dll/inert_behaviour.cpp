// InertBehaviour: the behaviour base constructor only.
#include "inert_behaviour.h"

void InertBehaviour_ctor(Frame&, gref<InertBehaviour>) {}
