// FourSlotSets: a container the level data fills. The constructor makes each of the five arrays
// with four empty entries, in field order; its one engine hook is empty.
#include "level/four_slot_sets.h"

#include "engine_stubs.h"

void FourSlotSets_ctor(Frame& f, gref<FourSlotSets> self) {
  using Set = gref<ArrayOf<gref<Object>>>;
  self->firstSet = Set(managed::NewArray(SlotClass(f, kClassTransform), kFourSlotSetLength));
  for (auto set : {&FourSlotSets::secondSet, &FourSlotSets::thirdSet, &FourSlotSets::fourthSet,
                   &FourSlotSets::fifthSet}) {
    (*self).*set = Set(managed::NewArray(SlotClass(f, kClassGameObject), kFourSlotSetLength));
  }
}

void FourSlotSets_Start(Frame&, gref<FourSlotSets>) {}
