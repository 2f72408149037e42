// The runtime's flag set: command-line forms, the environment, the configuration file, the order
// in which they beat each other, and change observers.
#include "rex/cvar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/log_capture.h"

// Defines a few flags of its own next to the runtime's, feeds them through Init, ApplyEnvironment,
// LoadConfigFile and plain assignment, then reads back value and source. Flags and environment
// variables belong to the whole process, so the fixture clears both before and after each test.
// Parse and WriteConfig turn literal text into a command line or a file on disk. Tables of cases
// run inside one test and therefore reset the flags themselves between cases.
REX_DEFINE_string(test_name, "unnamed", "A string flag of the tests.")
REX_DEFINE_bool(test_switch, false, "A boolean flag of the tests.")
REX_DEFINE_bool(test_on_switch, true, "A boolean flag of the tests that starts on.")
REX_DEFINE_int32(test_count, 3, "An integer flag of the tests.")
REX_DEFINE_double(test_scale, 1.5, "A floating-point flag of the tests.")
// A flag whose name starts with "no": --nothing names it, not a negated "thing".
REX_DEFINE_bool(nothing, false, "A boolean flag named with a leading no.")

namespace {

namespace fs = std::filesystem;
using rex::cvar::Source;

// The environment variables that belong to the flags defined above. A test that sets a variable
// missing from this list would leak it into later tests of the same process.
const char* const kTestVariables[] = {"REX_TEST_NAME", "REX_TEST_SWITCH", "REX_TEST_ON_SWITCH",
                                      "REX_TEST_COUNT", "REX_TEST_SCALE", "REX_NOTHING"};

// Gives each test default flags, a clean environment and its own scratch folder, and undoes all
// three afterwards.
class CvarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rex::cvar::ResetAllFlags();
    for (const char* name : kTestVariables) unsetenv(name);
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("cvar-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    rex::cvar::ResetAllFlags();
    for (const char* name : kTestVariables) unsetenv(name);
    // The error_code overload reports a failed removal without throwing, so leftover files do not
    // fail a test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs Init on the given arguments as if they came from main. The strings are kept in args_, so
  // the pointers handed to Init stay valid until the next Parse or the end of the test.
  rex::cvar::CommandLineResult Parse(std::vector<std::string> args) {
    args_ = std::move(args);
    // Init expects the program name in front. It has to go in before the pointers are collected,
    // because inserting moves the strings and would leave earlier c_str() results dangling.
    args_.insert(args_.begin(), "program");
    std::vector<const char*> argv;
    for (const auto& a : args_) argv.push_back(a.c_str());
    return rex::cvar::Init(static_cast<int>(argv.size()), argv.data());
  }

  // Writes the text to the same app.toml each time, replacing earlier content. The temporary
  // stream closes at the end of its statement, so the file is complete when the path is returned.
  fs::path WriteConfig(const std::string& text) {
    fs::path path = dir_ / "app.toml";
    std::ofstream(path) << text;
    return path;
  }

  fs::path dir_;
  std::vector<std::string> args_;
};

TEST_F(CvarTest, RuntimeFlagsExistWithTheirDefaults) {
  struct Expected {
    const char* name;
    rex::cvar::FlagType type;
    const char* default_text;
  };
  using rex::cvar::FlagType;
  // Defaults are compared as text, which lets one table cover strings, booleans and integers.
  // Changing a runtime default means changing its entry here.
  const Expected flags[] = {
      {"game_data_root", FlagType::kString, ""},  {"user_data_root", FlagType::kString, ""},
      {"update_data_root", FlagType::kString, ""}, {"cache_root", FlagType::kString, ""},
      {"metadata_root", FlagType::kString, ""},   {"log_level", FlagType::kString, "info"},
      {"log_verbose", FlagType::kBool, "false"},   {"fullscreen", FlagType::kBool, "false"},
      {"fullscreen_exclusive", FlagType::kBool, "false"},
      {"monitor", FlagType::kInt32, "0"},          {"window_width", FlagType::kInt32, "1280"},
      {"window_height", FlagType::kInt32, "720"},  {"resolution", FlagType::kString, ""},
      {"rexcrt_heap_size_mb", FlagType::kInt32, "256"},
      {"gpu", FlagType::kString, "xenos"},
      {"bind_debug_overlay", FlagType::kString, "F3"},
      {"bind_console", FlagType::kString, "Backtick"},
      {"bind_settings", FlagType::kString, "F4"},
      {"bind_achievements", FlagType::kString, "F7"},
  };
  for (const auto& expected : flags) {
    rex::cvar::FlagBase* flag = rex::cvar::FindFlag(expected.name);
    // ASSERT, not EXPECT: the lines below dereference the pointer.
    ASSERT_NE(flag, nullptr) << expected.name;
    EXPECT_EQ(flag->type(), expected.type) << expected.name;
    EXPECT_EQ(flag->ValueText(), expected.default_text) << expected.name;
    EXPECT_EQ(flag->source(), Source::kDefault) << expected.name;
  }
  EXPECT_EQ(rex::cvar::FindFlag("no_such_flag"), nullptr);
}

TEST_F(CvarTest, CommandLineForms) {
  struct Case {
    std::vector<std::string> args;
    const char* flag;
    const char* value;
  };
  // The less obvious forms: only the first "=" separates name from value, so "a=b" survives; a
  // separate value may start with a dash, as in "-7"; "+9" is stored as 9; an empty string is a
  // valid string value; and the last of two assignments wins.
  const Case cases[] = {
      {{"--test_name=alpha"}, "test_name", "alpha"},
      {{"--test_name", "beta"}, "test_name", "beta"},
      {{"--test_name="}, "test_name", ""},
      {{"--test_name=a=b"}, "test_name", "a=b"},
      {{"--test_count=42"}, "test_count", "42"},
      {{"--test_count", "-7"}, "test_count", "-7"},
      {{"--test_count=+9"}, "test_count", "9"},
      {{"--test_scale=0.25"}, "test_scale", "0.25"},
      {{"--test_switch"}, "test_switch", "true"},
      {{"--test_switch=yes"}, "test_switch", "true"},
      {{"--test_on_switch=off"}, "test_on_switch", "false"},
      {{"--notest_on_switch"}, "test_on_switch", "false"},
      {{"--nothing"}, "nothing", "true"},
      {{"--test_count=1", "--test_count=2"}, "test_count", "2"},
  };
  for (const auto& c : cases) {
    // Without this, a value left by the previous case could make a form that does nothing look as
    // if it worked.
    rex::cvar::ResetAllFlags();
    auto result = Parse(c.args);
    rex::cvar::FlagBase* flag = rex::cvar::FindFlag(c.flag);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->ValueText(), c.value) << testing::PrintToString(c.args);
    EXPECT_EQ(flag->source(), Source::kCommandLine) << testing::PrintToString(c.args);
    EXPECT_TRUE(result.errors.empty()) << testing::PrintToString(c.args);
    EXPECT_TRUE(result.unknown_flags.empty()) << testing::PrintToString(c.args);
    EXPECT_TRUE(result.positional.empty()) << testing::PrintToString(c.args);
  }
}

