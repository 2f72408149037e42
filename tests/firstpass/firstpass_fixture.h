// The first-pass script library in a booted runtime with an engine of its own (64 by 36, current
// for the test and bound to the script's context): frames, game objects, the library's behaviours
// on them, and its table slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library.h"
#include "support/library_engine_fixture.h"

namespace firstpass_test {

inline constexpr const char* kModule = "Assembly-UnityScript-firstpass";

class FirstpassFixture : public testing_support::LibraryEngineFixture {
 protected:
  FirstpassFixture() : LibraryEngineFixture(kModule) {}

  // A plain object of a class of the library, zero-filled and not constructed.
  template <typename T>
  gref<T> NewPlain(const char* class_name) {
    return script().New<T>(class_name);
  }

  // The names of the messages a record of stub calls sent by name (with or without a send
  // option), in order.
  std::vector<std::string> SentMessages(const std::vector<scripting::StubCall>& calls) {
    std::vector<std::string> names;
    for (const scripting::StubCall& c : calls) {
      if (c.symbol.rfind("UnityEngine.Component::SendMessage(", 0) == 0 && c.arguments.size() >= 2) {
        names.push_back(script().ReadString(c.arguments[1].word()));
      }
    }
    return names;
  }
};

}  // namespace firstpass_test
