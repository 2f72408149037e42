// UnityEngine.ConsoleStorage: the console storage operations over the console player's storage.
// Each operation does its work when it is called (an open when it is started) and queues its
// completion for the frame loop's pump.
#include "console_storage.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "player/storage/console_storage.h"
#include "unity_engine.h"

namespace {

// Queues a completion when there is a handler and a storage to deliver it.
void Complete(uint32_t handler, int32_t status,
              std::optional<std::vector<uint8_t>> data = std::nullopt) {
  storage::ConsoleStorage* s = storage::CurrentStorage();
  if (!s || !handler) return;
  s->Queue({handler, status, 0, std::move(data)});
}

}  // namespace

bool ConsoleStorage_get_IsAvailable(script::Frame&) {
  const storage::ConsoleStorage* s = storage::CurrentStorage();
  return s && s->available();
}

uint32_t ConsoleStorage_Open(script::Frame&, int32_t controller, managed::StringRef open_name,
                             managed::StringRef unit_name, managed::StringRef extra_name) {
  const managed::ClassHandle cls = managed::FindClass(unity::kStorageOpenOperationClass);
  if (!cls) managed::ThrowNullReference();
  auto op = managed::New<unity::StorageOpenOperation>(cls);
  op->controller = controller;
  op->openName = open_name;
  op->unitName = unit_name;
  op->extraName = extra_name;
  return op.address;
}

// Opens the operation's unit and queues the result for the handler; an operation opens once
// (a second start is ignored).
void ConsoleStorageOpenOperation_Start(script::Frame&, uint32_t self, uint32_t handler) {
  if (!self) managed::ThrowNullReference();
  const auto op = script::gref<unity::StorageOpenOperation>(self);
  if (op->started) return;
  op->started = true;
  storage::ConsoleStorage* s = storage::CurrentStorage();
  const int32_t status =
      s ? s->Open(op->controller, FromGuest(op->unitName.get())) : storage::kFailed;
  Complete(handler, status);
}

void ConsoleStorage_Create(script::Frame&, int32_t controller, managed::StringRef,
                           managed::StringRef, managed::StringRef unit_name, uint32_t handler) {
  storage::ConsoleStorage* s = storage::CurrentStorage();
  Complete(handler, s ? s->Create(controller, FromGuest(unit_name)) : storage::kFailed);
}

void ConsoleStorage_Write(script::Frame&, managed::StringRef unit_name,
                          managed::Array<uint8_t> data, uint32_t handler) {
  storage::ConsoleStorage* s = storage::CurrentStorage();
  int32_t status = storage::kFailed;
  if (s && data) {
    std::vector<uint8_t> bytes(data->length());
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = data->at(i);
    status = s->Write(FromGuest(unit_name), bytes);
  }
  Complete(handler, status);
}

bool ConsoleStorage_Read(script::Frame&, managed::StringRef unit_name, uint32_t handler) {
  storage::ConsoleStorage* s = storage::CurrentStorage();
  if (!s) return false;
  auto result = s->Read(FromGuest(unit_name));
  if (!result) return false;
  if (result->status == storage::kSuccess) {
    Complete(handler, result->status, std::move(result->data));
  } else {
    Complete(handler, result->status);
  }
  return true;
}

void ConsoleStorage_Close(script::Frame&, managed::StringRef unit_name) {
  if (storage::ConsoleStorage* s = storage::CurrentStorage()) s->Close(FromGuest(unit_name));
}
