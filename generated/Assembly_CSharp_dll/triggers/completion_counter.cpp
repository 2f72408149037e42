// CompletionCounter: prepares the collect-everything rounds. A layout gives every trigger of the
// level's two rows a cell value (0 hits, 1 collected, 2 to 4 collectible); applying it hands the
// values to the triggers and counts the cells to collect, and the last collected cell pays
// player 0 a time bonus and wins the round.
#include "triggers/completion_counter.h"

#include "manager/central_manager.h"
#include "triggers/completion_layout.h"
#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "player/managed/math.h"
#include "triggers/two_state_trigger.h"

namespace {

// The TwoStateTrigger components of a container and its children, in the engine's order.
gref<ArrayOf<gref<Object>>> TriggersOf(Frame& f, gref<Object> container) {
  return gref<ArrayOf<gref<Object>>>(
      stub::GameObject_GetComponentsInChildren(f, container, SlotClass(f, kClassTwoStateTrigger)));
}

// Counted: every value but 0 up to 4 (negative values included).
bool Counts(int32_t cell) { return cell != 0 && cell <= kCompletionLastCell; }
// Handed on: 0 to 4 as they are, anything else as 0.
int32_t HandedValue(int32_t cell) {
  return static_cast<uint32_t>(cell) <= static_cast<uint32_t>(kCompletionLastCell) ? cell : 0;
}

}  // namespace

// CompletionCounter::.ctor: the behaviour base only.
void CompletionCounter_ctor(Frame&, gref<CompletionCounter>) {}

// CompletionCounter::Start: hands itself to the manager and takes the first layout index.
void CompletionCounter_Start(Frame& f, gref<CompletionCounter> self) {
  stub::CentralManager_SetCompletionCounter(f, Manager(f), self);
  self->LayoutIndex = stub::CentralManager_GetRoundStage(f, Manager(f));
}

// CompletionCounter::ApplyLayout: the layout at LayoutIndex to both rows, counting the cells.
void CompletionCounter_ApplyLayout(Frame& f, gref<CompletionCounter> self) {
  self->Total = 0;
  self->Collected = 0;
  const auto first = TriggersOf(f, self->FirstContainer.get());
  const auto second = TriggersOf(f, self->SecondContainer.get());
  if (first->length() != second->length()) {
    stub::Debug_Log(f, SlotString(f, kCcMismatchText));
  }
  const gref<CompletionLayout> layout =
      self->Layouts.get()->at(static_cast<uint32_t>(self->LayoutIndex.get()));
  if (!layout) managed::ThrowNullReference();
  for (int32_t i = 0; i < static_cast<int32_t>(layout->FirstCells.get()->length()); ++i) {
    const uint32_t at = static_cast<uint32_t>(i);
    const int32_t a = layout->FirstCells.get()->at(at);
    if (Counts(a)) self->Total = self->Total + 1;
    const int32_t b = layout->SecondCells.get()->at(at);
    if (Counts(b)) self->Total = self->Total + 1;
    stub::TwoStateTrigger_Refresh(f, first->at(at), HandedValue(a));
    stub::TwoStateTrigger_Refresh(f, second->at(at), HandedValue(b));
  }
}

// CompletionCounter::ApplyManagerValue and ApplyManagerValueAgain: the manager's current layout
// index, then ApplyLayout.
void CompletionCounter_ApplyManagerValue(Frame& f, gref<CompletionCounter> self) {
  self->LayoutIndex = stub::CentralManager_GetRoundStage(f, Manager(f));
  fn::CompletionCounter_ApplyLayout(f, self);
}
void CompletionCounter_ApplyManagerValueAgain(Frame& f, gref<CompletionCounter> self) {
  self->LayoutIndex = stub::CentralManager_GetRoundStage(f, Manager(f));
  fn::CompletionCounter_ApplyLayout(f, self);
}

// CompletionCounter::LayoutCount.
int32_t CompletionCounter_LayoutCount(Frame&, gref<CompletionCounter> self) {
  return static_cast<int32_t>(self->Layouts.get()->length());
}

// CompletionCounter::AddPoints: one more cell collected; from the last one on, every call pays
// ten points per whole unit of time left (rounded to the nearest) to player 0 and wins the round.
void CompletionCounter_AddPoints(Frame& f, gref<CompletionCounter> self) {
  self->Collected = static_cast<int32_t>(static_cast<uint32_t>(self->Collected.get()) + 1u);
  if (self->Collected.get() < self->Total.get()) return;
  const float time_left =
      stub::CentralManager_GetTimeRemaining(f, Manager(f));
  const int32_t bonus =
      static_cast<int32_t>(static_cast<uint32_t>(kCompletionBonusPerUnit) *
                           static_cast<uint32_t>(stub::Mathf_RoundToInt(f, time_left)));
  stub::CentralManager_AddPoints(f, Manager(f), bonus,
                                 kCompletionBonusPlayer);
  stub::CentralManager_CompleteRound(f, Manager(f));
}
