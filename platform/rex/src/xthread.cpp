/*
 * Runs a guest thread on a host thread. Create prepares the guest stack and registers and starts
 * the host thread, which waits until it is resumed, calls the guest entry function and then wakes
 * those in Wait. The running thread owns a reference to the object, so its own end may be what
 * destroys it.
 */
#include "rex/system/xthread.h"

#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/system/kernel_state.h"

namespace rex::system {

XThread::XThread(KernelState* kernel_state, const CreateParams& params)
    : XObject(kernel_state, Type::kThread), params_(params),
      thread_id_(kernel_state->AllocateThreadId()) {}

XThread::~XThread() {
  if (host_thread_.joinable()) {
    if (host_thread_.get_id() == std::this_thread::get_id()) {
      host_thread_.detach();  // the last reference went with the thread's own end
    } else {
      // A thread still waiting to be resumed would not end, and the join would block.
      Resume();
      host_thread_.join();
    }
  }
  if (stack_base_) kernel_state()->memory()->SystemHeapFree(stack_base_);
}

bool XThread::Create() {
  memory::Memory* memory = kernel_state()->memory();
  stack_base_ = memory->SystemHeapAlloc(params_.stack_size, 0x10000);
  if (!stack_base_) return false;
  thread_state_ = std::make_unique<runtime::ThreadState>(thread_id_, stack_base_, params_.stack_size);
  PPCContext* ctx = thread_state_->context();
  // The stack grows down from its top; the callee may store its back chain just below r1.
  ctx->r1.u64 = stack_base_ + params_.stack_size - 0x100;
  ctx->r3.u64 = params_.start_context;
  resumed_ = !params_.suspended;
  // Taken before the thread starts, since Run could otherwise reach its Release first.
  Retain();  // the host thread holds a reference while it runs
  host_thread_ = std::thread([this] { Run(); });
  return true;
}

void XThread::Resume() {
  std::lock_guard lock(mutex_);
  resumed_ = true;
  cv_.notify_all();
}

void XThread::Wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return exited_.load(); });
}

void XThread::Run() {
  {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return resumed_; });
  }
  runtime::ThreadState::Bind(thread_state_.get());
  PPCContext* ctx = thread_state_->context();
  uint8_t* base = kernel_state()->memory()->virtual_membase();
  if (PPCFunc* entry = runtime::ResolveIndirectFunction(params_.start_address)) {
    ctx->lr = 0;
    entry(*ctx, base);
    // Set before exited_, so a caller returning from Wait finds the code in place.
    exit_code_ = ctx->r3.u32;
  } else {
    REX_CORE_CRITICAL("Guest thread {} start address {:08X} is not a known function", thread_id_,
                      params_.start_address);
    exit_code_ = 0xFFFFFFFF;
  }
  runtime::ThreadState::Bind(nullptr);
  {
    std::lock_guard lock(mutex_);
    exited_ = true;
    cv_.notify_all();
  }
  // Must stay last, after the lock is released: it may destroy this object, mutex included.
  Release();
}

}  // namespace rex::system
