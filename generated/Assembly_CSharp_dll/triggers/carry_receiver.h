// CarryReceiver: the component of an object that carries a CarryItem, told when the item is
// handed over. Not built yet: the operation the carry item calls and its class handle.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/carry_receiver.functions.inc"
#include "script/fragment.h"
