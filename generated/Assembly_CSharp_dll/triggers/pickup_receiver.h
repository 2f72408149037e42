// PickupReceiver: the component of an object that collects pickups, told when it takes one. Not
// built yet: the operation the pickup trigger calls and its class handle.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/pickup_receiver.functions.inc"
#include "script/fragment.h"
