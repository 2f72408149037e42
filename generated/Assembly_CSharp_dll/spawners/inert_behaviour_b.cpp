// InertBehaviourB: the behaviour base constructor only; both messages return at once.
#include "spawners/inert_behaviour_b.h"

void InertBehaviourB_ctor(Frame&, gref<InertBehaviourB>) {}
void InertBehaviourB_Start(Frame&, gref<InertBehaviourB>) {}
void InertBehaviourB_Update(Frame&, gref<InertBehaviourB>) {}
