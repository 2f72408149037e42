#include <iterator>

#include "player/console_player.h"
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

}  // namespace player
