// SaveData: the 21-byte record built from the manager's settings and the sound manager, its
// checks and its application when read back, and the load path. The sound manager, the storage
// service and behaviour, the engine's truth test and its log are recording test doubles bound to
// the library's call stubs.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine_stubs.h"
#include "game_fixture.h"
#include "services/platform_services.h"
#include "player/managed/string.h"
#include "save/save_data.h"
#include "save/save_storage.h"
#include "save/settings_record.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// One recorded SetLevel call; the order in level_sets_ is the order of the calls.
struct LevelSet {
  int32_t channel;
  float level;
};

// The byte the record stores for value x scale: truncation toward zero with saturation of the
// double product, then the low 8 bits.
uint8_t ExpectedScaledByte(float value, float scale) {
  // The product is taken in double, so it is not rounded to float before the truncation.
  const double product = static_cast<double>(value) * static_cast<double>(scale);
  int32_t truncated;
  // The ranges are sorted out before the cast because converting a NaN or an out-of-range double
  // to int32_t is undefined in C++. NaN becomes 0x80000000, whose low byte is 0x00; a product that
  // is too large becomes 0x7FFFFFFF, low byte 0xFF.
  if (std::isnan(product)) {
    truncated = std::numeric_limits<int32_t>::min();
  } else if (product >= 2147483647.0) {
    truncated = std::numeric_limits<int32_t>::max();
  } else if (product < -2147483648.0) {
    truncated = std::numeric_limits<int32_t>::min();
  } else {
    truncated = static_cast<int32_t>(product);
  }
  // Going through unsigned keeps the low 8 bits in two's complement: -1 gives 0xFFFFFFFF and so
  // 0xFF.
  return static_cast<uint8_t>(static_cast<uint32_t>(truncated));
}

