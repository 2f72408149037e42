// Expands one fragment of a script library's function list inside its class header: the typed
// methods, their callables fn::Id, the table slots the fragment takes, and its call stubs
// stub::Id. Define FN_LIBRARY (the library's script::Library) and FN_FRAGMENT (the fragment's file
// name, quoted; found on the include path) before including it:
//
//   #define FN_LIBRARY kAssemblyCSharp
//   #define FN_FRAGMENT "two_state_trigger.functions.inc"
//   #include "script/fragment.h"
//
// No include guard: included once per class header. Both macros are undefined at the end.
#include "script/function_list.h"

#define FN_DECLARE
#include "script/function_list_expand.h"
#include FN_FRAGMENT
#include "script/function_list_end.h"

#define FN_DECLARE_NAMES
#include "script/function_list_expand.h"
#include FN_FRAGMENT
#include "script/function_list_end.h"

#define FN_DECLARE_SLOTS
#include "script/function_list_expand.h"
enum : uint32_t {
#include FN_FRAGMENT
};
#include "script/function_list_end.h"

#define FN_DECLARE_STUBS
#include "script/function_list_expand.h"
#include FN_FRAGMENT
#include "script/function_list_end.h"

#undef FN_FRAGMENT
#undef FN_LIBRARY
