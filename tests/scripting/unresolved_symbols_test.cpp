// The symbols the boot leaves unresolved, pinned: the boot's set must equal the checked-in list
// (unresolved_at_boot.txt) of the ones that wait for classes not built yet. A misspelt name, a
// symbol of a new stub that nothing brings, or a symbol that got bound without the list knowing
// all make the set differ.
#include <algorithm>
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

TEST_F(UnresolvedAtBoot, TheBootLeavesExactlyTheListedSymbolsUnresolved) {
  const SymbolSet list = ReadList(kListPath);
  ASSERT_FALSE(list.empty());
  const Difference d = Compare(Unresolved(), list);
  EXPECT_TRUE(d.empty()) << Describe(d);
}

// The comparison tells both directions apart: a symbol bound by a class that got built, and a
// symbol nothing brings.
TEST_F(UnresolvedAtBoot, ABoundSymbolAndANewOneBothShowInTheDifference) {
  const SymbolSet list = ReadList(kListPath);
  // A listed operation (not a class), bound as a module that brought it would bind it.
  const auto listed = std::find_if(list.begin(), list.end(), [](const auto& entry) {
    return entry.second.rfind("class:", 0) != 0;
  });
  if (listed == list.end()) GTEST_SKIP() << "no operation is left on the list";
  const auto [module, symbol] = *listed;
  ASSERT_NE(script().AddTypedDouble<void()>([] {}, symbol.c_str()), 0u);
  SymbolSet boot = Unresolved();
  EXPECT_FALSE(boot.count({module, symbol}));
  boot.emplace(module, symbol + "X");

  const Difference d = Compare(boot, list);
  EXPECT_EQ(d.bound, (std::vector<std::string>{module + " " + symbol}));
  EXPECT_EQ(d.unlisted, (std::vector<std::string>{module + " " + symbol + "X"}));
}

}  // namespace
}  // namespace scripting_tests
