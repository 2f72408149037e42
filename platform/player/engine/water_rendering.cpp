// The engine-wide shader keywords the water shaders read.
#include <string>

#include "player/engine/rendering.h"

namespace engine {

void Rendering::SetGlobalKeyword(std::string_view keyword, bool on) {
  if (on) {
    global_keywords_.insert(std::string(keyword));
  } else if (auto it = global_keywords_.find(keyword); it != global_keywords_.end()) {
    global_keywords_.erase(it);
  }
}

}  // namespace engine
