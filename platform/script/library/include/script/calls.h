// Virtual and interface calls of script code, through guest addresses like every other call.
//
//   script::CallVirtual(f, self, 0x44);                      // the operation in slot 0x44
//   auto s = script::CallVirtual<managed::StringRef>(f, obj, managed::kSlotToString);
//   script::CallInterface(f, item, {round_object_iface, "RoundReset"});
//
// A virtual call reads the target from the object's class table (a null object raises the
// null-reference exception); an interface call finds the class's implementation of the
// interface operation by name (invalid-cast exception when the class has none). Both then call
// the target through the runtime's indirect-function resolution with the object in r3, the
// arguments after it, and LR set to a fixed return address inside the caller for the call site.
#pragma once

#include <cstdint>
#include <source_location>

#include "player/managed/class.h"
#include "script/frame.h"

namespace script {

// A virtual slot (byte offset from the class-table word) with its call site.
struct Slot {
  uint32_t offset;
  uint32_t line;
  Slot(uint32_t o, std::source_location site = std::source_location::current())  // NOLINT
      : offset(o), line(site.line()) {}
};

// An interface operation with its call site.
struct InterfaceOp {
  managed::ClassHandle iface;
  const char* name;
  uint32_t line;
  InterfaceOp(managed::ClassHandle i, const char* n,
              std::source_location site = std::source_location::current())
      : iface(i), name(n), line(site.line()) {}
};

template <typename R = void, typename Self, typename... A>
R CallVirtual(Frame& f, gref<Self> self, Slot slot, A... args) {
  uint32_t target = managed::VirtualTarget(self.address, slot.offset);
  return f.Invoke<R>(f.SiteReturnAddress(slot.line), target, self, args...);
}
// The same with a known return address.
template <typename R = void, typename Self, typename... A>
R CallVirtualAt(Frame& f, uint32_t return_address, gref<Self> self, uint32_t slot_offset,
                A... args) {
  uint32_t target = managed::VirtualTarget(self.address, slot_offset);
  return f.Invoke<R>(return_address, target, self, args...);
}

template <typename R = void, typename Self, typename... A>
R CallInterface(Frame& f, gref<Self> self, InterfaceOp op, A... args) {
  uint32_t target = managed::InterfaceTarget(self.address, op.iface, op.name);
  return f.Invoke<R>(f.SiteReturnAddress(op.line), target, self, args...);
}

}  // namespace script
