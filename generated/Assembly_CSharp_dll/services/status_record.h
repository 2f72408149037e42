// StatusRecord: a plain class holding a status code, one 32-bit value and a fixed list of
// StatusEntry rows. The ranking screen keeps two of them as its row buffers: status 2 means a
// completed read is in the rows and the value is how many rows it filled.
#pragma once

#include "library.h"
#include "services/status_entry.h"

struct StatusRecord {
  Object header;
  bref<ArrayOf<gref<StatusEntry>>> entries;  // 0x08: as many as the constructor was asked for
  be<int32_t> status;                        // 0x0C: 0, 1, 2, 1000 or 2000
  be<uint32_t> value;                        // 0x10: the owner's value (the ranking screen's row count)
};
GUEST_FIELD(StatusRecord, entries, 0x08);
GUEST_FIELD(StatusRecord, status, 0x0C);
GUEST_FIELD(StatusRecord, value, 0x10);
GUEST_SIZE(StatusRecord, 0x14);

// The status codes the record tests for and sets.
enum StatusCode : int32_t {
  kStatusNew = 0,
  kStatusOne = 1,
  kStatusFilled = 2,
  kStatusThousand = 1000,
  kStatusTwoThousand = 2000,
};

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/status_record.functions.inc"
#include "script/fragment.h"
