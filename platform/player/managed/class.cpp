// The class registry: host records, class tables in guest memory, type tests, dispatch and
// class initialisation.
#include "player/managed/class.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "internal.h"
#include "player/managed/exception.h"
#include "player/managed/mscorlib_entries.h"
#include "player/managed/runtime.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/frame.h"

namespace managed {

namespace {

// The vector owns the records and the maps point into them. Records sit behind unique_ptr, so
// growth never moves them and a ClassInfo pointer stays valid until ResetClasses. Helpers whose
// names end in Locked, and Publish, expect the mutex to be held.
struct Registry {
  std::recursive_mutex mutex;
  std::vector<std::unique_ptr<ClassInfo>> classes;  // index id - 1
  std::unordered_map<std::string, ClassInfo*> by_name;
  std::unordered_map<uint32_t, ClassInfo*> by_handle;
  std::unordered_map<uint32_t, ClassInfo*> by_token;
  // Keyed by the definition's handle in the high 32 bits and the argument's in the low 32.
  std::unordered_map<uint64_t, ClassHandle> generic_instances;
  // (class, interface) -> resolved operations, by name (few per pair: searched in order).
  std::unordered_map<uint64_t, std::vector<std::pair<std::string, uint32_t>>> interface_cache;
};

Registry& registry() {
  static Registry* r = new Registry();  // lives for the process
  return *r;
}

// Reports a wrong description or handle from host code as a host exception; guest code does not
// see it as a managed one.
[[noreturn]] void Bad(const std::string& what) { throw std::invalid_argument(what); }

uint32_t TableWord(ClassHandle cls, uint32_t offset) { return script::Load<uint32_t>(cls + offset); }

ClassInfo* InfoLocked(ClassHandle cls) {
  auto& r = registry();
  auto it = r.by_handle.find(cls);
  return it == r.by_handle.end() ? nullptr : it->second;
}

// Looks up the exact name only. FindClassLocked is the one that also builds array and generic
// classes on demand.
ClassInfo* ByNameLocked(std::string_view name) {
  auto& r = registry();
  auto it = r.by_name.find(std::string(name));
  return it == r.by_name.end() ? nullptr : it->second;
}

// Declared ahead because these call each other in a circle: registering a class finds its base by
// name, which may create an array class, which registers a class.
ClassHandle FindClassLocked(std::string_view name);
ClassHandle ArrayClassOfLocked(ClassHandle element);
ClassHandle GenericInstanceOfLocked(ClassHandle definition, ClassHandle argument);

// Adds the interface and everything it extends, skipping those already in the list, so an
// interface reached by two paths appears once.
void AddInterfaceClosure(const ClassInfo* iface, std::vector<const ClassInfo*>& out) {
  for (const ClassInfo* seen : out) {
    if (seen == iface) return;
  }
  out.push_back(iface);
  for (const ClassInfo* inherited : iface->interfaces) AddInterfaceClosure(inherited, out);
}

// Builds the record and the class table of a description whose base (if any) and interfaces
// are already known. `slots` are the addresses in slot order, `slot_names` their names.
ClassHandle Publish(std::unique_ptr<ClassInfo> info, const std::vector<uint32_t>& slots) {
  // The last step of creating a class: the table is filled in guest memory first, and only then is
  // the record entered in the maps.
  auto& r = registry();
  // One word per slot follows the fixed header. With the first slot at 0x28, a class with just
  // System.Object's four slots takes 0x28 + 4 * 4 = 0x38 bytes.
  const uint32_t table_size = kFirstSlotOffset + 4 * static_cast<uint32_t>(slots.size());
  const ClassHandle handle = Allocate(table_size);
  info->handle = handle;
  info->id = static_cast<uint32_t>(r.classes.size() + 1);
  // A static block supplied by the description is used as it is; otherwise one is allocated, but
  // only if the class has statics.
  if (info->static_block == 0 && info->static_size > 0) info->static_block = Allocate(info->static_size);

  script::Store<uint32_t>(handle + kClassIdOffset, info->id);
  script::Store<uint32_t>(handle + kClassBaseOffset, info->base ? info->base->handle : 0);
  script::Store<uint32_t>(handle + kClassInstanceSizeOffset, info->instance_size);
  script::Store<uint32_t>(handle + kClassStaticFieldsOffset, info->static_block);
  // A class without a static constructor starts out as initialised, so EnsureClassInitialized
  // returns at once for it.
  script::Store<uint32_t>(handle + kClassInitStateOffset,
                          info->static_ctor ? kClassInitNotRun : kClassInitDone);
  script::Store<uint32_t>(handle + kClassStaticCtorOffset, info->static_ctor);
  script::Store<uint32_t>(handle + kClassElementOffset, info->element ? info->element->handle : 0);
  // This word has two meanings: the distance between elements for an array class, the size of the
  // bare value otherwise. ArrayElementAddress reads it as the former.
  script::Store<uint32_t>(handle + kClassElementSizeOffset,
                          info->is_array() ? info->element_size : info->value_size);
  // The kind takes the low 8 bits and the flags the rest; flag bits inside the low byte are masked
  // off so they cannot alter the kind.
  script::Store<uint32_t>(handle + kClassFlagsOffset,
                          static_cast<uint32_t>(info->kind) | (info->flags & ~0xFFu));
  script::Store<uint32_t>(handle + kClassSlotCountOffset, static_cast<uint32_t>(slots.size()));
  for (size_t i = 0; i < slots.size(); ++i) {
    script::Store<uint32_t>(handle + kFirstSlotOffset + 4 * static_cast<uint32_t>(i), slots[i]);
  }

  // Taken before the move, after which info is null.
  ClassInfo* raw = info.get();
  r.classes.push_back(std::move(info));
  r.by_name[raw->name] = raw;
  r.by_handle[handle] = raw;
  // Zero means no token. If two classes carry the same token, the later one is found.
  if (raw->token) r.by_token[raw->token] = raw;
  // Drops the lookups remembered so far, including failed ones stored as 0.
  r.interface_cache.clear();
  return handle;
}

// Reads the addresses from the guest table rather than the host record, which keeps only slot
// names. No class gives no slots, as for System.Object's missing base.
std::vector<uint32_t> SlotsOf(const ClassInfo* c) {
  std::vector<uint32_t> slots;
  if (!c) return slots;
  slots.reserve(c->slot_names.size());
  for (uint32_t i = 0; i < c->slot_count(); ++i) slots.push_back(TableWord(c->handle, SlotOffset(i)));
  return slots;
}

// Checks a description and turns it into a record and a slot list. Every check comes before
// Publish, so a rejected class leaves no record or table of its own, though array or generic
// classes named by it may have been created on the way.
ClassHandle RegisterLocked(const ClassDesc& desc) {
  if (desc.name.empty()) Bad("class without a name");
  if (ByNameLocked(desc.name)) Bad("class registered twice: " + desc.name);
  const Builtins& b = builtins();

  auto info = std::make_unique<ClassInfo>();
  info->name = desc.name;
  info->kind = desc.kind;
  info->flags = desc.flags;
  info->token = desc.token;
  info->static_size = desc.static_size;
  info->static_block = desc.static_block;
  info->static_ctor = desc.static_ctor;
  info->operations = desc.operations;
  info->fields = desc.fields;
  // A message name listed twice keeps the last address.
  for (const auto& m : desc.messages) {
    info->messages[m.name] = m.address;
    if (m.coroutine) info->coroutine_messages.insert(m.name);
  }

  // Base class.
  if (desc.kind != ClassKind::kInterface) {
    std::string base_name = desc.base_name;
    // System.Object alone may be without a base. The handle tests below cover the first
    // registrations, when System.ValueType and System.MulticastDelegate do not exist yet.
    if (base_name.empty() && desc.name != "System.Object") {
      if (desc.kind == ClassKind::kValueType && b.value_type) {
        base_name = "System.ValueType";
      } else if (desc.kind == ClassKind::kDelegate && b.multicast_delegate) {
        base_name = "System.MulticastDelegate";
      } else {
        base_name = "System.Object";
      }
    }
    if (!base_name.empty()) {
      // The name may be one that is built on demand, such as a generic instance, so this can
      // register further classes before the current one is published.
      ClassHandle base = FindClassLocked(base_name);
      if (!base) Bad("unknown base class " + base_name + " of " + desc.name);
      info->base = InfoLocked(base);
      if (info->base->is_interface()) Bad("interface " + base_name + " as base of " + desc.name);
    }
  } else if (!desc.virtuals.empty()) {
    // Interfaces have no slots of their own to override or extend; their operations are looked up
    // by name.
    Bad("interface with virtual slots: " + desc.name);
  }

  // Sizes.
  switch (desc.kind) {
    case ClassKind::kValueType:
      if (desc.value_size == 0) Bad("value type without a size: " + desc.name);
      info->value_size = desc.value_size;
      info->instance_size = 8 + desc.value_size;  // the boxed form
      break;
    case ClassKind::kInterface:
      info->instance_size = 0;
      break;
    case ClassKind::kArray: {
      const ClassInfo* element = InfoLocked(desc.element);
      if (!element) Bad("array class without an element class: " + desc.name);
      info->element = element;
      // The space an element takes inside the array, which becomes the stride used for addressing.
      info->element_size = element->inline_size();
      info->instance_size = 0x10;
      break;
    }
    case ClassKind::kString:
      info->instance_size = 0x0C;
      break;
    default:
      info->instance_size = desc.instance_size;
      // A derived object begins with its base's fields and so cannot be smaller. A base of kind
      // kValueType is exempt from the comparison.
      if (info->base && info->base->instance_size > desc.instance_size &&
          info->base->kind != ClassKind::kValueType) {
        Bad("instance size of " + desc.name + " below its base's");
      }
      if (desc.instance_size < 8) Bad("instance size below the object header: " + desc.name);
      if ((desc.flags & kClassFlagEngineObject) && desc.instance_size < 0x10) {
        Bad("engine class smaller than the engine header: " + desc.name);
      }
      // The engine flag passes down to subclasses even when their descriptions leave it out.
      if (info->base && info->base->is_engine_object()) info->flags |= kClassFlagEngineObject;
      if (desc.element) info->element = InfoLocked(desc.element);
      break;
  }

  // Virtual slots: the base's, then overrides in place and new operations appended.
  std::vector<uint32_t> slots = SlotsOf(info->base);
  if (info->base) info->slot_names = info->base->slot_names;
  const size_t inherited = slots.size();
  for (const VirtualMethod& v : desc.virtuals) {
    if (v.is_override) {
      size_t index = SIZE_MAX;
      // An override names its slot by offset or, with 0, by name. An offset 8 bytes past the first
      // slot gives index 8 / 4 = 2.
      if (v.slot) {
        if (v.slot < kFirstSlotOffset || (v.slot - kFirstSlotOffset) % 4 != 0) {
          Bad("bad slot offset for " + desc.name + "::" + v.name);
        }
        index = (v.slot - kFirstSlotOffset) / 4;
        if (index >= slots.size()) Bad("override beyond the slots of " + desc.name + "::" + v.name);
      } else {
        // Searches backwards so that, when a name occurs more than once, the slot added last is
        // the one replaced. Slots added by this same description are left out.
        for (size_t i = inherited; i-- > 0;) {
          if (info->slot_names[i] == v.name) {
            index = i;
            break;
          }
        }
        if (index == SIZE_MAX) Bad("override of no inherited slot: " + desc.name + "::" + v.name);
      }
      slots[index] = v.address;
      if (!v.name.empty()) info->slot_names[index] = v.name;
    } else {
      // A new operation goes to the end of the table. A slot given for it does not choose the
      // place but asserts it, so a layout that has shifted fails here instead of sending calls to
      // the wrong method.
      const uint32_t offset = SlotOffset(static_cast<uint32_t>(slots.size()));
      if (v.slot && v.slot != offset) {
        Bad("slot of " + desc.name + "::" + v.name + " lands at another offset than required");
      }
      slots.push_back(v.address);
      info->slot_names.push_back(v.name);
    }
  }

  // Interfaces: inherited ones, then the class's own with their closure.
  if (info->base) info->interfaces = info->base->interfaces;
  for (const InterfaceImpl& impl : desc.interfaces) {
    ClassHandle iface = FindClassLocked(impl.interface_name);
    const ClassInfo* ii = InfoLocked(iface);
    if (!ii || !ii->is_interface()) Bad("unknown interface " + impl.interface_name + " of " + desc.name);
    std::vector<const ClassInfo*> closure;
    AddInterfaceClosure(ii, closure);
    // Each method name must belong to the interface or one that it extends; a misspelled name is
    // rejected here rather than failing at its first call.
    for (const InterfaceMethod& m : impl.methods) {
      bool known = false;
      for (const ClassInfo* c : closure) {
        for (const std::string& op : c->operations) known = known || op == m.name;
      }
      if (!known) Bad("interface " + impl.interface_name + " has no operation " + m.name);
      // A slot of 0 means the address is used directly. Any other value must be an aligned offset
      // inside this class's finished table, including the slots just added.
      if (m.slot && (m.slot < kFirstSlotOffset || (m.slot & 3) != 0 ||
                     m.slot >= SlotOffset(static_cast<uint32_t>(slots.size())))) {
        Bad("interface method of " + desc.name + " names a slot beyond its table");
      }
    }
    AddInterfaceClosure(ii, info->interfaces);
    // Only mappings stated by this description are kept here; InterfaceMethodOf reaches the
    // inherited ones by walking the base chain.
    info->interface_impls.push_back({ii, impl.methods});
  }
  return Publish(std::move(info), slots);
}

// The name lookup also serves as the cache, so each element class has one array class. An unknown
// element gives 0 instead of an exception.
ClassHandle ArrayClassOfLocked(ClassHandle element) {
  ClassInfo* e = InfoLocked(element);
  if (!e) return 0;
  std::string name = e->name + "[]";
  if (ClassInfo* existing = ByNameLocked(name)) return existing->handle;
  ClassDesc desc;
  desc.name = name;
  desc.kind = ClassKind::kArray;
  desc.base_name = builtins().array ? "System.Array" : "System.Object";
  desc.element = element;
  return RegisterLocked(desc);
}

// Builds a concrete class from a copy of the definition's record, once for each pair. Returns 0 if
// either handle is unknown or the first is not a generic definition.
ClassHandle GenericInstanceOfLocked(ClassHandle definition, ClassHandle argument) {
  auto& r = registry();
  const uint64_t key = (uint64_t{definition} << 32) | argument;
  if (auto it = r.generic_instances.find(key); it != r.generic_instances.end()) return it->second;
  ClassInfo* def = InfoLocked(definition);
  ClassInfo* arg = InfoLocked(argument);
  if (!def || !arg || def->kind != ClassKind::kGenericDefinition) return 0;
  auto info = std::make_unique<ClassInfo>(*def);
  info->name = def->name + "<" + arg->name + ">";
  if (ClassInfo* existing = ByNameLocked(info->name)) return existing->handle;
  info->generic_definition = def;
  info->element = arg;
  // The copy would otherwise carry over the definition's cached empty array, whose elements are of
  // another class.
  info->empty_array = 0;
  info->kind = ClassKind::kClass;
  // The definition's own kind says nothing about its instances, so the base chain decides: plain
  // class unless it passes through the delegate or value type root.
  for (const ClassInfo* c = def->base; c; c = c->base) {
    if (c->name == "System.MulticastDelegate") info->kind = ClassKind::kDelegate;
    if (c->name == "System.ValueType") info->kind = ClassKind::kValueType;
  }
  // Without this the instance would take over the definition's entry in by_token.
  info->token = 0;
  info->static_block = 0;  // each instance has its own statics
  ClassHandle handle = Publish(std::move(info), SlotsOf(def));
  r.generic_instances[key] = handle;
  return handle;
}

// Resolves a name and builds composed classes from their parts. The suffix is read first, so
// A<B>[] is an array of A<B>. For A<B<C>> the first bracket is at 1 and the argument has 7 - 1 - 2
// = 4 characters, B<C>, which is resolved the same way. All text between the outer brackets counts
// as one argument. Returns 0 if a part is unknown.
ClassHandle FindClassLocked(std::string_view name) {
  if (ClassInfo* c = ByNameLocked(name)) return c->handle;
  if (name.size() > 2 && name.substr(name.size() - 2) == "[]") {
    ClassHandle element = FindClassLocked(name.substr(0, name.size() - 2));
    return element ? ArrayClassOfLocked(element) : 0;
  }
  if (!name.empty() && name.back() == '>') {
    size_t open = name.find('<');
    if (open == std::string_view::npos || open == 0) return 0;
    ClassHandle def = FindClassLocked(name.substr(0, open));
    ClassHandle arg = FindClassLocked(name.substr(open + 1, name.size() - open - 2));
    return def && arg ? GenericInstanceOfLocked(def, arg) : 0;
  }
  return 0;
}

bool DerivesFromInfo(const ClassInfo* c, const ClassInfo* base) {
  for (; c; c = c->base) {
    if (c == base) return true;
  }
  return false;
}

// One scan is enough because registration already merged in the interfaces of the bases and of
// extended interfaces.
bool ImplementsInfo(const ClassInfo* c, const ClassInfo* iface) {
  if (c == iface) return true;
  for (const ClassInfo* i : c->interfaces) {
    if (i == iface) return true;
  }
  return false;
}

bool AssignableInfo(const ClassInfo* c, const ClassInfo* target) {
  if (c == target) return true;
  if (target->is_interface()) return ImplementsInfo(c, target);
  if (DerivesFromInfo(c, target)) return true;
  // Arrays of reference types follow their elements: String[] is assignable to Object[], but
  // Int32[] is not. This is why stores into reference arrays need CheckArrayStore.
  if (c->is_array() && target->is_array() && c->element && target->element &&
      c->element->is_reference_type() && target->element->is_reference_type()) {
    return AssignableInfo(c->element, target->element);
  }
  return false;
}

}  // namespace

namespace internal {

// Destroys all records, so ClassInfo pointers obtained earlier must not be used afterwards. Old
// handles are no longer recognised.
void ResetClasses() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.classes.clear();
  r.by_name.clear();
  r.by_handle.clear();
  r.by_token.clear();
  r.generic_instances.clear();
  r.interface_cache.clear();
}

const ClassInfo& Info(ClassHandle cls) {
  const ClassInfo* info = GetClassInfo(cls);
  if (!info) throw std::logic_error("not a class table");
  return *info;
}

// Sets LR and CTR as an indirect guest call would, then runs the function found for the address.
// LR is put back both on return and when the call throws, so the caller's return address survives;
// CTR keeps the target or whatever the callee left.
void CallGuest(PPCContext& ctx, uint32_t target, uint32_t return_address) {
  const uint64_t saved_lr = ctx.lr;
  ctx.lr = return_address;
  ctx.ctr = target;
  PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
  if (!fn) script::UnresolvedTarget(target, return_address);
  uint8_t* base = rex::memory::GuestBase();
  try {
    fn(ctx, base);
  } catch (...) {
    ctx.lr = saved_lr;
    throw;
  }
  ctx.lr = saved_lr;
}

}  // namespace internal