// Runs the real SaveData against doubles for everything it calls. The doubles share events_, so a
// test can check the order of calls across the sound manager, the service, the storage and the
// log, while level_sets_, written_ and messages_ keep the arguments.
class SaveDataTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    auto& s = script();
    // Blank blocks that serve as object addresses; SaveData hands them on to doubles, which check
    // that they got the right one.
    sound_ = s.Alloc(16);
    service_ = s.Alloc(16);
    behaviour_ = s.Alloc(16);
    // SaveData reaches the storage behaviour through this field of the service, so the block needs
    // a real address at 0x0C.
    s.Write<uint32_t>(service_ + 0x0C, behaviour_);

    s.BindStub(stub::SoundManager_get_Instance, [this] {
      events_.push_back("sound");
      return sound_;
    });
    // The level of channel 0 is asked from the sound manager, so tests set level0_ for it and not
    // channel0Level in the settings.
    s.BindStub(stub::SoundManager_GetLevel, [this](uint32_t self, int32_t channel) {
      EXPECT_EQ(self, sound_);
      EXPECT_EQ(channel, 0);
      events_.push_back("get-level");
      return level0_;
    });
    s.BindStub(stub::SoundManager_SetLevel, [this](uint32_t self, int32_t channel, float level) {
      EXPECT_EQ(self, sound_);
      events_.push_back("set-level");
      level_sets_.push_back({channel, level});
    });
    s.BindStub(stub::SoundManager_ApplyMusicLevelWithDefault, [this](uint32_t self) {
      EXPECT_EQ(self, sound_);
      events_.push_back("refresh");
    });
    s.BindStub(stub::PlatformServices_get_Instance, [this] {
      events_.push_back("service");
      return service_;
    });
    // The engine's truth test decides whether storage exists, not the address: with
    // storage_exists_ false the behaviour is still non-zero but counts as absent.
    s.BindStub(stub::Object_op_Implicit, [this](uint32_t o) {
      EXPECT_EQ(o, behaviour_);
      events_.push_back("truth");
      return storage_exists_;
    });
    s.BindStub(stub::SaveStorage_Save, [this](uint32_t self, uint32_t array) {
      EXPECT_EQ(self, behaviour_);
      events_.push_back("write");
      // Copies the array at the time of the call, one entry per record handed over.
      written_.push_back(Bytes(array));
    });
    s.BindStub(stub::SaveStorage_Load, [this](uint32_t self) {
      EXPECT_EQ(self, behaviour_);
      events_.push_back("load");
    });
    s.BindStub(stub::Debug_Log, [this](uint32_t text) {
      events_.push_back("log");
      messages_.push_back(script().ReadString(text));
    });
  }

  void Bind(const char* symbol, uint32_t address) {
    ASSERT_NE(address, 0u) << symbol;
    script().BindSlot(kModule, symbol, address);
  }

  std::vector<uint8_t> Bytes(uint32_t array) {
    std::vector<uint8_t> bytes;
    const auto a = managed::Array<uint8_t>(array);
    for (uint32_t i = 0; i < a->length(); ++i) bytes.push_back(a->at(i));
    return bytes;
  }
  managed::Array<uint8_t> NewBytes(const std::vector<uint8_t>& bytes) {
    return script().NewArray<uint8_t>(bytes);
  }

  // Builds a record through SaveData.Write and returns what storage received.
  std::vector<uint8_t> WriteRecord(const SettingsRecord& settings) {
    // Cleared first so that the count below covers this call alone.
    written_.clear();
    script().Call(fn::SaveData_Write, settings);
    EXPECT_EQ(written_.size(), 1u);
    return written_.empty() ? std::vector<uint8_t>{} : written_.back();
  }
  // The stated length and the array are separate arguments, so tests can make them disagree. A
  // buffer of 0 passes a null array.
  void Read(int32_t length, uint32_t buffer) {
    script().Call(fn::SaveData_Read, length, managed::Array<uint8_t>(buffer));
  }

  SettingsRecord& Settings() { return Manager()->settings; }
  // Expected values use the library's own scale constants, so the tests check the arithmetic
  // without repeating the numbers.
  float C(uint32_t slot) { return SlotFloatValue(slot); }

  // Settings that no byte of a record produces, to see what a read changed.
  void FillSentinels() {
    SettingsRecord& s = Settings();
    s.channel0Level = 0.75f;
    // A level read back is an unsigned byte times a positive constant and can't be negative, so -1
    // shows that the field was not touched. The same holds for valueX, and for counterA with -5.
    s.channel1Level = -1.0f;
    s.optionFlag = false;
    s.valueX = -1.0f;
    s.valueY = 3.5f;
    s.valueZ = 4.5f;
    s.offset = -7;
    s.unlockBits = 0x11111111;
    s.counterA = -5;
    s.completionBits = 0x22222222;
    s.unlockA.raw = 0;
    s.unlockB.raw = 0;
    s.counterB = 0x33;
    s.unlockC.raw = 0;
  }

  uint32_t sound_ = 0, service_ = 0, behaviour_ = 0;
  // What the sound manager's double answers for channel 0.
  float level0_ = 0.5f;
  bool storage_exists_ = true;
  std::vector<std::string> events_;
  std::vector<LevelSet> level_sets_;
  std::vector<std::vector<uint8_t>> written_;
  std::vector<std::string> messages_;
};

TEST_F(SaveDataTest, InstanceAndStaticFields) {
  const uint32_t first = script().Call<uint32_t>(fn::SaveData_get_Instance);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(managed::ClassOf(first), Slot(kClassSaveData));
  // The second call must return the object made by the first, which the class's static field also
  // holds.
  EXPECT_EQ(script().Call<uint32_t>(fn::SaveData_get_Instance), first);
  const auto statics = gref<SaveDataStatics>(managed::StaticFields(Slot(kClassSaveData)));
  EXPECT_EQ(statics->Magic0, 0xFF);
  EXPECT_EQ(statics->Magic1, 0xF9);
  EXPECT_EQ(statics->RecordSize.get(), 21);
  EXPECT_EQ(statics->instance.get().address, first);
}

