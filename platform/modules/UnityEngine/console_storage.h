// The engine's console storage interface as script code reaches it (UnityEngine.ConsoleStorage):
// asynchronous operations on a controller's named storage unit, forwarding to the console
// player's storage (player/storage/console_storage.h), whose completions the frame loop delivers
// on a later frame. Completion handlers are delegates of UnityEngine.ConsoleStorage+
// CompletionHandler, invoked with (status, a second value that is always 0, byte array: the bytes
// read for a read, null otherwise). Statuses: 0 success, 1 opened (it was open already), 2 no
// such unit, 3 refused (no storage, bad controller or name, I/O error), 4 not open, 5 opened but
// holding no valid data.
//
// Addresses: the block 0x891E0000 (ConsoleStorage) and 0x891E1000 (its open operation).
#pragma once

#include <cstdint>

#include "player/managed/api.h"
#include "player/managed/array.h"
#include "player/managed/string.h"
#include "script/frame.h"

namespace unity {

// The object open returns: what to open, opened when it is started with a handler.
struct StorageOpenOperation {
  managed::Object header;
  script::be<int32_t> controller;            // +0x08
  script::bref<managed::String> openName;    // +0x0C
  script::bref<managed::String> unitName;    // +0x10
  script::bref<managed::String> extraName;   // +0x14
  script::bbool started;                     // +0x18
  uint8_t pad19[3];                          // +0x19
};
static_assert(offsetof(StorageOpenOperation, controller) == 0x08);
static_assert(offsetof(StorageOpenOperation, openName) == 0x0C);
static_assert(offsetof(StorageOpenOperation, unitName) == 0x10);
static_assert(offsetof(StorageOpenOperation, extraName) == 0x14);
static_assert(offsetof(StorageOpenOperation, started) == 0x18);
static_assert(sizeof(StorageOpenOperation) == 0x1C);

inline constexpr const char* kStorageOpenOperationClass = "UnityEngine.ConsoleStorage+OpenOperation";

}  // namespace unity

// UnityEngine.ConsoleStorage
bool ConsoleStorage_get_IsAvailable(script::Frame& f);
uint32_t ConsoleStorage_Open(script::Frame& f, int32_t controller, managed::StringRef open_name,
                             managed::StringRef unit_name, managed::StringRef extra_name);
void ConsoleStorageOpenOperation_Start(script::Frame& f, uint32_t self, uint32_t handler);
void ConsoleStorage_Create(script::Frame& f, int32_t controller, managed::StringRef open_name,
                           managed::StringRef extra_name, managed::StringRef unit_name,
                           uint32_t handler);
void ConsoleStorage_Write(script::Frame& f, managed::StringRef unit_name,
                          managed::Array<uint8_t> data, uint32_t handler);
bool ConsoleStorage_Read(script::Frame& f, managed::StringRef unit_name, uint32_t handler);
void ConsoleStorage_Close(script::Frame& f, managed::StringRef unit_name);