TEST_F(CvarTest, PositionalArgumentsStayInOrder) {
  // Traced through: "5" is consumed by --test_count, "-x" has a single dash and stays positional,
  // and "third" stays because --test_switch takes no separate value. The "--" itself is dropped,
  // and what follows it is kept verbatim even if it looks like a flag.
  auto result = Parse({"first", "--test_count", "5", "-x", "second", "--test_switch", "third", "--",
                       "--test_name=after", "last"});
  EXPECT_EQ(result.positional,
            (std::vector<std::string>{"first", "-x", "second", "third", "--test_name=after", "last"}));
  EXPECT_EQ(rex::cvars::test_count.get(), 5);
  EXPECT_TRUE(rex::cvars::test_switch.get());
  // A boolean does not take the next argument as its value, and "--" ends the flags.
  EXPECT_EQ(rex::cvars::test_name.get(), "unnamed");
  // The result of the latest Init stays available to code that did not call it.
  EXPECT_EQ(rex::cvar::LastCommandLine().positional, result.positional);
}

TEST_F(CvarTest, HelpIsAskedForOnlyByItsWholeWord) {
  EXPECT_FALSE(Parse({"--test_switch"}).help);
  const auto asked = Parse({"--test_count=3", "--help", "rest"});
  EXPECT_TRUE(asked.help);
  EXPECT_TRUE(asked.unknown_flags.empty());
  // --help takes no value, so "rest" remains an ordinary argument.
  EXPECT_EQ(asked.positional, (std::vector<std::string>{"rest"}));
  EXPECT_EQ(rex::cvars::test_count.get(), 3) << "the other flags are still read";
  // None of these may count as a request for help: a longer word, the word after "--", and the
  // form with one dash.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--helper"}, {"--", "--help"}, {"-help"}}) {
    EXPECT_FALSE(Parse(args).help) << testing::PrintToString(args);
  }
}

