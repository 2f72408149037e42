/*
 * Turns the entries of functions.inc into one constant table, read through a span, and provides
 * the player's log category.
 */
#include <iterator>

#include "player/console_player.h"
#include "player/engine/console_targets.h"
#include "player/screen.h"
#if __has_include("player/console_functions.h")
#include "player/console_functions.h"
#endif

namespace player {

namespace {
#define REX_FUNCTION(address, entry) {address, &entry, #entry},
const rex::ModuleFunction kFunctionList[] = {
#include "functions.inc"
};
#undef REX_FUNCTION
}  // namespace

std::span<const rex::ModuleFunction> ConsoleFunctions() { return kFunctionList; }

rex::LogCategoryId PlayerLogCategory() {
  // The initialiser runs once, on the first call, so the category is registered a single time and
  // later calls reuse its id.
  static const rex::LogCategoryId id = [] {
    rex::LogCategoryId v = -1;
    rex::RegisterLogCategory(&v, "player");
    return v;
  }();
  return id;
}

}  // namespace player
