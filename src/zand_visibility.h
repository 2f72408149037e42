// The call line of the visibility trace, shared by its wrappers (zand_visibility.cpp) and by the
// benchmark's copy of a wrapper: while ZANDREL_VISIBILITY_TRACE is set, each call writes a
// "ZAND_VIS" line with the caller's registers and the object's first seven field words, at most 24
// per label and object; with the switch off it costs one test of the switch.
//
// Header only: each library that holds wrappers has one copy of the counter table.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "patch_support.h"

namespace zandrel::visibility {

inline constexpr uint32_t kTraceLinesPerKey = 24;
// The object's field words in the line: decimal 16 to 40.
inline constexpr uint32_t kFirstFieldOffset = 0x10;
inline constexpr uint32_t kTracedFieldCount = 7;

// The seven field words of a traced object, read only when a line is formatted; zeros for no
// object.
struct TracedFields {
  uint8_t* base;
  uint32_t object;
};

}  // namespace zandrel::visibility

template <>
struct fmt::formatter<zandrel::visibility::TracedFields> : fmt::formatter<std::string_view> {
  auto format(const zandrel::visibility::TracedFields& fields, fmt::format_context& out) const {
    using namespace zandrel::visibility;
    auto it = out.out();
    for (uint32_t i = 0; i < kTracedFieldCount; ++i) {
      const uint32_t word =
          fields.object == 0
              ? 0u
              : zandrel::patch::GuestU32(fields.base, fields.object + kFirstFieldOffset + 4 * i);
      if (i != 0) *it++ = ',';
      it = fmt::format_to(it, "{:08X}", word);
    }
    return it;
  }
};

namespace zandrel::visibility {

// The line under its cap per (label, object); the count goes on rising past the cap. One mutex
// guards the table from the look-up to the end of the line.
[[gnu::noinline]] inline void TraceCounted(const char* label, const PPCContext& ctx,
                                           uint8_t* base) {
  static std::mutex mutex;
  static std::map<std::pair<std::string_view, uint32_t>, uint32_t> counts;
  const uint32_t object = patch::Low32(ctx.r3);
  const std::lock_guard<std::mutex> lock(mutex);
  const uint32_t count = ++counts[{label, object}];
  if (count > kTraceLinesPerKey) return;
  ZANDREL_LOG_INFO(
      "ZAND_VIS {} lr={:08X} object={:08X} r4={:08X} r5={:08X} f1={} fields16..40={}", label,
      static_cast<uint32_t>(ctx.lr), object, patch::Low32(ctx.r4), patch::Low32(ctx.r5),
      ctx.f1.f64, TracedFields{base, object});
}

inline void Trace(const char* label, const PPCContext& ctx, uint8_t* base) {
  if (!patch::VisibilityTraceOn()) return;
  TraceCounted(label, ctx, base);
}

}  // namespace zandrel::visibility
