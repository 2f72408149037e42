/*
 * Converts between key names and VirtualKey values. Both directions try the table of named keys
 * first, then letters and digits, whose VirtualKey values are taken to equal their upper-case
 * character codes, then F1 to F12, which must have consecutive values. Parsing ignores case, while
 * KeyName gives one fixed spelling.
 */
#include "rex/ui/ui_event.h"

#include <cctype>
#include <utility>

namespace rex::ui {

namespace {

constexpr std::pair<std::string_view, VirtualKey> kNamedKeys[] = {
    {"Backtick", VirtualKey::kBacktick}, {"Escape", VirtualKey::kEscape},
    {"Enter", VirtualKey::kEnter},       {"Space", VirtualKey::kSpace},
    {"Tab", VirtualKey::kTab},           {"Backspace", VirtualKey::kBackspace},
    {"Shift", VirtualKey::kShift},       {"Control", VirtualKey::kControl},
    {"Up", VirtualKey::kUp},             {"Down", VirtualKey::kDown},
    {"Left", VirtualKey::kLeft},         {"Right", VirtualKey::kRight},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for most negative values, so each char is made unsigned first.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<VirtualKey> ParseKeyName(std::string_view name) {
  for (const auto& [key_name, key] : kNamedKeys) {
    if (EqualsNoCase(name, key_name)) return key;
  }
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<VirtualKey>(c);
    return std::nullopt;
  }
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    // Checking the first digit rejects a leading zero, so F01 fails while F1 passes. F12 gives
    // number 12 and so kF1 + 11; F13 falls through to nullopt.
    if (name[1] != '0' && number >= 1 && number <= 12) {
      return static_cast<VirtualKey>(static_cast<uint16_t>(VirtualKey::kF1) + number - 1);
    }
  }
  return std::nullopt;
}

std::string KeyName(VirtualKey key) {
  for (const auto& [key_name, named] : kNamedKeys) {
    if (named == key) return std::string(key_name);
  }
  auto code = static_cast<uint16_t>(key);
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
    return std::string(1, static_cast<char>(code));
  }
  if (key >= VirtualKey::kF1 && key <= VirtualKey::kF12) {
    return "F" + std::to_string(code - static_cast<uint16_t>(VirtualKey::kF1) + 1);
  }
  // ParseKeyName does not accept this text, so a key without a name does not survive a round trip.
  return "None";
}

}  // namespace rex::ui
