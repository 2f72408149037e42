// JoinPanel: every array access is index-checked. A join waiting for the sign-in screen is
// resolved before the same frame's press is looked at; it joins only while a slot is free, so
// two controllers that pressed start while three players were in cannot both take the last slot
// (the second is dropped, as one whose sign-in failed).
#include "hud/join_panel.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "input/player_controllers.h"
#include "manager/central_manager.h"
#include "player/managed/array.h"
#include "player/managed/exception.h"

namespace {

// Raises the managed null-reference exception before an element or the length is touched, and
// otherwise hands the same array back so that calls can be chained on it.
template <typename T>
gref<ArrayOf<T>> NonNull(gref<ArrayOf<T>> array) {
  if (!array) managed::ThrowNullReference();
  return array;
}

// Entry k is the controller that plays in slot k. This is the manager's own array, so what Join
// and LeaveFromSlot set in it shows in later reads.
gref<ArrayOf<int32_t>> ControllerTable(Frame& f) {
  return NonNull(Manager(f)->controllerOfSlot.get());
}

// A negative row becomes a very large unsigned one (-1 gives 4294967295), so the check against the
// array's length catches it too.
uint32_t Index(int32_t i) { return static_cast<uint32_t>(i); }

void SetObjectRenderer(Frame& f, gref<ArrayOf<gref<Object>>> objects, int32_t row, bool on) {
  const uint32_t object = NonNull(objects)->at(Index(row)).address;
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, object), on);
}

void SetTextRenderer(Frame& f, gref<ArrayOf<gref<Object>>> texts, int32_t row, bool on) {
  const uint32_t text = NonNull(texts)->at(Index(row)).address;
  stub::Renderer_set_enabled(f, stub::Component_get_renderer(f, text), on);
}

// The row's text: the controller's number, counted from 1.
void ShowController(Frame& f, gref<JoinPanel> self, int32_t row, int32_t controller) {
  const int32_t number = controller + 1;
  stub::TextMesh_set_text(f, NonNull(self->rowTexts.get())->at(Index(row)).address,
                          stub::Int32_ToString(f, f.AllocValue(be<int32_t>(number))));
}

void TellCount(Frame& f, gref<JoinPanel> self) {
  fn::CentralManager_SetHumanPlayers(f, Manager(f), self->playerCount);
}

// The leave steps after the table is settled: one player fewer, the last row hidden.
void DropLastRow(Frame& f, gref<JoinPanel> self) {
  // The count falls first, so that it then names the row to hide: from 3 players it becomes 2, and
  // row 2 is the last one shown.
  self->playerCount = self->playerCount - 1;
  TellCount(f, self);
  SetObjectRenderer(f, self->rowMarkers, self->playerCount, false);
  SetTextRenderer(f, self->rowTexts, self->playerCount, false);
  stub::PlayerControllers_SetControllerOrder(f, ControllerTable(f));
}

int32_t Buttons(Frame& f, int32_t controller) {
  return stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f),
                                              controller);
}

}  // namespace

void JoinPanel_ctor(Frame& f, gref<JoinPanel> self) {
  self->rowMarkers = managed::NewArray<gref<Object>>(SlotClass(f, kClassGameObject), kJpSlots);
  self->rowTexts = managed::NewArray<gref<Object>>(SlotClass(f, kClassTextMesh), kJpSlots);
  self->previousButtons = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), kJpSlots);
  self->signInPending = managed::NewArray<bool>(SlotClass(f, kClassBoolean), kJpSlots);
  self->slotOfController = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), kJpSlots);
  // Player one holds slot 0 without joining, so the count starts at 1 and the first free slot is
  // 1.
  self->playerCount = 1;
}

void JoinPanel_Start(Frame& f, gref<JoinPanel> self) {
  SetObjectRenderer(f, self->rowMarkers, 0, true);
  ShowController(f, self, 0, ControllerTable(f)->at(0));
  const auto rows = static_cast<int32_t>(NonNull(self->rowMarkers.get())->length());
  for (int32_t k = 1; k < rows; ++k) {
    SetObjectRenderer(f, self->rowMarkers, k, false);
    SetTextRenderer(f, self->rowTexts, k, false);
  }
  TellCount(f, self);
}

