// Captures log lines of every category for a test's lifetime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "rex/logging.h"

namespace testing_support {

class LogCapture {
 public:
  explicit LogCapture(const std::string& level = "trace", size_t capacity = 4096);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The message texts captured so far, oldest first.
  std::vector<std::string> lines() const;
  // Lines containing the text.
  std::vector<std::string> matching(const std::string& text) const;
  bool contains(const std::string& text) const { return !matching(text).empty(); }
  void clear();

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace testing_support
