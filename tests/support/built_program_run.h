// A run of the built program in a folder of its own: the folder (one per test process) holds the
// test command file and, when asked, a game data root made from the build's assets with a chosen
// first scene; the folder is removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace testing_support {

// Whether this is a ThreadSanitizer build: its program draws a frame several times slower than
// the plain build, so a run that plays whole matches to their results takes about a minute there
// (each mode of the level road 45-90 s, each round-panel mode 60-80 s, the whole road two). The
// runs of one mode each skip in it; the program's threads still run under the thread sanitizer in
// the title, menu and match set-up runs and on the whole road with its match, and every match run
// runs in the plain and the address-sanitizer builds.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kTooSlowForWholeMatches = true;
#else
inline constexpr bool kTooSlowForWholeMatches = false;
#endif

class BuiltProgramRun : public ::testing::Test {
 protected:
  // The folder, named after `name` and the process, made afresh with the command file holding
  // `first_word`.
  void MakeRunFolder(const std::string& name, const std::string& first_word);
  // The folder's data/: the console image and the managed modules of the build's assets, their
  // prefabs when `with_prefabs`, and `first_scene` as the first scene (Title).
  void MakeDataRoot(const std::filesystem::path& first_scene, bool with_prefabs);
  // The built program started headless on the data root, reading the command file, with the
  // extra environment given and the visibility switch on or off; a start that presents no frame
  // in time is a test failure.
  std::unique_ptr<ChildProcess> StartOnDataRoot(std::map<std::string, std::string> env,
                                                std::vector<std::string> unset, bool trace,
                                                std::chrono::seconds timeout);
  // The same on another game data root (the build's own assets: the program's real data).
  std::unique_ptr<ChildProcess> StartOn(const std::filesystem::path& data_root,
                                        std::map<std::string, std::string> env,
                                        std::vector<std::string> unset, bool trace,
                                        std::chrono::seconds timeout);
  void TearDown() override;
  // Replaces the command file's word.
  void Command(const std::string& word) const;
  // Presses the buttons (a hexadecimal button word) for one frame of the program and waits until
  // the press is done: released for a few frames and a few hundred milliseconds, so the screen
  // it changed has settled. However slowly the program draws, a frame sees the press and no
  // held direction repeats. False when the program ends or the timeout passes first.
  bool Press(ChildProcess& child, const std::string& buttons,
             std::chrono::seconds timeout = kPressTimeout);
  // A pause of the same frame-counted length: a press of no button.
  bool Pause(ChildProcess& child, std::chrono::seconds timeout = kPressTimeout) {
    return Press(child, "0", timeout);
  }
  // A scene probe, then a pause: the probe's lines are all in the output when this returns true.
  bool Probe(ChildProcess& child, std::chrono::seconds timeout = kPressTimeout);

  static constexpr std::chrono::seconds kPressTimeout{60};
  std::filesystem::path DataRoot() const { return dir_ / "data"; }

  std::filesystem::path dir_, commands_;
  int presses_ = 0;  // the ids of the presses, unique over the test's runs
};

}  // namespace testing_support
