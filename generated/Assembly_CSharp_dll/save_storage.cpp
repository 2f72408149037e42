// SaveStorage: moves the 21-byte settings record between the game and a storage unit of the
// first player's console storage, through the console storage's asynchronous operations.
//
// Save chain: Save -> open -> OnSaveOpened -> write -> OnSaveWritten -> close, or, when the unit
// is missing, create -> OnSaveCreated -> Save again. Load chain: Load -> open -> OnLoadOpened ->
// read -> OnLoadRead (SaveData.Read) -> close, or close at once for a unit without data, or create
// -> OnLoadCreated -> Load again. Every handler receives (status, extra, data).
#include "ZandrelRecomp_pch.h"

#include "player/managed/exception.h"
#include "player/managed/object.h"

namespace {

void Log(Frame& f, uint32_t text_slot) {
  f.Call(StubAddress(kStubDebugLog), SlotString(f, text_slot));
}

// The first player's controller, read afresh through the central manager.
int32_t FirstController(Frame& f) {
  const auto manager = f.Call<gref<CentralManager>>(game_address::kCentralManagerInstance);
  if (!manager) managed::ThrowNullReference();
  return manager->controllerOfSlot.get()->at(0);
}

// A completion handler: one of this behaviour's handler methods.
DelegateRef Handler(Frame& f, gref<SaveStorage> self, uint32_t method) {
  return managed::NewDelegate(SlotClass(f, kClassStorageCompletionHandler), self.address, method);
}

StringRef UnitName(Frame& f) { return SlotString(f, kSsUnitName); }

bool StorageAvailable(Frame& f) { return f.Call<bool>(StubAddress(kStubConsoleStorageAvailable)); }

// open(c0, open name, unit name, extra name), started with the handler.
void OpenUnit(Frame& f, gref<SaveStorage> self, uint32_t handler_method) {
  const int32_t controller = FirstController(f);
  const auto op = f.Call<gref<Object>>(StubAddress(kStubConsoleStorageOpen), controller,
                                       SlotString(f, kSsOpenName), UnitName(f),
                                       SlotString(f, kSsExtraName));
  f.Call(StubAddress(kStubConsoleStorageStart), op, Handler(f, self, handler_method));
}

// create(c0, open name, extra name, unit name, handler).
void CreateUnit(Frame& f, gref<SaveStorage> self, uint32_t handler_method) {
  const int32_t controller = FirstController(f);
  f.Call(StubAddress(kStubConsoleStorageCreate), controller, SlotString(f, kSsOpenName),
         SlotString(f, kSsExtraName), UnitName(f), Handler(f, self, handler_method));
}

void CloseUnit(Frame& f) { f.Call(StubAddress(kStubConsoleStorageClose), UnitName(f)); }

}  // namespace

// The engine behaviour's own base construction has nothing to set in this engine.
void SaveStorage_ctor(Frame& f, gref<SaveStorage> self) {
  self->recordBuffer = managed::NewArray<uint8_t>(SlotClass(f, kClassByte), kSaveRecordSize);
  self->emptyText = managed::EmptyString();
  self->recordSize = kSaveRecordSize;
  self->state = kStorageStateInitial;
}

void SaveStorage_Save(Frame& f, gref<SaveStorage> self, Array<uint8_t> data) {
  if (!StorageAvailable(f)) return;
  if (!data) return;
  self->pendingData = data;
  OpenUnit(f, self, game_address::kSaveStorageOnSaveOpened);
}

void SaveStorage_Load(Frame& f, gref<SaveStorage> self) {
  if (!StorageAvailable(f)) return;
  OpenUnit(f, self, game_address::kSaveStorageOnLoadOpened);
}

void SaveStorage_Prepare(Frame& f, gref<SaveStorage> self) {}

// Written are the bytes pendingData holds now, which a later Save may have replaced.
void SaveStorage_OnSaveOpened(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                              Array<uint8_t> data) {
  if (status == kStorageSuccess || status == kStorageOpenedAgain ||
      status == kStorageOpenedEmpty) {
    f.Call(StubAddress(kStubConsoleStorageWrite), UnitName(f), self->pendingData.get(),
           Handler(f, self, game_address::kSaveStorageOnSaveWritten));
  } else {
    CreateUnit(f, self, game_address::kSaveStorageOnSaveCreated);
  }
}

void SaveStorage_OnSaveCreated(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    f.Call(StubAddress(kStubSaveStorageSave), self, self->pendingData.get());
  } else {
    Log(f, kSsSaveCreateFailedText);
  }
}

// The write's status is not examined.
void SaveStorage_OnSaveWritten(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data) {
  CloseUnit(f);
}

void SaveStorage_OnLoadOpened(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                              Array<uint8_t> data) {
  if (status == kStorageOpenedEmpty) {
    CloseUnit(f);
  } else if (status == kStorageSuccess || status == kStorageOpenedAgain) {
    const bool started = f.Call<bool>(StubAddress(kStubConsoleStorageRead), UnitName(f),
                                      Handler(f, self, game_address::kSaveStorageOnLoadRead));
    if (!started) CloseUnit(f);
  } else {
    CreateUnit(f, self, game_address::kSaveStorageOnLoadCreated);
  }
}

void SaveStorage_OnLoadCreated(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    f.Call(StubAddress(kStubSaveStorageLoad), self);
  } else {
    Log(f, kSsLoadCreateFailedText);
  }
}

void SaveStorage_OnLoadRead(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                            Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    f.Call(game_address::kSaveDataRead, static_cast<int32_t>(data->length()), data);
  }
  CloseUnit(f);
}

void SaveStorage_OnStatusReport(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                                Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    Log(f, kSsStatusGoodText);
    self->state = kStorageStateStatusGood;
  } else {
    Log(f, kSsStatusBadText);
    self->flagB = false;
    self->state = kStorageStateStatusBad;
  }
}

void SaveStorage_ApplyFlags(Frame& f, gref<SaveStorage> self, uint32_t ignored) {
  if (self->flagA) {
    Log(f, kSsFlagAText);
    self->state = kStorageStateFlagA;
  } else if (self->flagB) {
    Log(f, kSsFlagBText);
    self->state = kStorageStateFlagB;
  }
}
