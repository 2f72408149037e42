// FloatFunction: the late-bound call with an argument array.
#include "float_function.h"

#include "class_library_stubs.h"
#include "player/managed/box.h"

// FloatFunction::CallWithArguments: the first argument as a float (the array's first element is
// required), the reference called with it, the result boxed.
uint32_t FloatFunction_CallWithArguments(Frame& f, DelegateRef self, Array<gref<Object>> args) {
  const float x = stub::RuntimeServices_UnboxSingle(f, args->at(0).address);
  return managed::BoxSingle(managed::InvokeDelegate<float>(f, self, x));
}
