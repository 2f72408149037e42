/*
 * Binds the ahead-of-time compiled modules of managed assemblies: it fills each module's global
 * offset table with strings, constants, class handles and function addresses, and registers the
 * module's classes. StartScriptingRuntime comes first; LoadManagedModule then takes the symbol and
 * class lists from the module's host library, checks the guest-side record without the lock and
 * passes both to BindModule, which adds the module under the lock. A symbol or class may depend on
 * a module that loads later, so unresolved entries wait with a reason and are tried again whenever
 * something is added. The module list, the function names and the slots live in one State behind
 * one mutex. The queries and test hooks at the end read or rewrite those same slots.
 */
#include "player/scripting/scripting_runtime.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <exception>

#include "player/console_call.h"
#include "player/console_functions.h"
#include "player/console_player.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/runtime.h"
#include "player/managed/string.h"
#include "player/scripting/module_tables.h"
#include "player/scripting/stub_calls.h"
#include "rex/be.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/os.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/runtime/thread_state.h"
#include "rex/system/kernel_state.h"
#include "rex/system/xmodule.h"

namespace scripting {

namespace {

// The category is registered on the first call; initialization of a function-local static runs
// once even when several threads arrive together.
rex::LogCategoryId ScriptingLog() {
  static const rex::LogCategoryId id = [] {
    rex::LogCategoryId v = -1;
    rex::RegisterLogCategory(&v, "scripting");
    return v;
  }();
  return id;
}

// The prefix of a symbol selects how Resolve computes the slot's word: "f32:1.5" gives 0x3FC00000
// and "i32:-1" gives 0xFFFFFFFF. A symbol with none of these prefixes is a function name.
constexpr std::string_view kStringPrefix = "str:";
constexpr std::string_view kFloatPrefix = "f32:";
constexpr std::string_view kIntegerPrefix = "i32:";
constexpr std::string_view kClassPrefix = "class:";

// One word of a module's table. A slot starts as kWaiting and TryBind moves it to kBound or
// kInvalid; only the test functions set kTestDouble or put a slot back to kWaiting. `value`
// mirrors the word last stored through StoreSlot, in host byte order.
struct Slot {
  uint32_t slot = 0;
  uint32_t stub = 0;
  std::string symbol;
  SlotState state = SlotState::kWaiting;
  uint32_t value = 0;
  std::string reason;     // why it waits or is invalid
  bool in_image = true;   // the slot's word lies inside the module's image
  uint32_t before_test = 0;  // the word a test double replaced (slots no stub names)
};

// `desc` points into the class list the module library returned and is not copied, so that library
// has to stay loaded for as long as the entry can still be registered.
struct ClassEntry {
  const scripting::ClassDescription* desc = nullptr;
  std::string name;
  enum class State { kWaiting, kRegistered, kFailed } state = State::kWaiting;
  std::string reason;
};

// What the runtime knows of one bound module. BindModule fills the ranges and the table address
// before it collects slots, because the bounds check of the slots relies on them.
struct Module {
  std::string name;
  std::string key;  // the name as looked up (lower case, no ".xex" or ".dll.xex")
  std::string library_name;
  uint32_t code_base = 0, code_size = 0, image_base = 0, image_size = 0;
  uint32_t table = 0;
  uint32_t aot_file_info = 0;
  std::string assembly_guid;
  std::vector<Slot> slots;  // ascending by slot number
  std::vector<ClassEntry> classes;
  // This order can differ from that of `classes`, since a class listed before its base is
  // registered after it.
  std::vector<std::string> registered;  // class names in registration order
};

// The fields after the mutex are read and written only while it is held. `kernel` and `memory` are
// borrowed pointers, set by StartScriptingRuntime and null after a reset.
struct State {
  std::mutex mutex;
  bool running = false;
  rex::system::KernelState* kernel = nullptr;
  rex::memory::Memory* memory = nullptr;
  // The transparent comparator lets find() take a string_view without building a string.
  std::map<std::string, uint32_t, std::less<>> functions;
  // Modules are held by pointer so that a Module keeps its address when the vector grows;
  // BindModule uses a reference to one after adding it.
  std::vector<std::unique_ptr<Module>> modules;
  bool doubles_ready = false;
  // The next unused guest address for a test double. It moves up by 4 for each function handed
  // out.
  uint32_t next_double = kTestDoubleCodeBase;
};

State& GetState() {
  static State state;
  return state;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The length is compared first, so the start position given to substr cannot wrap below zero.
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "Assembly-CSharp.dll.xex", "assembly-csharp.dll" and "ASSEMBLY-CSHARP" all look up one module.
std::string ModuleKey(std::string_view name) {
  // The order of the two cuts matters: "a.dll.xex" loses ".xex" first and then ".dll". The other
  // way round, ".dll" would not be at the end yet and would stay in the key.
  std::string key = Lower(name);
  if (EndsWith(key, ".xex")) key.resize(key.size() - 4);
  if (EndsWith(key, ".dll")) key.resize(key.size() - 4);
  return key;
}

// The caller holds the state's mutex. The pointer stays good until ResetState clears the list, so
// it must not be kept past the lock.
Module* FindModuleLocked(State& s, std::string_view name) {
  std::string key = ModuleKey(name);
  for (auto& m : s.modules) {
    if (m->key == key) return m.get();
  }
  return nullptr;
}

// The whole text has to be one number: "1.5" gives 0x3FC00000, while "1.5f", "+1" and an empty
// text give nullopt. The bits are in host order; StoreSlot does the byte swap.
std::optional<uint32_t> ParseFloatBits(std::string_view text) {
  float value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return std::bit_cast<uint32_t>(value);
}

// Hexadecimal text is read as unsigned and decimal text as signed, so "0xFFFFFFFF" and "-1" both
// give 0xFFFFFFFF, but "4294967295" is out of range and gives nullopt.
std::optional<uint32_t> ParseInteger(std::string_view text) {
  const char* end = text.data() + text.size();
  // A bare "0x" fails the length test and goes to the decimal path, which stops at the "x" and
  // rejects it.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    uint32_t value = 0;
    auto [p, ec] = std::from_chars(text.data() + 2, end, value, 16);
    if (ec != std::errc() || p != end) return std::nullopt;
    return value;
  }
  int32_t value = 0;
  auto [p, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// What a symbol stands for now. kWaiting: a function or class no module has brought yet.
SlotState Resolve(State& s, std::string_view symbol, uint32_t* value, std::string* reason) {
  // The prefixes are tested before the function names, so a function whose name began with one of
  // them could not be found through a slot.
  if (symbol.starts_with(kStringPrefix)) {
    *value = managed::InternString(symbol.substr(kStringPrefix.size())).address;
    return SlotState::kBound;
  }
  if (symbol.starts_with(kFloatPrefix)) {
    if (auto bits = ParseFloatBits(symbol.substr(kFloatPrefix.size()))) {
      *value = *bits;
      return SlotState::kBound;
    }
    *reason = "not a float constant";
    return SlotState::kInvalid;
  }
  // A malformed constant is kInvalid rather than kWaiting, because no module loaded later could
  // make its text parse.
  if (symbol.starts_with(kIntegerPrefix)) {
    if (auto v = ParseInteger(symbol.substr(kIntegerPrefix.size()))) {
      *value = *v;
      return SlotState::kBound;
    }
    *reason = "not a 32-bit integer constant";
    return SlotState::kInvalid;
  }
  if (symbol.starts_with(kClassPrefix)) {
    std::string_view name = symbol.substr(kClassPrefix.size());
    // A handle of zero means that no such class is registered. The slot then waits, and
    // BindWaiting tries it again after further classes were registered.
    if (managed::ClassHandle cls = managed::FindClass(name)) {
      *value = cls;
      return SlotState::kBound;
    }
    *reason = "no class of that name is registered";
    return SlotState::kWaiting;
  }
  // An empty name could match nothing later either: AddFunctionName refuses empty names.
  if (symbol.empty()) {
    *reason = "empty symbol";
    return SlotState::kInvalid;
  }
  if (auto it = s.functions.find(symbol); it != s.functions.end()) {
    *value = it->second;
    return SlotState::kBound;
  }
  *reason = "no loaded module lists a function of that name";
  return SlotState::kWaiting;
}

// Writes the slot's value into guest memory, big-endian as the guest reads it: with the table at
// 0x82010000, slot 3 is the word at 0x8201000C. There is no bounds check here, so callers must
// pass only slots that lie inside the image.
void StoreSlot(State& s, const Module& m, const Slot& slot) {
  rex::store_be<uint32_t>(s.memory->TranslateVirtual(m.table + 4 * slot.slot), slot.value);
}

// Binds one waiting slot when its symbol can be resolved now. True when it got bound.
bool TryBind(State& s, Module& m, Slot& slot) {
  // Bound slots, invalid slots and test doubles are left alone. This is what keeps a test double
  // in place when another module is loaded.
  if (slot.state != SlotState::kWaiting) return false;
  uint32_t value = 0;
  std::string reason;
  SlotState state = Resolve(s, slot.symbol, &value, &reason);
  // Only the reason is refreshed; the word in the table is not touched while the slot waits.
  if (state == SlotState::kWaiting) {
    slot.reason = std::move(reason);
    return false;
  }
  // The invalid state is kept, so later passes skip the slot and the error is logged once instead
  // of at each pass.
  if (state == SlotState::kInvalid) {
    slot.state = SlotState::kInvalid;
    slot.reason = std::move(reason);
    REX_LOG_ERROR(ScriptingLog(), "Symbol \"{}\" of slot {} of {} cannot be bound: {}", slot.symbol,
                  slot.slot, m.name, slot.reason);
    return false;
  }
  slot.state = SlotState::kBound;
  slot.value = value;
  slot.reason.clear();
  StoreSlot(s, m, slot);
  return true;
}

// kClass leaves the switch and shares the final return, which also serves a value outside the
// enumeration.
managed::ClassKind KindOf(scripting::ClassListKind kind) {
  switch (kind) {
    case scripting::ClassListKind::kValueType: return managed::ClassKind::kValueType;
    case scripting::ClassListKind::kInterface: return managed::ClassKind::kInterface;
    case scripting::ClassListKind::kDelegate: return managed::ClassKind::kDelegate;
    case scripting::ClassListKind::kClass: break;
  }
  return managed::ClassKind::kClass;
}

// The lists of a module library may hold null pointers for absent names, and building a
// std::string from null is undefined.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// Builds the description managed::RegisterClass takes from the one in the module library. The
// names become strings owned by the result.
managed::ClassDesc ToClassDesc(const scripting::ClassDescription& d) {
  managed::ClassDesc desc;
  desc.name = Text(d.name);
  desc.base_name = Text(d.base);
  desc.kind = KindOf(d.kind);
  desc.flags = d.flags;
  // The one size field of the library's description has a different target for each kind: instance
  // size for classes and delegates, value size for value types. An interface gets neither.
  switch (d.kind) {
    case scripting::ClassListKind::kClass:
      desc.instance_size = d.size;
      break;
    case scripting::ClassListKind::kValueType:
      desc.value_size = d.size;
      break;
    case scripting::ClassListKind::kDelegate:
      // A delegate listed with size 0 gets the size of the plain delegate object.
      desc.instance_size = d.size ? d.size : static_cast<uint32_t>(sizeof(managed::Delegate));
      break;
    case scripting::ClassListKind::kInterface:
      break;
  }
  desc.token = d.token;
  desc.static_size = d.static_size;
  desc.static_ctor = d.static_constructor;
  for (size_t i = 0; i < d.virtual_count; ++i) {
    const auto& v = d.virtuals[i];
    managed::VirtualMethod method;
    method.name = Text(v.name);
    method.address = v.address;
    method.is_override = v.is_override;
    method.slot = v.slot;
    desc.virtuals.push_back(std::move(method));
  }
  for (size_t i = 0; i < d.operation_count; ++i) desc.operations.push_back(Text(d.operations[i]));
  // Finds the entry of an interface or appends an empty one, so each name occurs once. The
  // returned reference points into a vector and is good only until the next call, which may
  // append; both loops below use it at once.
  auto impl_of = [&desc](const std::string& name) -> managed::InterfaceImpl& {
    for (auto& impl : desc.interfaces) {
      if (impl.interface_name == name) return impl;
    }
    desc.interfaces.push_back({name, {}});
    return desc.interfaces.back();
  };
  // The listed interfaces are added first, which fixes their order and keeps those without
  // methods. The method loop can still add an interface that only a method entry names, which is
  // why MissingDependency checks both lists.
  for (size_t i = 0; i < d.interface_count; ++i) impl_of(Text(d.interfaces[i]));
  for (size_t i = 0; i < d.interface_method_count; ++i) {
    const auto& m = d.interface_methods[i];
    impl_of(Text(m.interface_name)).methods.push_back({Text(m.operation), m.address, m.slot});
  }
  for (size_t i = 0; i < d.message_count; ++i) {
    desc.messages.push_back(
        {Text(d.messages[i].name), d.messages[i].address, d.messages[i].coroutine});
  }
  for (size_t i = 0; i < d.field_count; ++i) {
    const auto& f = d.fields[i];
    desc.fields.push_back({Text(f.name), f.offset, Text(f.type), f.size, f.is_static});
  }
  return desc;
}

// The first class a description needs that is not registered yet, or "".
std::string MissingDependency(const scripting::ClassDescription& d) {
  // A null or empty name is no dependency, as for a class without a base.
  auto missing = [](const char* name) { return name && *name && !managed::FindClass(name); };
  if (missing(d.base)) return d.base;
  for (size_t i = 0; i < d.interface_count; ++i) {
    if (missing(d.interfaces[i])) return d.interfaces[i];
  }
  for (size_t i = 0; i < d.interface_method_count; ++i) {
    if (missing(d.interface_methods[i].interface_name)) return d.interface_methods[i].interface_name;
  }
  return {};
}

// Returns true only when this call registered the class, since BindWaiting takes the result as
// progress. A waiting class just gets its reason updated.
bool TryRegister(Module& m, ClassEntry& entry) {
  if (entry.state != ClassEntry::State::kWaiting) return false;
  if (std::string dependency = MissingDependency(*entry.desc); !dependency.empty()) {
    entry.reason = "waits for " + dependency;
    return false;
  }
  // A class whose registration throws ends as kFailed and is not tried again. One bad class
  // therefore does not stop the rest of the module, but classes that depend on it keep waiting.
  try {
    managed::RegisterClass(ToClassDesc(*entry.desc));
  } catch (const std::exception& e) {
    entry.state = ClassEntry::State::kFailed;
    entry.reason = e.what();
    REX_LOG_ERROR(ScriptingLog(), "Class {} of {} cannot be registered: {}", entry.name, m.name,
                  entry.reason);
    return false;
  }
  entry.state = ClassEntry::State::kRegistered;
  entry.reason.clear();
  m.registered.push_back(entry.name);
  return true;
}

// Registers every waiting class whose base and interfaces are there, until nothing changes (a
// class may wait for one listed after it), then binds every waiting slot. Returns the number of
// slots bound.
size_t BindWaiting(State& s) {
  // For a class A listed before its base B, the first pass registers B, the second A, and the
  // third changes nothing and ends the loop. It must end, because an entry can leave the waiting
  // state only once.
  for (bool progress = true; progress;) {
    progress = false;
    for (auto& m : s.modules) {
      // TryRegister stands left of the ||, so it runs for each entry. With the operands swapped,
      // one success would skip the rest of the pass.
      for (auto& entry : m->classes) progress = TryRegister(*m, entry) || progress;
    }
  }
  // Slots come after classes so that "class:" symbols find the classes registered just above.
  size_t bound = 0;
  for (auto& m : s.modules) {
    for (auto& slot : m->slots) bound += TryBind(s, *m, slot) ? 1 : 0;
  }
  return bound;
}

// The first address given for a name stays: emplace does not overwrite, and a second, different
// address is only logged. Slots already bound through the name thus agree with later ones.
void AddFunctionName(State& s, std::string_view name, uint32_t address, std::string_view owner) {
  if (name.empty()) return;
  auto [it, inserted] = s.functions.emplace(std::string(name), address);
  if (!inserted && it->second != address) {
    REX_LOG_WARN(ScriptingLog(), "Function name {} of {} at {:08X} is already bound to {:08X}",
                 std::string(name), std::string(owner), address, it->second);
  }
}

// The slots of a module from its stub symbols: one per slot number (stubs may share a slot).
// A slot outside the module's image, or one named with two different symbols, is invalid.
void CollectSlots(Module& m, const scripting::ModuleSymbols& symbols) {
  // The map merges stubs that share a slot and yields the slots in ascending number, the order
  // that the lower_bound in BindSlotForTest relies on.
  std::map<uint32_t, Slot> slots;
  for (size_t i = 0; i < symbols.stub_count; ++i) {
    const scripting::StubSymbol& stub = symbols.stubs[i];
    std::string symbol = Text(stub.symbol);
    auto [it, inserted] = slots.try_emplace(stub.slot);
    Slot& slot = it->second;
    if (inserted) {
      slot.slot = stub.slot;
      slot.stub = stub.address;
      slot.symbol = symbol;
    } else {
      // The first non-zero stub address is the one kept for a shared slot.
      if (!slot.stub) slot.stub = stub.address;
      // The state is tested too, so a third symbol neither overwrites the recorded conflict nor
      // logs it again.
      if (slot.symbol != symbol && slot.state != SlotState::kInvalid) {
        slot.state = SlotState::kInvalid;
        slot.reason = "named both \"" + slot.symbol + "\" and \"" + symbol + "\"";
        REX_LOG_ERROR(ScriptingLog(), "Slot {} of {} is {}", slot.slot, m.name, slot.reason);
      }
    }
  }
  // The sums are made in 64 bits, since table + 4 * number can pass 4 GiB and would wrap to a low
  // address in 32. With the image ending at 0x82020000, the last slot that fits is the one at
  // 0x8201FFFC. The lower bound needs no test, as BindModule has already checked the table against
  // the image base.
  const uint64_t image_end = uint64_t{m.image_base} + m.image_size;
  for (auto& [number, slot] : slots) {
    const uint64_t address = uint64_t{m.table} + 4ull * number;
    if (address + 4 > image_end) {
      // The flag outlasts the state: the test functions look at it before they store a word, so
      // this slot is not written by them either.
      slot.in_image = false;
      slot.state = SlotState::kInvalid;
      slot.reason = "lies outside the module's image";
      REX_LOG_ERROR(ScriptingLog(), "Slot {} (\"{}\") of {} {}", number, slot.symbol, m.name,
                    slot.reason);
    }
    // Invalid slots are kept in the list as well, so UnresolvedSymbols can report them.
    m.slots.push_back(std::move(slot));
  }
}

SlotInfo ToSlotInfo(const Slot& slot) {
  return {slot.slot, slot.stub, slot.symbol, slot.state, slot.value};
}

// Returns a pointer into the slot vector, null when no such slot is listed. Inserting or erasing a
// slot makes it invalid.
Slot* FindSlot(Module& m, uint32_t number) {
  for (auto& slot : m.slots) {
    if (slot.slot == number) return &slot;
  }
  return nullptr;
}

// --- The modules' ahead-of-time data ---

// The AOT file info record: "ZAOT", the format version, the global offset table, the GUID the
// module's code was compiled against and the assembly's name (guest addresses, big-endian).
constexpr uint32_t kAotFileInfoMagic = 0x5A414F54;
constexpr uint32_t kAotFileInfoVersion = 1;
constexpr uint32_t kAotFileInfoWords = 5;
// 32 digits and four dashes.
constexpr uint32_t kGuidLength = 36;
constexpr uint32_t kMaxAssemblyName = 256;
// Return addresses inside the runtime's module loader of its calls of the console functions.
constexpr uint32_t kAotLookupReturn = 0x824E8A34;
constexpr uint32_t kCodeMetadataReturn = 0x824E8C10;
constexpr uint32_t kModuleLoadedReturn = 0x824E8C5C;
// What the log call reports when a module has been loaded (its argument: the module's name).
constexpr std::string_view kModuleLoadedFormat = "Loaded the AOT code of %s";

// ReadAotData fills this step by step, so the contents count only when it returned true.
struct AotData {
  uint32_t file_info = 0;
  uint32_t table = 0;
  std::string guid;
};

// Whether [address, address + size) is committed guest memory.
bool Readable(rex::memory::Memory* memory, uint32_t address, uint32_t size) {
  // The end is computed in 64 bits, so a range that runs past the 4 GiB address space is refused
  // instead of wrapping. An empty range counts as unreadable.
  if (size == 0 || uint64_t{address} + size > 0x100000000ull) return false;
  // The steps start at the address itself and not at a page boundary, so the loop can miss the
  // page of the last byte. For address 0x1FFE and size 4 it tests only 0x1FFE; the check after the
  // loop covers 0x2001 on the next page.
  for (uint64_t at = address; at < uint64_t{address} + size; at += 0x1000) {
    rex::memory::Heap* heap = memory->LookupHeap(static_cast<uint32_t>(at));
    if (!heap || !heap->IsCommitted(static_cast<uint32_t>(at))) return false;
  }
  const uint32_t last = address + size - 1;
  rex::memory::Heap* heap = memory->LookupHeap(last);
  return heap && heap->IsCommitted(last);
}

// A zero-terminated guest string of at most `limit` characters; nullopt when it is unreadable or
// longer.
std::optional<std::string> ReadText(rex::memory::Memory* memory, uint32_t address, uint32_t limit) {
  std::string text;
  // The bound includes `limit` to leave room for the terminator: with a limit of 36, up to 37
  // bytes are read, a string of 36 characters is accepted and one of 37 is not.
  for (uint32_t i = 0; i <= limit; ++i) {
    // Each byte is checked before it is read, so a string may end just before an uncommitted page.
    if (!Readable(memory, address + i, 1)) return std::nullopt;
    const char c = static_cast<char>(*memory->TranslateVirtual(address + i));
    if (c == '\0') return text;
    text.push_back(c);
  }
  return std::nullopt;
}

// Eight, four, four, four and twelve hexadecimal digits, separated by dashes.
bool IsGuidText(std::string_view text) {
  if (text.size() != kGuidLength) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The positions follow from the group lengths: 8, then 8 + 1 + 4 = 13, then 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// One AOT export of the module by name, asked the way the console's scripting runtime asks: a
// guest call of its AOT symbol lookup, through the runtime's indirect-function resolution, on a
// copy of the calling guest thread's context. 0 when not found; `callable` false when the lookup
// is not there.
uint32_t LookUpAotSymbol(const PPCContext& caller, uint8_t* base,
                         const rex::system::XModule& module, std::string_view name,
                         bool* callable) {
  // The call object supplies the guest addresses of both the name and the word that receives the
  // answer, so it has to live until that word has been read.
  player::ConsoleCall call(caller, base, kAotLookupReturn);
  const uint32_t text = call.Text(name);
  const uint32_t address = call.Word();
  *callable = call.Run(player::kAotSymbolLookup, {module.hmodule_ptr(), 0, text, address});
  // A result of 0 means success, and only then is the answer word read. Any other result is
  // reported like a missing export.
  return *callable && call.Result() == 0 ? call.ReadWord(address) : 0;
}

// Finds the module's global offset table through its AOT file info and checks the module's
// identity record. False (and logged) when the data is missing or not what it must be, as when
// a data export comes back as its thunk: its bytes are code, not the record.
bool ReadAotData(const PPCContext& caller, rex::memory::Memory* memory,
                 const rex::system::XModule& module, AotData* aot) {
  const std::string& name = module.name();
  uint8_t* base = memory->virtual_membase();
  bool callable = false;
  aot->file_info = LookUpAotSymbol(caller, base, module, kAotFileInfoSymbol, &callable);
  // This is tested before the address, because a lookup that cannot run also returns 0 and would
  // otherwise be logged as a missing export.
  if (!callable) {
    REX_LOG_ERROR(ScriptingLog(), "The AOT symbol lookup {:08X} is not there; {} cannot be bound",
                  player::kAotSymbolLookup, name);
    return false;
  }
  if (aot->file_info == 0) {
    REX_LOG_ERROR(ScriptingLog(), "Module {} exports no AOT file info (ordinal {})", name,
                  kAotFileInfoOrdinal);
    return false;
  }
  // The words start as zero, so an unreadable record fails the magic test below and is logged as
  // invalid without a path of its own.
  uint32_t words[kAotFileInfoWords] = {};
  if (Readable(memory, aot->file_info, sizeof(words))) {
    for (uint32_t i = 0; i < kAotFileInfoWords; ++i) {
      words[i] = rex::load_be<uint32_t>(memory->TranslateVirtual(aot->file_info + 4 * i));
    }
  }
  if (words[0] != kAotFileInfoMagic || words[1] != kAotFileInfoVersion) {
    REX_LOG_ERROR(ScriptingLog(), "AOT file info of {} at {:08X} is not valid: {:08X} {:08X}",
                  name, aot->file_info, words[0], words[1]);
    return false;
  }
  aot->table = words[2];
  const uint32_t compiled_guid = words[3];
  const uint32_t assembly_name = words[4];

  // Every method loads the table's address from the first word of the module's code range.
  const uint32_t code_base = module.code_base();
  const uint32_t first_word = Readable(memory, code_base, 4)
      ? rex::load_be<uint32_t>(memory->TranslateVirtual(code_base)) : 0;
  if (first_word != aot->table) {
    REX_LOG_ERROR(ScriptingLog(), "AOT file info of {} names the global offset table {:08X}, its "
                  "first code word {:08X}", name, aot->table, first_word);
    return false;
  }

  // The identity record: the assembly's GUID, which must be the one the code was compiled
  // against, of an assembly of the module's own name.
  const uint32_t guid_export =
      LookUpAotSymbol(caller, base, module, kAssemblyGuidSymbol, &callable);
  // A zero address is enough to give up here, whether the export is missing or the lookup could
  // not run.
  if (guid_export == 0) {
    REX_LOG_ERROR(ScriptingLog(), "Module {} exports no assembly GUID (ordinal {})", name,
                  kAssemblyGuidOrdinal);
    return false;
  }
  // The limit is the exact length of a GUID, so longer text is refused by ReadText and shorter
  // text by IsGuidText.
  const std::optional<std::string> guid = ReadText(memory, guid_export, kGuidLength);
  if (!guid || !IsGuidText(*guid)) {
    REX_LOG_ERROR(ScriptingLog(), "Assembly GUID of {} at {:08X} is not a GUID", name,
                  guid_export);
    return false;
  }
  const std::optional<std::string> compiled = ReadText(memory, compiled_guid, kGuidLength);
  // Both sides are lowered, because the case of the hexadecimal digits makes no difference to a
  // GUID.
  if (!compiled || Lower(*compiled) != Lower(*guid)) {
    REX_LOG_ERROR(ScriptingLog(), "Assembly GUID of {} is {}, its AOT code was compiled against {}",
                  name, *guid, compiled ? *compiled : std::string("<unreadable>"));
    return false;
  }
  const std::optional<std::string> owner = ReadText(memory, assembly_name, kMaxAssemblyName);
  // Comparing module keys lets a record that says "Assembly-CSharp" match a module named
  // "Assembly-CSharp.dll".
  if (!owner || ModuleKey(*owner) != ModuleKey(name)) {
    REX_LOG_ERROR(ScriptingLog(), "AOT data of {} belongs to {}", name,
                  owner ? *owner : std::string("<unreadable>"));
    return false;
  }
  aot->guid = *guid;
  return true;
}

// The caller holds the mutex. Only the host's records are cleared: words already stored in guest
// tables stay, and the managed runtime is shut down separately by the callers.
void ResetState(State& s) {
  s.functions.clear();
  s.modules.clear();
  s.doubles_ready = false;
  s.next_double = kTestDoubleCodeBase;
  s.kernel = nullptr;
  s.memory = nullptr;
  s.running = false;
}

// Adds a module whose AOT data holds up, under the runtime's lock: indexes its functions,
// collects its slots and classes, and binds what waits.
enum class BindResult { kBound, kBoundBefore, kFailed };
BindResult BindModule(State& s, rex::memory::Memory* memory, const rex::system::XModule& module,
                      const AotData& aot, const scripting::ModuleSymbols& symbols,
                      const scripting::ModuleClasses* classes) {
  // LoadManagedModule gave up the lock while it read the ahead-of-time data, so what it checked
  // before is checked again here. A different memory pointer means that the runtime was restarted
  // in between.
  std::lock_guard lock(s.mutex);
  if (!s.running || s.memory != memory) {
    REX_LOG_ERROR(ScriptingLog(), "The scripting runtime stopped while {} was being loaded",
                  module.name());
    return BindResult::kFailed;
  }
  // Another thread may have bound the same module in the meantime. The caller treats that as
  // success.
  if (FindModuleLocked(s, module.name())) return BindResult::kBoundBefore;
  auto m = std::make_unique<Module>();
  m->name = module.name();
  m->key = ModuleKey(m->name);
  m->library_name = module.library_name();
  m->code_base = module.code_base();
  m->code_size = module.code_size();
  m->image_base = module.image_base();
  m->image_size = module.image_size();
  m->table = aot.table;
  m->aot_file_info = aot.file_info;
  m->assembly_guid = aot.guid;
  // The subtraction is reached only when the table is not below the image base, so it cannot wrap,
  // and no sum can overflow.
  if (m->table < m->image_base || m->table - m->image_base >= m->image_size) {
    REX_LOG_ERROR(ScriptingLog(), "Global offset table of {} at {:08X} lies outside its image",
                  m->name, m->table);
    return BindResult::kFailed;
  }
  CollectSlots(*m, symbols);
  // The names go in before BindWaiting runs, so that the module's own slots and those of modules
  // loaded earlier can resolve to these functions.
  for (size_t i = 0; i < symbols.named_count; ++i) {
    AddFunctionName(s, Text(symbols.named[i].name), symbols.named[i].address, m->name);
  }
  if (classes) {
    for (size_t i = 0; i < classes->count; ++i) {
      ClassEntry entry;
      entry.desc = &classes->classes[i];
      entry.name = Text(classes->classes[i].name);
      m->classes.push_back(std::move(entry));
    }
  }
  // The reference is taken before the pointer is moved into the list. It stays valid because the
  // move transfers ownership and leaves the Module where it is.
  Module& added = *m;
  s.modules.push_back(std::move(m));
  // This goes over the whole list and not just the new module, since older modules may have waited
  // for its classes or functions.
  BindWaiting(s);

  // Counted from the slots because the result of BindWaiting also includes slots of other modules.
  size_t bound = std::count_if(added.slots.begin(), added.slots.end(),
                               [](const Slot& slot) { return slot.state == SlotState::kBound; });
  REX_LOG_DEBUG(ScriptingLog(), "Bound {}: {} of {} table slots, {} of {} classes", added.name,
                bound, added.slots.size(), added.registered.size(), added.classes.size());
  return BindResult::kBound;
}

}  // namespace

// Starts from an empty state even when the runtime is already running: modules, names and test
// doubles of the earlier run are dropped. Without a kernel it returns false and the state stays
// cleared.
bool StartScriptingRuntime() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  ResetState(s);
  rex::system::KernelState* kernel = rex::system::kernel_state();
  if (!kernel) {
    REX_LOG_ERROR(ScriptingLog(), "Scripting runtime cannot start without a kernel");
    return false;
  }
  s.kernel = kernel;
  s.memory = kernel->memory();
  // The describer takes the state's mutex, which is not recursive, so it must not be called by a
  // thread that already holds it.
  SetStubCallSlotDescriber(&DescribeTableSlot);
  // An earlier managed runtime is shut down first, so that Initialize begins anew on the current
  // memory.
  if (managed::IsInitialized()) managed::Shutdown();
  managed::Initialize(s.memory);
  // The console functions enter the index first. As AddFunctionName keeps the first address, a
  // module function of the same name does not replace one of them.
  for (const auto& f : player::ConsoleFunctions()) AddFunctionName(s, Text(f.name), f.guest, "default.xex");
  s.running = true;
  REX_LOG_DEBUG(ScriptingLog(), "Scripting runtime started");
  return true;
}

// Returns true when the module is bound, also when it had been bound before, so loading it twice
// does no harm. A null module gives false.
bool LoadManagedModule(rex::system::XModule* module) {
  if (!module) return false;
  State& s = GetState();
  const scripting::ModuleSymbols* symbols = nullptr;
  const scripting::ModuleClasses* classes = nullptr;
  rex::memory::Memory* memory = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (!s.running) {
      REX_LOG_ERROR(ScriptingLog(), "Module {} loaded before the scripting runtime started",
                    module->name());
      return false;
    }
    if (FindModuleLocked(s, module->name())) return true;
    const rex::os::ModuleHandle& library = module->library();
    if (!library) {
      REX_LOG_ERROR(ScriptingLog(), "Module {} has no module library", module->name());
      return false;
    }
    // The symbol list is required, because without it no slot could be filled. The class list
    // fetched below is optional, and a null one simply adds no classes.
    auto get_symbols = reinterpret_cast<ZandrelModuleGetSymbolsFn>(
        rex::os::GetExport(library, "ZandrelModule_GetSymbols"));
    symbols = get_symbols ? get_symbols() : nullptr;
    if (!symbols) {
      REX_LOG_ERROR(ScriptingLog(), "Module library {} has no symbol table",
                    module->library_name());
      return false;
    }
    auto get_classes = reinterpret_cast<ZandrelModuleGetClassesFn>(
        rex::os::GetExport(library, "ZandrelModule_GetClasses"));
    classes = get_classes ? get_classes() : nullptr;
    // Copied out so that the unlocked part does not read the state. BindModule compares it with
    // the state's pointer to notice a restart.
    memory = s.memory;
  }

  // The module's ahead-of-time data comes through the console's lookups, which are guest code
  // (with whatever the host binds over them): they run without the runtime's lock.
  rex::runtime::ThreadState* thread = rex::runtime::ThreadState::Get();
  // The guest calls below start from a copy of this thread's context, so a host thread without a
  // guest thread state cannot load modules.
  if (!thread) {
    REX_LOG_ERROR(ScriptingLog(), "Module {} cannot be bound without a guest thread",
                  module->name());
    return false;
  }
  const PPCContext& caller = *thread->context();
  AotData aot;
  if (!ReadAotData(caller, memory, *module, &aot)) return false;
  const BindResult result = BindModule(s, memory, *module, aot, *symbols, classes);
  // When another thread bound the module first, this call leaves the check and the log call below
  // to that thread.
  if (result != BindResult::kBound) return result == BindResult::kBoundBefore;

  // The module's code as the console's runtime finds it from an address: by its own AOT data.
  uint8_t* base = memory->virtual_membase();
  player::ConsoleCall lookup(caller, base, kCodeMetadataReturn);
  // This is a cross-check only. The module is already bound, so a mismatch is logged and the load
  // still succeeds, and a lookup that cannot run is passed over.
  if (lookup.Run(player::kCodeMetadataLookup, {module->hmodule_ptr(), module->code_base()}) &&
      lookup.Result() != aot.file_info) {
    REX_LOG_ERROR(ScriptingLog(), "The code metadata of {} at {:08X} is {:08X}, not its AOT file "
                  "info {:08X}", module->name(), module->code_base(), lookup.Result(),
                  aot.file_info);
  }
  player::ConsoleCall log(caller, base, kModuleLoadedReturn);
  // The result of the log call is ignored, as the load does not depend on it.
  log.Run(player::kScriptingLogCall, {kLogLevelInfo, kLogAreaAot, log.Text(kModuleLoadedFormat),
                                      log.Text(module->name())});
  return true;
}

// Returns the number of slots bound by this call, without the classes it registered on the way; 0
// when the runtime is not running.
size_t BindWaitingSymbols() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.running ? BindWaiting(s) : 0;
}

// UnresolvedSymbols takes the lock itself and returns copies, so the logging here runs unlocked
// and the caller must not hold the lock.
size_t ReportUnresolvedSymbols() {
  std::vector<UnresolvedSymbol> missing = UnresolvedSymbols();
  for (const auto& u : missing) {
    // UnresolvedSymbols lists a class as slot 0 with the class prefix before its name, and this
    // test relies on that form.
    if (u.symbol.starts_with(kClassPrefix) && u.slot == 0) {
      REX_LOG_WARN(ScriptingLog(), "Unregistered class {} of {}: {}",
                   u.symbol.substr(kClassPrefix.size()), u.module, u.reason);
    } else {
      REX_LOG_WARN(ScriptingLog(), "Unresolved symbol \"{}\" in slot {} of {}: {}", u.symbol,
                   u.slot, u.module, u.reason);
    }
  }
  return missing.size();
}

// May be called without a start before it: the state is then cleared again, and the managed
// runtime is shut down only if it was initialized.
void StopScriptingRuntime() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  ResetState(s);
  if (managed::IsInitialized()) managed::Shutdown();
}

