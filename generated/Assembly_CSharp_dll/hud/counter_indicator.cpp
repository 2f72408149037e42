// CounterIndicator: the marks are switched through their components' renderers, all six off
// first (A1, B1, A2, B2, A3, B3), then the pairs the counter reaches on. The two upper tests are
// unsigned, so a negative counter shows every pair. Until the counter first differs from the
// shown count (3 at construction) the marks keep their scene state.
#include "hud/counter_indicator.h"

#include "character/player_character.h"
#include "engine_stubs.h"

namespace {

void SwitchMark(Frame& f, gref<Object> mark, bool on) {
  stub::Renderer_set_enabled(f, stub::Component_get_renderer(f, mark.address), on);
}

}  // namespace

void CounterIndicator_ctor(Frame& f, gref<CounterIndicator> self) {
  self->shownCount = SlotInt(f, kCiStartCount);
}

void CounterIndicator_SetSource(Frame& f, gref<CounterIndicator> self, uint32_t source) {
  if (!stub::Object_op_Implicit(f, source)) return;
  self->sourceCharacter = gref<PlayerCharacter>(
      stub::GameObject_GetComponent(f, source, SlotClass(f, kClassPlayerCharacter)));
}

void CounterIndicator_Update(Frame& f, gref<CounterIndicator> self) {
  const gref<PlayerCharacter> source = self->sourceCharacter;
  if (!stub::Object_op_Implicit(f, source.address)) return;
  const int32_t count = source->livesLeft;
  if (count == self->shownCount) return;
  self->shownCount = count;
  for (const gref<Object> mark : {self->firstMarkA.get(), self->firstMarkB.get(),
                                  self->secondMarkA.get(), self->secondMarkB.get(),
                                  self->thirdMarkA.get(), self->thirdMarkB.get()}) {
    SwitchMark(f, mark, false);
  }
  const auto shown = static_cast<uint32_t>(self->shownCount.get());
  if (shown != 0) {
    SwitchMark(f, self->firstMarkA, true);
    SwitchMark(f, self->firstMarkB, true);
  }
  if (shown >= 2) {
    SwitchMark(f, self->secondMarkA, true);
    SwitchMark(f, self->secondMarkB, true);
  }
  if (shown >= 3) {
    SwitchMark(f, self->thirdMarkA, true);
    SwitchMark(f, self->thirdMarkB, true);
  }
}

void CounterIndicator_Idle(Frame&, gref<CounterIndicator>) {}