// Registration allocates tables in guest memory, so it is refused until the runtime is
// initialised.
ClassHandle RegisterClass(const ClassDesc& desc) {
  if (!IsInitialized()) throw std::logic_error("the managed runtime is not initialised");
  std::lock_guard lock(registry().mutex);
  return RegisterLocked(desc);
}

ClassHandle FindClass(std::string_view name) {
  std::lock_guard lock(registry().mutex);
  return FindClassLocked(name);
}

// The lock covers only the lookup. The returned record can be used after it is released because
// records are not moved or removed before a reset.
const ClassInfo* GetClassInfo(ClassHandle cls) {
  if (!cls) return nullptr;
  std::lock_guard lock(registry().mutex);
  return InfoLocked(cls);
}

const ClassInfo& ClassInfoOf(ClassHandle cls) {
  const ClassInfo* info = GetClassInfo(cls);
  if (!info) Bad("no class table at this address");
  return *info;
}

ClassHandle FindClassByToken(uint32_t token) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_token.find(token);
  return it == r.by_token.end() ? 0 : it->second->handle;
}

// A class counts as derived from itself. Interfaces are not in the base chain, so use Implements
// or IsAssignableTo for them.
bool DerivesFrom(ClassHandle cls, ClassHandle base) {
  std::lock_guard lock(registry().mutex);
  const ClassInfo* c = InfoLocked(cls);
  const ClassInfo* b = InfoLocked(base);
  return c && b && DerivesFromInfo(c, b);
}