bool IsScriptingRuntimeRunning() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.running;
}

// Returns 0 for an unknown name. Unlike module names, function names are compared with their case.
uint32_t FindFunction(std::string_view name) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  auto it = s.functions.find(name);
  return it == s.functions.end() ? 0 : it->second;
}

// The range is half-open: a code base of 0x82000000 with size 0x1000 covers up to 0x82000FFF.
// Subtracting after the first comparison avoids an end address that could overflow. Returns 0 for
// code of no bound module.
uint32_t AotFileInfoOfCode(uint32_t address) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  for (const auto& m : s.modules) {
    if (address >= m->code_base && address - m->code_base < m->code_size) return m->aot_file_info;
  }
  return 0;
}

// Returns a copy, which the caller may keep after the lock is released while other threads bind or
// reset slots.
std::optional<ModuleInfo> FindModule(std::string_view name) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  const Module* m = FindModuleLocked(s, name);
  if (!m) return std::nullopt;
  ModuleInfo info;
  info.name = m->name;
  info.library_name = m->library_name;
  info.code_base = m->code_base;
  info.code_size = m->code_size;
  info.image_base = m->image_base;
  info.image_size = m->image_size;
  info.table = m->table;
  info.aot_file_info = m->aot_file_info;
  info.assembly_guid = m->assembly_guid;
  for (const auto& slot : m->slots) info.slots.push_back(ToSlotInfo(slot));
  info.classes = m->registered;
  for (const auto& entry : m->classes) {
    // A class whose registration failed is in neither list; UnresolvedSymbols names it together
    // with the reason.
    if (entry.state == ClassEntry::State::kWaiting) info.waiting_classes.push_back(entry.name);
  }
  return info;
}

