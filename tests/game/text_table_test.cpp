// The language text table of the first-pass script library: the shape its static initialiser
// builds (8 columns of 250 texts, id 249 null) and which entries share one string object.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/string.h"

namespace game_test {
namespace {

// Signed, because most loops here count with int; it is also the first dimension of the grid and
// the length of the expected counts.
constexpr int kColumns = 8;
// Loops bounded by this skip the null last slot, while Grid() and the length check still cover all
// 250 slots.
constexpr int kIds = 249;  // filled ids; 249 stays null

// The table's static-field block, as the first-pass library lays it out.
struct TextTableStaticsLayout {
  // One outer array whose elements are the column arrays, so a text is reached as texts, then
  // column, then id.
  bref<ArrayOf<gref<ArrayOf<StringRef>>>> texts;
};

// Groups of ids that hold one string within a column, and the columns where they do.
struct Group {
  // All ids in the group hold the same string object, not merely equal text.
  std::vector<int> ids;
  std::vector<int> columns;
};
const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> kNotZero = {1, 2, 3, 4, 5, 6, 7};
// Within one column an id may stand in at most one group, because SharingWithinAColumn overwrites
// the expected set of an id instead of merging. That is why a group that grows in some columns is
// listed again with separate columns: 85 and 205 pair up in 0, 1 and 4, but are joined by 192 in 3
// and 6. A group of n ids lowers the column's distinct count by n - 1. Column 0 loses 27 this way,
// which gives the 222 in DistinctStringsPerColumnAndInAll.
const std::vector<Group> kGroups = {
    {{11, 203}, kAll}, {{31, 53}, kAll}, {{43, 57}, kAll}, {{60, 62}, kAll},
    {{69, 180, 229}, kAll}, {{97, 108}, kAll}, {{103, 109}, kAll}, {{105, 110}, kAll},
    {{134, 146}, kAll}, {{22, 216}, kNotZero}, {{25, 51}, kNotZero}, {{56, 213}, kNotZero},
    {{93, 234}, kNotZero}, {{64, 81, 204}, {0, 1, 2, 3, 4, 6, 7}}, {{64, 81}, {5}},
    {{95, 236}, {0, 1, 2, 3, 5, 6, 7}}, {{50, 63}, {1, 2, 3, 4, 6, 7}},
    {{94, 235}, {0, 1, 3, 4, 5, 6}}, {{133, 145}, {0, 1, 2, 4, 6, 7}},
    {{149, 153}, {0, 2, 3, 4, 6, 7}}, {{150, 154}, {0, 2, 3, 4, 6, 7}},
    {{85, 205}, {0, 1, 4}}, {{85, 205, 192}, {3, 6}}, {{86, 206}, {0, 1, 4, 5}},
    {{86, 206, 193}, {3, 6}}, {{87, 207}, {0, 1, 2, 4, 7}}, {{87, 207, 194}, {3, 6}},
    {{88, 208}, {0, 1, 2, 4, 5, 7}}, {{88, 208, 195}, {3, 6}}, {{128, 140}, {0, 2, 3, 4, 7}},
    {{131, 143}, {2, 3, 6, 7}}, {{124, 196}, {1, 3, 6}}, {{129, 141}, {3, 4, 6}},
    {{130, 173}, {0, 1, 5}}, {{158, 181}, {0, 2, 7}}, {{125, 197}, {3, 6}},
    {{151, 152, 155, 156}, {2, 4, 5, 7}}, {{151, 152, 155}, {3, 6}}, {{151, 152}, {0}},
    {{155, 156}, {0}}, {{152, 155}, {1}}, {{160, 166}, {0}},
};

class TextTableTest : public GameFixture {
 protected:
  managed::ClassHandle TableClass() { return managed::FindClass("TextTable"); }

