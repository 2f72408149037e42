// Common ground of the managed runtime's interface: the export marker and the basic types.
//
// The managed runtime (heap, classes, objects, arrays, strings, exceptions, lists, delegates)
// lives once, in the executable. The module libraries are built with hidden visibility and link
// nothing of it statically: every function and every type whose identity must be shared (the
// exception type above all) carries MANAGED_API, so the libraries bind to the executable's copy
// when they are loaded. Inline helpers in these headers keep no state of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/guest.h"

#define MANAGED_API __attribute__((visibility("default")))

namespace managed {

using script::bbool;
using script::be;
using script::bref;
using script::gref;

// A class handle is the guest address of the class's table; 0 is no class.
using ClassHandle = uint32_t;

// Every managed object starts with its class-table word and a synchronisation word.
struct Object {
  be<uint32_t> klass;
  be<uint32_t> sync;
};
static_assert(sizeof(Object) == 8);

// Engine objects (components, behaviours) carry the engine's header: the instance id at +8 and
// one engine word; behaviour fields start at +0x10.
struct EngineObject {
  Object header;
  be<int32_t> instanceId;
  be<uint32_t> engineWord;
};
static_assert(offsetof(EngineObject, instanceId) == 0x08);
static_assert(sizeof(EngineObject) == 0x10);

using ObjectRef = gref<Object>;

// True when a host pointer obtained from a null guest reference (guest address 0) is given:
// the typed views below use it to raise the null-reference exception instead of faulting.
inline bool IsNullHost(const void* p) { return p == script::Host(0); }

}  // namespace managed
