/*
 * Fatal path of Frame::Invoke, taken when a target resolves to no function.
 */
#include "script/frame.h"

#include <cstdlib>

#include "rex/logging.h"

namespace script {

void UnresolvedTarget(uint32_t target, uint32_t caller) {
  REX_CORE_CRITICAL("Unresolved call target {:08X} from {:08X}", target, caller);
  // Must precede abort, which skips exit-time cleanup.
  rex::FlushLogs();
  std::abort();
}

}  // namespace script
