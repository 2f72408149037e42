// Checks made inside a forked child process (where gtest assertions cannot report): failures are
// collected, written to the child's stderr, and the exit code says whether there were any.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace testing_support {

class ChildChecks {
 public:
  void Expect(bool ok, const std::string& what) {
    if (!ok) failures_ += what + "\n";
  }
  void ExpectEq(const std::string& actual, const std::string& expected, const std::string& what) {
    Expect(actual == expected, what + ": got [" + actual + "] expected [" + expected + "]");
  }
  template <typename T>
    requires std::is_arithmetic_v<T>
  void ExpectEq(const T& actual, const T& expected, const std::string& what) {
    Expect(actual == expected,
           what + ": got " + std::to_string(actual) + " expected " + std::to_string(expected));
  }
  [[noreturn]] void Exit() {
    std::fputs(failures_.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(failures_.empty() ? 0 : 1);
  }

 private:
  std::string failures_;
};

}  // namespace testing_support
