// The typed functions of the Boo.Lang module's function list (functions.inc): the language
// runtime's services as compiled script code reaches them at guest addresses.
#pragma once

#include <cstdint>

#include "player/managed/managed.h"
#include "script/method.h"

using managed::ObjectRef;
using script::Frame;

// A boxed number as a single-precision float: a boxed float as it is, any other boxed number
// (integers, doubles, a bool as 1 or 0) converted and rounded; null raises the null-reference
// exception, any other object the invalid-cast exception.
float RuntimeServices_UnboxSingle(Frame& f, ObjectRef value);

// Entries and bodies of the function list.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
