// VoidFunction: the late-bound call, whose arguments it never reads.
#include "void_function.h"

// VoidFunction::CallWithArguments: the reference called; the result is always null.
uint32_t VoidFunction_CallWithArguments(Frame& f, DelegateRef self, Array<gref<Object>>) {
  managed::InvokeDelegate<void>(f, self);
  return 0;
}
