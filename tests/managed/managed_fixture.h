// A small in-process fixture for the managed runtime's tests: guest memory, a dispatcher, the
// managed runtime, the mscorlib module library loaded and bound, a guest stack, and a test code
// range where test doubles (typed methods) are bound at guest addresses.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "player/managed/managed.h"
#include "player/managed/mscorlib_entries.h"
#include "rex/memory.h"
#include "rex/module.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/calls.h"
#include "script/function_list.h"
#include "script/method.h"

namespace managed_test {

using managed::ClassHandle;
using script::gref;

constexpr uint32_t kTestCodeBase = 0x89900000;
constexpr uint32_t kTestCodeSize = 0x10000;
constexpr uint32_t kTestImageBase = 0x898F0000;
constexpr uint32_t kTestImageSize = 0x20000;
// The test's own "method": the frame every test calls from.
constexpr uint32_t kCaller = 0x89900100;
constexpr uint32_t kTestGot = 0x89901000;
constexpr uint32_t kStackSize = 0x40000;

// Address of the n-th test double.
constexpr uint32_t Double(uint32_t n) { return kTestCodeBase + 0x200 + 0x10 * n; }

// Address of a function of the mscorlib module by its listed name (0 when absent).
uint32_t MscorlibAddress(const std::string& name);

class ManagedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Binds a typed method `R Fn(script::Frame&, A...)` at a guest address of the test range.
  template <uint32_t Address, auto Fn>
  void Bind() {
    ASSERT_TRUE(dispatcher_.SetFunction(Address, &script::Method<kTestCodeBase, Address, Fn>::Entry));
  }

  // The caller's frame (r1 lowered below the stack top, r30 at the test table).
  script::Frame& frame() { return *frame_; }
  PPCContext& ctx() { return ctx_; }
  uint32_t stack_top() const { return stack_top_; }

  // A plain reference class derived from a base ("" for System.Object) with the given size.
  ClassHandle PlainClass(const std::string& name, const std::string& base = "",
                         uint32_t size = 0x10, std::vector<managed::VirtualMethod> virtuals = {});

  rex::memory::Memory memory_;
  rex::runtime::FunctionDispatcher dispatcher_{&memory_};

 private:
  PPCContext ctx_{};
  uint32_t stack_top_ = 0;
  std::unique_ptr<script::Frame> frame_;
};

// Runs `body` and returns the kind of the managed exception it raised (fails the test when it
// raised none).
template <typename F>
managed::ExceptionKind KindRaisedBy(F&& body) {
  try {
    body();
  } catch (const managed::ManagedException& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no managed exception was raised";
  return managed::ExceptionKind::kException;
}

}  // namespace managed_test
