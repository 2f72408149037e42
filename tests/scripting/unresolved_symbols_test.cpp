// The symbols the boot leaves unresolved, pinned: the boot's set must equal the checked-in list
// (unresolved_at_boot.txt) of the ones that wait for classes not built yet. A misspelt name, a
// symbol of a new stub that nothing brings, or a symbol that got bound without the list knowing
// all make the set differ.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "player/scripting/scripting_runtime.h"
#include "support/script_fixture.h"

namespace scripting_tests {
namespace {

using SymbolSet = std::set<std::pair<std::string, std::string>>;  // module, symbol

// The checked-in list: "<module> <symbol>" lines; blank lines and "#" comments are skipped.
SymbolSet ReadList(const std::string& path) {
  SymbolSet list;
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    EXPECT_NE(space, std::string::npos) << "not \"<module> <symbol>\": " << line;
    if (space == std::string::npos) continue;
    EXPECT_TRUE(list.emplace(line.substr(0, space), line.substr(space + 1)).second)
        << "listed twice: " << line;
  }
  return list;
}

SymbolSet Unresolved() {
  SymbolSet set;
  for (const scripting::UnresolvedSymbol& u : scripting::UnresolvedSymbols()) {
    set.emplace(u.module, u.symbol);
  }
  return set;
}

// What differs between the boot's set and the list, as the lines to add and to remove.
struct Difference {
  std::vector<std::string> unlisted;  // unresolved at boot, not in the list
  std::vector<std::string> bound;     // in the list, resolved at boot
  bool empty() const { return unlisted.empty() && bound.empty(); }
};

Difference Compare(const SymbolSet& boot, const SymbolSet& list) {
  Difference d;
  for (const auto& [module, symbol] : boot) {
    if (!list.count({module, symbol})) d.unlisted.push_back(module + " " + symbol);
  }
  for (const auto& [module, symbol] : list) {
    if (!boot.count({module, symbol})) d.bound.push_back(module + " " + symbol);
  }
  return d;
}

std::string Describe(const Difference& d) {
  std::string text;
  for (const auto& line : d.unlisted) text += "\n  unresolved at boot but not listed: " + line;
  for (const auto& line : d.bound) {
    text += "\n  listed but not unresolved at boot (bound now, or no slot names it): " + line;
  }
  return text;
}

const std::string kListPath =
    std::string(ZANDREL_SOURCE_DIR) + "/tests/scripting/unresolved_at_boot.txt";

class UnresolvedAtBoot : public testing_support::ScriptFixture {};

// Every symbol is bound at boot: the list holds its header comment only, and the boot's set
// equals it.
TEST_F(UnresolvedAtBoot, TheBootLeavesExactlyTheListedSymbolsUnresolved) {
  const SymbolSet list = ReadList(kListPath);
  EXPECT_TRUE(list.empty()) << "the list has lines again";
  const Difference d = Compare(Unresolved(), list);
  EXPECT_TRUE(d.empty()) << Describe(d);
}

// The comparison tells both directions apart: a symbol the list still names though the boot
// bound it (the receiver's operation, which the game library now brings), and a symbol nothing
// brings.
TEST_F(UnresolvedAtBoot, ABoundSymbolAndANewOneBothShowInTheDifference) {
  const std::pair<std::string, std::string> bound{"assembly-csharp.dll.xex",
                                                  "CarryReceiver::Notify"};
  const std::pair<std::string, std::string> unbound{bound.first, bound.second + "X"};
  SymbolSet boot = Unresolved();
  EXPECT_FALSE(boot.count(bound));
  boot.insert(unbound);

  const Difference d = Compare(boot, SymbolSet{bound});
  EXPECT_EQ(d.bound, (std::vector<std::string>{bound.first + " " + bound.second}));
  EXPECT_EQ(d.unlisted, (std::vector<std::string>{unbound.first + " " + unbound.second}));
}

}  // namespace
}  // namespace scripting_tests
