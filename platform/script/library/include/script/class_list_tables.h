// Expands a module's class list into its class descriptions: the per-class arrays and constants,
// then kClassList (zero-terminated) and kClasses. Include inside the module image's unnamed
// namespace with ZANDREL_CLASS_LIST defined as the quoted path of the class list, after
// script/class_list.h and <iterator>.

#define CL_PASS_VIRTUALS
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

#define CL_PASS_OPERATIONS
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

#define CL_PASS_INTERFACES
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

#define CL_PASS_INTERFACE_METHODS
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

#define CL_PASS_MESSAGES
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

#define CL_PASS_FIELDS
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

#define CL_PASS_FLAGS
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

#define CL_PASS_TOKENS
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"

const scripting::ClassDescription kClassList[] = {
#define CL_PASS_DESCRIPTIONS
#include "script/class_list_expand.h"
#include ZANDREL_CLASS_LIST
#include "script/class_list_end.h"
    {}};
const scripting::ModuleClasses kClasses{kClassList, std::size(kClassList) - 1};
