// A class's static fields, through its statics layout struct. Every read or write of static
// fields goes through Statics, which runs the class initialisation first (once, on first use; a
// use from inside the class's own static constructor finds it running and goes on).
//
//   gref<HeaterStatics> statics = script::Statics<HeaterStatics>(f, SlotClass(f, kClassHeater));
#pragma once

#include "player/managed/class.h"
#include "script/frame.h"

namespace script {

template <typename S>
gref<S> Statics(Frame& f, managed::ClassHandle cls) {
  managed::EnsureClassInitialized(f, cls);
  return gref<S>(managed::StaticFields(cls));
}

}  // namespace script