bool Implements(ClassHandle cls, ClassHandle iface) {
  std::lock_guard lock(registry().mutex);
  const ClassInfo* c = InfoLocked(cls);
  const ClassInfo* i = InfoLocked(iface);
  return c && i && i->is_interface() && ImplementsInfo(c, i);
}

// The same nonzero handle is accepted without taking the lock, which keeps the common exact match
// cheap. Two zero handles do not match.
bool IsAssignableTo(ClassHandle cls, ClassHandle target) {
  if (cls == target && cls) return true;
  std::lock_guard lock(registry().mutex);
  const ClassInfo* c = InfoLocked(cls);
  const ClassInfo* t = InfoLocked(target);
  return c && t && AssignableInfo(c, t);
}

bool IsInstanceOf(uint32_t object, ClassHandle cls) {
  return object && IsAssignableTo(ClassOf(object), cls);
}

// A failed test and a null object both give 0, with no exception.
uint32_t AsInstance(uint32_t object, ClassHandle cls) {
  return IsInstanceOf(object, cls) ? object : 0;
}

// Null passes every cast; only an existing object of another class raises the managed invalid
// cast.
uint32_t CastClass(uint32_t object, ClassHandle cls) {
  if (object && !IsAssignableTo(ClassOf(object), cls)) ThrowInvalidCast();
  return object;
}

