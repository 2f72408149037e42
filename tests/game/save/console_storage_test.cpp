// The console storage: unit names kept inside the controller's folder, the results of its
// operations on real files, its asynchronous completions through the UnityEngine module's
// functions and the frame pump, and the settings record's round trip through SaveData, the
// storage behaviour and real storage across a restart.
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "services/platform_services.h"
#include "save/save_data.h"
#include "save/save_storage.h"
#include "save/settings_record.h"
#include "storage_fixture.h"

namespace game_test {
namespace {

using storage::ConsoleStorage;

// Reads the whole file in binary mode. A file that can't be opened gives an empty vector, not an
// error, so callers check the size before they index into the result or call back().
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Truncation matters here: when a shorter version replaces a unit, no tail of the old contents may
// remain. The stream is flushed and closed on return, so the storage sees the new bytes at its
// next open. The parent folder must already exist, since an ofstream creates no directories.
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(UnitFileNameTest, NamesStayInsideTheControllersFolder) {
  struct Case {
    std::string name;
    std::string file;  // empty: refused
  };
  // Each byte outside letters, digits, '-', '_' and '.' becomes '%' and two uppercase hex digits,
  // so the two UTF-8 bytes in the table give two escapes. A dot is escaped when it comes first,
  // which is enough to keep a result from being "." or "..". The 200-byte limit applies to the
  // escaped name: 67 slashes take 67 x 3 = 201 bytes and are refused.
  const Case cases[] = {
      {"Settings", "Settings"},
      {"save-1_a.dat", "save-1_a.dat"},
      {"..", "%2E."},
      {".", "%2E"},
      {".hidden", "%2Ehidden"},
      {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd"},
      {"a/b", "a%2Fb"},
      {"a\\b", "a%5Cb"},
      {"a%2Fb", "a%252Fb"},  // the escape character is escaped too: no two names meet
      {"C:x", "C%3Ax"},
      {"sp ace", "sp%20ace"},
      {std::string("nul\0x", 5), "nul%00x"},
      {"\xC3\xA9", "%C3%A9"},
      {"", ""},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), ""},
      {std::string(67, '/'), ""},  // 201 bytes once escaped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storage::UnitFileName(c.name), c.file);
  }
}

// Computes paths without touching the disk. An empty path is the refusal, given for a controller
// outside 0 to 3, a name that UnitFileName refuses, or an empty root.
TEST(UnitFileNameTest, PathsAreBelowTheRoot) {
  const ConsoleStorage s("/data/storage");
  EXPECT_EQ(s.UnitPath(2, "Settings"), std::filesystem::path("/data/storage/2/Settings"));
  // The slash is escaped, so "../x" is a single path component and its parent is still the
  // controller's folder.
  EXPECT_EQ(s.UnitPath(0, "../x").parent_path(), std::filesystem::path("/data/storage/0"));
  for (int32_t controller : {-1, 4, 100}) EXPECT_TRUE(s.UnitPath(controller, "x").empty());
  EXPECT_TRUE(s.UnitPath(0, "").empty());
  EXPECT_TRUE(ConsoleStorage("").UnitPath(0, "x").empty());
}

class ConsoleStorageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test runs on the same machine out of each other's
    // folders.
    root_ = std::filesystem::temp_directory_path() /
            ("zandrel-units-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left. The folder is deliberately not created:
    // RefusedOperations checks that refused calls leave no root behind.
    std::filesystem::remove_all(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

// Takes one unit through its states: missing, created but empty, holding data. The controller is
// passed to Open and Create, while IsOpen, Read, Write and Close find the unit by name alone.
TEST_F(ConsoleStorageFiles, OpenResultsFollowTheUnitsState) {
  ConsoleStorage s(root_);
  EXPECT_EQ(s.Open(0, "Unit"), storage::kNotFound);
  EXPECT_FALSE(s.IsOpen("Unit"));
  EXPECT_EQ(s.Create(0, "Unit"), storage::kSuccess);
  EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "0" / "Unit"));
  EXPECT_EQ(s.Open(0, "Unit"), storage::kEmpty);  // created, nothing written yet
  EXPECT_TRUE(s.IsOpen("Unit"));
  EXPECT_EQ(s.Open(0, "Unit"), storage::kAlreadyOpen);
  const std::vector<uint8_t> data = {1, 2, 3};
  EXPECT_EQ(s.Write("Unit", data), storage::kSuccess);
  s.Close("Unit");
  EXPECT_FALSE(s.IsOpen("Unit"));
  EXPECT_EQ(s.Open(0, "Unit"), storage::kSuccess);
  // Two things are checked on a read: a result exists at all when the unit is open, and its status
  // then tells whether there was data.
  const auto read = s.Read("Unit");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, storage::kSuccess);
  EXPECT_EQ(read->data, data);
  // Another controller's unit of the same name is another unit.
  s.Close("Unit");
  EXPECT_EQ(s.Open(1, "Unit"), storage::kNotFound);
  // Creating an existing unit keeps its data.
  EXPECT_EQ(s.Create(0, "Unit"), storage::kSuccess);
  // kSuccess instead of kEmpty is the proof that the second Create did not truncate the file.
  EXPECT_EQ(s.Open(0, "Unit"), storage::kSuccess);
}

