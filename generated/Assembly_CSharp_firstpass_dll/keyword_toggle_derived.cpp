// KeywordToggleDerived: its constructor, its base's.
#include "keyword_toggle_derived.h"

void KeywordToggleDerived_ctor(Frame& f, gref<KeywordToggleDerived> self) {
  stub::ShaderKeywordToggle_ctor(f, gref<ShaderKeywordToggle>(self.address));
}
