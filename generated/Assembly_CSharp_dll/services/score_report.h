// ScoreReport: the one place the results hand a reported value to (a key and a value). Nothing
// further takes the values: each report is a debug line. The start of the results tells it too,
// with no effect.
#pragma once

#include "library.h"

struct ScoreReport {
  Object header;  // no instance fields
};
GUEST_SIZE(ScoreReport, 0x08);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/score_report.functions.inc"
#include "script/fragment.h"