// Damage is not an error of its own. A unit that fails its checks opens as if nothing had been
// written, and a read gives kEmpty with no bytes, so a caller never sees part of a damaged record.
TEST_F(ConsoleStorageFiles, DamagedUnitsHoldNoData) {
  ConsoleStorage s(root_);
  ASSERT_EQ(s.Create(0, "Unit"), storage::kSuccess);
  ASSERT_EQ(s.Open(0, "Unit"), storage::kEmpty);
  ASSERT_EQ(s.Write("Unit", std::vector<uint8_t>{9, 8, 7, 6}), storage::kSuccess);
  s.Close("Unit");
  const std::filesystem::path file = root_ / "0" / "Unit";
  const std::vector<uint8_t> good = FileBytes(file);
  // A 16-byte header comes before the data, so four data bytes make a file of 20.
  ASSERT_EQ(good.size(), 16u + 4u);

  struct Case {
    const char* name;
    std::vector<uint8_t> contents;
  };
  std::vector<uint8_t> flipped = good;
  // Turns the last data byte from 6 into 7. The size and the header stay as they were, so the
  // change can be noticed only by checking the contents.
  flipped.back() ^= 1;
  std::vector<uint8_t> longer = good;
  // The first 20 bytes are still a complete unit; the extra byte alone must make it invalid.
  longer.push_back(0);
  std::vector<uint8_t> bad_magic = good;
  bad_magic[0] = 'X';
  const Case cases[] = {
      {"a data byte changed", flipped},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"longer", longer},
      {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"wrong marker", bad_magic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(file, c.contents);
    EXPECT_EQ(s.Open(0, "Unit"), storage::kEmpty);
    const auto read = s.Read("Unit");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, storage::kEmpty);
    EXPECT_TRUE(read->data.empty());
    // Without this close the next turn's Open would answer kAlreadyOpen and not examine the newly
    // written file.
    s.Close("Unit");
  }
}

