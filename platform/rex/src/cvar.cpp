/*
 * Keeps a process-wide list of named settings and fills them from text. Each flag adds itself to
 * the list when constructed. The command line, the environment and TOML config files are then read
 * by separate functions, which look flags up by name and hand the text to SetFromText together
 * with its source. The environment and config readers first compare the flag's current source and
 * leave it alone if a stronger one has set it, while the command line is applied without that
 * check. Bad input does not stop a reader: the command line and environment readers return their
 * errors, and the config reader logs them.
 */
#include "rex/cvar.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "rex/filesystem.h"
#include "rex/logging.h"
#include "rex/toml_limits.h"

// These names are also the config file keys and, through EnvironmentName, the environment
// variables: window_width is read from REX_WINDOW_WIDTH. Renaming one breaks existing configs and
// command lines.
REX_DEFINE_string(game_data_root, "", "Folder holding the console title's data (default.xex).")
REX_DEFINE_string(user_data_root, "",
                  "Folder for user data; empty: the user's folder joined with the app name.")
REX_DEFINE_string(update_data_root, "", "Folder holding title updates.")
REX_DEFINE_string(cache_root, "", "Folder for caches; empty: the user-data folder plus \"cache\".")
REX_DEFINE_string(metadata_root, "", "Folder for title metadata.")
REX_DEFINE_string(log_level, "info", "Log level: trace, debug, info, warning, error, critical, off.")
REX_DEFINE_bool(log_verbose, false, "Raises the log level \"info\" to \"trace\".")
REX_DEFINE_bool(fullscreen, false, "Shows the window full screen.")
REX_DEFINE_bool(fullscreen_exclusive, false,
                "Full screen takes the display mode instead of a borderless desktop window.")
REX_DEFINE_int32(monitor, 0, "Index of the display the window opens on.")
REX_DEFINE_int32(window_width, 1280, "Width of the window's client area.")
REX_DEFINE_int32(window_height, 720, "Height of the window's client area.")
REX_DEFINE_string(resolution, "",
                  "Window client size as WIDTHxHEIGHT; when given it replaces window_width and "
                  "window_height.")
REX_DEFINE_int32(rexcrt_heap_size_mb, 256,
                 "Size of the console C runtime heap, when the image asks for one.")
REX_DEFINE_string(gpu, "xenos", "Graphics plug-in to load.")
REX_DEFINE_string(bind_debug_overlay, "F3", "Key that toggles the debug overlay.")
REX_DEFINE_string(bind_console, "Backtick", "Key that toggles the console overlay.")
REX_DEFINE_string(bind_settings, "F4", "Key that toggles the settings overlay.")
REX_DEFINE_string(bind_achievements, "F7", "Key that toggles the achievements overlay.")

