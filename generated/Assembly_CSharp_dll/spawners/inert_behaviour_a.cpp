// InertBehaviourA: the behaviour base constructor only; both messages return at once.
#include "spawners/inert_behaviour_a.h"

void InertBehaviourA_ctor(Frame&, gref<InertBehaviourA>) {}
void InertBehaviourA_Start(Frame&, gref<InertBehaviourA>) {}
void InertBehaviourA_Update(Frame&, gref<InertBehaviourA>) {}
