// PlayerValueDisplay and the digit rule of both digit displays. A character's digit value comes
// from parsing the one-character text made by joining the empty text and the character (so a
// minus sign fails with the class library's format error); its look is that entry of
// digitLooks, given to the slot with the same look setter as the indexed apply table (the
// renderer's shared material). Every array read is index-checked.
#include "hud/player_value_display.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/box.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"

namespace {

template <typename T>
gref<ArrayOf<T>> Required(gref<ArrayOf<T>> array) {
  if (!array) managed::ThrowNullReference();
  return array;
}

void GiveLook(Frame& f, gref<Object> slot, gref<Object> look) {
  if (!slot) managed::ThrowNullReference();
  stub::Renderer_set_sharedMaterial(f, slot.address, look.address);
}

}  // namespace

void ShowDigit(Frame& f, gref<ArrayOf<gref<Object>>> slots, gref<ArrayOf<gref<Object>>> looks,
               StringRef text, int32_t position, int32_t slot) {
  const be<uint16_t> character(stub::String_get_Chars(f, text, position));
  const uint32_t boxed = managed::Box(SlotClass(f, kClassChar), &character);
  const StringRef one = stub::String_ConcatObjects2(f, gref<Object>(managed::EmptyString().address),
                                                    gref<Object>(boxed));
  const int32_t digit = stub::Int32_Parse(f, one);
  const gref<Object> target = Required(slots)->at(static_cast<uint32_t>(slot));
  const gref<Object> look = Required(looks)->at(static_cast<uint32_t>(digit));
  GiveLook(f, target, look);
}

void BlankDigits(Frame& f, gref<ArrayOf<gref<Object>>> slots, gref<Object> blank) {
  for (int32_t p = 0; p < kDigitPositions; ++p) {
    GiveLook(f, Required(slots)->at(static_cast<uint32_t>(p)), blank);
  }
}

void PlayerValueDisplay_ctor(Frame&, gref<PlayerValueDisplay>) {}

void PlayerValueDisplay_Refresh(Frame& f, gref<PlayerValueDisplay> self) {
  const auto manager = Manager(f);
  const auto value = static_cast<int32_t>(stub::CentralManager_GetScore(f, manager, self->playerIndex));
  fn::PlayerValueDisplay_ShowText(f, self, stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value))));
}

void PlayerValueDisplay_ShowText(Frame& f, gref<PlayerValueDisplay> self, StringRef text) {
  BlankDigits(f, self->slots, self->blank);
  const int32_t n = stub::String_get_Length(f, text);
  if (n == 0) return;
  for (int32_t k = 0; k < n; ++k) {
    if (self->alignRight) {
      ShowDigit(f, self->slots, self->digitLooks, text, n - 1 - k, kDigitPositions - 1 - k);
    } else {
      ShowDigit(f, self->slots, self->digitLooks, text, k, k);
    }
  }
}

void PlayerValueDisplay_Clear(Frame& f, gref<PlayerValueDisplay> self) {
  BlankDigits(f, self->slots, self->blank);
}

void PlayerValueDisplay_Awake(Frame&, gref<PlayerValueDisplay>) {}