std::vector<std::string> BoundModules() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> names;
  for (const auto& m : s.modules) names.push_back(m->name);
  return names;
}

// Plain arithmetic without a look at the slot list: slot 5 lies 20 bytes into the table. Returns 0
// when the module is not bound.
uint32_t SlotAddress(std::string_view module, uint32_t slot) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  const Module* m = FindModuleLocked(s, module);
  return m && m->table ? m->table + 4 * slot : 0;
}

// Test doubles are left out even if their symbol has no binding, since the slot then holds a
// usable address. Classes are listed both while they wait and after they failed.
std::vector<UnresolvedSymbol> UnresolvedSymbols() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  std::vector<UnresolvedSymbol> out;
  for (const auto& m : s.modules) {
    for (const auto& slot : m->slots) {
      if (slot.state == SlotState::kWaiting || slot.state == SlotState::kInvalid) {
        out.push_back({m->name, slot.symbol, slot.slot, slot.reason});
      }
    }
    for (const auto& entry : m->classes) {
      if (entry.state != ClassEntry::State::kRegistered) {
        out.push_back({m->name, std::string(kClassPrefix) + entry.name, 0, entry.reason});
      }
    }
  }
  return out;
}

// True means that the table belongs to a bound module. When the slot is not listed, `symbol` keeps
// what the caller put there, so it should be set beforehand.
bool DescribeTableSlot(uint32_t table, uint32_t slot, std::string* module, std::string* symbol) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  for (const auto& m : s.modules) {
    if (m->table != table) continue;
    *module = m->name;
    for (const auto& entry : m->slots) {
      if (entry.slot == slot) *symbol = entry.symbol;
    }
    return true;
  }
  return false;
}