TEST_F(SaveDataTest, RecordLayout) {
  SettingsRecord s{};
  s.channel1Level = 0.25f;
  s.optionFlag = true;
  s.valueX = 2.5f;
  s.offset = 7;
  s.unlockBits = 0x000FFFFF;
  s.counterA = 300;
  // Sets the top bit to show that the sign bit is stored like the others; the value does not fit a
  // positive int32_t, hence the cast.
  s.completionBits = static_cast<int32_t>(0x80000087u);
  // 2 is neither false nor true: the unlock bytes are to be stored raw, not reduced to 0 or 1.
  s.unlockA.raw = 2;
  s.unlockB.raw = 1;
  s.counterB = 12;
  s.unlockC.raw = 2;
  level0_ = 0.375f;
  const std::vector<uint8_t> r = WriteRecord(s);
  ASSERT_EQ(r.size(), 21u);
  // The record's layout: marker at 0 and 1, channel 0 level at 2, channel 1 level at 3, flag at 4,
  // valueX at 5, offset magnitude at 6 and its positive mark at 7, unlockBits at 8 to 11, counterA
  // at 12, completionBits at 13 to 16, then unlockA, unlockB, counterB and unlockC at 17 to 20.
  // The four-byte values put their highest byte first.
  const std::vector<uint8_t> expected = {
      0xFF, 0xF9,
      ExpectedScaledByte(0.375f, C(kSdChannel0Write)),
      ExpectedScaledByte(0.25f, C(kSdChannel1Write)),
      1,
      ExpectedScaledByte(2.5f, C(kSdValueXWrite)),
      7, 1,
      0x00, 0x0F, 0xFF, 0xFF,
      44,  // 300 mod 256
      0x80, 0x00, 0x00, 0x87,
      2, 1, 12, 2};
  EXPECT_EQ(r, expected);
}

