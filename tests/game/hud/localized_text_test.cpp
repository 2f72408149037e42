// LocalizedText: the language index and the lookup of a text by id in the first-pass library's
// text table, reached through their guest addresses.
#include <cstdint>

#include "game_fixture.h"
#include "hud/localized_text.h"
#include "text_table.h"
#include "player/managed/array.h"
#include "player/managed/class.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Checks that a text lookup returns the very object held in the text table, at the column of the
// current language and the row of the id. The helpers call the guest functions and return guest
// addresses, so equality here means the same string object, not equal characters. Entry reads the
// table directly and serves as the expected value. The language is static state that a lookup
// reads at each call, so a test sets it first, or relies on the initial value 1 in a fresh
// fixture.
class LocalizedTextTest : public GameFixture {
 protected:
  int32_t Language() { return script().Call<int32_t>(fn::LocalizedText_GetLanguage); }
  void SetLanguage(int32_t language) { script().Call(fn::LocalizedText_SetLanguage, language); }
  uint32_t Text(int32_t id) { return script().Call<uint32_t>(fn::LocalizedText_GetText, id); }
  uint32_t TextCopy(int32_t id) {
    return script().Call<uint32_t>(fn::LocalizedText_GetTextCopy, id);
  }
  // The table's own entry.
  uint32_t Entry(uint32_t column, uint32_t id) {
    // The table's static fields are filled by its class initialiser, so it has to run before they
    // are read.
    managed::EnsureClassInitialized(script().ctx(), Slot(kClassTextTable));
    const auto table =
        gref<TextTableStatics>(managed::StaticFields(Slot(kClassTextTable)))->texts.get();
    return table->at(column)->at(id).address;
  }
};

TEST_F(LocalizedTextTest, FirstUseInitialisesTheClassWithLanguageOne) {
  const managed::ClassHandle cls = Slot(kClassLocalizedText);
  ASSERT_NE(cls, 0u);
  ASSERT_NE(Slot(kClassTextTable), 0u) << "the first-pass library's TextTable is not bound";
  // Must come before the first call into the class, since Language() itself triggers the
  // initialisation.
  EXPECT_FALSE(managed::IsClassInitialized(cls));
  EXPECT_EQ(Language(), 1);
  EXPECT_TRUE(managed::IsClassInitialized(cls));
  for (int32_t id : {0, 17, 248}) EXPECT_EQ(Text(id), Entry(1, static_cast<uint32_t>(id)));
}

TEST_F(LocalizedTextTest, LookupInitialisesTheClassToo) {
  // A lookup is the first use here, without the language being asked for beforehand.
  const uint32_t text = Text(5);
  EXPECT_TRUE(managed::IsClassInitialized(Slot(kClassLocalizedText)));
  EXPECT_EQ(text, Entry(1, 5));
}

TEST_F(LocalizedTextTest, GetInstanceIsOneObject) {
  const uint32_t first = script().Call<uint32_t>(fn::LocalizedText_GetInstance);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(managed::ClassOf(first), Slot(kClassLocalizedText));
  // Repeated calls must return the first address, not a new object each time.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(script().Call<uint32_t>(fn::LocalizedText_GetInstance), first);
  }
}

TEST_F(LocalizedTextTest, SetLanguageStoresOnlyZeroToSeven) {
  struct Case {
    int32_t value;
    int32_t expected;  // the index afterwards, from 3
  };
  // Starting from 3, a value no case tries to store, makes a refusal visible: 8 leaves 3, while 7
  // replaces it. The negative values guard against a check of the upper bound alone.
  const Case cases[] = {{0, 0}, {7, 7}, {8, 3}, {-1, 3}, {0x7FFFFFFF, 3},
                        {static_cast<int32_t>(0x80000000u), 3}, {5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SetLanguage(3);
    SetLanguage(c.value);
    EXPECT_EQ(Language(), c.expected);
  }
}

TEST_F(LocalizedTextTest, EveryLanguageReadsItsColumn) {
  for (int32_t language = 0; language < 8; ++language) {
    SCOPED_TRACE(language);
    SetLanguage(language);
    // Samples from the first id to 248, the last one before the null entry.
    for (int32_t id : {0, 82, 183, 248}) {
      EXPECT_EQ(Text(id), Entry(static_cast<uint32_t>(language), static_cast<uint32_t>(id)));
    }
  }
}

TEST_F(LocalizedTextTest, Id249IsNullAndOutsideIdsRaise) {
  for (int32_t language : {0, 1, 7}) {
    SCOPED_TRACE(language);
    SetLanguage(language);
    // Each column has 250 entries, so 249 is a valid index whose entry is null, and 250 is the
    // first to raise.
    EXPECT_EQ(Text(249), 0u);
    EXPECT_EQ(TextCopy(249), 0u);
    for (int32_t id : {250, -1, 1000, static_cast<int32_t>(0x80000000u)}) {
      EXPECT_EQ(RaisedKind([&] { Text(id); }), ExceptionKind::kIndexOutOfRange) << id;
      EXPECT_EQ(RaisedKind([&] { TextCopy(id); }), ExceptionKind::kIndexOutOfRange) << id;
    }
    // A raised lookup must leave the language as it was.
    EXPECT_EQ(Language(), language);
  }
}

TEST_F(LocalizedTextTest, GetTextAndGetTextCopyGiveTheSameObject) {
  for (int32_t language : {1, 4}) {
    SetLanguage(language);
    for (int32_t id = 0; id < 250; ++id) {
      ASSERT_EQ(Text(id), TextCopy(id)) << "language " << language << " id " << id;
      // Two lookups in a row give one address, so no new string is made per call.
      ASSERT_EQ(Text(id), Text(id)) << "language " << language << " id " << id;
    }
  }
}

TEST_F(LocalizedTextTest, ChangingTheLanguageLeavesFetchedTextsAlone) {
  const uint32_t english = Text(0);
  // Copied to a host string now, to compare with the guest object after the switch.
  const std::string before = script().ReadString(english);
  SetLanguage(4);
  const uint32_t other = Text(0);
  EXPECT_EQ(other, Entry(4, 0));
  EXPECT_NE(other, english);
  EXPECT_EQ(script().ReadString(english), before);
  // Texts shared by the two columns come back as the same object.
  EXPECT_EQ(Text(82), Entry(1, 82));
}

}  // namespace
}  // namespace game_test
