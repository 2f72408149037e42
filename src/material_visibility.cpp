/*
 * Reads a property name and four colour components from guest memory before the translated setter
 * runs, and logs them while the pair's call count is within the limit. The hook changes no
 * register, so the setter gets the same context with or without the trace. The counts are shared
 * by the whole process behind one mutex, which is free again before the line is written.
 */
#include "material_visibility.h"

#include <bit>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "player/console_functions.h"
#include "rex/be.h"
#include "rex/logging.h"

namespace {

constexpr uint32_t kLoggedCallsPerProperty = 4;
constexpr uint32_t kLongestPropertyName = 79;

uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }

bool TraceEnabled() {
  static std::once_flag once;
  static bool enabled = false;
  // Only the variable's presence at the first call counts, not its value; later changes to the
  // environment have no effect.
  std::call_once(once, [] { enabled = std::getenv("ZANDREL_VISIBILITY_TRACE") != nullptr; });
  return enabled;
}

// Calls per (material, property name), kept for the whole process.
struct ColorCounters {
  std::mutex mutex;
  std::map<std::pair<uint32_t, std::string>, uint32_t> counts;

  uint32_t Increment(uint32_t material, std::string name) {
    std::lock_guard lock(mutex);
    uint32_t& count = counts[{material, std::move(name)}];
    // Stops at the maximum, because a wrap to 0 would bring the count back under the limit and
    // restart the logging.
    if (count != std::numeric_limits<uint32_t>::max()) ++count;
    return count;
  }
};

ColorCounters& Counters() {
  static ColorCounters counters;
  return counters;
}

// The property name as a log line shows it: ASCII characters kept, others as "?", and an empty
// name for strings longer than 79 characters.
std::string PropertyName(uint8_t* base, uint32_t string_address) {
  // The length sits at +8 and the big-endian 16-bit units at +12; an unreadable length reads as 0
  // and gives an empty name.
  const uint32_t length = ReadGuestU32(base, string_address + 8);
  if (length > kLongestPropertyName) return {};
  std::vector<uint8_t> units(size_t{length} * 2, 0);  // unreadable units stay 0
  ReadGuestBytes(base, string_address + 12, units.data(), units.size());
  std::string name;
  name.reserve(length);
  for (uint32_t i = 0; i < length; ++i) {
    const uint16_t unit = rex::load_be<uint16_t>(&units[size_t{i} * 2]);
    name.push_back(unit < 128 ? static_cast<char>(unit) : '?');
  }
  return name;
}

float ColorComponent(uint8_t* base, uint32_t address) {
  // Reinterprets the bits without numeric conversion: the word 0x3F800000 becomes 1.0.
  return std::bit_cast<float>(ReadGuestU32(base, address));
}

}  // namespace

void MaterialColorTrace(PPCContext& ctx, uint8_t* base) {
  const uint32_t material = Low32(ctx.r3);
  const uint32_t property = Low32(ctx.r4);
  const uint32_t color = Low32(ctx.r5);
  if (TraceEnabled() && property != 0 && color != 0) {
    std::string name = PropertyName(base, property);
    const uint32_t count = Counters().Increment(material, name);
    if (count <= kLoggedCallsPerProperty) {
      REX_CORE_INFO("ZAND_COLOR material={:08X} property={} lr={:08X} rgba={},{},{},{}", material,
                    name, static_cast<uint32_t>(ctx.lr), ColorComponent(base, color),
                    ColorComponent(base, color + 4), ColorComponent(base, color + 8),
                    ColorComponent(base, color + 12));
    }
  }
  __imp__sub_823C1D88(ctx, base);
}
