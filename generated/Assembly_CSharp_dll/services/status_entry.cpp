// StatusEntry: its constructor sets nothing; a new entry's fields are all zero (the name null).
#include "services/status_entry.h"

void StatusEntry_ctor(Frame&, gref<StatusEntry>) {}
