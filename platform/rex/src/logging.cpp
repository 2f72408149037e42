/*
 * Routes every log category through one shared distributing sink, behind which sit the console, an
 * optional file and sinks added at run time. The state is built on first use, so categories can be
 * registered and written to before InitLogging, which then applies the configured levels to the
 * loggers that already exist. One mutex guards the state, and later changes to the sinks go
 * through RebuildSinks, which replaces the distributing sink's whole list.
 */
#include "rex/logging.h"

#include <mutex>
#include <vector>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace rex {

namespace {

// Every category's logger writes to one distributing sink, so sinks can be added and removed
// while other threads log.
struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
  spdlog::sink_ptr console;
  spdlog::sink_ptr file;
  std::vector<spdlog::sink_ptr> extra;
  std::vector<std::shared_ptr<spdlog::logger>> loggers;  // index = category id
  LogConfig config;
  bool configured = false;

  LogState() {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    dist->set_pattern("[%H:%M:%S.%e] [%n] [%l] %v");
    dist->add_sink(console);
  }
  void RebuildSinks() {
    std::vector<spdlog::sink_ptr> sinks;
    if (console) sinks.push_back(console);
    if (file) sinks.push_back(file);
    for (auto& s : extra) sinks.push_back(s);
    dist->set_sinks(sinks);
  }
};

LogState& State() {
  static auto* state = new LogState();  // lives for the process: loggers are used at exit
  return *state;
}

spdlog::level::level_enum ParseLevel(const std::string& text, spdlog::level::level_enum fallback) {
  static const std::pair<const char*, spdlog::level::level_enum> kLevels[] = {
      {"trace", spdlog::level::trace},   {"debug", spdlog::level::debug},
      {"info", spdlog::level::info},     {"warning", spdlog::level::warn},
      {"warn", spdlog::level::warn},     {"error", spdlog::level::err},
      {"critical", spdlog::level::critical}, {"off", spdlog::level::off}};
  // Matching is exact and case-sensitive, so "INFO" or an unknown word yields the fallback.
  for (const auto& [name, level] : kLevels) {
    if (text == name) return level;
  }
  return fallback;
}

spdlog::level::level_enum LevelFor(const LogState& s, const std::string& category) {
  auto base = ParseLevel(s.config.level, spdlog::level::info);
  // verbose only lowers a base of info. With level "info", verbose on and "warn" set for core,
  // core logs from warn and the others from trace; an unknown word as category level also ends at
  // trace.
  if (s.config.verbose && base == spdlog::level::info) base = spdlog::level::trace;
  if (auto it = s.config.category_levels.find(category); it != s.config.category_levels.end()) {
    return ParseLevel(it->second, base);
  }
  return base;
}

}  // namespace

void RegisterLogCategory(LogCategoryId* id, std::string_view name) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (size_t i = 0; i < s.loggers.size(); ++i) {
    // A name registered before gets its old id back instead of a second logger.
    if (s.loggers[i]->name() == name) {
      *id = static_cast<LogCategoryId>(i);
      return;
    }
  }
  auto logger = std::make_shared<spdlog::logger>(std::string(name), s.dist);
  logger->set_level(s.configured ? LevelFor(s, logger->name()) : spdlog::level::info);
  // Warnings and above are flushed at once, so they do not wait in a buffer if the process dies.
  logger->flush_on(spdlog::level::warn);
  s.loggers.push_back(logger);
  *id = static_cast<LogCategoryId>(s.loggers.size() - 1);
}

spdlog::logger* GetLoggerRaw(LogCategoryId id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (id < 0 || static_cast<size_t>(id) >= s.loggers.size()) return nullptr;
  // The raw pointer stays valid after the lock ends: loggers are only appended and the state is
  // never destroyed.
  return s.loggers[static_cast<size_t>(id)].get();
}

void InitLoggingEarly() { State(); }

void InitLogging(const LogConfig& config) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.config = config;
  s.configured = true;
  if (!config.log_folder.empty()) {
    std::error_code ec;
    // The error is not checked: if the folder cannot be made, opening the file throws below and is
    // caught.
    std::filesystem::create_directories(config.log_folder, ec);
    try {
      // The file is emptied when opened, so the log of an earlier run under the same name is lost.
      s.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
          (config.log_folder / (config.file_name.empty() ? "rex.log" : config.file_name)).string(),
          true);
    } catch (const spdlog::spdlog_ex&) {
      s.file.reset();  // logging goes on to the console only
    }
  }
  s.RebuildSinks();
  for (auto& logger : s.loggers) logger->set_level(LevelFor(s, logger->name()));
}

void AddLogSink(spdlog::sink_ptr sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.extra.push_back(std::move(sink));
  s.RebuildSinks();
}

void RemoveLogSink(const spdlog::sink_ptr& sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Compares pointers and drops every match, so a sink added twice is gone after one call.
  std::erase(s.extra, sink);
  s.RebuildSinks();
}

void FlushLogs() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& logger : s.loggers) logger->flush();
}

LogCategoryId CoreLogCategory() {
  static const LogCategoryId id = [] {
    LogCategoryId v = -1;
    RegisterLogCategory(&v, "core");
    return v;
  }();
  return id;
}

}  // namespace rex