TEST_F(SaveDataTest, OffsetIsClampedInTheRecordOnly) {
  struct Case {
    int32_t offset;
    uint8_t magnitude, positive;
    int32_t read_back;
  };
  // The offset takes two bytes: its size, limited to 10, and 1 if it is above zero. So 25 is
  // stored as 10, 1 and read back as 10, while -25 is stored as 10, 0 and read back as -10. Zero
  // has mark 0 as well, which does no harm since -0 is 0. INT32_MIN has no positive int32_t
  // counterpart, so it checks that the limit holds there too.
  const Case cases[] = {
      {25, 10, 1, 10},   {-25, 10, 0, -10}, {0, 0, 0, 0},     {10, 10, 1, 10},
      {-10, 10, 0, -10}, {1, 1, 1, 1},      {-1, 1, 0, -1},   {11, 10, 1, 10},
      {-11, 10, 0, -10},
      {INT32_MAX, 10, 1, 10}, {INT32_MIN, 10, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    Settings().offset = c.offset;
    written_.clear();
    script().Call(fn::SaveData_Save);
    ASSERT_EQ(written_.size(), 1u);
    const std::vector<uint8_t> r = written_.back();
    EXPECT_EQ(r[6], c.magnitude);
    EXPECT_EQ(r[7], c.positive);
    EXPECT_EQ(Settings().offset.get(), c.offset);  // the manager's value is not clamped
    // Reading overwrites the manager's offset, so the check that saving left it alone has to come
    // before this.
    Read(21, NewBytes(r).address);
    EXPECT_EQ(Settings().offset.get(), c.read_back);
  }
}

TEST_F(SaveDataTest, ScaledBytesTruncateAndSaturate) {
  // 0.99 and 3.999 tell truncation from rounding, the negative values exercise the low 8 bits of a
  // negative result, and the large, infinite and NaN values reach the saturated ends.
  const float values[] = {0.0f, 0.5f, 1.0f, 0.99f, 3.999f, -0.5f, -1.0f, 1e9f, -1e9f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float v : values) {
    SCOPED_TRACE(v);
    SettingsRecord s{};
    s.channel1Level = v;
    s.valueX = v;
    level0_ = v;
    const std::vector<uint8_t> r = WriteRecord(s);
    ASSERT_EQ(r.size(), 21u);
    EXPECT_EQ(r[2], ExpectedScaledByte(v, C(kSdChannel0Write)));
    EXPECT_EQ(r[3], ExpectedScaledByte(v, C(kSdChannel1Write)));
    EXPECT_EQ(r[5], ExpectedScaledByte(v, C(kSdValueXWrite)));
  }
  // The two extremes, independent of the scale constants.
  SettingsRecord s{};
  s.channel1Level = 1e30f;
  s.valueX = std::numeric_limits<float>::quiet_NaN();
  const std::vector<uint8_t> r = WriteRecord(s);
  EXPECT_EQ(r[3], 0xFF);  // 0x7FFFFFFF
  EXPECT_EQ(r[5], 0x00);  // 0x80000000
}

TEST_F(SaveDataTest, WriteHandsTheRecordToStorageAfterTheDiagnostic) {
  SettingsRecord s{};
  s.unlockBits = 0x12345678;
  const std::vector<uint8_t> r = WriteRecord(s);
  EXPECT_EQ(messages_,
            (std::vector<std::string>{SlotText(kSdWriteText), SlotText(kSdStorageText)}));
  // The order matters: the level is fetched while the record is built, and storage is looked up
  // afterwards. The second message is logged once storage is known to exist, just before the
  // hand-over.
  EXPECT_EQ(events_, (std::vector<std::string>{"log", "sound", "get-level", "service", "truth",
                                               "log", "write"}));
  char line[96];
  // The line takes 41 characters of fixed text and 16 hex digits, which fit the 96-byte buffer.
  // The hash is computed over the bytes storage received, so it also shows that the record did not
  // change between the diagnostic and the hand-over.
  std::snprintf(line, sizeof(line), "SAVE_DIAG buffer_size=21 diagnostic_hash=%016llX",
                static_cast<unsigned long long>(ReferenceFnv1a(r)));
  EXPECT_EQ(script().logs().matching("SAVE_DIAG"), (std::vector<std::string>{line}));
}

// The record is still built and its diagnostic logged; without storage it then goes nowhere, with
// neither the second message nor an exception.
TEST_F(SaveDataTest, WriteWithoutStorageDropsTheRecordSilently) {
  storage_exists_ = false;
  script().Call(fn::SaveData_Write, SettingsRecord{});
  EXPECT_TRUE(written_.empty());
  EXPECT_EQ(messages_, (std::vector<std::string>{SlotText(kSdWriteText)}));
  EXPECT_EQ(script().logs().matching("SAVE_DIAG buffer_size=21").size(), 1u);
}

TEST_F(SaveDataTest, SaveCopiesTheManagersSettings) {
  SettingsRecord& s = Settings();
  s.counterA = 9;
  s.unlockBits = 0x0000ABCD;
  s.completionBits = 0x87;
  s.counterB = 5;
  written_.clear();
  script().Call(fn::SaveData_Save);
  ASSERT_EQ(written_.size(), 1u);
  const std::vector<uint8_t>& r = written_.back();
  EXPECT_EQ(r[12], 9);
  // Bytes 8 to 11 hold unlockBits, highest byte first: 0x0000ABCD becomes 00 00 AB CD.
  EXPECT_EQ((std::vector<uint8_t>(r.begin() + 8, r.begin() + 12)),
            (std::vector<uint8_t>{0x00, 0x00, 0xAB, 0xCD}));
  EXPECT_EQ((std::vector<uint8_t>(r.begin() + 13, r.begin() + 17)),
            (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x87}));
  EXPECT_EQ(r[19], 5);
  // Every call builds and hands over a record again.
  script().Call(fn::SaveData_Save);
  EXPECT_EQ(written_.size(), 2u);
}