void JoinPanel_Update(Frame& f, gref<JoinPanel> self) {
  for (int32_t c = 0; c < kJpSlots; ++c) {
    // Player one's controller can neither join nor leave here.
    if (ControllerTable(f)->at(0) == c) continue;
    const auto previous = NonNull(self->previousButtons.get());
    // A controller acts only in a frame whose previous word was 0, so a held button counts once.
    // With words 0x40, 0x40, 0 the first acts, the second is just stored, and the 0 makes the
    // controller ready for the frame after it. A pending sign-in waits behind this check as well.
    if (previous->at(Index(c)) != 0) {
      previous->set(Index(c), Buttons(f, c));
      continue;
    }
    const int32_t buttons = Buttons(f, c);
    const auto pending = NonNull(self->signInPending.get());
    if (!stub::ConsolePlayers_get_IsSystemOverlayShowing(f) && pending->at(Index(c))) {
      // The flag falls whether or not a join follows, so a controller that is turned down here has
      // to press again.
      pending->set(Index(c), false);
      if (stub::ConsolePlayers_IsSignedIn(f, c) &&
          static_cast<uint32_t>(self->playerCount.get()) < kJpSlots) {
        fn::JoinPanel_Join(f, self, c);
      }
    }
    // Slot and count are read after the possible join above, so a controller that has just joined
    // is already seen as in.
    const auto slots = NonNull(self->slotOfController.get());
    const auto count = static_cast<uint32_t>(self->playerCount.get());
    if (slots->at(Index(c)) == 0 && (buttons & kJpJoinButton) != 0 && count < kJpSlots) {
      if (!stub::ConsolePlayers_IsSignedIn(f, c)) {
        stub::ConsolePlayers_ShowSignIn2(f, kJpSignInPanes, kJpSignInFlags);
      }
      // A controller that is signed in already takes this way too: the press just marks it, and
      // the join comes once its buttons have been read as 0 and the overlay is closed.
      pending->set(Index(c), true);
    } else if (slots->at(Index(c)) != 0 && (buttons & kJpLeaveButton) != 0 && count >= 2) {
      const int32_t slot = slots->at(Index(c));
      if (slot == self->playerCount - 1) {
        fn::JoinPanel_LeaveLast(f, self, c);
      } else {
        // LeaveFromSlot gets the slot and not the controller, and updates the slots of those that
        // move up; the leaver's own entry is therefore cleared here.
        fn::JoinPanel_LeaveFromSlot(f, self, slot);
        slots->set(Index(c), 0);
      }
    }
    previous->set(Index(c), buttons);
  }
}

void JoinPanel_Join(Frame& f, gref<JoinPanel> self, int32_t controller) {
  const auto table = ControllerTable(f);
  const int32_t free_slot = self->playerCount;
  // The joining controller trades places with the one listed at the free slot, so no controller
  // drops out of the table. With 0,1,2,3, one player in and controller 2 joining, entry 2 takes
  // the 1 and entry 1 takes the 2: 0,2,1,3. The caller has to make sure that a slot is free.
  for (uint32_t i = 0; i < table->length(); ++i) {
    if (table->at(i) == controller) {
      table->set(i, table->at(Index(free_slot)));
      break;
    }
  }
  table->set(Index(free_slot), controller);
  SetTextRenderer(f, self->rowTexts, free_slot, true);
  ShowController(f, self, free_slot, controller);
  SetObjectRenderer(f, self->rowMarkers, free_slot, true);
  NonNull(self->slotOfController.get())->set(Index(controller), free_slot);
  self->playerCount = free_slot + 1;
  TellCount(f, self);
  stub::PlayerControllers_SetControllerOrder(f, ControllerTable(f));
}

// The table can stay as it is, since the leaver's entry lies just past the count once that has
// dropped.
void JoinPanel_LeaveLast(Frame& f, gref<JoinPanel> self, int32_t controller) {
  NonNull(self->slotOfController.get())->set(Index(controller), 0);
  DropLastRow(f, self);
}

void JoinPanel_LeaveFromSlot(Frame& f, gref<JoinPanel> self, int32_t slot) {
  // The leaver is swapped upwards one slot at a time while those behind it move down. With
  // 0,2,1,3, three players and slot 1 leaving, k = 2 gives 0,1,2,3: controller 1 now has slot 1,
  // and the leaver stands in slot 2, which DropLastRow hides.
  for (int32_t k = slot + 1; static_cast<uint32_t>(k) < static_cast<uint32_t>(self->playerCount.get());
       ++k) {
    const auto table = ControllerTable(f);
    const int32_t moved = table->at(Index(k));
    table->set(Index(k), table->at(Index(k - 1)));
    table->set(Index(k - 1), moved);
    ShowController(f, self, k - 1, moved);
    NonNull(self->slotOfController.get())->set(Index(moved), k - 1);
  }
  DropLastRow(f, self);
}
