// The guest register context and the shapes of translated code and images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace rex {

union PPCRegister {
  int8_t s8;
  uint8_t u8;
  int16_t s16;
  uint16_t u16;
  int32_t s32;
  uint32_t u32;
  int64_t s64;
  uint64_t u64;
  float f32;
  double f64;
};
static_assert(sizeof(PPCRegister) == 8);

struct PPCXERRegister {
  uint8_t so;
  uint8_t ov;
  uint8_t ca;
};

struct PPCCRRegister {
  uint8_t lt;
  uint8_t gt;
  uint8_t eq;
  uint8_t so;
};

union PPCVRegister {
  uint8_t u8[16];
  uint32_t u32[4];
  uint64_t u64[2];
  float f32[4];
};

// The register record every translated function receives. Integers and guest addresses live in the
// low 32 bits of the 64-bit slots.
struct PPCContext {
  PPCRegister r3;
  PPCRegister r0;
  PPCRegister r1;
  PPCRegister r2;
  PPCRegister r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17, r18, r19, r20, r21,
      r22, r23, r24, r25, r26, r27, r28, r29, r30, r31;
  uint64_t lr;
  uint64_t ctr;
  PPCXERRegister xer;
  uint32_t reserved;  // load-reserve value
  uint32_t msr;
  PPCCRRegister cr0, cr1, cr2, cr3, cr4, cr5, cr6, cr7;
  uint32_t fpscr;  // held as the host's SSE control word
  uint32_t pending_target;
  PPCRegister f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18,
      f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
  PPCVRegister v[128];

  // General-purpose register n (0..31) by number.
  PPCRegister& gpr(int n) {
    switch (n) {
      case 0: return r0;
      case 1: return r1;
      case 2: return r2;
      case 3: return r3;
      default: return (&r4)[n - 4];
    }
  }
  PPCRegister& fpr(int n) { return (&f0)[n]; }
};
static_assert(std::is_trivially_copyable_v<PPCContext>);
static_assert(offsetof(PPCContext, r3) == 0);
static_assert(offsetof(PPCContext, r4) == 32);
static_assert(offsetof(PPCContext, r31) == 32 + 27 * 8);

// Shape of every translated function: the guest context and the host pointer of guest address 0.
using PPCFunc = void(PPCContext& ctx, uint8_t* base);

// One entry of an image's function table: guest address, a zero word and the host function.
// Tables are sorted by guest address and end with an all-zero entry.
struct PPCFuncMapping {
  uint32_t guest;
  uint32_t zero;
  PPCFunc* host;
};
static_assert(sizeof(PPCFuncMapping) == 16);

namespace system {
class KernelState;
}

// Description of one translated image: its code and image ranges and its function table. Only the
// host program's record names a registration function.
struct PPCImageInfo {
  uint32_t code_base;
  uint32_t code_size;
  uint32_t image_base;
  uint32_t image_size;
  const PPCFuncMapping* function_table;
  uint8_t rexcrt_heap;
  void (*register_modules)(system::KernelState* kernel_state);
  uint8_t reserved[8];
};

}  // namespace rex

using rex::PPCContext;
using rex::PPCFunc;
using rex::PPCFuncMapping;
using rex::PPCRegister;