TEST_F(SaveDataTest, ReadAppliesEveryField) {
  FillSentinels();
  // Values with the top bit set, such as 0xFE and 0xC8, show whether bytes are read unsigned: they
  // must give 254 and 200, not -2 and -56.
  const std::vector<uint8_t> record = {0xFF, 0xF9, 0x40, 0x20, 0x07, 0x30, 0x05, 0x01,
                                       0x00, 0x0F, 0xFF, 0xFF, 0xFE, 0x80, 0x00, 0x00,
                                       0x01, 0x02, 0x02, 0xC8, 0x02};
  Read(21, NewBytes(record).address);
  // Both levels reach the sound manager: channel 0 from byte 2, channel 1 (the effects level)
  // from the settings' channel1Level that byte 3 gave.
  ASSERT_EQ(level_sets_.size(), 2u);
  EXPECT_EQ(level_sets_[0].channel, 0);
  // Byte 2 is 0x40, which is 64, and the level is that byte times the read constant.
  EXPECT_EQ(level_sets_[0].level,
            static_cast<float>(64.0 * static_cast<double>(C(kSdChannel0Read))));
  const SettingsRecord& s = Settings();
  EXPECT_EQ(s.channel1Level.get(),
            static_cast<float>(32.0 * static_cast<double>(C(kSdChannel1Read))));
  EXPECT_EQ(level_sets_[1].channel, 1);
  EXPECT_EQ(level_sets_[1].level, s.channel1Level.get());
  EXPECT_EQ(s.optionFlag.raw, 1);  // a stored 7 reads as true
  // Unlike the two levels, valueX is divided by its read constant: 0x30 is 48.
  EXPECT_EQ(s.valueX.get(), static_cast<float>(48.0 / static_cast<double>(C(kSdValueXRead))));
  EXPECT_EQ(s.offset.get(), 5);
  EXPECT_EQ(s.unlockBits.get(), 0x000FFFFF);
  EXPECT_EQ(s.counterA.get(), 254);  // unsigned byte
  // Bytes 13 to 16 are 80 00 00 01; compared as unsigned because the top bit makes the stored
  // int32_t negative.
  EXPECT_EQ(static_cast<uint32_t>(s.completionBits.get()), 0x80000001u);
  EXPECT_EQ(s.unlockA.raw, 2);  // raw bytes, not made 0 or 1
  EXPECT_EQ(s.unlockB.raw, 2);
  EXPECT_EQ(s.counterB, 200);
  EXPECT_EQ(s.unlockC.raw, 2);
  // What the record does not hold stays.
  EXPECT_EQ(s.channel0Level.get(), 0.75f);
  EXPECT_EQ(s.valueY.get(), 3.5f);
  EXPECT_EQ(s.valueZ.get(), 4.5f);
  EXPECT_EQ(messages_, (std::vector<std::string>{SlotText(kSdReadText)}));
  EXPECT_EQ(script().logs().matching("SAVE_DIAG buffer_size=21").size(), 1u);
}

TEST_F(SaveDataTest, NegativeOffsetAndClearedFlag) {
  FillSentinels();
  // FillSentinels leaves the flag false, so it is set here to make the record's 0 visible as a
  // change.
  Settings().optionFlag = true;
  std::vector<uint8_t> record(21, 0);
  record[0] = 0xFF;
  record[1] = 0xF9;
  record[6] = 9;
  // 0 marks an offset that is not positive, so the size 9 in byte 6 reads as -9.
  record[7] = 0;
  Read(21, NewBytes(record).address);
  EXPECT_EQ(Settings().offset.get(), -9);
  EXPECT_FALSE(Settings().optionFlag);
}

TEST_F(SaveDataTest, WrittenRecordReadsBack) {
  SettingsRecord s{};
  s.channel1Level = 0.5f;
  s.optionFlag = true;
  s.valueX = 3.0f;
  s.offset = -4;
  // Four different bytes with the top bit set, so a wrong byte order or a lost sign bit in either
  // direction would show.
  s.unlockBits = static_cast<int32_t>(0xDEADBEEFu);
  s.counterA = 15;
  s.completionBits = 0x87;
  s.unlockA.raw = 1;
  s.unlockB.raw = 2;
  s.counterB = 12;
  s.unlockC.raw = 1;
  level0_ = 0.25f;
  const std::vector<uint8_t> r = WriteRecord(s);
  // Overwrites the settings so that matching values must come from the record.
  FillSentinels();
  Read(21, NewBytes(r).address);
  const SettingsRecord& back = Settings();
  EXPECT_EQ(back.offset.get(), -4);
  EXPECT_EQ(static_cast<uint32_t>(back.unlockBits.get()), 0xDEADBEEFu);
  EXPECT_EQ(back.counterA.get(), 15);
  EXPECT_EQ(back.completionBits.get(), 0x87);
  EXPECT_EQ(back.unlockA.raw, 1);
  EXPECT_EQ(back.unlockB.raw, 2);
  EXPECT_EQ(back.counterB, 12);
  EXPECT_EQ(back.unlockC.raw, 1);
  EXPECT_TRUE(back.optionFlag);
  // The levels and valueX pass through a single byte and lose precision, so they are compared with
  // what the stored byte gives and not with the original values.
  EXPECT_EQ(back.channel1Level.get(),
            static_cast<float>(r[3] * static_cast<double>(C(kSdChannel1Read))));
  EXPECT_EQ(back.valueX.get(),
            static_cast<float>(static_cast<double>(r[5]) / static_cast<double>(C(kSdValueXRead))));
  ASSERT_EQ(level_sets_.size(), 2u);
  EXPECT_EQ(level_sets_[0].level,
            static_cast<float>(r[2] * static_cast<double>(C(kSdChannel0Read))));
  EXPECT_EQ(level_sets_[1].level, back.channel1Level.get());
}

