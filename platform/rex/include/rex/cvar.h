// The runtime's flag set. A flag is a typed global in namespace rex::cvars, defined once (at
// global scope, in one source) with REX_DEFINE_<type>(name, default, description) and made visible
// elsewhere with REX_DECLARE_<type>(name). Values come from four places, the stronger beating the
// weaker:
//
//   command line (--name=value, --name value, --flag, --noflag)   strongest
//   environment (REX_<UPPERCASE_NAME>)
//   configuration file (TOML)
//   the default                                                   weakest
//
// Code may also assign a flag (`rex::cvars::fullscreen = true;`); that counts as the strongest
// source. Every change of value is reported to the flag's observers, on the thread that made it.
// Flags are not synchronised: they are set during start-up and afterwards from the UI thread.
//
// Configuration file layout: top-level keys name flags. Keys inside a table are taken by their
// plain name (the table only groups them: `[display] fullscreen = true` sets `fullscreen`), at any
// depth. The table `[log]` is reserved: each of its keys is a log category and its value that
// category's level (`[log] core = "debug"`). Values may be TOML strings, booleans, integers or
// floats; each is read as the flag's type.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rex::cvar {

enum class FlagType { kString, kBool, kInt32, kDouble };

// Where a flag's current value came from, weakest first.
enum class Source : uint8_t {
  kDefault = 0,
  kConfigFile = 1,
  kEnvironment = 2,
  kCommandLine = 3,
  kCode = 4,
};

class FlagBase {
 public:
  using ObserverId = uint64_t;

  FlagBase(const char* name, const char* description, FlagType type);
  virtual ~FlagBase();
  FlagBase(const FlagBase&) = delete;
  FlagBase& operator=(const FlagBase&) = delete;

  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  FlagType type() const { return type_; }
  Source source() const { return source_; }

  // Reads text as the flag's type and sets the value; false (value unchanged) when the text does
  // not fit the type.
  virtual bool SetFromText(std::string_view text, Source source) = 0;
  virtual std::string ValueText() const = 0;
  virtual std::string DefaultText() const = 0;
  // Back to the default value and source; observers stay and hear of the change.
  virtual void Reset() = 0;

  // Called after every change of value. The id removes the observer again.
  ObserverId AddObserver(std::function<void()> observer);
  void RemoveObserver(ObserverId id);

 protected:
  void NotifyChanged();
  void set_source(Source source) { source_ = source; }

 private:
  std::string name_;
  std::string description_;
  FlagType type_;
  Source source_ = Source::kDefault;
  ObserverId next_observer_ = 1;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers_;
};

// Text conversions shared by every source. Booleans accept true/false, 1/0, yes/no, on/off
// (without regard to case); integers are whole 32-bit decimal numbers with an optional sign.
bool ParseValue(std::string_view text, std::string* out);
bool ParseValue(std::string_view text, bool* out);
bool ParseValue(std::string_view text, int32_t* out);
bool ParseValue(std::string_view text, double* out);
std::string ValueToText(const std::string& value);
std::string ValueToText(bool value);
std::string ValueToText(int32_t value);
std::string ValueToText(double value);

template <typename T>
constexpr FlagType FlagTypeOf();
template <>
constexpr FlagType FlagTypeOf<std::string>() { return FlagType::kString; }
template <>
constexpr FlagType FlagTypeOf<bool>() { return FlagType::kBool; }
template <>
constexpr FlagType FlagTypeOf<int32_t>() { return FlagType::kInt32; }
template <>
constexpr FlagType FlagTypeOf<double>() { return FlagType::kDouble; }

template <typename T>
class Flag final : public FlagBase {
 public:
  Flag(const char* name, T default_value, const char* description)
      : FlagBase(name, description, FlagTypeOf<T>()),
        default_(default_value),
        value_(std::move(default_value)) {}

  const T& get() const { return value_; }
  const T& operator*() const { return value_; }
  operator const T&() const { return value_; }
  const T& default_value() const { return default_; }

  // Assignment from code: the strongest source.
  Flag& operator=(const T& value) {
    Set(value, Source::kCode);
    return *this;
  }
  void Set(T value, Source source) {
    set_source(source);
    if (value == value_) return;
    value_ = std::move(value);
    NotifyChanged();
  }