// Checks the offset against the slot count in the table itself, so no registry lock is needed. A
// bad offset is a host error and throws out_of_range; reading past the end would give a call
// target made of unrelated memory.
uint32_t VirtualSlot(ClassHandle cls, uint32_t slot_offset) {
  const uint32_t count = TableWord(cls, kClassSlotCountOffset);
  if (slot_offset < kFirstSlotOffset || (slot_offset & 3) != 0 ||
      (slot_offset - kFirstSlotOffset) / 4 >= count) {
    throw std::out_of_range("virtual slot beyond the class table");
  }
  return TableWord(cls, slot_offset);
}

uint32_t VirtualTarget(uint32_t object, uint32_t slot_offset) {
  if (!object) ThrowNullReference();
  return VirtualSlot(ClassOf(object), slot_offset);
}

// Searches from the last slot, so a name declared again in a derived class finds the newer slot.
// The 0 for no match cannot be mistaken for a slot, since slots begin at kFirstSlotOffset.
uint32_t SlotOffsetOf(ClassHandle cls, std::string_view name) {
  std::lock_guard lock(registry().mutex);
  const ClassInfo* c = InfoLocked(cls);
  if (!c) return 0;
  for (uint32_t i = c->slot_count(); i-- > 0;) {
    if (c->slot_names[i] == name) return SlotOffset(i);
  }
  return 0;
}