TEST_F(ConsoleStorageFiles, RefusedOperations) {
  ConsoleStorage s(root_);
  // Writes and reads need an open unit.
  EXPECT_EQ(s.Write("Unit", std::vector<uint8_t>{1}), storage::kNotOpen);
  // A unit that is not open gives no result at all, unlike an open unit whose file is missing or
  // damaged, which gives a result with a status.
  EXPECT_FALSE(s.Read("Unit"));
  // Bad controllers and names.
  EXPECT_EQ(s.Create(4, "Unit"), storage::kFailed);
  EXPECT_EQ(s.Create(-1, "Unit"), storage::kFailed);
  EXPECT_EQ(s.Open(0, ""), storage::kFailed);
  // 300 plain characters need no escaping but exceed the 200-byte limit on file names.
  EXPECT_EQ(s.Create(0, std::string(300, 'x')), storage::kFailed);
  // Refused calls must not create even the root folder. This has to be checked before the first
  // successful Create below.
  EXPECT_FALSE(std::filesystem::exists(root_));
  // A unit removed while open reads as missing.
  ASSERT_EQ(s.Create(3, "Unit"), storage::kSuccess);
  ASSERT_EQ(s.Open(3, "Unit"), storage::kEmpty);
  // Deletes the file behind the storage's back. The unit still counts as open, so Read returns a
  // result, with kNotFound as its status.
  std::filesystem::remove(root_ / "3" / "Unit");
  const auto read = s.Read("Unit");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, storage::kNotFound);
  // A name that would climb out is kept inside.
  ASSERT_EQ(s.Create(0, "../escape"), storage::kSuccess);
  // Joined unescaped, root/0/../escape would name this path.
  EXPECT_FALSE(std::filesystem::exists(root_ / "escape"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "0" / "%2E.%2Fescape"));
  // No device: nothing works.
  s.set_available(false);
  EXPECT_FALSE(s.available());
  // The test never closed this unit and its file is gone, yet the answer is neither kAlreadyOpen
  // nor kNotFound: the missing device decides first.
  EXPECT_EQ(s.Open(3, "Unit"), storage::kFailed);
  EXPECT_EQ(s.Create(3, "Other"), storage::kFailed);
  EXPECT_FALSE(ConsoleStorage("").available());
}

// --- The engine's storage functions and their completions ---

struct Answer {
  int32_t status;
  int32_t extra;
  std::vector<uint8_t> data;
  // Tells a handler call without an array from one with an empty array; data is empty in both
  // cases.
  bool has_data;
};

// Calls the engine's storage functions by name, as scripts do, and collects what they report. A
// native lambda wrapped in a managed delegate serves as the completion handler and appends to
// answers_; nothing reaches it until Pump delivers the queued completions.
class ConsoleStorageFunctionsTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    if (HasFatalFailure()) return;
    handler_method_ = script().AddTypedDouble<void(int32_t, int32_t, uint32_t)>(
        [this](int32_t status, int32_t extra, uint32_t data) {
          Answer a{status, extra, {}, data != 0};
          if (data) {
            // Copies the bytes while the handler runs, so a recorded answer does not depend on the
            // managed array afterwards.
            const managed::Array<uint8_t> bytes(data);
            for (uint32_t i = 0; i < bytes->length(); ++i) a.data.push_back(bytes->at(i));
          }
          answers_.push_back(a);
          // Runs after the answer is stored, so the hook can count the current answer in
          // answers_.size().
          if (on_answer_) on_answer_();
        });
    const managed::ClassHandle cls =
        managed::FindClass("UnityEngine.ConsoleStorage+CompletionHandler");
    ASSERT_NE(cls, 0u);
    // The delegate is made with 0 as its object, which is why the lambda above takes the three
    // handler arguments and no self.
    handler_ = managed::NewDelegate(cls, 0, handler_method_).address;
  }

  uint32_t Fn(const char* name) {
    const uint32_t address = scripting::FindFunction(name);
    EXPECT_NE(address, 0u) << name;
    return address;
  }
  uint32_t Str(const char* text) { return script().NewString(text); }

  // open + start, as script code does.
  void Open(int32_t controller, const char* unit) {
    // This call just makes the operation object; the unit is opened, and a completion queued, once
    // Start gets the handler.
    const uint32_t op = script().Call<uint32_t>(Fn("UnityEngine.ConsoleStorage::Open"),
                                                controller, Str("Zandrel"), Str(unit),
                                                Str("Extra"));
    ASSERT_NE(op, 0u);
    script().Call(Fn("UnityEngine.ConsoleStorage+OpenOperation::Start"), op, handler_);
  }
  void Pump() { console_storage().PumpCompletions(script().ctx(), script().base()); }

  uint32_t handler_method_ = 0;
  uint32_t handler_ = 0;
  std::vector<Answer> answers_;
  // Empty unless a test sets it; used to start further operations from inside a handler.
  std::function<void()> on_answer_;
};