// Rejected records change nothing; a wrong length is rejected before the buffer is looked at
// (here it is not even an array).
TEST_F(SaveDataTest, RejectedRecords) {
  struct Case {
    const char* name;
    int32_t length;
    std::vector<uint8_t> bytes;  // empty: no buffer at all
    uint32_t message_slot;
    // Whether the read got past the length check. If so, the read message and the diagnostic are
    // logged before the marker is refused; if not, the wrong-length message stands alone.
    bool looked_at;
  };
  std::vector<uint8_t> good(21, 0);
  good[0] = 0xFF;
  good[1] = 0xF9;
  auto with = [&](uint8_t b0, uint8_t b1) {
    std::vector<uint8_t> v = good;
    v[0] = b0;
    v[1] = b1;
    return v;
  };
  // The length must be exactly 21, so 20, 22 and the negative of it all fail. Each marker byte is
  // wrong once on its own, and the swapped pair shows that their positions count.
  const Case cases[] = {
      {"length 20, no buffer", 20, {}, kSdWrongLengthText, false},
      {"length 22", 22, good, kSdWrongLengthText, false},
      {"length 0", 0, good, kSdWrongLengthText, false},
      {"length -21", -21, good, kSdWrongLengthText, false},
      {"second byte FA", 21, with(0xFF, 0xFA), kSdWrongMagicText, true},
      {"first byte FE", 21, with(0xFE, 0xF9), kSdWrongMagicText, true},
      {"bytes swapped", 21, with(0xF9, 0xFF), kSdWrongMagicText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillSentinels();
    const SettingsRecord before = Settings();
    messages_.clear();
    level_sets_.clear();
    script().logs().clear();
    Read(c.length, c.bytes.empty() ? 0 : NewBytes(c.bytes).address);
    // Compares the whole structure, so fields that the record does not hold are covered as well.
    EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof(SettingsRecord)), 0);
    EXPECT_TRUE(level_sets_.empty());
    std::vector<std::string> expected;
    if (c.looked_at) expected.push_back(SlotText(kSdReadText));
    expected.push_back(SlotText(c.message_slot));
    EXPECT_EQ(messages_, expected);
    EXPECT_EQ(script().logs().matching("SAVE_DIAG").size(), c.looked_at ? 1u : 0u);
  }
}

