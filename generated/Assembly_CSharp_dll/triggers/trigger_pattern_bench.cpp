// TriggerPatternBench: the triggers of a group are the TwoStateTrigger components in its parent
// and the parent's children, looked up anew at every use; trigger i of group A pairs with
// trigger i of group B, every index checked. The character is registered with the manager as
// the player of playerSlot (its player record) and made to count as dying, so hits leave it
// alone. Each request flag is cleared once its step has finished, so a failing capture fails
// again every frame until the flag is cleared.
#include "triggers/trigger_pattern_bench.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "character/player_character.h"
#include "triggers/trigger_pattern.h"
#include "triggers/two_state_trigger.h"

namespace {

using Triggers = gref<ArrayOf<gref<TwoStateTrigger>>>;

Triggers Gather(Frame& f, gref<Object> parent) {
  const Triggers triggers(stub::GameObject_GetComponentsInChildren(
      f, parent.address, SlotClass(f, kClassTwoStateTrigger)));
  if (!triggers) managed::ThrowNullReference();
  return triggers;
}

gref<PlayerCharacter> CharacterOf(Frame& f, gref<TriggerPatternBench> self) {
  const gref<PlayerCharacter> pc(stub::GameObject_GetComponent(
      f, self->character.raw, SlotClass(f, kClassPlayerCharacter)));
  if (!pc) managed::ThrowNullReference();
  return pc;
}

int32_t ShownOwner(int32_t owner) {
  return static_cast<uint32_t>(owner) >= kBenchOwnerLimit ? 0 : owner;
}

template <typename T>
gref<ArrayOf<T>> Required(gref<ArrayOf<T>> array) {
  if (!array) managed::ThrowNullReference();
  return array;
}

}  // namespace

void TriggerPatternBench_ctor(Frame&, gref<TriggerPatternBench>) {}

void TriggerPatternBench_Begin(Frame& f, gref<TriggerPatternBench> self) {
  stub::CentralManager_SetMode(f, Manager(f), kBenchMode);
  const Triggers a = Gather(f, self->groupA);
  const Triggers b = Gather(f, self->groupB);
  for (uint32_t i = 0; i < a->length(); ++i) {
    a->at(i)->claimable = true;
    b->at(i)->claimable = true;
  }
  const gref<PlayerCharacter> pc = CharacterOf(f, self);
  pc->playerIndex = 0;
  pc->dying = true;
  stub::CentralManager_EnsurePlayerRecord(f, Manager(f),
                                          self->playerSlot, self->character);
  if (stub::Object_op_Implicit(f, self->pattern.raw)) fn::TriggerPatternBench_ApplyPattern(f, self);
}

void TriggerPatternBench_ApplyPattern(Frame& f, gref<TriggerPatternBench> self) {
  const Triggers a = Gather(f, self->groupA);
  const Triggers b = Gather(f, self->groupB);
  if (a->length() != b->length()) stub::Debug_Log(f, SlotString(f, kTpbSizeWarning).address);
  const gref<TriggerPattern> pattern = self->pattern;
  if (!pattern) managed::ThrowNullReference();
  const gref<ArrayOf<int32_t>> owners_a = Required(pattern->ownersA.get());
  for (uint32_t i = 0; i < owners_a->length(); ++i) {
    const int32_t owner_a = ShownOwner(owners_a->at(i));
    const int32_t owner_b = ShownOwner(Required(pattern->ownersB.get())->at(i));
    stub::TwoStateTrigger_Refresh(f, a->at(i), owner_a);
    stub::TwoStateTrigger_Refresh(f, b->at(i), owner_b);
  }
}

void TriggerPatternBench_Tick(Frame& f, gref<TriggerPatternBench> self) {
  if (self->timeFactorToggleRequested) {
    const float factor =
        stub::CentralManager_GetTimeFactor(f, Manager(f));
    const float next = SlotFloat(f, factor == SlotFloat(f, kTpbFirstFactor) ? kTpbThirdFactor
                                                                            : kTpbSecondFactor);
    stub::CentralManager_SetTimeFactor(f, Manager(f), next);
    self->timeFactorToggleRequested = false;
  }
  if (self->captureRequested) {
    const Triggers a = Gather(f, self->groupA);
    const Triggers b = Gather(f, self->groupB);
    if (stub::Object_op_Equality(f, self->pattern.raw, 0)) {
      const uint32_t holder = stub::GameObject_Create(f, SlotString(f, kTpbPatternName));
      const gref<TriggerPattern> pattern(
          stub::GameObject_AddComponent(f, holder, SlotClass(f, kClassTriggerPattern)));
      self->pattern = pattern;
      pattern->ownersA = managed::NewArray<int32_t>(static_cast<int32_t>(a->length()));
      pattern->ownersB = managed::NewArray<int32_t>(static_cast<int32_t>(b->length()));
    }
    const gref<TriggerPattern> pattern = self->pattern;
    for (uint32_t i = 0; i < a->length(); ++i) {
      Required(pattern->ownersA.get())->set(i, a->at(i)->index);
      Required(pattern->ownersB.get())->set(i, b->at(i)->index);
    }
    self->captureRequested = false;
  }
  if (self->slotRequested) {
    CharacterOf(f, self)->playerIndex = self->playerSlot.get();
    self->slotRequested = false;
  }
}

void TriggerPatternBench_Awake(Frame&, gref<TriggerPatternBench>) {}
