// The in-process script fixture: boots the stand-in runtime as the program does (the host's
// console image with its hooks, the thirteen module registrations, the function-table pool fix,
// default.xex, the module libraries from ZANDREL_BIN_DIR, game data from ZANDREL_ASSETS_DIR),
// loads every managed module through the kernel, starts the scripting runtime and binds the
// modules. It then calls guest code from the test's thread, which runs as a guest thread with a
// guest stack of its own.
//
// A program that uses the fixture exports its symbols (the module libraries resolve the managed
// runtime's API from it) and takes the console player whole; tests/CMakeLists.txt has
// zandrel_use_script_fixture(<target>) for that.
//
//   class MyTest : public testing_support::ScriptFixture {};
//   TEST_F(MyTest, Adds) {
//     EXPECT_EQ(script().Call<int32_t>(scripting::FindFunction("Zandrel.Tests.Math::Add"), 2, 3), 5);
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "player/scripting/scripting_runtime.h"
#include "rex/memory.h"
#include "rex/ppc.h"
#include "rex/runtime.h"
#include "rex/system/kernel_state.h"
#include "rex/system/xmodule.h"
#include "script/abi.h"
#include "script/frame.h"
#include "script/stub.h"
#include "support/log_capture.h"

namespace rex::runtime {
class ThreadState;
}

namespace testing_support {

// A module beyond the thirteen: its console file name, its path below the game data root and the
// module library that holds its translation.
struct ExtraModule {
  std::string console_name;
  std::string guest_path;
  std::string library_name;
};

class ScriptRuntime {
 public:
  struct Options {
    bool load_managed_modules = true;  // the thirteen modules of the title
    std::string log_level = "trace";   // level of the captured log lines
    // The console image's function table; null: the host's (translations and host hooks).
    const rex::PPCFuncMapping* console_functions = nullptr;
  };

  // Guest address the fixture's calls come from (the return address LR points into).
  static constexpr uint32_t kCallerAddress = 0x89FF0000;
  static constexpr uint32_t kReturnAddress = kCallerAddress + 4;
  static constexpr uint32_t kStackSize = 0x40000;

  explicit ScriptRuntime(const Options& options);
  ScriptRuntime() : ScriptRuntime(Options{}) {}
  ~ScriptRuntime();
  ScriptRuntime(const ScriptRuntime&) = delete;
  ScriptRuntime& operator=(const ScriptRuntime&) = delete;

  // Empty when the boot succeeded, else what failed.
  const std::string& error() const { return error_; }

  rex::Runtime& runtime() { return *runtime_; }
  rex::system::KernelState& kernel() { return *runtime_->kernel_state(); }
  uint8_t* base() const { return runtime_->virtual_membase(); }
  // The test thread's guest context. r1 points into the fixture's guest stack.
  PPCContext& ctx() { return *ctx_; }
  // r1 as the boot left it (the top of the fixture's stack).
  uint32_t stack_top() const { return stack_top_; }
  LogCapture& logs() { return *logs_; }

  // Registers a further module with the kernel, loads it and binds it in the scripting runtime.
  // Null (with a test failure) when it cannot be loaded.
  rex::system::XModule* LoadModule(const ExtraModule& module);

  // --- Calls ---

  // Calls a guest address with typed arguments by the calling convention, as script code calls
  // (through a Frame of the fixture's own, LR set to kReturnAddress). Values that travel through
  // buffers (value types) work as in script code. An address nothing is registered at fails the
  // test and returns a value-initialised result.
  template <typename R = void, typename... A>
  R Call(uint32_t target, A... args) {
    return CallFrom<R>(caller_code_base_, target, args...);
  }
  // The same from inside a module: r30 points at the table of the module whose code range starts
  // at module_code_base, as in that module's methods, so its call stubs can be called directly.
  template <typename R = void, typename... A>
  R CallFrom(uint32_t module_code_base, uint32_t target, A... args) {
    if (!Resolvable(target)) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    script::Frame frame(*ctx_, base(), kCallerAddress, module_code_base);
    return frame.CallAt<R>(kReturnAddress, target, args...);
  }
  // Calls a guest address with the context exactly as the test set it (no frame, nothing
  // restored); LR is kReturnAddress and CTR the target. False when nothing is registered there.
  bool CallRaw(uint32_t target);

  // --- Guest memory ---

