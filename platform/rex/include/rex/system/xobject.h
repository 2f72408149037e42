// Reference-counted kernel objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace rex::system {

class KernelState;

class XObject {
 public:
  enum class Type { kModule, kThread };
  XObject(KernelState* kernel_state, Type type) : kernel_state_(kernel_state), type_(type) {}
  virtual ~XObject() = default;
  XObject(const XObject&) = delete;
  XObject& operator=(const XObject&) = delete;

  KernelState* kernel_state() const { return kernel_state_; }
  Type type() const { return type_; }

  void Retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the object is deleted with the last one.
  void Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int32_t ref_count() const { return refs_.load(); }

 private:
  KernelState* kernel_state_;
  Type type_;
  std::atomic<int32_t> refs_{1};
};

// A counted reference that releases on destruction.
template <typename T>
class object_ref {
 public:
  object_ref() = default;
  // Adopts a reference already counted for the caller.
  explicit object_ref(T* adopted) : ptr_(adopted) {}
  object_ref(const object_ref& o) : ptr_(o.ptr_) {
    if (ptr_) ptr_->Retain();
  }
  object_ref(object_ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
  object_ref& operator=(object_ref o) noexcept {
    std::swap(ptr_, o.ptr_);
    return *this;
  }
  ~object_ref() { reset(); }
  static object_ref retain(T* p) {
    if (p) p->Retain();
    return object_ref(p);
  }
  void reset() {
    if (ptr_) std::exchange(ptr_, nullptr)->Release();
  }
  // Gives up the reference without releasing it.
  T* release() { return std::exchange(ptr_, nullptr); }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

}  // namespace rex::system