TEST_F(ConsoleStorageFunctionsTest, CompletionsArriveOnTheNextPump) {
  EXPECT_TRUE(script().Call<bool>(Fn("UnityEngine.ConsoleStorage::get_IsAvailable")));
  Open(1, "Unit");
  EXPECT_TRUE(answers_.empty());  // nothing is reported inside the operation
  Pump();
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].status, storage::kNotFound);
  EXPECT_EQ(answers_[0].extra, 0);
  EXPECT_FALSE(answers_[0].has_data);

  // Create takes the handler directly, with no separate Start. Its unit name is the fourth
  // argument, after "Extra", whereas Open takes it third.
  script().Call(Fn("UnityEngine.ConsoleStorage::Create"), 1, Str("Zandrel"), Str("Extra"),
                Str("Unit"), handler_);
  Open(1, "Unit");
  EXPECT_EQ(answers_.size(), 1u);
  Pump();
  // One pump delivers both queued completions in the order of the calls: 1 + 2 = 3 answers.
  ASSERT_EQ(answers_.size(), 3u);
  EXPECT_EQ(answers_[1].status, storage::kSuccess);  // created
  EXPECT_EQ(answers_[2].status, storage::kEmpty);    // opened, nothing in it yet

  const managed::Array<uint8_t> bytes = script().NewArray<uint8_t>({0xFF, 0xF9, 3});
  script().Call(Fn("UnityEngine.ConsoleStorage::Write"), Str("Unit"), bytes, handler_);
  // True means the read was accepted and a completion will follow.
  EXPECT_TRUE(script().Call<bool>(Fn("UnityEngine.ConsoleStorage::Read"), Str("Unit"), handler_));
  Pump();
  ASSERT_EQ(answers_.size(), 5u);
  EXPECT_EQ(answers_[3].status, storage::kSuccess);
  EXPECT_FALSE(answers_[3].has_data);
  EXPECT_EQ(answers_[4].status, storage::kSuccess);
  ASSERT_TRUE(answers_[4].has_data);
  EXPECT_EQ(answers_[4].data, (std::vector<uint8_t>{0xFF, 0xF9, 3}));

  script().Call(Fn("UnityEngine.ConsoleStorage::Close"), Str("Unit"));
  EXPECT_FALSE(script().Call<bool>(Fn("UnityEngine.ConsoleStorage::Read"), Str("Unit"), handler_));
  script().Call(Fn("UnityEngine.ConsoleStorage::Write"), Str("Unit"), bytes, handler_);
  Pump();
  // On a closed unit the two calls differ: Read returns false and queues nothing, while Write
  // reports kNotOpen through the handler. So 5 answers become 6, not 7.
  ASSERT_EQ(answers_.size(), 6u);
  EXPECT_EQ(answers_[5].status, storage::kNotOpen);
}

// An operation a handler starts reports on the pump after.
TEST_F(ConsoleStorageFunctionsTest, OperationsStartedByAHandlerWaitForTheNextPump) {
  on_answer_ = [this] {
    // The guard lets the first answer alone start another operation; without it every answer would
    // queue a further one.
    if (answers_.size() == 1) Open(0, "Other");
  };
  Open(0, "Unit");
  Pump();
  EXPECT_EQ(answers_.size(), 1u);
  // The completion of "Other" was queued during the pump but not delivered by it.
  EXPECT_EQ(console_storage().pending(), 1u);
  Pump();
  EXPECT_EQ(answers_.size(), 2u);
}

// A second Start on the same operation is ignored: it brings no further completion, not even one
// with kAlreadyOpen.
TEST_F(ConsoleStorageFunctionsTest, AnOperationOpensOnce) {
  const uint32_t op = script().Call<uint32_t>(Fn("UnityEngine.ConsoleStorage::Open"), 0,
                                              Str("Zandrel"), Str("Unit"), Str("Extra"));
  EXPECT_EQ(managed::ClassOf(op), managed::FindClass("UnityEngine.ConsoleStorage+OpenOperation"));
  script().Call(Fn("UnityEngine.ConsoleStorage+OpenOperation::Start"), op, handler_);
  script().Call(Fn("UnityEngine.ConsoleStorage+OpenOperation::Start"), op, handler_);
  Pump();
  EXPECT_EQ(answers_.size(), 1u);
}

