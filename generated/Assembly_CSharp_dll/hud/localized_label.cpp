// LocalizedLabel: the text is set once, at the start; a later language change leaves it. Without
// a renderer on its object the label keeps the text and gets no look.
#include "hud/localized_label.h"

#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"

void LocalizedLabel_ctor(Frame& f, gref<LocalizedLabel> self) {
  self->characterSize = SlotFloat(f, kLlCharacterSize);
}

void LocalizedLabel_SetUp(Frame& f, gref<LocalizedLabel> self) {
  if (stub::Object_op_Equality(f, self->label.get().address, 0u)) {
    self->label = gref<Object>(stub::Component_GetComponent(f, self, SlotClass(f, kClassTextMesh)));
  }
  stub::TextMesh_set_text(f, self->label.get().address, stub::LocalizedText_GetText(f, self->textId));
  const uint32_t renderer = stub::Component_GetComponent(f, self, SlotClass(f, kClassRenderer));
  if (stub::Object_op_Implicit(f, renderer)) {
    stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), self->label.get().address, renderer,
                        self->characterSize);
  }
}
