/*
 * Sets up console memory, with the image's range allocated, and a function dispatcher that is the
 * active one while the object lives.
 */
#include "support/console_memory.h"

namespace testing_support {

namespace {

constexpr uint32_t kImageBase = 0x82000000;
constexpr uint32_t kImageSize = 0xBC0000;
constexpr uint32_t kCodeBase = 0x821F0000;
constexpr uint32_t kCodeSize = 0x86D12C;

}  // namespace

ConsoleMemory::ConsoleMemory(const rex::PPCFuncMapping* functions) {
  // The steps stop at the first failure; ok_ then stays false and no dispatcher is made active.
  ok_ = memory_.Initialize() &&
        memory_.LookupHeap(kImageBase)->AllocFixed(kImageBase, kImageSize) &&
        dispatcher_.InitializeFunctionTable(kCodeBase, kCodeSize, kImageBase, kImageSize, true);
  if (!ok_) return;
  if (functions) dispatcher_.SetFunctions(functions);
  rex::runtime::SetActiveDispatcher(&dispatcher_);
}

ConsoleMemory::~ConsoleMemory() {
  if (ok_) rex::runtime::SetActiveDispatcher(nullptr);
}

}  // namespace testing_support