namespace rex::cvar {

namespace {

// Built on first use, so a flag constructed during another source file's static initialisation
// finds the list ready. As it is never deleted, ~FlagBase can still erase from it at process exit.
std::vector<FlagBase*>& Registry() {
  static auto* flags = new std::vector<FlagBase*>();  // lives for the process: flags are globals
  return *flags;
}

CommandLineResult& LastResult() {
  static auto* result = new CommandLineResult();
  return *result;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7F become where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

FlagBase::FlagBase(const char* name, const char* description, FlagType type)
    : name_(name), description_(description), type_(type) {
  // Only the pointer is stored, so the flag must stay at this address until its destructor takes
  // it out again.
  Registry().push_back(this);
}

FlagBase::~FlagBase() { std::erase(Registry(), this); }

// Ids only count up, so the id of a removed observer does not come to name a later one.
FlagBase::ObserverId FlagBase::AddObserver(std::function<void()> observer) {
  ObserverId id = next_observer_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void FlagBase::RemoveObserver(ObserverId id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void FlagBase::NotifyChanged() {
  // A copy: an observer may add or remove observers.
  auto observers = observers_;
  // Walking the copy means an observer added during this round is first called at the next change,
  // and one removed during it still gets this call.
  for (auto& [id, observer] : observers) {
    if (observer) observer();
  }
}

bool ParseValue(std::string_view text, std::string* out) {
  out->assign(text);
  return true;
}

// Case is ignored but spaces are not trimmed: "YES" gives true, " yes" is refused. On failure *out
// keeps its value.
bool ParseValue(std::string_view text, bool* out) {
  static constexpr std::pair<std::string_view, bool> kWords[] = {
      {"true", true}, {"1", true},  {"yes", true}, {"on", true},
      {"false", false}, {"0", false}, {"no", false}, {"off", false}};
  std::string lower = Lower(text);
  for (const auto& [word, value] : kWords) {
    if (lower == word) {
      *out = value;
      return true;
    }
  }
  return false;
}

bool ParseValue(std::string_view text, int32_t* out) {
  // std::from_chars does not accept a leading plus sign, so it is dropped here and "+5" reads as
  // 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // Both tests are needed: "3000000000" sets ec because it overflows int32_t, while "12px" parses
  // as 12 without an error but stops before the end of the text.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *out = value;
  return true;
}

bool ParseValue(std::string_view text, double* out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // std::from_chars also accepts "inf" and "nan"; the isfinite test refuses them.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

std::string ValueToText(const std::string& value) { return value; }
std::string ValueToText(bool value) { return value ? "true" : "false"; }
std::string ValueToText(int32_t value) { return std::to_string(value); }
// The "{}" format gives the shortest text that reads back as the same double, so 0.1 becomes
// "0.1".
std::string ValueToText(double value) { return fmt::format("{}", value); }

const std::vector<FlagBase*>& AllFlags() { return Registry(); }

// The match is exact, including case. If two flags share a name, the one registered first is
// found.
FlagBase* FindFlag(std::string_view name) {
  for (FlagBase* flag : Registry()) {
    if (flag->name() == name) return flag;
  }
  return nullptr;
}

void ResetAllFlags() {
  for (FlagBase* flag : Registry()) flag->Reset();
}

CommandLineResult Init(int argc, char** argv) {
  // The cast selects the const overload. Passing argv as it is would match this function again and
  // recurse without end.
  return Init(argc, const_cast<const char* const*>(argv));
}

CommandLineResult Init(int argc, const char* const* argv) {
  CommandLineResult result;
  bool flags_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    // Arguments with a single dash, such as "-1", count as positional, as does everything after a
    // bare "--".
    if (flags_ended || arg.size() < 2 || arg.substr(0, 2) != "--") {
      result.positional.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      flags_ended = true;
      continue;
    }
    if (arg == "--help") {
      result.help = true;
      continue;
    }
    std::string_view body = arg.substr(2);
    std::string_view name = body;
    std::string_view value;
    bool has_value = false;
    if (auto eq = body.find('='); eq != std::string_view::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
      has_value = true;
    }

    FlagBase* flag = FindFlag(name);
    // Reached only when no flag has the full name, so a flag whose own name starts with "no" wins.
    // "--nofullscreen" sets fullscreen to false, but "--nofullscreen=1" is reported as unknown.
    if (!flag && !has_value && name.size() > 2 && name.substr(0, 2) == "no") {
      // --noflag switches a boolean off.
      FlagBase* negated = FindFlag(name.substr(2));
      if (negated && negated->type() == FlagType::kBool) {
        negated->SetFromText("false", Source::kCommandLine);
        continue;
      }
    }
    if (!flag) {
      // The whole argument is kept, including any "=value". A value given as a separate argument
      // is not consumed and ends up among the positional ones.
      result.unknown_flags.emplace_back(arg);
      continue;
    }

    if (!has_value) {
      // A boolean never takes the next argument: "--fullscreen false" turns it on and leaves
      // "false" as positional. Switching it off takes "--fullscreen=false" or "--nofullscreen".
      if (flag->type() == FlagType::kBool) {
        flag->SetFromText("true", Source::kCommandLine);
        continue;
      }
      if (i + 1 >= argc || !argv[i + 1]) {
        result.errors.push_back(fmt::format("--{} needs a value", name));
        continue;
      }
      // The next argument is taken whatever it looks like, so "--monitor -1" passes "-1".
      // Advancing i keeps the loop from reading it a second time.
      value = argv[++i];
    }
    if (!flag->SetFromText(value, Source::kCommandLine)) {
      result.errors.push_back(fmt::format("--{}: \"{}\" is not a valid value", name, value));
    }
  }
  LastResult() = result;
  return result;
}

const CommandLineResult& LastCommandLine() { return LastResult(); }

std::string EnvironmentName(std::string_view flag_name) {
  std::string name = "REX_";
  for (char c : flag_name) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::vector<std::string> ApplyEnvironment() {
  std::vector<std::string> errors;
  for (FlagBase* flag : Registry()) {
    // A flag already set from the environment or a stronger source is skipped, so calling this
    // after Init does not undo the command line.
    if (flag->source() >= Source::kEnvironment) continue;
    std::string variable = EnvironmentName(flag->name());
    const char* value = std::getenv(variable.c_str());
    if (!value) continue;
    if (!flag->SetFromText(value, Source::kEnvironment)) {
      errors.push_back(fmt::format("{}: \"{}\" is not a valid value", variable, value));
    }
  }
  return errors;
}

namespace {

// The text of a TOML scalar as the flags read it; false for arrays and tables.
bool NodeText(const toml::node& node, std::string* out) {
  // TOML dates and times match none of these types either, so they are refused like arrays and
  // tables.
  if (auto s = node.as_string()) {
    *out = s->get();
  } else if (auto b = node.as_boolean()) {
    *out = b->get() ? "true" : "false";
  } else if (auto i = node.as_integer()) {
    *out = std::to_string(i->get());
  } else if (auto f = node.as_floating_point()) {
    *out = fmt::format("{}", f->get());
  } else {
    return false;
  }
  return true;
}

// Section names only group settings and are not part of the flag name: monitor under [video] sets
// the flag monitor. The exception is a top-level [log] table, whose entries go to log_levels as
// category and level.
void ApplyConfigTable(const toml::table& table, const std::filesystem::path& path,
                      std::map<std::string, std::string>* log_levels) {
  for (const auto& [key, node] : table) {
    std::string name(key.str());
    if (const toml::table* sub = node.as_table()) {
      if (name == "log" && log_levels) {
        for (const auto& [category, level] : *sub) {
          std::string text;
          if (NodeText(level, &text)) {
            (*log_levels)[std::string(category.str())] = text;
          } else {
            REX_CORE_WARN("Config {}: log level of \"{}\" is not a value", path.string(),
                          category.str());
          }
        }
        continue;
      }
      // Passing null for log_levels makes a "log" table at a deeper level an ordinary section.
      ApplyConfigTable(*sub, path, nullptr);
      continue;
    }
    FlagBase* flag = FindFlag(name);
    if (!flag) {
      REX_CORE_WARN("Config {}: unknown setting \"{}\"", path.string(), name);
      continue;
    }
    // The comparison is strict, so a config file loaded later can replace a value set by an
    // earlier one.
    if (flag->source() > Source::kConfigFile) continue;  // set on the command line or environment
    std::string text;
    if (!NodeText(node, &text) || !flag->SetFromText(text, Source::kConfigFile)) {
      REX_CORE_WARN("Config {}: value of \"{}\" does not fit the setting", path.string(), name);
    }
  }
}

}  // namespace

// Returns the log levels for the caller to apply. Parsing finishes before any flag is set, so a
// file that cannot be read or parsed changes no setting and gives an empty map.
std::map<std::string, std::string> LoadConfigFile(const std::filesystem::path& path) {
  std::map<std::string, std::string> log_levels;
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadFile(path, &bytes)) {
    REX_CORE_ERROR("Config {} could not be read: not a readable file", path.string());
    return log_levels;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Dotted keys nest tables, a.b.c = 1 making two, and ApplyConfigTable recurses once per table.
  // Checking the text before parsing keeps one long key from driving that recursion deep.
  if (LongestDottedKey(text) > kMaxDottedKeyParts) {
    REX_CORE_ERROR("Config {} could not be read: a key of more than {} dotted parts",
                   path.string(), kMaxDottedKeyParts);
    return log_levels;
  }
  toml::table root;
  try {
    root = toml::parse(text, path.string());
  } catch (const toml::parse_error& e) {
    REX_CORE_ERROR("Config {} could not be read: {}", path.string(), e.description());
    return log_levels;
  }
  ApplyConfigTable(root, path, &log_levels);
  return log_levels;
}

}  // namespace rex::cvar
