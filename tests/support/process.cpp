/*
 * Spawns a program with its output redirected to a temporary file, then follows it by polling that
 * file and its process state. Waiting for output and waiting for the exit both go through
 * running(), which reaps the child once and keeps its status for later. The free functions below
 * prepare a child's environment and commands or search the text it wrote. StartBuiltProgram joins
 * these parts and waits for a fixed piece of output.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env,
                           const std::vector<std::string>& unset) {
  // Process id and counter together keep the files of children apart, both within one test program
  // and between programs running in parallel.
  static int counter = 0;
  output_file_ = std::filesystem::temp_directory_path() /
                 ("zandrel-child-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".log");
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    // Inherited entries that `env` replaces are dropped here, so no name appears twice. A name in
    // both `env` and `unset` ends up set, because `env` is appended afterwards.
    if (env.count(name) || std::find(unset.begin(), unset.end(), name) != unset.end()) continue;
    env_strings.push_back(entry);
  }
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers are taken only once the strings are complete: a later push_back could move them
  // and leave envp dangling.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings{program.string()};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // The child starts with the default disposition of the quit signals, whatever this process
  // inherited (a background shell starts its children with SIGINT ignored).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Stderr duplicates the descriptor opened for stdout, so both share one file offset and neither
  // overwrites the other's text. The open has to come first.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) {
    // A failed spawn leaves the pid unspecified. With -1, running() is false, Wait() returns -1
    // and Signal() does nothing.
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    // Reaps the killed child so that no zombie stays behind; the file is removed after that, with
    // an error code because a destructor must not throw.
    waitpid(pid_, &status_, 0);
  }
  std::error_code ec;
  std::filesystem::remove(output_file_, ec);
}

std::string ChildProcess::output() const {
  std::ifstream in(output_file_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ChildProcess::running() {
  if (pid_ <= 0 || exited_) return false;
  // Reaping frees the pid for reuse by the system, so exited_ must be set here to keep Signal()
  // and the destructor from reaching a stranger.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::seconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (output().find(text) != std::string::npos) return true;
    // The child may have written the text between the read above and its exit, so the finished
    // file is read once more.
    if (!running()) return output().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int ChildProcess::Wait(std::chrono::seconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (pid_ <= 0) return -1;
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // The shell's convention: a child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0 && !exited_) kill(pid_, signal);
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Advancing by one character finds overlaps: "aa" in "aaa" matches at 0 and 1 and gives 2.
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::vector<std::string> ProbeLines(const std::string& output, const std::string& name) {
  // The spaces on both sides make the match exact: "Door" does not match " name=Door2 ". Returned
  // lines begin with the leading space.
  const std::string field = " name=" + name + " ";
  std::vector<std::string> lines;
  for (size_t at = output.find(field); at != std::string::npos; at = output.find(field, at + 1)) {
    lines.push_back(output.substr(at, output.find('\n', at) - at));
  }
  return lines;
}

void WriteCommandWord(const std::filesystem::path& command_file, const std::string& word) {
  std::filesystem::path next = command_file;
  next.replace_extension(".next");
  // The temporary stream closes at the end of this statement, so the word is fully written before
  // the rename puts it in place.
  std::ofstream(next) << word << "\n";
  std::filesystem::rename(next, command_file);
}

void SetVisibilitySwitch(bool on, std::map<std::string, std::string>& env,
                         std::vector<std::string>& unset, const std::string& value) {
  if (on) {
    env["ZANDREL_VISIBILITY_TRACE"] = value;
  } else {
    unset.push_back("ZANDREL_VISIBILITY_TRACE");
  }
}

bool StartBuiltProgram(std::unique_ptr<ChildProcess>* child, const std::filesystem::path& data_root,
                       std::map<std::string, std::string> env, std::vector<std::string> unset,
                       std::chrono::seconds timeout) {
  env["SDL_VIDEODRIVER"] = "dummy";
  for (const char* name : {"ZANDREL_DUMP_MODULES", "DISPLAY", "WAYLAND_DISPLAY"}) {
    unset.push_back(name);
  }
  *child = std::make_unique<ChildProcess>(
      std::filesystem::path(ZANDREL_BIN_DIR) / "ZandrelRecomp",
      std::vector<std::string>{"--game_data_root=" + data_root.string()}, env, unset);
  return (*child)->WaitForOutput("Presenting ", timeout);
}

}  // namespace testing_support