// Finds an operation in three steps: the cached answers for this pair, the explicit mappings from
// the class up to its root, then a virtual slot of the same name. Returns 0 if the class does not
// implement the interface or nothing matches.
uint32_t InterfaceMethodOf(ClassHandle cls, ClassHandle iface, std::string_view op) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // This reference stays valid to the end because nothing below adds to or clears the cache map.
  auto& cached = r.interface_cache[(uint64_t{cls} << 32) | iface];
  for (const auto& [name, address] : cached) {
    if (name == op) return address;
  }
  const ClassInfo* c = InfoLocked(cls);
  const ClassInfo* i = InfoLocked(iface);
  uint32_t result = 0;
  if (c && i && ImplementsInfo(c, i)) {
    // Starts at the most derived class, so a mapping stated again there wins over its base's.
    for (const ClassInfo* k = c; k && !result; k = k->base) {
      for (const auto& impl : k->interface_impls) {
        // A mapping given for an interface also answers for the interfaces it extends.
        if (!ImplementsInfo(impl.iface, i)) continue;
        for (const InterfaceMethod& m : impl.methods) {
          if (m.name != op) continue;
          // The slot is read from the table of the class asked about, not of the class that stated
          // the mapping, so a virtual override further down is the one called.
          result = m.slot ? TableWord(cls, m.slot) : m.address;
          break;
        }
        if (result) break;
      }
    }
    // An operation the descriptions do not map explicitly is implemented by the class's
    // virtual operation of the same name.
    if (!result) {
      for (uint32_t s = c->slot_count(); s-- > 0;) {
        if (c->slot_names[s] == op) {
          result = TableWord(cls, SlotOffset(s));
          break;
        }
      }
    }
  }
  // Misses are remembered too, as 0, until the next class is registered.
  cached.emplace_back(std::string(op), result);
  return result;
}

