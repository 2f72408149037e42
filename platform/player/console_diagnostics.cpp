// The console player's logging, lookup, assertion, exit and material colour functions that the
// host program's diagnostics hooks wrap.
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "player/console_call.h"
#include "player/console_functions.h"
#include "player/scripting/scripting_runtime.h"
#include "rex/be.h"
#include "player/console_player.h"
#include "player/engine/engine.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/status.h"
#include "rex/system/kernel_state.h"

namespace {

rex::LogCategoryId PlayerLog() { return player::PlayerLogCategory(); }

// Return address inside the AOT symbol lookup of its call of the console's export lookup.
constexpr uint32_t kAotExportLookupReturn = 0x824F46E8;

uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }

// A zero-terminated guest string, as guest code reads it. Address 0 gives an empty text.
std::string GuestString(uint8_t* base, uint32_t address) {
  std::string text;
  if (address == 0) return text;
  for (uint32_t a = address;; ++a) {
    char c = static_cast<char>(*rex::memory::TranslateVirtual(base, a));
    if (c == '\0') break;
    text.push_back(c);
  }
  return text;
}

// A managed string (big-endian length at +8, big-endian UTF-16 units from +12) as UTF-8.
std::string ManagedStringUtf8(uint8_t* base, uint32_t string_address) {
  uint32_t length = rex::load_be<uint32_t>(rex::memory::TranslateVirtual(base, string_address + 8));
  std::string text;
  auto unit = [&](uint32_t i) {
    return rex::load_be<uint16_t>(rex::memory::TranslateVirtual(base, string_address + 12 + 2 * i));
  };
  auto append = [&text](uint32_t cp) {
    if (cp < 0x80) {
      text.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      text.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  };
  for (uint32_t i = 0; i < length; ++i) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < length) {
      uint32_t low = unit(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        append(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    append(u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);  // an unpaired surrogate
  }
  return text;
}

struct AotSymbols {
  std::mutex mutex;
  std::map<std::string, uint32_t, std::less<>> addresses;
};
AotSymbols& Symbols() {
  static AotSymbols symbols;
  return symbols;
}

struct MaterialColors {
  std::mutex mutex;
  std::map<std::pair<uint32_t, std::string>, player::MaterialColor> colors;
};
MaterialColors& Colors() {
  static MaterialColors colors;
  return colors;
}

}  // namespace

namespace player {

void RegisterAotSymbol(std::string_view name, uint32_t address) {
  auto& s = Symbols();
  std::lock_guard lock(s.mutex);
  s.addresses.insert_or_assign(std::string(name), address);
}

void ClearAotSymbols() {
  auto& s = Symbols();
  std::lock_guard lock(s.mutex);
  s.addresses.clear();
}

std::optional<MaterialColor> FindMaterialColor(uint32_t material, std::string_view property) {
  if (engine::Engine* e = engine::CurrentEngine()) {
    if (auto* m = e->scene().FindAs<engine::Material>(material)) {
      auto it = m->colors.find(property);
      if (it == m->colors.end()) return std::nullopt;
      return MaterialColor{it->second.r, it->second.g, it->second.b, it->second.a};
    }
  }
  auto& c = Colors();
  std::lock_guard lock(c.mutex);
  auto it = c.colors.find({material, std::string(property)});
  if (it == c.colors.end()) return std::nullopt;
  return it->second;
}

void ClearMaterialColors() {
  auto& c = Colors();
  std::lock_guard lock(c.mutex);
  c.colors.clear();
}

}  // namespace player

// The scripting runtime's log call. The console build formats nothing: its format text is the line.
void __imp__sub_824A6678(PPCContext& ctx, uint8_t* base) {
  REX_LOG_DEBUG(PlayerLog(), "{}", GuestString(base, Low32(ctx.r5)));
}

// Lookup of an ahead-of-time compiled symbol by name: a symbol registered by name, else, for the
// module whose handle is in r3, one of the AOT exports every managed module has, asked of the
// console's export lookup by its ordinal (a call through the function tables, so that the host's
// export resolver sees it). Stores the symbol's address at r6 (0 when it is not found) and returns
// 0 or "not found" in r3.
void __imp__sub_824F4600(PPCContext& ctx, uint8_t* base) {
  std::string name = GuestString(base, Low32(ctx.r5));
  uint32_t address = 0;
  bool found = false;
  {
    auto& s = Symbols();
    std::lock_guard lock(s.mutex);
    if (auto it = s.addresses.find(name); it != s.addresses.end()) {
      address = it->second;
      found = true;
    }
  }
  const uint32_t module = Low32(ctx.r3);
  const std::optional<uint16_t> ordinal = scripting::AotExportOrdinal(name);
  if (!found && module != 0 && ordinal) {
    player::ConsoleCall lookup(ctx, base, kAotExportLookupReturn);
    if (lookup.Run(scripting::kExportLookupAddress, {module, *ordinal})) {
      address = lookup.Result();
      found = address != 0;
    }
  }
  if (uint32_t out = Low32(ctx.r6); out != 0) {
    rex::store_be<uint32_t>(rex::memory::TranslateVirtual(base, out), address);
  }
  ctx.r3.u64 = found ? 0 : rex::X_STATUS_NOT_FOUND;
}

// Lookup of code metadata for an address: the AOT file info of the bound managed module whose
// code holds it.
void __imp__sub_824F7658(PPCContext& ctx, uint8_t* /*base*/) {
  ctx.r3.u64 = scripting::AotFileInfoOfCode(Low32(ctx.r4));
}

// The console runtime's assertion report.
void __imp__sub_8297B450(PPCContext& ctx, uint8_t* base) {
  REX_LOG_ERROR(PlayerLog(), "Assertion failed: {} ({}:{}, {} level {})",
                GuestString(base, Low32(ctx.r8)), GuestString(base, Low32(ctx.r6)),
                Low32(ctx.r7), GuestString(base, Low32(ctx.r5)), Low32(ctx.r4));
}

// The console runtime's exit path: the title ends with the code in r3.
void __imp__sub_82966B68(PPCContext& ctx, uint8_t* base) {
  uint32_t code = Low32(ctx.r3);
  if (auto* kernel = rex::system::kernel_state()) kernel->TerminateTitle();
  ctx.r3.u64 = code;
}

// The engine's material colour setter: sets the material's named colour property.
void __imp__sub_823C1D88(PPCContext& ctx, uint8_t* base) {
  uint32_t material = Low32(ctx.r3);
  uint32_t name = Low32(ctx.r4);
  uint32_t color = Low32(ctx.r5);
  if (material == 0 || name == 0 || color == 0) return;
  player::MaterialColor value{};
  for (uint32_t i = 0; i < 4; ++i) {
    value[i] = rex::load_be<float>(rex::memory::TranslateVirtual(base, color + 4 * i));
  }
  std::string property = ManagedStringUtf8(base, name);
  if (engine::Engine* e = engine::CurrentEngine()) {
    if (auto* m = e->scene().FindAs<engine::Material>(material)) {
      m->colors.insert_or_assign(std::move(property), engine::Color{value[0], value[1], value[2], value[3]});
      return;
    }
  }
  // An address that is no material of a running engine (the console code's colour blocks
  // outside any scene) keeps its colour by address.
  auto& c = Colors();
  std::lock_guard lock(c.mutex);
  c.colors.insert_or_assign({material, std::move(property)}, value);
}