  // The table after the class initialisation, as a grid of string addresses.
  std::array<std::array<uint32_t, 250>, kColumns> Grid() {
    // Initialisation must come before the static field is read, since the table reference is null
    // until then. The grid keeps addresses, so comparing two cells tests object identity; a null
    // text appears as 0.
    const managed::ClassHandle cls = TableClass();
    managed::EnsureClassInitialized(script().ctx(), cls);
    const auto table = gref<TextTableStaticsLayout>(managed::StaticFields(cls))->texts.get();
    std::array<std::array<uint32_t, 250>, kColumns> grid{};
    for (uint32_t c = 0; c < kColumns; ++c) {
      const auto column = table->at(c);
      for (uint32_t id = 0; id < 250; ++id) grid[c][id] = column->at(id).address;
    }
    return grid;
  }
};

TEST_F(TextTableTest, TableIsNullUntilTheClassIsInitialised) {
  const managed::ClassHandle cls = TableClass();
  ASSERT_NE(cls, 0u);
  // Checked before anything initialises the class: looking a class up must not run its static
  // initialiser, and its static block must already be readable with a null table.
  EXPECT_FALSE(managed::IsClassInitialized(cls));
  EXPECT_EQ(gref<TextTableStaticsLayout>(managed::StaticFields(cls))->texts.get().address, 0u);
  managed::EnsureClassInitialized(script().ctx(), cls);
  EXPECT_NE(gref<TextTableStaticsLayout>(managed::StaticFields(cls))->texts.get().address, 0u);
}

TEST_F(TextTableTest, EightDistinctColumnsOf250WithId249Null) {
  const managed::ClassHandle cls = TableClass();
  ASSERT_NE(cls, 0u);
  managed::EnsureClassInitialized(script().ctx(), cls);
  const auto table = gref<TextTableStaticsLayout>(managed::StaticFields(cls))->texts.get();
  // Fatal checks guard each reference that is followed next, so a missing table, column or text
  // ends the test instead of being dereferenced.
  ASSERT_TRUE(table);
  ASSERT_EQ(table->length(), 8u);
  const managed::ClassHandle string_class = managed::FindClass("System.String");
  EXPECT_EQ(managed::ArrayElementClass(table.address), managed::ArrayClassOf(string_class));
  // Collects the column addresses, so that one array stored under two column indices would show up
  // as fewer than eight.
  std::set<uint32_t> columns;
  for (uint32_t c = 0; c < kColumns; ++c) {
    SCOPED_TRACE(c);
    const auto column = table->at(c);
    ASSERT_TRUE(column);
    columns.insert(column.address);
    ASSERT_EQ(column->length(), 250u);
    EXPECT_EQ(managed::ArrayElementClass(column.address), string_class);
    for (uint32_t id = 0; id < kIds; ++id) {
      ASSERT_TRUE(column->at(id)) << "id " << id;
      EXPECT_FALSE(script().ReadString(column->at(id).address).empty()) << "id " << id;
    }
    EXPECT_FALSE(column->at(249));
  }
  EXPECT_EQ(columns.size(), 8u);
}

// Equal texts are one object: the table holds 1,252 distinct strings, and no two of its string
// objects carry the same text.
TEST_F(TextTableTest, DistinctStringsPerColumnAndInAll) {
  const auto grid = Grid();
  // Each count is 249 minus the ids that repeat a string within that column. The eight add up to
  // 1,755; the total of 1,252 is lower because columns also share strings with each other.
  const int expected[kColumns] = {222, 222, 220, 213, 219, 226, 213, 220};
  std::set<uint32_t> all;
  for (int c = 0; c < kColumns; ++c) {
    // The range stops before slot 249, whose null address would otherwise count as one more
    // distinct string.
    std::set<uint32_t> distinct(grid[c].begin(), grid[c].begin() + kIds);
    EXPECT_EQ(static_cast<int>(distinct.size()), expected[c]) << "column " << c;
    all.insert(distinct.begin(), distinct.end());
  }
  EXPECT_EQ(all.size(), 1252u);
  std::map<std::string, uint32_t> by_text;
  for (uint32_t s : all) {
    // The set has already merged equal addresses, so a failed insertion means two different
    // objects with the same text.
    const auto [it, inserted] = by_text.emplace(script().ReadString(s), s);
    EXPECT_TRUE(inserted) << "\"" << it->first << "\" is held by two string objects";
  }
}

TEST_F(TextTableTest, SharingBetweenColumns) {
  const auto grid = Grid();
  // Upper triangle of the number of ids at which two columns hold one string.
  const int pairs[7][7] = {
      {5, 3, 3, 4, 4, 3, 3},     {0, 30, 22, 33, 33, 21, 29}, {0, 0, 21, 23, 27, 20, 240},
      {0, 0, 0, 20, 24, 205, 20}, {0, 0, 0, 0, 28, 19, 24},   {0, 0, 0, 0, 0, 23, 26},
      {0, 0, 0, 0, 0, 0, 19},
  };
  // Only cells with the same id are compared. Column b is stored at b - 1 because no column is
  // paired with itself: columns 2 and 7 read pairs[2][6], which is 240.
  for (int a = 0; a < kColumns; ++a) {
    for (int b = a + 1; b < kColumns; ++b) {
      int shared = 0;
      for (int id = 0; id < kIds; ++id) shared += grid[a][id] == grid[b][id];
      EXPECT_EQ(shared, pairs[a][b - 1]) << "columns " << a << " and " << b;
    }
  }
}

TEST_F(TextTableTest, WhereColumnsShareAndDiffer) {
  const auto grid = Grid();
  // These sets name the ids behind some of the counts in SharingBetweenColumns: 9 differences
  // between columns 2 and 7 leave 240 shared, and 44 between 3 and 6 leave 205.
  std::set<int> differ_2_7, differ_3_6, column0_shares;
  for (int id = 0; id < kIds; ++id) {
    if (grid[2][id] != grid[7][id]) differ_2_7.insert(id);
    if (grid[3][id] != grid[6][id]) differ_3_6.insert(id);
    for (int c = 1; c < kColumns; ++c) {
      if (grid[0][id] == grid[c][id]) column0_shares.insert(id);
    }
  }
  EXPECT_EQ(differ_2_7, (std::set<int>{59, 138, 184, 185, 186, 187, 189, 240, 243}));
  std::set<int> expected_3_6 = {9,   27,  33,  47,  64,  81,  95,  113, 114, 136, 137,
                                138, 140, 145, 160, 166, 167, 172, 200, 204, 217, 226,
                                228, 232, 236, 248};
  // The two runs of nine ids join the 26 listed above to make 44.
  for (int id = 149; id <= 157; ++id) expected_3_6.insert(id);
  for (int id = 183; id <= 191; ++id) expected_3_6.insert(id);
  EXPECT_EQ(differ_3_6.size(), 44u);
  EXPECT_EQ(differ_3_6, expected_3_6);
  EXPECT_EQ(column0_shares, (std::set<int>{10, 82, 142, 148, 183}));

  // Of the five ids that column 0 shares with some other column, these two hold one string in all
  // eight.
  for (int id : {82, 142}) {
    for (int c = 1; c < kColumns; ++c) EXPECT_EQ(grid[c][id], grid[0][id]) << id << " " << c;
  }
  // Sixteen ids with one string across columns 1 to 7; column 0 has its own.
  for (int id : {24, 30, 83, 97, 98, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}) {
    for (int c = 2; c < kColumns; ++c) EXPECT_EQ(grid[c][id], grid[1][id]) << id << " " << c;
  }
  EXPECT_EQ(grid[2][0], grid[7][0]);
}

// Within a column exactly the listed groups share a string; every other id has its own.
TEST_F(TextTableTest, SharingWithinAColumn) {
  const auto grid = Grid();
  for (int c = 0; c < kColumns; ++c) {
    // Every id starts out expected to be alone, and the groups that apply to this column then
    // replace that for their members.
    std::vector<std::set<int>> expected(kIds);
    for (int id = 0; id < kIds; ++id) expected[id] = {id};
    for (const Group& g : kGroups) {
      if (std::find(g.columns.begin(), g.columns.end(), c) == g.columns.end()) continue;
      for (int id : g.ids) expected[id] = std::set<int>(g.ids.begin(), g.ids.end());
    }
    // Inverts the column, from string address to the ids holding it. Comparing whole sets catches
    // both a listed sharing that is absent and an unlisted one that is present.
    std::map<uint32_t, std::set<int>> holders;
    for (int id = 0; id < kIds; ++id) holders[grid[c][id]].insert(id);
    for (int id = 0; id < kIds; ++id) {
      EXPECT_EQ(holders[grid[c][id]], expected[id]) << "column " << c << " id " << id;
    }
  }
}

// No text names a real-world online service: the entries about playing online (ids 24 and 142)
// hold neutral words.
TEST_F(TextTableTest, NoTextNamesAnOnlineServiceBrand) {
  const auto grid = Grid();
  for (int c = 0; c < kColumns; ++c) {
    for (int id = 0; id < kIds; ++id) {
      const std::string text = script().ReadString(grid[c][id]);
      for (const char* brand : {"Xbox", "LIVE"}) {
        // The search is case-sensitive and matches inside longer words, so a capitalised "Live"
        // passes while the all-capitals form fails anywhere in a text.
        EXPECT_EQ(text.find(brand), std::string::npos)
            << "column " << c << " id " << id << ": " << text;
      }
    }
  }
}

// The behaviour that follows the table in the library: no state, and a method that does nothing.
TEST_F(TextTableTest, EmptyScriptBHoldsNothingAndDoesNothing) {
  const managed::ClassHandle cls = managed::FindClass("EmptyScriptB");
  ASSERT_NE(cls, 0u);
  const managed::ClassInfo& info = managed::ClassInfoOf(cls);
  EXPECT_EQ(info.instance_size, 0x10u);
  EXPECT_TRUE(managed::DerivesFrom(cls, managed::FindClass("UnityEngine.MonoBehaviour")));
  const uint32_t constructor = managed::MessageMethodOf(cls, ".ctor");
  const uint32_t method = scripting::FindFunction("EmptyScriptB::EmptyMethod");
  // Zero means the look-up found nothing, so both methods must resolve before they are called.
  ASSERT_NE(constructor, 0u);
  ASSERT_NE(method, 0u);
  const uint32_t object = script().NewObject("EmptyScriptB");
  // The snapshot spans the whole instance size checked above and is taken before the constructor
  // runs, so a write by either the constructor or the method would show.
  std::vector<uint8_t> before(0x10);
  for (uint32_t i = 0; i < 0x10; ++i) before[i] = script().Read<uint8_t>(object + i);
  script().Call(constructor, object);
  script().Call(method, object);
  for (uint32_t i = 0; i < 0x10; ++i) EXPECT_EQ(script().Read<uint8_t>(object + i), before[i]) << i;
}

}  // namespace
}  // namespace game_test
