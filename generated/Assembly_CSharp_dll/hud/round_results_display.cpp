// RoundResultsDisplay: values compare unsigned. Outside the collect mode a tie needs three players
// on the best value; when exactly two share it, the lower slot is named.
#include "hud/round_results_display.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "player/managed/class.h"

namespace {

// Announces how a round with at least two players ended. Start hides the panel template and
// registers with the manager; ShowResults places a copy of the template under its own transform,
// then sends one message through the manager: a total, a tie or a winner. The field for the copy
// holds only the latest one, so RemovePanel has to run before the next ShowResults if the earlier
// copy is to be destroyed.
StringRef Decimal(Frame& f, uint32_t value) {
  return stub::UInt32_ToString(f, f.AllocValue(be<uint32_t>(value)));
}

}  // namespace

void RoundResultsDisplay_Start(Frame& f, gref<RoundResultsDisplay> self) {
  stub::GameObject_SetActive(f, self->panelTemplate.get().address, false);
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
}

void RoundResultsDisplay_RemovePanel(Frame& f, gref<RoundResultsDisplay> self) {
  const uint32_t panel = self->resultsPanel.get().address;
  // The engine's test is false for an empty reference and for a destroyed object, so calling this
  // before the first result or again later does nothing, although the field is not cleared.
  if (stub::Object_op_Implicit(f, panel)) stub::Object_Destroy(f, panel);
}

void RoundResultsDisplay_RemovePanelAgain(Frame& f, gref<RoundResultsDisplay> self) {
  fn::RoundResultsDisplay_RemovePanel(f, self);
}

void RoundResultsDisplay_Ignore(Frame&, gref<RoundResultsDisplay>) {}

void RoundResultsDisplay_ShowResults(Frame& f, gref<RoundResultsDisplay> self) {
  const uint32_t n = static_cast<uint32_t>(fn::CentralManager_GetPlayerCount(f, Manager(f)));
  if (n < 2) return;
  const uint32_t original = self->panelTemplate.get().address;
  const uint32_t copy =
      managed::CastClass(stub::Object_Instantiate(f, original), SlotClass(f, kClassGameObject));
  // Stored before the early returns below, so RemovePanel can find the copy whichever way the
  // method ends.
  self->resultsPanel = gref<Object>(copy);
  const uint32_t label = stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassTextMesh));
  const uint32_t copy_t = stub::GameObject_get_transform(f, copy);
  const uint32_t template_t = stub::GameObject_get_transform(f, original);
  stub::Transform_set_parent(f, copy_t, stub::Component_get_transform(f, self.address));
  // Setting the parent keeps the world placement and so rewrites the local values; position and
  // scale are therefore copied from the template afterwards.
  stub::Transform_set_localPosition(f, copy_t, stub::Transform_get_localPosition(f, template_t));
  stub::Transform_set_localScale(f, copy_t, stub::Transform_get_localScale(f, template_t));

  if (fn::CentralManager_HasFlag(f, Manager(f), kRrdTotalFlag)) {
    const Array<int32_t> values = fn::CentralManager_GetScores(f, Manager(f));
    uint32_t total = 0;
    // Sums the whole array, not just the first n entries: 10, 20, 5 gives 35. The unsigned sum
    // wraps on overflow.
    for (uint32_t i = 0; i < values->length(); ++i) total += static_cast<uint32_t>(values->at(i));
    fn::CentralManager_ShowMessage(
        f, Manager(f),
        stub::String_Concat3(f, SlotString(f, kRrdTotalPrefix), Decimal(f, total),
                             SlotString(f, kRrdSuffix)));
    return;
  }
  // Without a text component on the copy, neither tie nor winner is announced; the total above
  // does not need one.
  if (!stub::Object_op_Implicit(f, label)) return;
  const bool collect = fn::CentralManager_GetMode(f, Manager(f)) == kRrdCollectMode;
  const Array<int32_t> values = collect ? fn::CentralManager_GetCollectedCounts(f, Manager(f))
                                        : fn::CentralManager_GetScores(f, Manager(f));
  const uint32_t suffix = collect ? kRrdCollectSuffix : kRrdSuffix;
  uint32_t best = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (static_cast<uint32_t>(values->at(i)) > best) best = static_cast<uint32_t>(values->at(i));
  }
  stub::TextMesh_set_text(f, label, SlotString(f, kRrdEmpty));

  const uint32_t ties = collect ? kRrdTiesInCollectMode : kRrdTiesOtherwise;
  uint32_t sharing = 0;
  // n stands for "none yet". Since best comes from the same entries, or is 0 when all are 0, the
  // loop always finds a slot below n.
  uint32_t winner = n;
  for (uint32_t i = 0; i < n; ++i) {
    if (static_cast<uint32_t>(values->at(i)) != best) continue;
    if (winner == n) winner = i;
    // Outside the collect mode, 4, 9, 9 gives best 9 and a count of two, short of three, so slot 1
    // wins. With 9, 9, 9 the third match ends the method as a tie.
    if (++sharing == ties) {
      fn::CentralManager_SetMessageColour(f, Manager(f), stub::Color_get_yellow(f));
      fn::CentralManager_ShowMessage(f, Manager(f), SlotString(f, kRrdTieText));
      return;
    }
  }
  fn::CentralManager_SetMessageColour(
      f, Manager(f), fn::CentralManager_GetPlayerColour(f, Manager(f), static_cast<int32_t>(winner)));
  // Slots count from 0 but are shown from 1, so slot 1 reads as 2. The sentence has five parts and
  // is joined in two steps of three.
  const StringRef head = stub::String_Concat3(f, SlotString(f, kRrdWinnerStart),
                                              Decimal(f, winner + 1), SlotString(f, kRrdWinnerMiddle));
  fn::CentralManager_ShowMessage(
      f, Manager(f), stub::String_Concat3(f, head, Decimal(f, best), SlotString(f, suffix)));
}
