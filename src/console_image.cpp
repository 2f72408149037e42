#include "console_image.h"

#include <map>
#include <vector>

#include "diagnostics.h"
#include "display.h"
#include "mono_exports.h"
#include "player/console_player.h"

const rex::PPCFuncMapping* ConsoleFunctionTable() {
  static const std::vector<rex::PPCFuncMapping> table = [] {
    std::map<uint32_t, PPCFunc*> entries;
    for (const auto& f : player::ConsoleFunctions()) entries[f.guest] = f.host;
    // A hook is the only registration at its address: it replaces the translation there and
    // calls the translation itself.
    for (const auto& hook : DiagnosticHooks()) entries[hook.guest] = hook.host;
    for (const auto& hook : DisplayHooks()) entries[hook.guest] = hook.host;
    for (const auto& hook : ExportResolverHooks()) entries[hook.guest] = hook.host;
    std::vector<rex::PPCFuncMapping> out;
    out.reserve(entries.size() + 1);
    for (const auto& [guest, host] : entries) out.push_back({guest, 0, host});
    out.push_back({0, 0, nullptr});
    return out;
  }();
  return table.data();
}
