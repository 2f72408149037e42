/*
 * Keeps log messages in a bounded ring buffer that hangs on the logger from construction to
 * destruction, and hands them out as copied text.
 */
#include "support/log_capture.h"

namespace testing_support {

LogCapture::LogCapture(const std::string& level, size_t capacity)
    : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(capacity)) {
  sink_->set_pattern("%v");
  rex::LogConfig config;
  config.level = level;
  rex::InitLogging(config);
  rex::AddLogSink(sink_);
}

LogCapture::~LogCapture() { rex::RemoveLogSink(sink_); }

std::vector<std::string> LogCapture::lines() const {
  auto out = sink_->last_formatted();
  // The formatter ends each entry with a line break, even with a pattern of the bare message;
  // stripping it lets tests compare whole lines, so "ready\r\n" comes back as "ready".
  for (auto& line : out) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  }
  return out;
}

std::vector<std::string> LogCapture::matching(const std::string& text) const {
  std::vector<std::string> out;
  for (auto& line : lines()) {
    if (line.find(text) != std::string::npos) out.push_back(line);
  }
  return out;
}

void LogCapture::clear() {
  // The ring buffer cannot be emptied in place: swap in a fresh sink.
  auto fresh = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
  fresh->set_pattern("%v");
  rex::RemoveLogSink(sink_);
  sink_ = fresh;
  rex::AddLogSink(sink_);
}

}  // namespace testing_support
