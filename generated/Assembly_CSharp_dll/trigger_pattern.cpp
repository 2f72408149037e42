// TriggerPattern: data only; the constructor is the behaviour base's.
#include "trigger_pattern.h"

void TriggerPattern_ctor(Frame&, gref<TriggerPattern>) {}
