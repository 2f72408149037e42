// LocalizedText: the one place where the scripts turn a text id into the text shown on screen, in
// the current language. The texts live in the first-pass library's TextTable (its static field
// `texts`: 8 language columns of 250 entries); this class only reads it and keeps the language
// index, a column of that table.
#include "hud/localized_text.h"

#include "text_table.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"

namespace {

// The entry of the table at the current language and the id: the column first (its index
// checked against the table's length, unsigned), then the id against the column's length.
StringRef Lookup(Frame& f, int32_t id) {
  const int32_t language =
      script::Statics<LocalizedTextStatics>(f, SlotClass(f, kClassLocalizedText))->language;
  const auto table =
      script::Statics<TextTableStatics>(f, SlotClass(f, kClassTextTable))->texts.get();
  const gref<TextColumn> column = table->at(static_cast<uint32_t>(language));
  return column->at(static_cast<uint32_t>(id));
}

}  // namespace

// LocalizedText::.cctor: the singleton, then the default language column 1.
void LocalizedText_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassLocalizedText);
  const gref<LocalizedTextStatics> statics = script::Statics<LocalizedTextStatics>(f, cls);
  gref<LocalizedText> instance = managed::New<LocalizedText>(cls);
  fn::LocalizedText_ctor(f, instance);
  statics->instance = instance;
  statics->language = kInitialLanguage;
}

void LocalizedText_ctor(Frame&, gref<LocalizedText>) {}

gref<LocalizedText> LocalizedText_GetInstance(Frame& f) {
  return script::Statics<LocalizedTextStatics>(f, SlotClass(f, kClassLocalizedText))->instance;
}

int32_t LocalizedText_GetLanguage(Frame& f) {
  return script::Statics<LocalizedTextStatics>(f, SlotClass(f, kClassLocalizedText))->language;
}

// Any index above 7, and every negative one (compared unsigned), is ignored without a word.
void LocalizedText_SetLanguage(Frame& f, int32_t language) {
  gref<LocalizedTextStatics> statics =
      script::Statics<LocalizedTextStatics>(f, SlotClass(f, kClassLocalizedText));
  if (static_cast<uint32_t>(language) > kLastLanguage) return;
  statics->language = language;
}

// The table's own string object (null for id 249); an id outside the column raises the
// index-out-of-range exception. No fallback, no copy.
StringRef LocalizedText_GetText(Frame& f, int32_t id) { return Lookup(f, id); }

StringRef LocalizedText_GetTextCopy(Frame& f, int32_t id) { return Lookup(f, id); }
