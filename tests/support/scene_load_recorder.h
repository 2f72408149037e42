// Scenes that a test only records: each name is registered as a scene whose load adds the name
// to the end of `loads`, so the test sees which of them were loaded, in order, while nothing of
// theirs is built. The names stand in for the game's own scene files of the same names.
#pragma once

#include <string>
#include <vector>

#include "player/engine/scenes.h"

namespace testing_support {

inline void RecordSceneLoads(engine::Scenes& scenes, std::vector<std::string>& loads,
                             const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    scenes.RegisterScene(name, [&loads, name](engine::Engine&) { loads.push_back(name); });
  }
}

}  // namespace testing_support
