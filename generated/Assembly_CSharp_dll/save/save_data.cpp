// SaveData: the settings of the central manager and the sound manager's channel-0 level as a
// 21-byte record that starts 0xFF 0xF9, written through the storage behaviour and read back when
// the storage behaviour has loaded one.
//
// Record: 0-1 marker, 2 channel-0 level (scaled), 3 channel-1 level (scaled), 4 option flag,
// 5 valueX (scaled), 6-7 magnitude and sign of offset (-10..10), 8-11 unlockBits, 12 counterA,
// 13-16 completionBits (words big-endian), 17 unlockA, 18 unlockB, 19 counterB, 20 unlockC.
#include "save/save_data.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "services/platform_services.h"
#include "player/managed/exception.h"
#include "player/managed/math.h"
#include "player/managed/object.h"
#include "save/save_storage.h"
#include "save/settings_record.h"
#include "sound/sound_manager.h"

namespace {

// The sound manager's two channels.
constexpr int32_t kChannel0 = 0;
constexpr int32_t kChannel1 = 1;

// value x scale in double precision, truncated toward zero with saturation; the low 8 bits.
uint8_t ScaledByte(float value, float scale) {
  const int32_t scaled =
      managed::SaturatingToInt32(static_cast<double>(value) * static_cast<double>(scale));
  return static_cast<uint8_t>(static_cast<uint32_t>(scaled));
}

// The storage behaviour (PlatformServices.Instance.storage), or null when it fails the engine's
// truth test.
gref<SaveStorage> StorageBehaviour(Frame& f) {
  const auto services = stub::PlatformServices_get_Instance(f);
  if (!services) managed::ThrowNullReference();
  const gref<SaveStorage> behaviour = services->storage;
  if (!stub::Object_op_Implicit(f, behaviour)) return nullptr;
  return behaviour;
}

void StoreWord(Array<uint8_t> record, uint32_t first, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (uint32_t i = 0; i < 4; ++i) {
    record->set(first + i, static_cast<uint8_t>(bits >> (24 - 8 * i)));
  }
}

// A word of the record: its four bytes copied, each with its bounds test, into a new 4-byte array
// and taken big-endian from that array's index 0.
int32_t ReadWord(Frame& f, Array<uint8_t> buffer, uint32_t first) {
  Array<uint8_t> bytes = managed::NewArray<uint8_t>(SlotClass(f, kClassByte), 4);
  for (uint32_t i = 0; i < 4; ++i) bytes->set(i, buffer->at(first + i));
  uint32_t bits = 0;
  for (uint32_t i = 0; i < 4; ++i) bits = (bits << 8) | bytes->at(i);
  return static_cast<int32_t>(bits);
}

}  // namespace

void SaveData_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassSaveData);
  const gref<SaveDataStatics> statics =
      script::Statics<SaveDataStatics>(f, SlotClass(f, kClassSaveData));
  statics->Magic0 = kSaveMagic0;
  statics->Magic1 = kSaveMagic1;
  statics->RecordSize = kSaveRecordSize;
  const gref<SaveData> instance = managed::New<SaveData>(cls);
  fn::SaveData_ctor(f, instance);
  statics->instance = instance;
}

void SaveData_ctor(Frame& f, gref<SaveData> self) {}

gref<SaveData> SaveData_get_Instance(Frame& f) {
  return script::Statics<SaveDataStatics>(f, SlotClass(f, kClassSaveData))->instance;
}

void SaveData_Save(Frame& f) {
  const SettingsRecord settings = fn::CentralManager_get_Instance(f)->settings;
  fn::SaveData_Write(f, settings);
}

