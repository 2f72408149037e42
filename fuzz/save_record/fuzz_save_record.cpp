// The save record's read: SaveData.Read of the game script library, which exists only as a script
// method, called at its guest address in an in-process runtime (the script fixture of the tests:
// the host's console image, the thirteen module libraries, the scripting runtime) with any bytes as
// the record the storage behaviour hands it. The sound manager the read reports its two levels to
// (music, then effects) is a recording stand-in, so the whole record is read. The first input
// byte chooses the call's form: bit 0 passes the buffer's own length (else the record size), bit
// 1 passes no buffer at all.
//
// A read either applies the record to the central manager's settings, leaves them alone (a wrong
// length or marker), or raises the managed exception the script raises (a buffer shorter than its
// length); any other outcome is a finding.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "fuzz_support.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "save/save_data.h"
#include "save/settings_record.h"
#include "sound/sound_manager.h"
#include "support/script_fixture.h"

namespace {

testing_support::ScriptRuntime* g_script = nullptr;
uint32_t g_sound = 0;
int g_levels_set = 0;

gref<CentralManager> Manager() {
  return g_script->Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_script = new testing_support::ScriptRuntime();  // lives for the process
  if (!g_script->error().empty()) fuzz_support::Fail(g_script->error());
  fuzz_support::InitLogging();
  g_sound = g_script->Alloc(16);
  g_script->BindStub(stub::SoundManager_get_Instance, [] { return g_sound; });
  g_script->BindStub(stub::SoundManager_SetLevel,
                     [](uint32_t, int32_t, float) { ++g_levels_set; });
  if (!Manager()) fuzz_support::Fail("no central manager");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t form = data[0];
  const std::vector<uint8_t> bytes(data + 1, data + size);
  const bool no_buffer = (form & 2) != 0;
  const int32_t length = (form & 1) ? static_cast<int32_t>(bytes.size()) : kSaveRecordSize;
  const uint32_t buffer = no_buffer ? 0 : g_script->NewArray<uint8_t>(bytes).address;

  SettingsRecord& settings = Manager()->settings;
  settings = SettingsRecord{};
  g_levels_set = 0;
  bool raised = false;
  try {
    g_script->Call(fn::SaveData_Read, length, managed::Array<uint8_t>(buffer));
  } catch (const managed::ManagedException& e) {
    raised = true;
    const bool expected = (no_buffer && e.kind() == managed::ExceptionKind::kNullReference) ||
                          (!no_buffer && e.kind() == managed::ExceptionKind::kIndexOutOfRange &&
                           bytes.size() < static_cast<size_t>(kSaveRecordSize));
    if (!expected || length != kSaveRecordSize) fuzz_support::Fail("an unexpected exception");
  }
  // The read keeps nothing of the buffer; without a collector it is given back here, so a long run
  // does not fill the guest heap.
  managed::FreeObject(buffer);
  if (raised) return 0;

  const bool applies = length == kSaveRecordSize && !no_buffer && bytes.size() >= 21 &&
                       bytes[0] == kSaveMagic0 && bytes[1] == kSaveMagic1;
  if (!applies) {
    if (g_levels_set != 0 || settings.unlockBits.get() != 0 || settings.counterB != 0) {
      fuzz_support::Fail("a refused record changed the settings");
    }
    return 0;
  }
  const auto word = [&](size_t i) {
    return static_cast<int32_t>((uint32_t{bytes[i]} << 24) | (uint32_t{bytes[i + 1]} << 16) |
                                (uint32_t{bytes[i + 2]} << 8) | uint32_t{bytes[i + 3]});
  };
  const int32_t offset = bytes[7] != 0 ? bytes[6] : -int32_t{bytes[6]};
  if (g_levels_set != 2 || settings.optionFlag != (bytes[4] != 0) ||
      settings.offset.get() != offset || settings.unlockBits.get() != word(8) ||
      settings.counterA.get() != bytes[12] || settings.completionBits.get() != word(13) ||
      settings.unlockA.raw != bytes[17] || settings.unlockB.raw != bytes[18] ||
      settings.counterB != bytes[19] || settings.unlockC.raw != bytes[20]) {
    fuzz_support::Fail("a record applied otherwise than it reads");
  }
  return 0;
}