// Several slots may carry the same symbol, and each one inside the image gets the address. The
// result is the earlier value of the first of them, 0 if it was still waiting, or nullopt when
// none matched.
std::optional<uint32_t> BindSlotForTest(std::string_view module, std::string_view symbol,
                                        uint32_t address) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  Module* m = FindModuleLocked(s, module);
  if (!m) return std::nullopt;
  std::optional<uint32_t> previous;
  for (auto& slot : m->slots) {
    if (slot.symbol != symbol || !slot.in_image) continue;
    if (!previous) previous = slot.value;
    slot.state = SlotState::kTestDouble;
    slot.value = address;
    StoreSlot(s, *m, slot);
  }
  return previous;
}

std::optional<uint32_t> BindSlotForTest(std::string_view module, uint32_t number,
                                        uint32_t address) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  Module* m = FindModuleLocked(s, module);
  if (!m || !m->table) return std::nullopt;
  Slot* slot = FindSlot(*m, number);
  if (slot && !slot->in_image) return std::nullopt;
  if (!slot) {
    // A slot no stub names: still inside the table's image, so a test may use it.
    if (uint64_t{m->table} + 4ull * number + 4 > uint64_t{m->image_base} + m->image_size) {
      return std::nullopt;
    }
    // There is no Slot record to take the old value from, so the word is read from the table
    // itself and kept for ResetSlotForTest. This has to happen before StoreSlot overwrites it.
    uint32_t previous = rex::load_be<uint32_t>(s.memory->TranslateVirtual(m->table + 4 * number));
    Slot added;
    added.slot = number;
    added.before_test = previous;
    added.state = SlotState::kTestDouble;
    added.value = address;
    StoreSlot(s, *m, added);
    // Inserted at its sorted place to keep the slots in ascending number.
    auto at = std::lower_bound(m->slots.begin(), m->slots.end(), number,
                               [](const Slot& a, uint32_t n) { return a.slot < n; });
    m->slots.insert(at, std::move(added));
    return previous;
  }
  uint32_t previous = slot->value;
  slot->state = SlotState::kTestDouble;
  slot->value = address;
  StoreSlot(s, *m, *slot);
  return previous;
}