void SaveData_Write(Frame& f, SettingsRecord settings) {
  stub::Debug_Log(f, SlotString(f, kSdWriteText));
  gref<SaveDataStatics> statics = script::Statics<SaveDataStatics>(f, SlotClass(f, kClassSaveData));
  Array<uint8_t> record =
      managed::NewArray<uint8_t>(SlotClass(f, kClassByte), statics->RecordSize);
  record->set(0, statics->Magic0);
  record->set(1, statics->Magic1);

  const auto sound = stub::SoundManager_get_Instance(f);
  const float channel0 = stub::SoundManager_GetLevel(f, sound, kChannel0);
  record->set(2, ScaledByte(channel0, SlotFloat(f, kSdChannel0Write)));
  record->set(3, ScaledByte(settings.channel1Level, SlotFloat(f, kSdChannel1Write)));
  record->set(4, settings.optionFlag ? 1 : 0);
  record->set(5, ScaledByte(settings.valueX, SlotFloat(f, kSdValueXWrite)));

  // The copy's offset is clamped; the manager's own value stays as it is.
  int32_t offset = settings.offset;
  if (offset > kSaveOffsetLimit) offset = kSaveOffsetLimit;
  if (offset < -kSaveOffsetLimit) offset = -kSaveOffsetLimit;
  if (offset > 0) {
    record->set(6, static_cast<uint8_t>(offset));
    record->set(7, 1);
  } else {
    record->set(6, static_cast<uint8_t>(-offset));
    record->set(7, 0);
  }

  StoreWord(record, 8, settings.unlockBits);
  record->set(12, static_cast<uint8_t>(static_cast<uint32_t>(settings.counterA.get())));
  StoreWord(record, 13, settings.completionBits);
  record->set(17, settings.unlockA.raw);
  record->set(18, settings.unlockB.raw);
  record->set(19, settings.counterB);
  record->set(20, settings.unlockC.raw);

  fn::SaveData_DebugDump(f, record);

  const gref<SaveStorage> storage = StorageBehaviour(f);
  if (!storage) return;  // no storage: the record is dropped without a message
  stub::Debug_Log(f, SlotString(f, kSdStorageText));
  stub::SaveStorage_Save(f, storage, record);
}

void SaveData_Read(Frame& f, int32_t length, Array<uint8_t> buffer) {
  gref<SaveDataStatics> statics = script::Statics<SaveDataStatics>(f, SlotClass(f, kClassSaveData));
  if (length != statics->RecordSize) {
    stub::Debug_Log(f, SlotString(f, kSdWrongLengthText));
    return;
  }
  stub::Debug_Log(f, SlotString(f, kSdReadText));
  fn::SaveData_DebugDump(f, buffer);
  if (buffer->at(0) != statics->Magic0 || buffer->at(1) != statics->Magic1) {
    stub::Debug_Log(f, SlotString(f, kSdWrongMagicText));
    return;
  }

  // Bytes are unsigned 0..255, made floats before they are scaled back.
  const auto sound = stub::SoundManager_get_Instance(f);
  const float channel0 = static_cast<float>(static_cast<double>(static_cast<float>(buffer->at(2))) *
                                            static_cast<double>(SlotFloat(f, kSdChannel0Read)));
  stub::SoundManager_SetLevel(f, sound, kChannel0, channel0);

  SettingsRecord& settings = fn::CentralManager_get_Instance(f)->settings;
  settings.channel1Level =
      static_cast<float>(static_cast<double>(static_cast<float>(buffer->at(3))) *
                         static_cast<double>(SlotFloat(f, kSdChannel1Read)));
  // The loaded effects level reaches the sound manager here: a load completes frames after
  // SaveData.Load applied the level the settings held then, and the settings screen shows (and
  // stores back) the sound manager's level, not the record's.
  stub::SoundManager_SetLevel(f, stub::SoundManager_get_Instance(f), kChannel1,
                              static_cast<float>(settings.channel1Level));
  settings.optionFlag = buffer->at(4) != 0;
  settings.valueX = static_cast<float>(static_cast<double>(static_cast<float>(buffer->at(5))) /
                                       static_cast<double>(SlotFloat(f, kSdValueXRead)));
  const int32_t magnitude = buffer->at(6);
  settings.offset = buffer->at(7) != 0 ? magnitude : -magnitude;
  settings.unlockBits = ReadWord(f, buffer, 8);
  settings.counterA = buffer->at(12);
  settings.completionBits = ReadWord(f, buffer, 13);
  settings.unlockA.raw = buffer->at(17);
  settings.unlockB.raw = buffer->at(18);
  settings.counterB = buffer->at(19);
  settings.unlockC.raw = buffer->at(20);
}

void SaveData_Load(Frame& f) {
  const gref<SaveStorage> storage = StorageBehaviour(f);
  if (storage) stub::SaveStorage_Load(f, storage);

  stub::SoundManager_ApplyMusicLevelWithDefault(f, stub::SoundManager_get_Instance(f));

  const gref<CentralManager> manager = fn::CentralManager_get_Instance(f);
  stub::Debug_Log(
      f, stub::String_Concat2(
             f, SlotString(f, kSdLoadText),
             stub::Single_ToString(f, f.AllocValue(be<float>(manager->settings.channel0Level)))));
  stub::SoundManager_SetLevel(f, stub::SoundManager_get_Instance(f), kChannel1,
                              static_cast<float>(manager->settings.channel1Level));
}

void SaveData_Ignore(Frame& f, uint32_t first, uint32_t second) {}
