// PlatformServices: the singleton through which the game reaches the console platform's player
// services. This source holds its construction, its instance getter, its one-time set-up (the
// two game objects that survive scene changes, the settings storage behaviour on the second one,
// the platform's two player-state handlers and the first player's id), the player id refreshes
// and the requests made for the first player; platform_services_ranking.cpp holds the ranking
// reads.
#include "services/platform_services.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "save/save_storage.h"

namespace {

// A new empty game object, marked to survive scene changes.
gref<Object> NewKeptObject(Frame& f) {
  const gref<Object> object(stub::GameObject_Create(f, StringRef()));
  stub::Object_DontDestroyOnLoad(f, object);
  return object;
}

// One of this object's operations without arguments, as a handler the platform calls.
DelegateRef StateHandler(Frame& f, gref<PlatformServices> self, uint32_t method) {
  return managed::NewDelegate(SlotClass(f, kClassCallback), self.address, method);
}

}  // namespace

int32_t FirstPlayerController(Frame& f) {
  return fn::CentralManager_GetFirstSlotController(f, Manager(f));
}

void PlatformServices_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassPlatformServices);
  const gref<PlatformServices> instance = managed::New<PlatformServices>(cls);
  fn::PlatformServices_ctor(f, instance);
  script::Statics<PlatformServicesStatics>(f, cls)->instance = instance;
}

void PlatformServices_ctor(Frame& f, gref<PlatformServices> self) {
  self->rankingRows = managed::NewArray<RankingRow>(SlotClass(f, kClassRankingRow),
                                                    kRankingRowCount);
  self->ownRank = kInitialOwnRank;
}

gref<PlatformServices> PlatformServices_get_Instance(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassPlatformServices);
  return script::Statics<PlatformServicesStatics>(f, cls)->instance;
}

// Runs once. The platform's handler slots are assigned (replacing what was there): a sign-in
// change checks the player id, a profile change refreshes it.
void PlatformServices_Initialize(Frame& f, gref<PlatformServices> self) {
  if (self->initialized) return;
  self->initialized = true;

  const Array<RankingRow> rows = self->rankingRows;
  for (uint32_t i = 0; i < static_cast<uint32_t>(kRankingRowCount); ++i) {
    gref<RankingRow>(managed::ArrayElementAddress(rows.address, i))->name = managed::EmptyString();
  }

  self->hostObject = NewKeptObject(f);
  self->storageObject = NewKeptObject(f);
  self->storage = gref<SaveStorage>(
      stub::GameObject_AddComponent(f, self->storageObject.get(), SlotClass(f, kClassSaveStorage)));

  const gref<unity::ConsolePlayersStatics> slots =
      script::Statics<unity::ConsolePlayersStatics>(f, SlotClass(f, kClassConsolePlayers));
  slots->signInChanged = StateHandler(f, self, fn::PlatformServices_CheckPlayerId);
  stub::Debug_Log(f, SlotString(f, kPsHandlersText).address);
  slots->profileChanged = StateHandler(f, self, fn::PlatformServices_RefreshPlayerId);

  self->playerId = stub::ConsolePlayers_GetSecondPlayerId(f, kPlayerIdController);
  self->hasPlayerId = self->playerId.get() != 0;
  self->rankingView = kRankingViewFromRank;
}

// While the system overlay is on screen the id is kept; otherwise (the overlay asked about once
// more) it is read again. hasPlayerId is left as it is.
void PlatformServices_CheckPlayerId(Frame& f, gref<PlatformServices> self) {
  if (stub::ConsolePlayers_get_IsSystemOverlayShowing(f)) {
    stub::Debug_Log(f, SlotString(f, kPsOverlayShowingText).address);
  } else if (!stub::ConsolePlayers_get_IsSystemOverlayShowing(f)) {
    stub::Debug_Log(f, SlotString(f, kPsCheckingIdText).address);
    self->playerId = stub::ConsolePlayers_GetPlayerId(f, kPlayerIdController);
  }
}

// The second id of idController's player; with one, the follow-up request for controller 0.
void PlatformServices_RefreshPlayerId(Frame& f, gref<PlatformServices> self) {
  self->playerId = stub::ConsolePlayers_GetSecondPlayerId(f, self->idController);
  self->hasPlayerId = self->playerId.get() != 0;
  if (self->hasPlayerId) {
    stub::Debug_Log(f, SlotString(f, kPsIdFoundText).address);
    stub::ConsolePlayers_RequestFollowUp(f, kPlayerIdController);
  } else {
    stub::Debug_Log(f, SlotString(f, kPsNoIdText).address);
  }
}

void PlatformServices_OpenPlayerOverlay(Frame& f, gref<PlatformServices>) {
  stub::ConsolePlayers_ShowPlayerOverlay(f, FirstPlayerController(f));
}

void PlatformServices_IdleA(Frame&, gref<PlatformServices>) {}
void PlatformServices_IdleB(Frame&, gref<PlatformServices>) {}

// SaveStorage.Prepare on the storage behaviour; before Initialize there is none (null reference).
void PlatformServices_PrepareStorage(Frame& f, gref<PlatformServices> self) {
  const gref<SaveStorage> storage = self->storage;
  if (!storage) managed::ThrowNullReference();
  stub::SaveStorage_Prepare(f, storage);
}

// The award goes to the console for the first player's controller (read afresh from the central
// manager).
void PlatformServices_Award(Frame& f, gref<PlatformServices>, int32_t id) {
  stub::ConsoleAwards_Award(f, FirstPlayerController(f), id);
}

// The value request of the platform's presence object, with the value and 0.
void PlatformServices_ForwardValue(Frame& f, gref<PlatformServices>, int32_t value) {
  stub::ConsolePresence_RequestValue(f, stub::ConsolePresence_get_Current(f), value, 0);
}
