/*
 * Runs the built program in a temporary folder and steers it through a command file. A test makes
 * the folder first, then, if it needs one, a data root inside it, and starts the program with the
 * file's path in its environment. From then on commands go out through the file, and their effect
 * is awaited in the child's output.
 */
#include "support/built_program_run.h"

#include <unistd.h>

#include <thread>
#include <utility>

namespace testing_support {

namespace fs = std::filesystem;

void BuiltProgramRun::MakeRunFolder(const std::string& name, const std::string& first_word) {
  dir_ = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  // A process id can come round again, so a folder left by an earlier run is cleared.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  commands_ = dir_ / "commands.txt";
  Command(first_word);
}

void BuiltProgramRun::MakeDataRoot(const fs::path& first_scene, bool with_prefabs) {
  const fs::path assets = ZANDREL_ASSETS_DIR;
  const fs::path media = DataRoot() / "Media";
  // This also creates the data root itself, which the copies below need.
  fs::create_directories(media / "Scenes");
  fs::copy_file(assets / "default.xex", DataRoot() / "default.xex");
  fs::copy(assets / "Media" / "Managed", media / "Managed", fs::copy_options::recursive);
  if (with_prefabs) {
    fs::copy(assets / "Media" / "Prefabs", media / "Prefabs", fs::copy_options::recursive);
  }
  fs::copy_file(first_scene, media / "Scenes" / "Title.scene.toml");
}

std::unique_ptr<ChildProcess> BuiltProgramRun::StartOnDataRoot(
    std::map<std::string, std::string> env, std::vector<std::string> unset, bool trace,
    std::chrono::seconds timeout) {
  return StartOn(DataRoot(), std::move(env), std::move(unset), trace, timeout);
}

std::unique_ptr<ChildProcess> BuiltProgramRun::StartOn(const fs::path& data_root,
                                                       std::map<std::string, std::string> env,
                                                       std::vector<std::string> unset, bool trace,
                                                       std::chrono::seconds timeout) {
  env["ZANDREL_TEST_INPUT"] = commands_.string();
  SetVisibilitySwitch(trace, env, unset, "");
  std::unique_ptr<ChildProcess> child;
  // A failed start is recorded without ending the test, so the caller still gets the child.
  EXPECT_TRUE(StartBuiltProgram(&child, data_root, env, unset, timeout)) << child->output();
  return child;
}

void BuiltProgramRun::TearDown() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void BuiltProgramRun::Command(const std::string& word) const { WriteCommandWord(commands_, word); }

bool BuiltProgramRun::Press(ChildProcess& child, const std::string& buttons,
                            std::chrono::seconds timeout) {
  // The output keeps old lines, so each press needs a new id: a pause as first press sends
  // "press:0:1" and waits for "TEST_INPUT press 1 done".
  const std::string id = std::to_string(++presses_);
  Command("press:" + buttons + ":" + id);
  return child.WaitForOutput("TEST_INPUT press " + id + " done", timeout);
}

bool BuiltProgramRun::Probe(ChildProcess& child, std::chrono::seconds timeout) {
  // A probe's first line; a pause after it ends when the whole probe is in the output, which
  // one poll writes.
  constexpr const char* kProbeLine = "DISPLAY_CAMERAS count=";
  // Counted before the command is sent, or a quick answer would be taken for an old one.
  const size_t before = Occurrences(child.output(), kProbeLine);
  Command("scene_probe");
  const auto end = std::chrono::steady_clock::now() + timeout;
  bool probed = false;
  while (!(probed = Occurrences(child.output(), kProbeLine) > before)) {
    if (!child.running() || std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The pause runs even when no probe was seen, so a call can last about twice the timeout.
  return Pause(child, timeout) && probed;
}

}  // namespace testing_support
