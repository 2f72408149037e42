// StatusRecord: the entries are made once, by the constructor, each a constructed StatusEntry;
// the status tests compare the whole word. A negative count fails in the array creation.
#include "services/status_record.h"

#include "player/managed/array.h"
#include "player/managed/object.h"

// Builds a record's entries, then gives plain access to its value and status words. The
// constructor sets neither word, and the setters store without looking at the current status, so
// no order is enforced between them.
void StatusRecord_ctor(Frame& f, gref<StatusRecord> self, int32_t n) {
  const auto entries = managed::NewArray<gref<StatusEntry>>(SlotClass(f, kClassStatusEntry), n);
  for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
    // A new reference array holds only nulls, so each slot needs its own object; n = 3 fills slots
    // 0 to 2.
    const auto entry = managed::New<StatusEntry>(SlotClass(f, kClassStatusEntry));
    fn::StatusEntry_ctor(f, entry);
    entries->set(i, entry);
  }
  // Stored after the loop, so a failure part-way leaves the field unchanged; n = 0 stores an empty
  // array.
  self->entries = entries;
}

uint32_t StatusRecord_GetValue(Frame&, gref<StatusRecord> self) { return self->value; }

void StatusRecord_SetValue(Frame&, gref<StatusRecord> self, uint32_t value) {
  self->value = value;
}

bool StatusRecord_IsStatus0(Frame&, gref<StatusRecord> self) { return self->status == kStatusNew; }
bool StatusRecord_IsStatus1(Frame&, gref<StatusRecord> self) { return self->status == kStatusOne; }
bool StatusRecord_IsStatus2(Frame&, gref<StatusRecord> self) {
  return self->status == kStatusFilled;
}
bool StatusRecord_IsStatus1000(Frame&, gref<StatusRecord> self) {
  return self->status == kStatusThousand;
}
bool StatusRecord_IsStatus2000(Frame&, gref<StatusRecord> self) {
  return self->status == kStatusTwoThousand;
}

// Overwrites whatever status was there, so IsStatus2 holds afterwards.
void StatusRecord_SetStatus2(Frame&, gref<StatusRecord> self) { self->status = kStatusFilled; }
void StatusRecord_SetStatus2000(Frame&, gref<StatusRecord> self) {
  self->status = kStatusTwoThousand;
}