// A null object raises the managed null reference; an operation that cannot be found is reported
// as an invalid cast.
uint32_t InterfaceTarget(uint32_t object, ClassHandle iface, std::string_view op) {
  if (!object) ThrowNullReference();
  uint32_t target = InterfaceMethodOf(ClassOf(object), iface, op);
  if (!target) ThrowInvalidCast();
  return target;
}

// The nearest class that declares the message wins, so a derived handler hides its base's. Returns
// 0 when none does.
uint32_t MessageMethodOf(ClassHandle cls, std::string_view name) {
  std::lock_guard lock(registry().mutex);
  std::string key(name);
  for (const ClassInfo* c = InfoLocked(cls); c; c = c->base) {
    if (auto it = c->messages.find(key); it != c->messages.end()) return it->second;
  }
  return 0;
}

bool IsCoroutineMessage(ClassHandle cls, std::string_view name) {
  std::lock_guard lock(registry().mutex);
  std::string key(name);
  for (const ClassInfo* c = InfoLocked(cls); c; c = c->base) {
    // The answer comes from the class whose handler MessageMethodOf would return. A plain handler
    // in a derived class thus hides a coroutine of the same name in its base.
    if (c->messages.contains(key)) return c->coroutine_messages.contains(key);
  }
  return false;
}

