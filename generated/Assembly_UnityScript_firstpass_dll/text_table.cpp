// TextTable: the language text table. Its static initialiser builds the eight language columns of
// 250 entries once (ids 0..248 filled, 249 left null); nothing writes the table afterwards.
//
// The 1,992 entries hold 1,252 distinct texts. They are far too many for the module's constant
// slots, so they are kept here as a host-side constant table: every distinct text once
// (kTextPool), and for each column and id the index of its text (kTextOfEntry). The managed
// strings are the library's string literals, made with managed::InternString: one object per
// distinct text, so every entry that holds the same text (in one column or in several) refers to
// one shared string object, and a literal of the same text elsewhere in the game is that object
// too.
#include "text_table.h"

#include "player/managed/object.h"

namespace {

// The pool of texts and the entry table (text_table_data.inc):
//   const char* const kTextPool[kTextPoolSize];
//   const uint16_t kTextOfEntry[kTextLanguageCount][kTextFilledCount];
// Columns: 0 Japanese, 1 English (the default), 2 French, 3 Latin American Spanish, 4 German,
// 5 Italian, 6 European Spanish, 7 Canadian French.
#include "text_table_data.inc"

static_assert(sizeof(kTextOfEntry) / sizeof(kTextOfEntry[0]) == kTextLanguageCount);
static_assert(sizeof(kTextOfEntry[0]) / sizeof(kTextOfEntry[0][0]) == kTextFilledCount);

}  // namespace

// TextTable::.ctor: the constructor has nothing to do (not even a base-constructor call).
void TextTable_Constructor(Frame&, gref<TextTable>) {}

// TextTable::.cctor: the outer array first, then each column filled id by id with checked stores
// and stored into the outer array; only the complete table is assigned to `texts`.
void TextTable_StaticInit(Frame& f) {
  const ClassHandle string_class = SlotClass(f, kFpClassString);
  Array<gref<TextColumn>> table =
      managed::NewArray<gref<TextColumn>>(SlotClass(f, kFpClassStringArray), kTextLanguageCount);
  for (int32_t column = 0; column < kTextLanguageCount; ++column) {
    gref<TextColumn> texts = managed::NewArray<StringRef>(string_class, kTextSlotCount);
    for (int32_t id = 0; id < kTextFilledCount; ++id) {
      texts->set(static_cast<uint32_t>(id),
                 managed::InternString(kTextPool[kTextOfEntry[column][id]]));
    }
    table->set(static_cast<uint32_t>(column), texts);
  }
  script::Statics<TextTableStatics>(f, SlotClass(f, kFpClassTextTable))->texts = table;
}
