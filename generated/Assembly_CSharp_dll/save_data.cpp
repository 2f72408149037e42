// SaveData: the settings of the central manager and the sound manager's channel-0 level as a
// 21-byte record that starts 0xFF 0xF9, written through the storage behaviour and read back when
// the storage behaviour has loaded one.
//
// Record: 0-1 marker, 2 channel-0 level (scaled), 3 channel-1 level (scaled), 4 option flag,
// 5 valueX (scaled), 6-7 magnitude and sign of offset (-10..10), 8-11 unlockBits, 12 counterA,
// 13-16 completionBits (words big-endian), 17 unlockA, 18 unlockB, 19 counterB, 20 unlockC.
#include "ZandrelRecomp_pch.h"

#include "player/managed/exception.h"
#include "player/managed/math.h"
#include "player/managed/object.h"

namespace {

// The sound manager's two channels.
constexpr int32_t kChannel0 = 0;
constexpr int32_t kChannel1 = 1;

gref<SaveDataStatics> Statics(ClassHandle cls) {
  return gref<SaveDataStatics>(managed::StaticFields(cls));
}

// Runs the class initialisation when it has not run yet and returns the static fields.
gref<SaveDataStatics> InitializedStatics(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassSaveData);
  managed::EnsureClassInitialized(f, cls);
  return Statics(cls);
}

void Log(Frame& f, uint32_t text_slot) {
  f.Call(StubAddress(kStubDebugLog), SlotString(f, text_slot));
}
void Log(Frame& f, StringRef text) { f.Call(StubAddress(kStubDebugLog), text); }

// value x scale in double precision, truncated toward zero with saturation; the low 8 bits.
uint8_t ScaledByte(float value, float scale) {
  const int32_t scaled =
      managed::SaturatingToInt32(static_cast<double>(value) * static_cast<double>(scale));
  return static_cast<uint8_t>(static_cast<uint32_t>(scaled));
}

// The storage behaviour (PlatformServices.Instance.storage), or null when it fails the engine's
// truth test.
gref<SaveStorage> StorageBehaviour(Frame& f) {
  const auto services = f.Call<gref<PlatformServices>>(StubAddress(kStubPlatformServicesInstance));
  if (!services) managed::ThrowNullReference();
  const gref<SaveStorage> behaviour = services->storage;
  if (!f.Call<bool>(StubAddress(kStubObjectTruth), behaviour)) return nullptr;
  return behaviour;
}

gref<Object> SoundManagerInstance(Frame& f) {
  return f.Call<gref<Object>>(StubAddress(kStubSoundManagerInstance));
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

gref<CentralManager> Manager(Frame& f) {
  return f.Call<gref<CentralManager>>(game_address::kCentralManagerInstance);
}

}  // namespace

void SaveData_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassSaveData);
  gref<SaveDataStatics> statics = Statics(cls);
  statics->Magic0 = kSaveMagic0;
  statics->Magic1 = kSaveMagic1;
  statics->RecordSize = kSaveRecordSize;
  const gref<SaveData> instance = managed::New<SaveData>(cls);
  f.Call(game_address::kSaveDataCtor, instance);
  statics->instance = instance;
}

void SaveData_ctor(Frame& f, gref<SaveData> self) {}

gref<SaveData> SaveData_get_Instance(Frame& f) { return InitializedStatics(f)->instance; }

void SaveData_Save(Frame& f) {
  const SettingsRecord settings = Manager(f)->settings;
  f.Call(game_address::kSaveDataWrite, settings);
}

void SaveData_Write(Frame& f, SettingsRecord settings) {
  Log(f, kSdWriteText);
  gref<SaveDataStatics> statics = InitializedStatics(f);
  Array<uint8_t> record =
      managed::NewArray<uint8_t>(SlotClass(f, kClassByte), statics->RecordSize);
  record->set(0, statics->Magic0);
  record->set(1, statics->Magic1);

  const gref<Object> sound = SoundManagerInstance(f);
  const float channel0 = f.Call<float>(StubAddress(kStubSoundGetChannelLevel), sound, kChannel0);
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

  f.Call(game_address::kSaveDataDebugDump, record);

  const gref<SaveStorage> storage = StorageBehaviour(f);
  if (!storage) return;  // no storage: the record is dropped without a message
  Log(f, kSdStorageText);
  f.Call(StubAddress(kStubSaveStorageSave), storage, record);
}

void SaveData_Read(Frame& f, int32_t length, Array<uint8_t> buffer) {
  gref<SaveDataStatics> statics = InitializedStatics(f);
  if (length != statics->RecordSize) {
    Log(f, kSdWrongLengthText);
    return;
  }
  Log(f, kSdReadText);
  f.Call(game_address::kSaveDataDebugDump, buffer);
  if (buffer->at(0) != statics->Magic0 || buffer->at(1) != statics->Magic1) {
    Log(f, kSdWrongMagicText);
    return;
  }

  // Bytes are unsigned 0..255, made floats before they are scaled back.
  const gref<Object> sound = SoundManagerInstance(f);
  const float channel0 = static_cast<float>(static_cast<double>(static_cast<float>(buffer->at(2))) *
                                            static_cast<double>(SlotFloat(f, kSdChannel0Read)));
  f.Call(StubAddress(kStubSoundSetChannelLevel), sound, kChannel0, channel0);

  SettingsRecord& settings = Manager(f)->settings;
  settings.channel1Level =
      static_cast<float>(static_cast<double>(static_cast<float>(buffer->at(3))) *
                         static_cast<double>(SlotFloat(f, kSdChannel1Read)));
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
  if (storage) f.Call(StubAddress(kStubSaveStorageLoad), storage);

  f.Call(StubAddress(kStubSoundRefresh), SoundManagerInstance(f));

  const gref<CentralManager> manager = Manager(f);
  Log(f, managed::Concat(SlotString(f, kSdLoadText),
                         managed::FloatToString(manager->settings.channel0Level)));
  f.Call(StubAddress(kStubSoundSetChannelLevel), SoundManagerInstance(f), kChannel1,
         static_cast<float>(manager->settings.channel1Level));
}

void SaveData_Ignore(Frame& f, uint32_t first, uint32_t second) {}