  template <typename T>
  T Read(uint32_t address) const {
    return script::Load<T>(address);
  }
  template <typename T>
  void Write(uint32_t address, T value) {
    script::Store<T>(address, value);
  }
  template <typename T>
  script::gref<T> Ref(uint32_t address) const {
    return script::gref<T>(address);
  }
  // Zero-filled managed heap memory.
  uint32_t Alloc(uint32_t size);
  // A new object of a registered class (zero-filled, not constructed); fails the test for an
  // unknown class.
  uint32_t NewObject(std::string_view class_name);
  template <typename T>
  script::gref<T> New(std::string_view class_name) {
    return script::gref<T>(NewObject(class_name));
  }
  uint32_t NewString(std::string_view utf8);
  std::string ReadString(uint32_t string) const;
  // A new array of a primitive element type holding the values.
  template <typename T>
  managed::Array<T> NewArray(const std::vector<T>& values) {
    managed::Array<T> array = managed::NewArray<T>(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array->set(static_cast<uint32_t>(i), values[i]);
    return array;
  }
  // A new array of references of a registered element class.
  uint32_t NewReferenceArray(std::string_view element_class, const std::vector<uint32_t>& values);

  // --- Test doubles ---

  using HostFunction = std::function<void(PPCContext&, uint8_t*)>;
  // Registers a host function at a fresh guest address (see scripting::RegisterHostFunctionForTest);
  // with a name, slots waiting for that name are bound to it.
  uint32_t AddDouble(HostFunction function, std::string_view name = {});
  // A double with a typed signature: the arguments come from the registers by the calling
  // convention and the result goes back to r3 or f1, like a script method's.
  //   uint32_t add = script().AddTypedDouble<int32_t(int32_t, int32_t)>(
  //       [](int32_t a, int32_t b) { return a - b; });
  template <typename Signature, typename F>
  uint32_t AddTypedDouble(F function, std::string_view name = {});
  // Rebinds slots of a module's table to a guest address, by symbol or by slot number. Fails the
  // test when there is no such module or slot.
  void BindSlot(std::string_view module, std::string_view symbol, uint32_t address);
  void BindSlot(std::string_view module, uint32_t slot, uint32_t address);
  // A double with the signature of a call stub (script/stub.h), bound to the stub's slot; returns
  // its address. The double's parameters may take references as addresses or typed references.
  //   script().BindStub(stub::Object_op_Implicit, [](uint32_t object) { return object != 0; });
  template <typename Signature, typename F>
  uint32_t BindStub(const script::Stub<Signature>& stub, F function);

 private:
  bool Resolvable(uint32_t target) const;
  void Boot(const Options& options);

  std::unique_ptr<LogCapture> logs_;
  std::unique_ptr<rex::Runtime> runtime_;
  std::unique_ptr<rex::runtime::ThreadState> thread_;
  PPCContext* ctx_ = nullptr;
  uint32_t stack_base_ = 0;
  uint32_t stack_top_ = 0;
  uint32_t caller_code_base_ = 0;  // a word that stands for the fixture's module code base
  std::string error_;
};

// Base class of tests that run script code: a freshly booted runtime per test.
class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = std::make_unique<ScriptRuntime>(BootOptions());
    ASSERT_TRUE(script_->error().empty()) << script_->error();
  }
  void TearDown() override { script_.reset(); }
  // What the fixture boots; a test class may load less.
  virtual ScriptRuntime::Options BootOptions() const { return {}; }

  ScriptRuntime& script() { return *script_; }

 private:
  std::unique_ptr<ScriptRuntime> script_;
};

namespace detail {

// A reference argument of a double, for a lambda that takes it as a 32-bit address or as any
// typed reference.
struct LooseRef {
  uint32_t address;
  operator uint32_t() const { return address; }  // NOLINT
  template <typename U>
  operator script::gref<U>() const {  // NOLINT
    return script::gref<U>(address);
  }
};
template <typename T>
T Loosen(T value) {
  return value;
}
template <typename T>
LooseRef Loosen(script::gref<T> value) {
  return {value.address};
}

template <typename Signature>
struct TypedDouble;

// A double's result as the signature's type: a reference from a typed reference or an address.
template <typename R, typename V>
R AsResult(V&& value) {
  using U = std::remove_cvref_t<V>;
  if constexpr (script::is_gref_v<R> && script::is_gref_v<U>) {
    return R(value.address);
  } else if constexpr (script::is_gref_v<R>) {
    return R(static_cast<uint32_t>(value));
  } else {
    return static_cast<R>(value);
  }
}

template <typename R, typename... A>
struct TypedDouble<R(A...)> {
  template <typename F>
  static ScriptRuntime::HostFunction Wrap(F function) {
    return [function](PPCContext& ctx, uint8_t* base) mutable {
      script::abi::RunTyped<R, A...>(ctx, base, [&](auto&&... args) -> R {
        if constexpr (std::is_void_v<R>) {
          function(Loosen(args)...);
        } else {
          return AsResult<R>(function(Loosen(args)...));
        }
      });
    };
  }
};

}  // namespace detail

template <typename Signature, typename F>
uint32_t ScriptRuntime::AddTypedDouble(F function, std::string_view name) {
  return AddDouble(detail::TypedDouble<Signature>::Wrap(std::move(function)), name);
}

template <typename Signature, typename F>
uint32_t ScriptRuntime::BindStub(const script::Stub<Signature>& stub, F function) {
  const uint32_t address = AddTypedDouble<Signature>(std::move(function));
  BindSlot(stub.library->name, stub.slot, address);
  return address;
}

}  // namespace testing_support
