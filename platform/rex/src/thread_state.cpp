/*
 * Keeps a separate current ThreadState pointer for each thread: Bind sets it for the calling
 * thread only, and Get returns null until then.
 */
#include "rex/runtime/thread_state.h"

namespace rex::runtime {

namespace {
thread_local ThreadState* t_current = nullptr;
}

ThreadState::ThreadState(uint32_t thread_id, uint32_t stack_base, uint32_t stack_size)
    : thread_id_(thread_id), stack_base_(stack_base), stack_size_(stack_size) {}

ThreadState* ThreadState::Get() { return t_current; }

void ThreadState::Bind(ThreadState* state) { t_current = state; }

}  // namespace rex::runtime
