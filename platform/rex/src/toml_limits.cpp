#include "rex/toml_limits.h"

#include <algorithm>
#include <cctype>

namespace rex {

size_t LongestDottedKey(std::string_view text, size_t* start) {
  size_t longest = 0;
  size_t parts = 0;       // parts of the current run
  size_t run_start = 0;   // where the current run began
  bool open_dot = false;  // the run ends in a dot that waits for its next part
  auto end_run = [&] {
    parts = 0;
    open_dot = false;
  };
  auto add_part = [&](size_t at) {
    if (!open_dot) run_start = at;
    parts = open_dot ? parts + 1 : 1;
    open_dot = false;
    if (parts > longest && start) *start = run_start;
    longest = std::max(longest, parts);
  };
  auto is_bare = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' ||
           c == ':' || static_cast<unsigned char>(c) >= 0x80;
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '.') {
      if (parts == 0 || open_dot) end_run();
      else open_dot = true;
      ++i;
    } else if (c == '"' || c == '\'') {
      // A string: one part. Three quotes open a string that may span lines.
      const bool triple = text.substr(i, 3) == std::string_view(c == '"' ? "\"\"\"" : "'''");
      const std::string_view close = triple ? text.substr(i, 3) : text.substr(i, 1);
      size_t j = i + close.size();
      bool closed = false;
      while (j < text.size() && !closed) {
        if (text.compare(j, close.size(), close) == 0) {
          closed = true;
        } else if (!triple && text[j] == '\n') {
          break;  // an unterminated string ends with its line
        } else {
          j += (c == '"' && text[j] == '\\') ? 2 : 1;  // an escape takes the next character
        }
      }
      if (!open_dot && parts > 0) end_run();
      add_part(i);
      i = closed ? j + close.size() : std::min(j, text.size());
    } else if (is_bare(c)) {
      if (!open_dot && parts > 0) end_run();
      const size_t at = i;
      while (i < text.size() && is_bare(text[i])) ++i;
      add_part(at);
    } else {
      end_run();  // = [ ] { } , line ends and anything else end a key
      ++i;
    }
  }
  return longest;
}

}  // namespace rex
