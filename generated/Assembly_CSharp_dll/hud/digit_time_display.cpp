// DigitTimeDisplay: the time is rounded to the nearest whole second by the engine; a time below
// the floor shows the replacement. Digits fill the positions from the left after all seven are
// blanked, so a shorter number leaves nothing stale; a character that is not a digit fails with
// the class library's format error after the positions before it are set.
#include "hud/digit_time_display.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/player_value_display.h"
#include "manager/central_manager.h"

void DigitTimeDisplay_ctor(Frame&, gref<DigitTimeDisplay>) {}

void DigitTimeDisplay_Refresh(Frame& f, gref<DigitTimeDisplay> self) {
  float time = stub::CentralManager_GetTimeRemaining(f, Manager(f));
  if (time < SlotFloat(f, kDtdTimeFloor)) time = SlotFloat(f, kDtdFloorReplacement);
  const int32_t whole = stub::Mathf_RoundToInt(f, time);
  fn::DigitTimeDisplay_ShowDigits(f, self,
                                  stub::Int32_ToString(f, f.AllocValue(be<int32_t>(whole))));
}

void DigitTimeDisplay_ShowDigits(Frame& f, gref<DigitTimeDisplay> self, StringRef digits) {
  BlankDigits(f, self->digitRenderers, self->blankMaterial);
  const int32_t n = stub::String_get_Length(f, digits);
  for (int32_t k = 0; k < n; ++k) ShowDigit(f, self->digitRenderers, self->digitMaterials, digits, k, k);
}

void DigitTimeDisplay_Clear(Frame& f, gref<DigitTimeDisplay> self) {
  BlankDigits(f, self->digitRenderers, self->blankMaterial);
}

void DigitTimeDisplay_Idle(Frame&, gref<DigitTimeDisplay>) {}
