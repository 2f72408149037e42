// PlaceholderBehaviour: the behaviour base only; its two engine hooks are empty.
#include "level/placeholder_behaviour.h"

void PlaceholderBehaviour_ctor(Frame&, gref<PlaceholderBehaviour>) {}
void PlaceholderBehaviour_Start(Frame&, gref<PlaceholderBehaviour>) {}
void PlaceholderBehaviour_Update(Frame&, gref<PlaceholderBehaviour>) {}
