// PlayerRecord: the central manager's per-player entry. Its constructor makes the counters, one
// per counter kind; every other field stays zero until the manager sets it.
#include "manager/player_record.h"

#include "class_library_stubs.h"

void PlayerRecord_ctor(Frame& f, gref<PlayerRecord> self) {
  self->counters = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), kPlayerCounterKinds);
}
