// Per-thread guest state: the register context of the guest thread running on this host thread.
#pragma once

#include <cstdint>

#include "rex/ppc.h"

namespace rex::runtime {

class ThreadState {
 public:
  ThreadState(uint32_t thread_id, uint32_t stack_base, uint32_t stack_size);
  // The calling thread's state, or null on a thread that runs no guest code.
  static ThreadState* Get();
  // Makes this state the calling thread's (null clears it).
  static void Bind(ThreadState* state);

  PPCContext* context() { return &context_; }
  uint32_t thread_id() const { return thread_id_; }
  uint32_t stack_base() const { return stack_base_; }
  uint32_t stack_size() const { return stack_size_; }

 private:
  PPCContext context_{};
  uint32_t thread_id_;
  uint32_t stack_base_;
  uint32_t stack_size_;
};

}  // namespace rex::runtime
