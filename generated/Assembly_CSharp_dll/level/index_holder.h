// IndexHolder: carries an index for other objects of the level (-1: no index); its other fields
// are scene data. MarkerBehaviour: its presence on a game object is all that counts.
#pragma once

#include "library.h"

struct IndexHolder {
  managed::EngineObject header;
  be<int32_t> Index;  // 0x10: -1 = no index
};
GUEST_FIELD(IndexHolder, Index, 0x10);
GUEST_SIZE(IndexHolder, 0x14);

struct MarkerBehaviour {
  managed::EngineObject header;
};
GUEST_SIZE(MarkerBehaviour, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/index_holder.functions.inc"
#include "script/fragment.h"
