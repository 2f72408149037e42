// Display objects as the HUD tests look at them: the text component on a game object and whether
// the object's renderer is on.
#pragma once

#include <cstdint>

#include "player/engine/objects.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"

namespace game_test {

// The wrapper of the object's text component (0 when it has none).
inline uint32_t TextComponentOf(const engine::GameObject* go) {
  for (engine::Component* c : go->components) {
    if (dynamic_cast<engine::TextMesh*>(c)) return c->wrapper;
  }
  return 0;
}

// Whether the object's first renderer is on (false when it has none).
inline bool RendererOn(const engine::GameObject* go) {
  for (engine::Component* c : go->components) {
    if (auto* r = dynamic_cast<engine::Renderer*>(c)) return r->enabled;
  }
  return false;
}

}  // namespace game_test