ClassHandle ArrayClassOf(ClassHandle element) {
  std::lock_guard lock(registry().mutex);
  return ArrayClassOfLocked(element);
}

ClassHandle GenericInstanceOf(ClassHandle definition, ClassHandle argument) {
  std::lock_guard lock(registry().mutex);
  return GenericInstanceOfLocked(definition, argument);
}

uint32_t StaticFields(ClassHandle cls) { return TableWord(cls, kClassStaticFieldsOffset); }

namespace {
// Runs the static constructor at most once per class; any state but kClassInitNotRun returns at
// once.
void RunClassInitializer(PPCContext& ctx, ClassHandle cls, uint32_t return_address) {
  const uint32_t state = cls + kClassInitStateOffset;
  if (script::Load<uint32_t>(state) != kClassInitNotRun) return;
  // Marked before the call: a use of the class from inside its own static constructor sees it
  // as initialised instead of running the constructor again.
  script::Store<uint32_t>(state, kClassInitRunning);
  const uint32_t ctor = TableWord(cls, kClassStaticCtorOffset);
  try {
    if (ctor) internal::CallGuest(ctx, ctor, return_address);
  } catch (...) {
    // A constructor that throws also leaves the class marked as done: the exception goes to this
    // first user, and later uses do not run the constructor again.
    script::Store<uint32_t>(state, kClassInitDone);
    throw;
  }
  script::Store<uint32_t>(state, kClassInitDone);
}
}  // namespace

void EnsureClassInitialized(PPCContext& ctx, ClassHandle cls) {
  // There is no guest call site here, so the runtime's own return entry serves as the return
  // address.
  RunClassInitializer(ctx, cls, entries::kRuntimeReturn);
}

void EnsureClassInitialized(script::Frame& frame, ClassHandle cls) {
  // Instructions are 4 bytes long, so this is the address right after the frame's current one, as
  // a branch with link would set it.
  RunClassInitializer(frame.ctx(), cls, frame.address() + 4);
}

// Also true while the static constructor is still running.
bool IsClassInitialized(ClassHandle cls) {
  return script::Load<uint32_t>(cls + kClassInitStateOffset) != kClassInitNotRun;
}

// A copy of the list in registration order, which puts each class after its base. The pointers
// hold until ResetClasses.
std::vector<const ClassInfo*> RegisteredClasses() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<const ClassInfo*> out;
  for (const auto& c : r.classes) out.push_back(c.get());
  return out;
}

}  // namespace managed