// A record of the right stated length in a shorter array: the read stops with the
// index-out-of-range exception at the first byte beyond the array, and what came before stays.
TEST_F(SaveDataTest, ShortArrayStopsAtItsEnd) {
  const std::vector<uint8_t> full = {0xFF, 0xF9, 0x40, 0x20, 0x07, 0x30, 0x05, 0x01,
                                     0x12, 0x34, 0x56, 0x78, 0x2A, 0x01, 0x02, 0x03,
                                     0x04, 0x02, 0x02, 0xC8, 0x02};
  struct Field {
    const char* name;
    // Index of the last byte the field needs. A field of several bytes is applied after all of
    // them are read, so offset has 7 and unlockBits 11.
    uint32_t last_byte;
    std::function<bool()> applied;
  };
  // The checks rely on the values in full differing from the sentinels. The two levels from byte 3
  // are separate entries because one goes to the settings and the other to the sound manager.
  const std::vector<Field> fields = {
      {"channel 0 level", 2, [this] { return !level_sets_.empty(); }},
      {"channel1Level", 3, [this] { return Settings().channel1Level.get() != -1.0f; }},
      {"effects level", 3, [this] { return level_sets_.size() == 2; }},
      {"optionFlag", 4, [this] { return static_cast<bool>(Settings().optionFlag); }},
      {"valueX", 5, [this] { return Settings().valueX.get() != -1.0f; }},
      {"offset", 7, [this] { return Settings().offset.get() == 5; }},
      {"unlockBits", 11, [this] { return Settings().unlockBits.get() == 0x12345678; }},
      {"counterA", 12, [this] { return Settings().counterA.get() == 0x2A; }},
      {"completionBits", 16,
       [this] { return Settings().completionBits.get() == 0x01020304; }},
      {"unlockA", 17, [this] { return Settings().unlockA.raw == 2; }},
      {"unlockB", 18, [this] { return Settings().unlockB.raw == 2; }},
      {"counterB", 19, [this] { return Settings().counterB == 0xC8; }},
      {"unlockC", 20, [this] { return Settings().unlockC.raw == 2; }},
  };
  // Some sizes end between fields and some inside one: 7 splits the offset, 10 splits unlockBits,
  // and 16 splits completionBits.
  for (uint32_t size : {1u, 2u, 3u, 6u, 7u, 8u, 10u, 12u, 13u, 16u, 17u, 20u}) {
    SCOPED_TRACE("array of " + std::to_string(size));
    FillSentinels();
    level_sets_.clear();
    const std::vector<uint8_t> part(full.begin(), full.begin() + size);
    // The stated length stays 21, so the length check passes and the array's own bounds stop the
    // read.
    EXPECT_EQ(RaisedKind([&] { Read(21, NewBytes(part).address); }),
              ExceptionKind::kIndexOutOfRange);
    for (const Field& field : fields) {
      // An array of 7 holds bytes 0 to 6, so valueX (byte 5) must be applied and offset (byte 7)
      // must not.
      EXPECT_EQ(field.applied(), size > field.last_byte) << field.name;
    }
  }
  // The whole record applies every field.
  FillSentinels();
  level_sets_.clear();
  Read(21, NewBytes(full).address);
  for (const Field& field : fields) EXPECT_TRUE(field.applied()) << field.name;
}

// Loading starts the storage's work and does not wait for it: the sound levels are applied at once
// from the settings in memory, and this happens without storage too.
TEST_F(SaveDataTest, LoadStartsStorageAndAppliesTheSoundLevels) {
  for (bool storage : {true, false}) {
    SCOPED_TRACE(storage ? "with storage" : "without storage");
    storage_exists_ = storage;
    events_.clear();
    messages_.clear();
    level_sets_.clear();
    Settings().channel0Level = 0.625f;
    Settings().channel1Level = 0.25f;
    script().Call(fn::SaveData_Load);
    std::vector<std::string> expected = {"service", "truth"};
    if (storage) expected.push_back("load");
    // The sound manager is fetched twice, once for the refresh and once for the effects level,
    // with the log call in between.
    for (const char* e : {"sound", "refresh", "log", "sound", "set-level"}) expected.push_back(e);
    EXPECT_EQ(events_, expected);
    EXPECT_EQ(messages_,
              (std::vector<std::string>{SlotText(kSdLoadText) + managed::FloatText(0.625f)}));
    // Channel 0 goes through the refresh call instead, so channel 1 is the single direct SetLevel.
    ASSERT_EQ(level_sets_.size(), 1u);
    EXPECT_EQ(level_sets_[0].channel, 1);
    EXPECT_EQ(level_sets_[0].level, 0.25f);
  }
}

TEST_F(SaveDataTest, ConstantsAreSet) {
  // Relies on the text slots from kSdWriteText to kSdLoadText being numbered consecutively; the
  // same goes for the scale slots below.
  for (uint32_t slot = kSdWriteText; slot <= kSdLoadText; ++slot) {
    EXPECT_FALSE(SlotText(slot).empty()) << "slot " << slot;
  }
  for (uint32_t slot = kSdChannel0Write; slot <= kSdValueXRead; ++slot) {
    const float value = SlotFloatValue(slot);
    // A zero would wipe out the value it scales, and valueX is divided by its read constant.
    EXPECT_TRUE(std::isfinite(value) && value > 0.0f) << "slot " << slot;
  }
}

}  // namespace
}  // namespace game_test