  bool SetFromText(std::string_view text, Source source) override {
    T parsed{};
    if (!ParseValue(text, &parsed)) return false;
    Set(std::move(parsed), source);
    return true;
  }
  std::string ValueText() const override { return ValueToText(value_); }
  std::string DefaultText() const override { return ValueToText(default_); }
  void Reset() override { Set(default_, Source::kDefault); }

 private:
  T default_;
  T value_;
};

// Every defined flag, in definition order.
const std::vector<FlagBase*>& AllFlags();
// A flag by exact name, or null.
FlagBase* FindFlag(std::string_view name);
// Every flag back to its default (tests, and a framework that runs twice in one process).
void ResetAllFlags();

struct CommandLineResult {
  std::vector<std::string> positional;     // arguments that are not flags, in order
  std::vector<std::string> unknown_flags;  // "--name" arguments that name no flag
  std::vector<std::string> errors;         // values that do not fit their flag, and the like
  bool help = false;                       // "--help" was given
};
// Parses the command line (argv[0] is skipped). Accepted forms: --name=value, --name value (for
// non-boolean flags), --flag and --noflag (booleans), "--help" (asks for the usage), and "--",
// after which every argument is positional. Anything not starting with "--" is positional.
CommandLineResult Init(int argc, const char* const* argv);
CommandLineResult Init(int argc, char** argv);
// The result of the last Init.
const CommandLineResult& LastCommandLine();

// Reads REX_<UPPERCASE_NAME> for each flag not set on the command line (or by code). Returns one
// text per value that did not fit its flag (the flag then keeps its value).
std::vector<std::string> ApplyEnvironment();
// The environment variable a flag is read from.
std::string EnvironmentName(std::string_view flag_name);

// Applies a TOML configuration file (layout at the top of this header) to the flags not set on
// the command line, in the environment or by code, and returns the per-category log levels of
// its [log] table. Unreadable files, unknown keys and values that do not fit are logged as
// warnings (errors for a file that does not parse) in the "core" category and skipped.
std::map<std::string, std::string> LoadConfigFile(const std::filesystem::path& path);

}  // namespace rex::cvar

#define REX_CVAR_DECLARE_(type, name) \
  namespace rex::cvars {              \
  extern ::rex::cvar::Flag<type> name; \
  }
#define REX_CVAR_DEFINE_(type, name, default_value, description)  \
  namespace rex::cvars {                                          \
  ::rex::cvar::Flag<type> name(#name, default_value, description); \
  }

#define REX_DECLARE_string(name) REX_CVAR_DECLARE_(std::string, name)
#define REX_DECLARE_bool(name) REX_CVAR_DECLARE_(bool, name)
#define REX_DECLARE_int32(name) REX_CVAR_DECLARE_(int32_t, name)
#define REX_DECLARE_double(name) REX_CVAR_DECLARE_(double, name)
#define REX_DEFINE_string(name, default_value, description) \
  REX_CVAR_DEFINE_(std::string, name, default_value, description)
#define REX_DEFINE_bool(name, default_value, description) \
  REX_CVAR_DEFINE_(bool, name, default_value, description)
#define REX_DEFINE_int32(name, default_value, description) \
  REX_CVAR_DEFINE_(int32_t, name, default_value, description)
#define REX_DEFINE_double(name, default_value, description) \
  REX_CVAR_DEFINE_(double, name, default_value, description)

// The runtime's own flags.
REX_DECLARE_string(game_data_root)
REX_DECLARE_string(user_data_root)
REX_DECLARE_string(update_data_root)
REX_DECLARE_string(cache_root)
REX_DECLARE_string(metadata_root)
REX_DECLARE_string(log_level)
REX_DECLARE_bool(log_verbose)
REX_DECLARE_bool(fullscreen)
REX_DECLARE_bool(fullscreen_exclusive)
REX_DECLARE_int32(monitor)
REX_DECLARE_int32(window_width)
REX_DECLARE_int32(window_height)
REX_DECLARE_string(resolution)
REX_DECLARE_int32(rexcrt_heap_size_mb)
REX_DECLARE_string(gpu)
// Overlay key binds (key names as rex::ui::ParseKeyName reads them).
REX_DECLARE_string(bind_debug_overlay)
REX_DECLARE_string(bind_console)
REX_DECLARE_string(bind_settings)
REX_DECLARE_string(bind_achievements)
