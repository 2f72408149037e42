// The late script library in a booted runtime with an engine of its own (64 by 36, current for
// the test and bound to the script's context): frames, game objects with lights, the library's
// behaviours on them, its table slots and the record of its stub calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library.h"
#include "player/engine/lights.h"
#include "support/library_engine_fixture.h"

namespace late_test {

inline constexpr const char* kModule = "Assembly-UnityScript";

class LateFixture : public testing_support::LibraryEngineFixture {
 protected:
  LateFixture() : LibraryEngineFixture(kModule) {}

  engine::Light* AddLight(engine::GameObject* go) { return engine::AddLight(eng(), go); }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }

  // The symbols a record of stub calls went to, in order.
  static std::vector<std::string> SymbolsOf(const std::vector<scripting::StubCall>& calls) {
    std::vector<std::string> symbols;
    for (const scripting::StubCall& c : calls) symbols.push_back(c.symbol);
    return symbols;
  }
};

}  // namespace late_test
