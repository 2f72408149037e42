// Runs a program as a child process with its output captured in a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
 public:
  // Starts program with args; env entries are added to (or, with an empty value and unset=true,
  // removed from) the current environment.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env = {},
               const std::vector<std::string>& unset = {});
  ~ChildProcess();

  // Everything the child wrote to stdout and stderr so far.
  std::string output() const;
  // Waits until the output contains text; false on timeout or when the child exited first.
  bool WaitForOutput(const std::string& text, std::chrono::seconds timeout);
  // Waits for the exit; the exit code, 128 + signal for a signal, or -1 on timeout.
  int Wait(std::chrono::seconds timeout);
  void Signal(int signal);
  bool running();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  bool exited_ = false;
  std::filesystem::path output_file_;
};

// How often `what` stands in `text` (overlapping occurrences counted).
size_t Occurrences(const std::string& text, const std::string& what);

// The lines of a program's output (scene probe lines) that list an object of that name, from the
// name field to the end of the line; whether the object is active stands there (" active=1").
std::vector<std::string> ProbeLines(const std::string& output, const std::string& name);

// Writes a word to the program's test command file, replacing the file as a whole (through a
// temporary beside it) so that the program never reads half a word.
void WriteCommandWord(const std::filesystem::path& command_file, const std::string& word);

// Sets ZANDREL_VISIBILITY_TRACE to `value` in the child's environment when `on`, else has the
// child run without it.
void SetVisibilitySwitch(bool on, std::map<std::string, std::string>& env,
                         std::vector<std::string>& unset, const std::string& value = "1");

// The built program started headless on a game data root, with the extra environment given and
// without the display and the module dump; its first frame is presented when this returns true.
bool StartBuiltProgram(std::unique_ptr<ChildProcess>* child, const std::filesystem::path& data_root,
                       std::map<std::string, std::string> env, std::vector<std::string> unset,
                       std::chrono::seconds timeout);

}  // namespace testing_support
