// HumanCountItem: the bounded count, its text and the manager writes of a confirm.
#include "menus/items/human_count_item.h"

#include "class_library_stubs.h"
#include "manager/central_manager.h"

// The count is set before the base constructor runs, the order C# gives field initialisers.
void HumanCountItem_ctor(Frame& f, gref<HumanCountItem> self) {
  self->count = kHumanCountStart;
  fn::MenuItem_ctor(f, gref<MenuItem>(self.address));
}

// Writes the count to the manager, whereas Apply only writes it to the entry's text. Stepping
// therefore changes nothing in the manager until confirm.
void HumanCountItem_ApplyCount(Frame& f, gref<HumanCountItem> self) {
  stub::CentralManager_SetFlag(f, Manager(f), kNoComputersFlag);
  stub::CentralManager_SetHumanPlayers(f, Manager(f), self->count);
}

void HumanCountItem_Activate(Frame& f, gref<HumanCountItem> self) {
  fn::HumanCountItem_ApplyCount(f, self);
  stub::CentralManager_ClearFlag(f, Manager(f), kHumanCountClearedFlag);
}

// The bound is tested before adding, so 3 becomes 4 and 4 stays 4; the count does not wrap.
void HumanCountItem_Raise(Frame&, gref<HumanCountItem> self) {
  if (self->count <= kHumanCountRaiseBound) self->count = self->count + 1;
}

// Mirrors Raise: 3 becomes 2, and 2 stays 2.
void HumanCountItem_Lower(Frame&, gref<HumanCountItem> self) {
  if (self->count >= kHumanCountLowerBound) self->count = self->count - 1;
}

void HumanCountItem_StepForward(Frame& f, gref<HumanCountItem> self) {
  fn::HumanCountItem_Raise(f, self);
  fn::HumanCountItem_Apply(f, self);
}

void HumanCountItem_StepBack(Frame& f, gref<HumanCountItem> self) {
  fn::HumanCountItem_Lower(f, self);
  fn::HumanCountItem_Apply(f, self);
}

void HumanCountItem_Apply(Frame& f, gref<HumanCountItem> self) {
  // ToString takes its number by address, so a copy of the count is placed in the frame for it.
  self->base.fixedValueText = stub::Int32_ToString(f, f.AllocValue(be<int32_t>(self->count)));
  fn::MenuItem_RefreshTexts(f, gref<MenuItem>(self.address));
}

void HumanCountItem_Refresh(Frame& f, gref<HumanCountItem> self) {
  // An entry without a value keeps its texts untouched.
  if (self->base.hasValue) fn::HumanCountItem_Apply(f, self);
}
