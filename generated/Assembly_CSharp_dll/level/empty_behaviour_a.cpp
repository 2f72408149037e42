// EmptyBehaviourA's operations.
#include "level/empty_behaviour_a.h"

// The class has no field beyond its header, so nothing needs setting.
void EmptyBehaviourA_ctor(Frame&, gref<EmptyBehaviourA>) {}
void EmptyBehaviourA_Start(Frame&, gref<EmptyBehaviourA>) {}
void EmptyBehaviourA_Update(Frame&, gref<EmptyBehaviourA>) {}
