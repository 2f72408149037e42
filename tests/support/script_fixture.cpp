/*
 * Boots a whole runtime for one test and offers the guest calls, objects and test doubles that
 * tests build on. Boot runs in stages, each relying on the one before, and stops at the first
 * failure with the reason in error_; the destructor takes down whatever was reached. Doubles are
 * host functions in a process-wide table, reached from guest code through precompiled trampolines.
 * That table is emptied at each boot and teardown, so two runtimes must not live at the same time.
 */
#include "support/script_fixture.h"

#include <array>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "app_icon.h"
#include "player/scripting/stub_calls.h"
#include "rex/filesystem.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/runtime/thread_state.h"
#include "rex/status.h"
#include "runtime_compat.h"

namespace testing_support {

namespace {

// Eight upper-case digits with leading zeros, as addresses and status codes are written: 0x1F
// becomes "0000001F".
std::string Hex(uint32_t value) {
  std::ostringstream out;
  out << std::uppercase << std::hex << std::setw(8) << std::setfill('0') << value;
  return out.str();
}

// Host test doubles run behind a fixed set of trampolines, one guest address each: the
// trampoline with index I runs the function stored at index I.
constexpr size_t kMaxDoubles = 256;

// Slots are handed out in order and `used` is the next free one; the mutex guards both members.
// The array never moves, so a pointer to an element stays valid after the lock is released.
struct Doubles {
  std::mutex mutex;
  std::array<ScriptRuntime::HostFunction, kMaxDoubles> functions;
  size_t used = 0;
};
Doubles& GetDoubles() {
  static Doubles doubles;
  return doubles;
}

// A guest function is a plain function pointer and cannot carry a closure's state, so the index is
// compiled into the code instead. The lock covers only the lookup: a double may itself call guest
// code that reaches another double, or add one, which would deadlock if the mutex were still held.
template <size_t I>
void Trampoline(PPCContext& ctx, uint8_t* base) {
  ScriptRuntime::HostFunction* function;
  {
    Doubles& d = GetDoubles();
    std::lock_guard lock(d.mutex);
    function = &d.functions[I];
  }
  (*function)(ctx, base);
}

template <size_t... I>
constexpr std::array<PPCFunc*, sizeof...(I)> MakeTrampolines(std::index_sequence<I...>) {
  return {&Trampoline<I>...};
}
// Instantiates Trampoline<0> to Trampoline<255> at compile time, so that AddDouble can pick one by
// a run-time index.
constexpr auto kTrampolines = MakeTrampolines(std::make_index_sequence<kMaxDoubles>{});

// Dropping the functions also releases what their closures captured, such as references to a
// finished test's locals.
void ClearDoubles() {
  Doubles& d = GetDoubles();
  std::lock_guard lock(d.mutex);
  for (auto& f : d.functions) f = nullptr;
  d.used = 0;
}

}  // namespace

ScriptRuntime::ScriptRuntime(const Options& options)
    : logs_(std::make_unique<LogCapture>(options.log_level)) {
  Boot(options);
}

// Reports failure through error_ rather than by throwing, so the object is still constructed and
// its destructor runs. After a failure, members of later stages are still null, and callers must
// check error() before using them.
void ScriptRuntime::Boot(const Options& options) {
  ClearDoubles();
  rex::filesystem::SetExecutableFolderOverride(ZANDREL_BIN_DIR);
  try {
    // The thirteen packed module images need the host's function-table pool, as in the program.
    InstallPackedModuleTableFix();
  } catch (const std::exception& e) {
    error_ = std::string("pool fix: ") + e.what();
    return;
  }
  runtime_compat::ResetPoolCursorForTesting();

  rex::PathConfig paths;
  paths.game_data_root = ZANDREL_ASSETS_DIR;
  runtime_ = std::make_unique<rex::Runtime>(paths);
  rex::PPCImageInfo image = ConsoleImageInfo();
  if (options.console_functions) image.function_table = options.console_functions;
  if (rex::X_STATUS s = runtime_->Setup(image, {}); s != rex::X_STATUS_SUCCESS) {
    error_ = "runtime set-up failed: " + Hex(s);
    return;
  }
  image.register_modules(runtime_->kernel_state());
  if (rex::X_STATUS s = runtime_->LoadXexImage("game:\\default.xex"); s != rex::X_STATUS_SUCCESS) {
    error_ = "default.xex could not be loaded: " + Hex(s);
    return;
  }

  // The test's thread runs guest code as a guest thread of its own.
  rex::memory::Memory* memory = runtime_->memory();
  stack_base_ = memory->SystemHeapAlloc(kStackSize, 0x10000);
  caller_code_base_ = memory->SystemHeapAlloc(16);
  if (!stack_base_ || !caller_code_base_) {
    error_ = "no guest memory for the test thread";
    return;
  }
  thread_ = std::make_unique<rex::runtime::ThreadState>(kernel().AllocateThreadId(), stack_base_,
                                                        kStackSize);
  // Binding makes this the current guest thread of the calling host thread, so the later stages
  // and the test's calls have to run on that same thread.
  rex::runtime::ThreadState::Bind(thread_.get());
  ctx_ = thread_->context();
  // The stack grows downward, so r1 starts near the upper end: base + 0x40000 - 0x100 = base +
  // 0x3FF00. The 0x100 bytes above it stay inside the allocation.
  stack_top_ = stack_base_ + kStackSize - 0x100;
  ctx_->r1.u64 = stack_top_;

  if (!scripting::StartScriptingRuntime()) {
    error_ = "the scripting runtime did not start";
    return;
  }
  if (options.load_managed_modules) {
    for (const auto& module : kernel().recompiled_modules()) {
      rex::X_STATUS status = rex::X_STATUS_SUCCESS;
      auto loaded = kernel().LoadUserModule("game:\\" + module.guest_path, &status);
      if (!loaded) {
        error_ = "managed module " + module.console_name + " failed to load: " + Hex(status);
        return;
      }
      if (!scripting::LoadManagedModule(loaded.get())) {
        error_ = "managed module " + module.console_name + " could not be bound";
        return;
      }
    }
    // Comes after the loop because a symbol one module needs may be supplied by a module loaded
    // later.
    scripting::ReportUnresolvedSymbols();
  }
}

// Tears down in reverse of the boot: scripting stops while its thread and memory exist, and the
// thread is unbound before it is destroyed. It also handles a boot that failed early, when thread_
// or runtime_ is null. logs_ is declared first and so destroyed last, which keeps capture on
// during the teardown.
ScriptRuntime::~ScriptRuntime() {
  // A record of stub calls a test left on ends with its runtime.
  scripting::StopStubCallRecord();
  scripting::StopScriptingRuntime();
  if (thread_) rex::runtime::ThreadState::Bind(nullptr);
  thread_.reset();
  runtime_.reset();
  ClearDoubles();
  runtime_compat::ResetPoolCursorForTesting();
  rex::filesystem::SetExecutableFolderOverride({});
}

// A module that loads but cannot be bound fails the test, yet its pointer is still returned; null
// means only that loading failed.
rex::system::XModule* ScriptRuntime::LoadModule(const ExtraModule& module) {
  kernel().RegisterRecompiledModule(module.console_name, module.guest_path, module.library_name);
  rex::X_STATUS status = rex::X_STATUS_SUCCESS;
  auto loaded = kernel().LoadUserModule("game:\\" + module.guest_path, &status);
  if (!loaded) {
    ADD_FAILURE() << "module " << module.console_name << " failed to load: " << Hex(status);
    return nullptr;
  }
  if (!scripting::LoadManagedModule(loaded.get())) {
    ADD_FAILURE() << "module " << module.console_name << " could not be bound";
  }
  return loaded.get();  // the kernel keeps its own reference
}

// CallFrom asks this before it builds a frame, so a bad address becomes a test failure instead of
// a jump to nowhere.
bool ScriptRuntime::Resolvable(uint32_t target) const {
  if (rex::runtime::ResolveIndirectFunction(target)) return true;
  ADD_FAILURE() << "nothing is registered at guest address " << Hex(target);
  return false;
}

bool ScriptRuntime::CallRaw(uint32_t target) {
  PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
  if (!fn) {
    ADD_FAILURE() << "nothing is registered at guest address " << Hex(target);
    return false;
  }
  // Only LR and CTR are set here; arguments, r1 and r30 are the test's own, and whatever the
  // callee changes stays visible in ctx().
  ctx_->lr = kReturnAddress;
  ctx_->ctr = target;
  fn(*ctx_, base());
  return true;
}

uint32_t ScriptRuntime::Alloc(uint32_t size) { return managed::Allocate(size); }

uint32_t ScriptRuntime::NewObject(std::string_view class_name) {
  managed::ClassHandle cls = managed::FindClass(class_name);
  if (!cls) {
    ADD_FAILURE() << "no class " << class_name;
    return 0;
  }
  return managed::NewObject(cls);
}

uint32_t ScriptRuntime::NewString(std::string_view utf8) {
  return managed::NewStringUtf8(utf8).address;
}

std::string ScriptRuntime::ReadString(uint32_t string) const {
  return managed::ToUtf8(managed::StringRef(string));
}

// The values are addresses of existing objects, stored in order; an empty list gives an array of
// length 0.
uint32_t ScriptRuntime::NewReferenceArray(std::string_view element_class,
                                          const std::vector<uint32_t>& values) {
  managed::ClassHandle cls = managed::FindClass(element_class);
  if (!cls) {
    ADD_FAILURE() << "no class " << element_class;
    return 0;
  }
  auto array = managed::NewArray<script::gref<managed::Object>>(
      cls, static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    array->set(static_cast<uint32_t>(i), script::gref<managed::Object>(values[i]));
  }
  return array.address;
}

// Returns the guest address to call or bind, or 0 with a test failure. Slots are not given back
// one by one: after 256 doubles, the next fails until the table is cleared.
uint32_t ScriptRuntime::AddDouble(HostFunction function, std::string_view name) {
  size_t index;
  {
    Doubles& d = GetDoubles();
    std::lock_guard lock(d.mutex);
    if (d.used == kMaxDoubles) {
      ADD_FAILURE() << "more than " << kMaxDoubles << " test doubles";
      return 0;
    }
    index = d.used++;
    // Stored before the address is registered, so guest code can never reach a trampoline whose
    // function is still empty.
    d.functions[index] = std::move(function);
  }
  uint32_t address = scripting::RegisterHostFunctionForTest(kTrampolines[index], name);
  if (!address) ADD_FAILURE() << "the test double could not be registered";
  return address;
}

// A symbol or slot number that is not found fails the test without ending it, so the caller's next
// lines still run.
void ScriptRuntime::BindSlot(std::string_view module, std::string_view symbol, uint32_t address) {
  if (!scripting::BindSlotForTest(module, symbol, address)) {
    ADD_FAILURE() << "no slot \"" << symbol << "\" in module " << module;
  }
}

void ScriptRuntime::BindSlot(std::string_view module, uint32_t slot, uint32_t address) {
  if (!scripting::BindSlotForTest(module, slot, address)) {
    ADD_FAILURE() << "no slot " << slot << " in module " << module;
  }
}

}  // namespace testing_support
