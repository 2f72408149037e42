// The console executable's function table: its translated functions, with the host hooks bound at
// the guest addresses of the functions they replace.
#pragma once

#include "rex/ppc.h"

// Zero-terminated, ascending by guest address; built once.
const rex::PPCFuncMapping* ConsoleFunctionTable();
