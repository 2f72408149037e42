// EmptyBehaviourB's operations.
#include "level/empty_behaviour_b.h"

// With no field of its own, the class leaves nothing to initialise.
void EmptyBehaviourB_ctor(Frame&, gref<EmptyBehaviourB>) {}
void EmptyBehaviourB_Start(Frame&, gref<EmptyBehaviourB>) {}
void EmptyBehaviourB_Update(Frame&, gref<EmptyBehaviourB>) {}