TEST_F(CvarTest, CommandLineMistakesAreReportedAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    bool unknown;  // reported as unknown flag (else as error)
  };
  // Each case holds one mistake, which must land in exactly one of the two lists. 99999999999 is
  // well formed but too large for an int32, and an empty value is an error for a number although a
  // string accepts it.
  const Case cases[] = {
      {{"--no_such_flag=1"}, true},
      {{"--no_such_flag"}, true},
      {{"--notest_count"}, true},  // only booleans have a negated form
      {{"--test_count=twelve"}, false},
      {{"--test_count=99999999999"}, false},
      {{"--test_count=1.5"}, false},
      {{"--test_count="}, false},
      {{"--test_switch=maybe"}, false},
      {{"--test_scale=fast"}, false},
      {{"--test_name"}, false},  // no value follows
  };
  for (const auto& c : cases) {
    rex::cvar::ResetAllFlags();
    auto result = Parse(c.args);
    EXPECT_EQ(result.unknown_flags.size(), c.unknown ? 1u : 0u) << testing::PrintToString(c.args);
    EXPECT_EQ(result.errors.size(), c.unknown ? 0u : 1u) << testing::PrintToString(c.args);
    // Goes through all registered flags, not only the one named, so a mistake that lands on
    // another flag is noticed too.
    for (rex::cvar::FlagBase* flag : rex::cvar::AllFlags()) {
      EXPECT_EQ(flag->source(), Source::kDefault) << flag->name();
      EXPECT_EQ(flag->ValueText(), flag->DefaultText()) << flag->name();
    }
  }
}