// An unavailable device still completes the operation, with kFailed on the next pump, so a script
// waiting for its handler is not left hanging.
TEST_F(ConsoleStorageFunctionsTest, WithoutStorageNothingIsAvailable) {
  console_storage().set_available(false);
  EXPECT_FALSE(script().Call<bool>(Fn("UnityEngine.ConsoleStorage::get_IsAvailable")));
  Open(0, "Unit");
  Pump();
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].status, storage::kFailed);
  // With no current storage at all, the getter must answer false instead of using a null pointer.
  storage::SetCurrentStorage(nullptr);
  EXPECT_FALSE(script().Call<bool>(Fn("UnityEngine.ConsoleStorage::get_IsAvailable")));
}

// A handler's managed exception is logged; the next completion is still delivered.
TEST_F(ConsoleStorageFunctionsTest, AFailingHandlerDoesNotStopThePump) {
  const uint32_t failing = script().AddTypedDouble<void(int32_t, int32_t, uint32_t)>(
      [](int32_t, int32_t, uint32_t) { managed::ThrowNullReference(); });
  const uint32_t bad = managed::NewDelegate(
      managed::FindClass("UnityEngine.ConsoleStorage+CompletionHandler"), 0, failing).address;
  const uint32_t op = script().Call<uint32_t>(Fn("UnityEngine.ConsoleStorage::Open"), 0,
                                              Str("Zandrel"), Str("Unit"), Str("Extra"));
  // The failing handler is queued first, so the recording handler's completion has to come after
  // the exception.
  script().Call(Fn("UnityEngine.ConsoleStorage+OpenOperation::Start"), op, bad);
  Open(0, "Unit");
  Pump();
  // The failing handler records nothing, so this one answer belongs to the second operation.
  EXPECT_EQ(answers_.size(), 1u);
  EXPECT_EQ(script().logs().matching("in a storage completion handler").size(), 1u);
}

// --- The settings record through real storage, across a restart ---

class SettingsRoundTripTest : public StorageFixture {
 protected:
  // Has to run again after Reboot, before the new run saves or loads.
  void StartGame() { script().Call(fn::PlatformServices_Initialize, Services()); }
};

TEST_F(SettingsRoundTripTest, SettingsSavedInOneRunAreLoadedInTheNext) {
  StartGame();
  SettingsRecord& s = Manager()->settings;
  // The values differ from a new manager's and fit the record: offset lies within -10 to 10 and
  // counterA within one byte, so they must come back unchanged.
  s.optionFlag = true;
  s.offset = -6;
  s.unlockBits = 0x00ABCDEF;
  s.counterA = 200;
  s.completionBits = 0x87;
  s.unlockA.raw = 2;
  s.unlockB.raw = 1;
  s.counterB = 42;
  s.unlockC.raw = 1;
  // A copy, because s refers to the manager of the run that Reboot ends.
  const SettingsRecord saved = s;
  script().Call(fn::SaveData_Save);
  // open (missing) -> create -> open (empty) -> write -> close: one frame per completion.
  EXPECT_EQ(PumpUntilIdle(), 4);
  const std::filesystem::path unit = root() / "storage" / "0" / SlotText(kSsUnitName);
  ASSERT_TRUE(std::filesystem::is_regular_file(unit));
  EXPECT_EQ(std::filesystem::file_size(unit), 16u + 21u);
  EXPECT_FALSE(console_storage().IsOpen(SlotText(kSsUnitName)));

  Reboot();
  StartGame();
  SettingsRecord& fresh = Manager()->settings;
  // Shows that the restart cleared the settings in memory, so the 42 found later can come from the
  // file alone.
  EXPECT_EQ(fresh.counterB, 0);  // a new manager's settings
  script().Call(fn::SaveData_Load);
  EXPECT_EQ(fresh.counterB, 0);  // the load completes later
  // open (data) -> read -> SaveData.Read, close.
  EXPECT_EQ(PumpUntilIdle(), 2);
  EXPECT_EQ(fresh.optionFlag.raw, 1);
  EXPECT_EQ(fresh.offset.get(), saved.offset.get());
  EXPECT_EQ(fresh.unlockBits.get(), saved.unlockBits.get());
  EXPECT_EQ(fresh.counterA.get(), saved.counterA.get());
  EXPECT_EQ(fresh.completionBits.get(), saved.completionBits.get());
  EXPECT_EQ(fresh.unlockA.raw, 2);
  EXPECT_EQ(fresh.unlockB.raw, 1);
  EXPECT_EQ(fresh.counterB, 42);
  EXPECT_EQ(fresh.unlockC.raw, 1);
  EXPECT_FALSE(console_storage().IsOpen(SlotText(kSsUnitName)));
  // Writing a record logs such a line too, but the save happened before Reboot; the one counted
  // here comes from the load.
  EXPECT_EQ(script().logs().matching("SAVE_DIAG buffer_size=21").size(), 1u);

  // A second save over the existing unit: open -> write -> close.
  fresh.counterB = 43;
  script().Call(fn::SaveData_Save);
  EXPECT_EQ(PumpUntilIdle(), 2);
  // Clears the value in memory so that 43 can come back only from the unit.
  fresh.counterB = 0;
  script().Call(fn::SaveData_Load);
  PumpUntilIdle();
  EXPECT_EQ(fresh.counterB, 43);
}

