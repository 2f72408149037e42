// PlatformServices: the singleton through which the game reaches the console platform's player
// services. This source holds its construction, its instance getter and the storage side of its
// one-time set-up: the two game objects that survive scene changes and the settings storage
// behaviour on the second one.
#include "services/platform_services.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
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

}  // namespace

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

// Runs once. (The platform's two player-state handlers and the first player's id are set up
// with the player services.)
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
}

// SaveStorage.Prepare on the storage behaviour; before Initialize there is none (null reference).
void PlatformServices_PrepareStorage(Frame& f, gref<PlatformServices> self) {
  const gref<SaveStorage> storage = self->storage;
  if (!storage) managed::ThrowNullReference();
  stub::SaveStorage_Prepare(f, storage);
}

// The award goes to the console for the first player's controller (read afresh from the central
// manager).
void PlatformServices_Award(Frame& f, gref<PlatformServices>, int32_t id) {
  const int32_t controller =
      fn::CentralManager_GetFirstSlotController(f, Manager(f));
  stub::ConsoleAwards_Award(f, controller, id);
}

// The value request of the platform's presence object, with the value and 0.
void PlatformServices_ForwardValue(Frame& f, gref<PlatformServices>, int32_t value) {
  stub::ConsolePresence_RequestValue(f, stub::ConsolePresence_get_Current(f), value, 0);
}
