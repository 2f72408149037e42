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

// Whether this is a ThreadSanitizer build: its program draws a frame many times slower than a
// frame of real time, so runs that press menu buttons for fractions of a second of real time (a
// press a frame must see, a direction released before it repeats) cannot be played in it. Those
// runs skip there; the same program paths run under AddressSanitizer and in the plain build, and
// the thread sanitizer still runs the program's other built-program runs.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kSlowForTimedPresses = true;
#else
inline constexpr bool kSlowForTimedPresses = false;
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
  std::filesystem::path DataRoot() const { return dir_ / "data"; }

  std::filesystem::path dir_, commands_;
};

}  // namespace testing_support