// Returns false unless the slot holds a test double, so a second reset of the same slot changes
// nothing.
bool ResetSlotForTest(std::string_view module, uint32_t number) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  Module* m = FindModuleLocked(s, module);
  Slot* slot = m ? FindSlot(*m, number) : nullptr;
  if (!slot || slot->state != SlotState::kTestDouble) return false;
  if (slot->symbol.empty()) {
    // A slot no stub names: it gets back the word it held and leaves the list.
    slot->value = slot->before_test;
    StoreSlot(s, *m, *slot);
    // The index is computed from the pointer, and the pointer is dead after the erase.
    m->slots.erase(m->slots.begin() + (slot - m->slots.data()));
    return true;
  }
  // TryBind handles waiting slots only, so the state goes back first. The zero is stored before it
  // runs, so that the table does not keep the double's address if the symbol cannot be resolved
  // yet.
  slot->state = SlotState::kWaiting;
  slot->value = 0;
  StoreSlot(s, *m, *slot);
  TryBind(s, *m, *slot);
  return true;
}

// Resets each double with this symbol. True means that at least one was reset, even if it now
// waits instead of being bound.
bool ResetSlotForTest(std::string_view module, std::string_view symbol) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  Module* m = FindModuleLocked(s, module);
  if (!m) return false;
  bool any = false;
  for (auto& slot : m->slots) {
    if (slot.symbol != symbol || slot.state != SlotState::kTestDouble) continue;
    slot.state = SlotState::kWaiting;
    slot.value = 0;
    StoreSlot(s, *m, slot);
    TryBind(s, *m, slot);
    any = true;
  }
  return any;
}

