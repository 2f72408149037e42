// ICarriedObject: the interface through which a carrier drives what it carries: pin it to the
// carrier, move it by the carrier's displacement, turn it toward the carrier's rotation.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "carriers/i_carried_object.functions.inc"
#include "script/fragment.h"
