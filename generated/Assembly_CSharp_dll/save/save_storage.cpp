// SaveStorage: moves the 21-byte settings record between the game and a storage unit of the
// first player's console storage, through the console storage's asynchronous operations.
//
// Save chain: Save -> open -> OnSaveOpened -> write -> OnSaveWritten -> close, or, when the unit
// is missing, create -> OnSaveCreated -> Save again. Load chain: Load -> open -> OnLoadOpened ->
// read -> OnLoadRead (SaveData.Read) -> close, or close at once for a unit without data, or create
// -> OnLoadCreated -> Load again. Every handler receives (status, extra, data).
#include "save/save_storage.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "save/save_data.h"

namespace {

// The first player's controller, read afresh through the central manager.
int32_t FirstController(Frame& f) {
  const auto manager = fn::CentralManager_get_Instance(f);
  if (!manager) managed::ThrowNullReference();
  return manager->controllerOfSlot.get()->at(0);
}

// A completion handler: one of this behaviour's handler methods.
DelegateRef Handler(Frame& f, gref<SaveStorage> self, uint32_t method) {
  return managed::NewDelegate(SlotClass(f, kClassStorageCompletionHandler), self.address, method);
}

StringRef UnitName(Frame& f) { return SlotString(f, kSsUnitName); }

// open(c0, open name, unit name, extra name), started with the handler.
void OpenUnit(Frame& f, gref<SaveStorage> self, uint32_t handler_method) {
  const int32_t controller = FirstController(f);
  const auto op = stub::ConsoleStorage_Open(f, controller, SlotString(f, kSsOpenName), UnitName(f),
                                            SlotString(f, kSsExtraName));
  stub::ConsoleStorageOpenOperation_Start(f, op, Handler(f, self, handler_method));
}

// create(c0, open name, extra name, unit name, handler).
void CreateUnit(Frame& f, gref<SaveStorage> self, uint32_t handler_method) {
  const int32_t controller = FirstController(f);
  stub::ConsoleStorage_Create(f, controller, SlotString(f, kSsOpenName),
                              SlotString(f, kSsExtraName), UnitName(f),
                              Handler(f, self, handler_method));
}

void CloseUnit(Frame& f) { stub::ConsoleStorage_Close(f, UnitName(f)); }

}  // namespace

// The engine behaviour's own base construction has nothing to set in this engine.
void SaveStorage_ctor(Frame& f, gref<SaveStorage> self) {
  self->recordBuffer = managed::NewArray<uint8_t>(SlotClass(f, kClassByte), kSaveRecordSize);
  self->emptyText = managed::EmptyString();
  self->recordSize = kSaveRecordSize;
  self->state = kStorageStateInitial;
}

void SaveStorage_Save(Frame& f, gref<SaveStorage> self, Array<uint8_t> data) {
  if (!stub::ConsoleStorage_get_IsAvailable(f)) return;
  if (!data) return;
  self->pendingData = data;
  OpenUnit(f, self, fn::SaveStorage_OnSaveOpened);
}

void SaveStorage_Load(Frame& f, gref<SaveStorage> self) {
  if (!stub::ConsoleStorage_get_IsAvailable(f)) return;
  OpenUnit(f, self, fn::SaveStorage_OnLoadOpened);
}

void SaveStorage_Prepare(Frame& f, gref<SaveStorage> self) {}

// Written are the bytes pendingData holds now, which a later Save may have replaced.
void SaveStorage_OnSaveOpened(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                              Array<uint8_t> data) {
  if (status == kStorageSuccess || status == kStorageOpenedAgain ||
      status == kStorageOpenedEmpty) {
    stub::ConsoleStorage_Write(f, UnitName(f), self->pendingData.get(),
                               Handler(f, self, fn::SaveStorage_OnSaveWritten));
  } else {
    CreateUnit(f, self, fn::SaveStorage_OnSaveCreated);
  }
}

void SaveStorage_OnSaveCreated(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    stub::SaveStorage_Save(f, self, self->pendingData.get());
  } else {
    stub::Debug_Log(f, SlotString(f, kSsSaveCreateFailedText));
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
    const bool started =
        stub::ConsoleStorage_Read(f, UnitName(f), Handler(f, self, fn::SaveStorage_OnLoadRead));
    if (!started) CloseUnit(f);
  } else {
    CreateUnit(f, self, fn::SaveStorage_OnLoadCreated);
  }
}

void SaveStorage_OnLoadCreated(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    stub::SaveStorage_Load(f, self);
  } else {
    stub::Debug_Log(f, SlotString(f, kSsLoadCreateFailedText));
  }
}

void SaveStorage_OnLoadRead(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                            Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    fn::SaveData_Read(f, static_cast<int32_t>(data->length()), data);
  }
  CloseUnit(f);
}

void SaveStorage_OnStatusReport(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                                Array<uint8_t> data) {
  if (status == kStorageSuccess) {
    stub::Debug_Log(f, SlotString(f, kSsStatusGoodText));
    self->state = kStorageStateStatusGood;
  } else {
    stub::Debug_Log(f, SlotString(f, kSsStatusBadText));
    self->flagB = false;
    self->state = kStorageStateStatusBad;
  }
}

void SaveStorage_ApplyFlags(Frame& f, gref<SaveStorage> self, uint32_t ignored) {
  if (self->flagA) {
    stub::Debug_Log(f, SlotString(f, kSsFlagAText));
    self->state = kStorageStateFlagA;
  } else if (self->flagB) {
    stub::Debug_Log(f, SlotString(f, kSsFlagBText));
    self->state = kStorageStateFlagB;
  }
}