TEST_F(CvarTest, ValueTexts) {
  struct BoolCase {
    const char* text;
    bool ok;
    bool value;
  };
  for (const auto& c : {BoolCase{"true", true, true}, BoolCase{"TRUE", true, true},
                        BoolCase{"1", true, true}, BoolCase{"On", true, true},
                        BoolCase{"yes", true, true}, BoolCase{"false", true, false},
                        BoolCase{"0", true, false}, BoolCase{"NO", true, false},
                        BoolCase{"off", true, false}, BoolCase{"", false, false},
                        BoolCase{"2", false, false}, BoolCase{"truth", false, false}}) {
    // Starts as the opposite of the expected value, so a parser that reports success without
    // writing anything fails the test.
    bool value = !c.value;
    EXPECT_EQ(rex::cvar::ParseValue(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Both int32 limits parse and 2147483648, one above, does not. The whole text must be a decimal
  // number: a leading space, trailing letters and a hexadecimal prefix are refused.
  for (const auto& c : {IntCase{"0", true, 0}, IntCase{"-1", true, -1},
                        IntCase{"2147483647", true, 2147483647},
                        IntCase{"-2147483648", true, INT32_MIN}, IntCase{"2147483648", false, 0},
                        IntCase{"+", false, 0}, IntCase{"12a", false, 0}, IntCase{" 1", false, 0},
                        IntCase{"0x10", false, 0}}) {
    // 77 marks an untouched output: a failed parse must leave the caller's variable as it was.
    int32_t value = 77;
    EXPECT_EQ(rex::cvar::ParseValue(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 77) << c.text;
  }
  double scale = 0;
  EXPECT_TRUE(rex::cvar::ParseValue("-2.5e1", &scale));
  EXPECT_EQ(scale, -25.0);
  // "inf" is refused even though the standard strtod would accept it.
  EXPECT_FALSE(rex::cvar::ParseValue("inf", &scale));
  EXPECT_FALSE(rex::cvar::ParseValue("1.0.0", &scale));
}

TEST_F(CvarTest, EnvironmentNamesAndValues) {
  EXPECT_EQ(rex::cvar::EnvironmentName("game_data_root"), "REX_GAME_DATA_ROOT");
  setenv("REX_TEST_NAME", "from-env", 1);
  setenv("REX_TEST_COUNT", "11", 1);
  setenv("REX_TEST_SWITCH", "on", 1);
  // One bad variable must not stop the others: it keeps its flag at the default, source included,
  // and adds a single error that names the variable.
  setenv("REX_TEST_SCALE", "not-a-number", 1);
  auto errors = rex::cvar::ApplyEnvironment();
  EXPECT_EQ(rex::cvars::test_name.get(), "from-env");
  EXPECT_EQ(rex::cvars::test_name.source(), Source::kEnvironment);
  EXPECT_EQ(rex::cvars::test_count.get(), 11);
  EXPECT_TRUE(rex::cvars::test_switch.get());
  EXPECT_EQ(rex::cvars::test_scale.get(), 1.5);
  EXPECT_EQ(rex::cvars::test_scale.source(), Source::kDefault);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("REX_TEST_SCALE"), std::string::npos);
}

TEST_F(CvarTest, ConfigFileLayout) {
  // Must exist before the file is loaded, since the warnings checked at the end are logged during
  // the load.
  testing_support::LogCapture log;
  // Table names do not matter to flags: test_switch under [display] and test_on_switch under
  // [display.deeper] are found by their last key alone. The [log] table is the exception, as its
  // entries are not looked up as flags. The integer 2 is accepted for the floating-point
  // test_scale.
  fs::path path = WriteConfig(R"(
test_name = "from-file"
test_count = 8
[display]
test_switch = true
test_scale = 2
[display.deeper]
test_on_switch = false
[log]
core = "debug"
cpu = "warning"
[extra]
no_such_setting = 1
test_count_typo = "x"
)");
  auto levels = rex::cvar::LoadConfigFile(path);
  EXPECT_EQ(rex::cvars::test_name.get(), "from-file");
  EXPECT_EQ(rex::cvars::test_count.get(), 8);
  EXPECT_TRUE(rex::cvars::test_switch.get());
  EXPECT_EQ(rex::cvars::test_scale.get(), 2.0);
  EXPECT_FALSE(rex::cvars::test_on_switch.get());
  EXPECT_EQ(rex::cvars::test_count.source(), Source::kConfigFile);
  // The [log] entries come back as the return value, keyed by category, and cause no
  // unknown-setting warning.
  EXPECT_EQ(levels, (std::map<std::string, std::string>{{"core", "debug"}, {"cpu", "warning"}}));
  EXPECT_TRUE(log.contains("unknown setting \"no_such_setting\""));
  EXPECT_TRUE(log.contains("unknown setting \"test_count_typo\""));
}

TEST_F(CvarTest, ConfigValuesThatDoNotFitAreSkipped) {
  testing_support::LogCapture log;
  // Three of the four values do not fit: a fraction for an integer, a word that is no boolean, and
  // an array for a string. Each is skipped alone, so the fourth still takes effect.
  fs::path path = WriteConfig(R"(
test_count = 2.5
test_switch = "sometimes"
test_name = ["a", "b"]
test_scale = "0.75"
)");
  rex::cvar::LoadConfigFile(path);
  EXPECT_EQ(rex::cvars::test_count.get(), 3);
  EXPECT_FALSE(rex::cvars::test_switch.get());
  EXPECT_EQ(rex::cvars::test_name.get(), "unnamed");
  EXPECT_EQ(rex::cvars::test_scale.get(), 0.75);  // a string is read as the flag's type
  EXPECT_EQ(log.matching("does not fit the setting").size(), 3u);
}

TEST_F(CvarTest, ConfigFileThatDoesNotParseChangesNothing) {
  testing_support::LogCapture log;
  // The first line would be valid alone. Since the second breaks the parse, test_count must stay
  // at 3: a file is applied as a whole or not at all.
  fs::path path = WriteConfig("test_count = 5\nthis is not toml\n");
  auto levels = rex::cvar::LoadConfigFile(path);
  EXPECT_TRUE(levels.empty());
  EXPECT_EQ(rex::cvars::test_count.get(), 3);
  EXPECT_TRUE(log.contains("could not be read"));
  // A file that does not exist gives an empty result and does not throw.
  EXPECT_TRUE(rex::cvar::LoadConfigFile(dir_ / "missing.toml").empty());
}

// The TOML library parses a dotted key one recursion per part: a file of one key of thousands of
// parts used to overflow the stack. Keys of more than 64 parts are refused before parsing; dotted
// text in strings and comments, and values, do not count.
TEST_F(CvarTest, ConfigKeysOfTooManyDottedPartsAreRefused) {
  // Puts the given number of table names in front of the key, so the key has tables + 1 parts when
  // the last is a single name: dotted(2, "x") is "t0.t1.x".
  auto dotted = [](size_t tables, const std::string& key) {
    std::string text;
    for (size_t i = 0; i < tables; ++i) text += "t" + std::to_string(i % 10) + ".";
    return text + key;
  };
  // Builds a list of numbers that each contain a dot, giving a long line full of dots that belong
  // to values and not to a key.
  auto floats = [](size_t count) {
    std::string text = "0.5";
    for (size_t i = 1; i < count; ++i) text += ", 1.5";
    return text;
  };
  struct Case {
    std::string text;
    bool read;
  };
  // The limit sits between the first and third cases: 63 + 1 = 64 parts are read, 64 + 1 = 65 are
  // not. Table headers, arrays of tables and keys inside inline tables are counted too. In the
  // inline table case test_count comes before the long key and is still not applied, because the
  // whole file is refused.
  const Case cases[] = {
      {dotted(63, "test_count") + " = 5\n", true},
      {"[" + dotted(62, "\"quoted\"") + "]\ntest_count = 5\n", true},
      {dotted(64, "test_count") + " = 5\n", false},
      {"[" + dotted(64, "x") + "]\ntest_count = 5\n", false},
      {"[[" + dotted(5000, "x") + "]]\ntest_count = 5\n", false},
      {"test_count = 5\ntable = { " + dotted(50000, "x") + " = 1 }\n", false},
      {"test_count = 5\ntest_name = \"" + dotted(500, "x") + "\"\n", true},
      {"test_count = 5\n# " + dotted(500, "x") + "\n", true},
      {"test_count = 5\nlist = [" + floats(500) + "]\n", true},
  };
  for (const Case& c : cases) {
    // The longest text runs to about 150000 characters, so failure messages show only its start.
    SCOPED_TRACE(c.text.substr(0, 80));
    rex::cvar::ResetAllFlags();
    // A fresh capture per case keeps the refusal logged for one file from being counted for the
    // next.
    testing_support::LogCapture log;
    rex::cvar::LoadConfigFile(WriteConfig(c.text));
    EXPECT_EQ(rex::cvars::test_count.get(), c.read ? 5 : 3);
    EXPECT_EQ(log.contains("a key of more than 64 dotted parts"), !c.read);
  }
}

TEST_F(CvarTest, AConfigPathThatIsAFolderIsNotRead) {
  testing_support::LogCapture log;
  // The path exists and has the right extension, so a mere existence check would let it through.
  fs::create_directories(dir_ / "folder.toml");
  EXPECT_TRUE(rex::cvar::LoadConfigFile(dir_ / "folder.toml").empty());
  EXPECT_TRUE(log.contains("could not be read"));
}

// Command line beats environment beats configuration file beats default.
TEST_F(CvarTest, SourcesBeatEachOtherInOrder) {
  setenv("REX_TEST_NAME", "env", 1);
  setenv("REX_TEST_COUNT", "20", 1);
  setenv("REX_TEST_SCALE", "4", 1);
  fs::path path = WriteConfig("test_name = \"file\"\ntest_count = 30\ntest_scale = 8\n"
                              "test_switch = true\n");
  // The sources are applied strongest first, so each later, weaker one gets the chance to
  // overwrite and must decline. Applied the other way round, plain last-one-wins behaviour would
  // pass as well.
  Parse({"--test_name=cli"});
  rex::cvar::ApplyEnvironment();
  rex::cvar::LoadConfigFile(path);

  EXPECT_EQ(rex::cvars::test_name.get(), "cli");  // all three: the command line wins
  EXPECT_EQ(rex::cvars::test_name.source(), Source::kCommandLine);
  EXPECT_EQ(rex::cvars::test_count.get(), 20);  // environment and file: the environment wins
  EXPECT_EQ(rex::cvars::test_count.source(), Source::kEnvironment);
  EXPECT_EQ(rex::cvars::test_scale.get(), 4.0);
  EXPECT_TRUE(rex::cvars::test_switch.get());  // only the file
  EXPECT_EQ(rex::cvars::test_switch.source(), Source::kConfigFile);
  EXPECT_TRUE(rex::cvars::test_on_switch.get());  // nobody
  EXPECT_EQ(rex::cvars::test_on_switch.source(), Source::kDefault);

  // The environment never replaces a command-line value, even when applied again.
  rex::cvar::ApplyEnvironment();
  EXPECT_EQ(rex::cvars::test_name.get(), "cli");
  // A second configuration file replaces what the first set.
  rex::cvar::LoadConfigFile(WriteConfig("test_switch = false\ntest_count = 1\n"));
  EXPECT_FALSE(rex::cvars::test_switch.get());
  // The second file may replace values from the first, but test_count still belongs to the
  // environment and stays 20.
  EXPECT_EQ(rex::cvars::test_count.get(), 20);
}

TEST_F(CvarTest, CodeAssignmentIsStrongest) {
  // Plain assignment records kCode as the source, which is what makes the environment and the file
  // leave the value alone below.
  rex::cvars::test_count = 64;
  EXPECT_EQ(rex::cvars::test_count.source(), Source::kCode);
  setenv("REX_TEST_COUNT", "5", 1);
  rex::cvar::ApplyEnvironment();
  rex::cvar::LoadConfigFile(WriteConfig("test_count = 6\n"));
  EXPECT_EQ(rex::cvars::test_count.get(), 64);
}

TEST_F(CvarTest, ObserversHearEveryChangeOfValue) {
  int calls = 0;
  std::vector<int32_t> seen;
  // The new value is already stored when an observer runs, so get() inside the callback returns
  // it.
  auto id = rex::cvars::test_count.AddObserver([&] {
    ++calls;
    seen.push_back(rex::cvars::test_count.get());
  });
  Parse({"--test_count=4"});
  Parse({"--test_count=4"});  // same value: no change
  setenv("REX_TEST_COUNT", "9", 1);
  rex::cvar::ApplyEnvironment();  // the command line holds: no change
  // Replaces the command line's 4, so code outranks that source as well.
  rex::cvars::test_count = 12;
  rex::cvars::test_count.Reset();
  // Five attempts and a reset give three changes: 4 from the first parse, 12 from code, and 3 from
  // Reset, which goes back to the default and not to an earlier source.
  EXPECT_EQ(seen, (std::vector<int32_t>{4, 12, 3}));
  // The callback refers to local variables, so it has to be gone before the test ends and TearDown
  // resets the flags.
  rex::cvars::test_count.RemoveObserver(id);
  rex::cvars::test_count = 13;
  EXPECT_EQ(calls, 3);
}

TEST_F(CvarTest, ObserverMayRemoveItselfWhileNotified) {
  int calls = 0;
  // Declared before the callback, which captures it by reference and needs the number that
  // AddObserver returns only afterwards.
  rex::cvar::FlagBase::ObserverId id = 0;
  id = rex::cvars::test_name.AddObserver([&] {
    ++calls;
    // Removes the callback that is running at this moment, so the notifying code has to cope with
    // its list of observers changing during the walk. The second assignment then finds no
    // observer, and calls stays at 1.
    rex::cvars::test_name.RemoveObserver(id);
  });
  rex::cvars::test_name = std::string("one");
  rex::cvars::test_name = std::string("two");
  EXPECT_EQ(calls, 1);
}

}  // namespace