// A load before anything was saved creates the unit and finds nothing to read.
TEST_F(SettingsRoundTripTest, FirstLoadCreatesAnEmptyUnit) {
  StartGame();
  // A mark that applying a loaded record would overwrite.
  Manager()->settings.counterB = 9;
  script().Call(fn::SaveData_Load);
  // open (missing) -> create -> open (empty) -> close.
  EXPECT_EQ(PumpUntilIdle(), 3);
  EXPECT_EQ(Manager()->settings.counterB, 9);
  // The missing unit is reported once, with its file.
  EXPECT_EQ(script().logs().matching("Storage: " + (root() / "storage" / "0").string()).size(), 1u);
  // The load opens the unit twice, but the second open comes after the create and finds it.
  EXPECT_EQ(script().logs().matching(" is missing").size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(root() / "storage" / "0" / SlotText(kSsUnitName)));
  EXPECT_FALSE(console_storage().IsOpen(SlotText(kSsUnitName)));
}

// A damaged unit is not read: the settings stay as they are.
TEST_F(SettingsRoundTripTest, DamagedUnitIsNotRead) {
  StartGame();
  script().Call(fn::SaveData_Save);
  PumpUntilIdle();
  const std::filesystem::path unit = root() / "storage" / "0" / SlotText(kSsUnitName);
  std::vector<uint8_t> bytes = FileBytes(unit);
  ASSERT_FALSE(bytes.empty());
  // Changes one bit of the record's last byte; the length and the header stay as saved.
  bytes.back() ^= 0x40;
  WriteFileBytes(unit, bytes);
  // Set after the save, so it differs from the stored value and an applied record would show.
  Manager()->settings.counterB = 9;
  script().Call(fn::SaveData_Load);
  EXPECT_EQ(PumpUntilIdle(), 1);  // open answers 5: closed, nothing read
  EXPECT_EQ(Manager()->settings.counterB, 9);
}

// Player one on another controller: the unit is that controller's.
TEST_F(SettingsRoundTripTest, TheUnitBelongsToPlayerOnesController) {
  StartGame();
  // Makes controller 3 the one of slot 0. It must follow StartGame and come before the save, which
  // picks the folder from it.
  Manager()->controllerOfSlot.get()->set(0, 3);
  script().Call(fn::SaveData_Save);
  PumpUntilIdle();
  EXPECT_TRUE(std::filesystem::is_regular_file(root() / "storage" / "3" / SlotText(kSsUnitName)));
  // Controller 0's folder must not appear even as a side effect of looking for the unit.
  EXPECT_FALSE(std::filesystem::exists(root() / "storage" / "0"));
}

}  // namespace
}  // namespace game_test
