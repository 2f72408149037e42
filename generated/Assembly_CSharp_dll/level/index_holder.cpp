// IndexHolder: a new holder keeps index 0 until ClearIndex sets it to -1.
#include "level/index_holder.h"

void IndexHolder_Idle(Frame&, gref<IndexHolder>) {}

void IndexHolder_ClearIndex(Frame&, gref<IndexHolder> self) { self->Index = -1; }
