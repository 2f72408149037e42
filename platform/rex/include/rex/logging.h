// Logging through spdlog, by category. Each library registers the categories it uses once
// (RegisterLogCategory) and asks for the category's logger when it writes a line. A line, and the
// reads its arguments need, are only made when the logger accepts the level (REX_LOG).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

namespace rex {

using LogCategoryId = int;

// Registers a category by name (idempotent: the same name always gets the same id) and stores its id.
void RegisterLogCategory(LogCategoryId* id, std::string_view name);
// The category's logger, or null when logging is off for it.
spdlog::logger* GetLoggerRaw(LogCategoryId id);

// Console logging before the configuration is known.
void InitLoggingEarly();

struct LogConfig {
  std::string level = "info";  // trace, debug, info, warning, error, critical, off
  bool verbose = false;        // raises "info" to "trace"
  std::map<std::string, std::string> category_levels;
  std::filesystem::path log_folder;  // empty: no log file
  std::string file_name;             // e.g. "ZandrelRecomp.log"
};
// Sets levels and sinks for every category (present and future).
void InitLogging(const LogConfig& config);
// Adds a sink to every category's logger (present and future); used by overlays and tests.
void AddLogSink(spdlog::sink_ptr sink);
void RemoveLogSink(const spdlog::sink_ptr& sink);
void FlushLogs();

// The "core" category, registered on first use.
LogCategoryId CoreLogCategory();

}  // namespace rex

#define REX_LOG(category, lvl, ...)                                                        \
  do {                                                                                     \
    if (auto* rex_log_l_ = ::rex::GetLoggerRaw(category); rex_log_l_ && rex_log_l_->should_log(lvl)) \
      rex_log_l_->log(::spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, lvl, __VA_ARGS__); \
  } while (0)

#define REX_LOG_TRACE(category, ...) REX_LOG(category, ::spdlog::level::trace, __VA_ARGS__)
#define REX_LOG_DEBUG(category, ...) REX_LOG(category, ::spdlog::level::debug, __VA_ARGS__)
#define REX_LOG_INFO(category, ...) REX_LOG(category, ::spdlog::level::info, __VA_ARGS__)
#define REX_LOG_WARN(category, ...) REX_LOG(category, ::spdlog::level::warn, __VA_ARGS__)
#define REX_LOG_ERROR(category, ...) REX_LOG(category, ::spdlog::level::err, __VA_ARGS__)
#define REX_LOG_CRITICAL(category, ...) REX_LOG(category, ::spdlog::level::critical, __VA_ARGS__)

// Lines in the "core" category.
#define REX_CORE_DEBUG(...) REX_LOG_DEBUG(::rex::CoreLogCategory(), __VA_ARGS__)
#define REX_CORE_INFO(...) REX_LOG_INFO(::rex::CoreLogCategory(), __VA_ARGS__)
#define REX_CORE_WARN(...) REX_LOG_WARN(::rex::CoreLogCategory(), __VA_ARGS__)
#define REX_CORE_ERROR(...) REX_LOG_ERROR(::rex::CoreLogCategory(), __VA_ARGS__)
#define REX_CORE_CRITICAL(...) REX_LOG_CRITICAL(::rex::CoreLogCategory(), __VA_ARGS__)