// Gives a host function a guest address, so that guest code can call it through a slot. Returns 0
// when the runtime is not running, the function is null, or no address is left.
uint32_t RegisterHostFunctionForTest(PPCFunc* function, std::string_view name) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  if (!s.running || !function) return 0;
  rex::runtime::FunctionDispatcher* dispatcher = s.kernel->function_dispatcher();
  if (!s.doubles_ready) {
    if (!dispatcher->InitializeFunctionTable(kTestDoubleCodeBase, kTestDoubleCodeSize,
                                             kTestDoubleCodeBase, kTestDoubleCodeSize, true)) {
      REX_LOG_ERROR(ScriptingLog(), "The test-double code range cannot be set up");
      return 0;
    }
    // Set only after the range was set up, so a failed attempt is made again on the next call.
    s.doubles_ready = true;
  }
  if (s.next_double >= kTestDoubleCodeBase + kTestDoubleCodeSize) return 0;
  const uint32_t address = s.next_double;
  // One guest instruction is 4 bytes, so each double takes the place of a single instruction.
  s.next_double += 4;
  dispatcher->SetFunction(address, function);
  if (!name.empty()) {
    // Unlike AddFunctionName, this replaces an earlier address of the name. Slots already bound
    // keep the old one, as BindWaiting touches only those that wait.
    s.functions.insert_or_assign(std::string(name), address);
    BindWaiting(s);
  }
  return address;
}

}  // namespace scripting
