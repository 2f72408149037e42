// ConstantQueries: a plain class of three static queries with constant answers.
#pragma once

#include "library.h"

struct ConstantQueries {
  Object header;
};
GUEST_SIZE(ConstantQueries, 0x08);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "computer_players/constant_queries.functions.inc"
#include "script/fragment.h"
