// Guest threads: a host thread with a guest stack and its own register context, running a guest
// function.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "rex/runtime/thread_state.h"
#include "rex/system/xobject.h"

namespace rex::system {

class XThread : public XObject {
 public:
  struct CreateParams {
    uint32_t start_address = 0;  // guest function to run
    uint32_t start_context = 0;  // passed in r3
    uint32_t stack_size = 256 * 1024;
    bool suspended = true;
  };
  XThread(KernelState* kernel_state, const CreateParams& params);
  ~XThread() override;

  // Allocates the guest stack and starts the host thread (held until Resume when suspended).
  bool Create();
  void Resume();
  // Waits until the thread's guest function has returned.
  void Wait();
  bool has_exited() const { return exited_.load(); }
  uint32_t exit_code() const { return exit_code_; }
  uint32_t thread_id() const { return thread_id_; }
  runtime::ThreadState* thread_state() { return thread_state_.get(); }

 private:
  void Run();
  CreateParams params_;
  uint32_t thread_id_;
  uint32_t stack_base_ = 0;
  std::unique_ptr<runtime::ThreadState> thread_state_;
  std::thread host_thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool resumed_ = false;
  std::atomic<bool> exited_{false};
  uint32_t exit_code_ = 0;
};

}  // namespace rex::system
