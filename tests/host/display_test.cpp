// Render size and display hooks, with the console player's screen model they wrap.
//
// The render size is read from the environment once per process, so every test that depends on
// it runs its statements in a child process (a death test in the "threadsafe" style, which starts
// the test binary afresh) with the variables it needs. The rule that turns the two texts into a
// size is also checked directly.

#include <gtest/gtest.h>

#include "support/child_checks.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console_image.h"
#include "display.h"
#include "player/console_player.h"
#include "player/screen.h"
#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"
#include "support/console_memory.h"
#include "support/log_capture.h"

namespace {

using testing_support::LogCapture;

constexpr const char* kWidthVariable = "ZANDREL_RENDER_WIDTH";
constexpr const char* kHeightVariable = "ZANDREL_RENDER_HEIGHT";
constexpr const char* kWarning = "ZAND_DISPLAY rejected unsafe base dimensions; using 1280x720";

using testing_support::ChildChecks;

// Sets (or, for null, removes) an environment variable.
void SetVariable(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

void SetRenderSize(const char* width, const char* height) {
  SetVariable(kWidthVariable, width);
  SetVariable(kHeightVariable, height);
}

size_t CountLines(const LogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const auto& line : log.lines()) n += line == text ? 1 : 0;
  return n;
}

// Guest memory with the console image's range committed and the console image's function table
// (translations and host hooks) active, so indirect calls reach the hooks as in the program.
class ConsoleImage {
 public:
  ConsoleImage() : memory_(ConsoleFunctionTable()) { player::ResetDisplayDevice(); }
  ~ConsoleImage() { player::ResetDisplayDevice(); }
  bool ok() const { return memory_.ok(); }
  uint8_t* base() const { return memory_.base(); }
  player::ScreenObject& Screen(uint32_t address) {
    return *memory_.memory().TranslateVirtual<player::ScreenObject>(address);
  }

 private:
  testing_support::ConsoleMemory memory_;
};

class DisplayChildTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// --- the rule ------------------------------------------------------------------------------------

struct SizeCase {
  const char* label;
  const char* width;   // null: the variable does not exist
  const char* height;
  RenderSize size;
  bool refused;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }

const SizeCase kSizeCases[] = {
    {"neither set", nullptr, nullptr, {1280, 720}, false},
    {"only the width set", "1600", nullptr, {1280, 720}, true},
    {"only the height set", nullptr, "640", {1280, 720}, true},
    {"1920x1080 needs 1632 tiles", "1920", "1080", {1280, 720}, true},
    {"1280x832 needs 832 tiles", "1280", "832", {1280, 832}, false},
    {"1280x833 needs 848 tiles", "1280", "833", {1280, 720}, true},
    {"1360x784 needs exactly 833 tiles", "1360", "784", {1280, 720}, true},
    {"640x480 is the smallest size", "640", "480", {640, 480}, false},
    {"639 is too narrow", "639", "480", {1280, 720}, true},
    {"479 is too low", "640", "479", {1280, 720}, true},
    {"2200x480 needs 28 * 30 tiles", "2200", "480", {1280, 720}, true},
    {"2160x480 needs 27 * 30 tiles", "2160", "480", {2160, 480}, false},
    {"leading blank", " 1600", "640", {1600, 640}, false},
    {"leading tab and line feed", "\t\n1600", "640", {1600, 640}, false},
    {"plus sign", "+1600", "640", {1600, 640}, false},
    {"trailing blank", "1600 ", "640", {1280, 720}, true},
    {"trailing blank in the height", "1600", "640 ", {1280, 720}, true},
    {"explicit 1280x720", "1280", "720", {1280, 720}, false},
    {"both empty", "", "", {1280, 720}, true},
    {"negative width", "-1280", "720", {1280, 720}, true},
    {"two signs", "+-1280", "720", {1280, 720}, true},
    {"sign only", "+", "720", {1280, 720}, true},
    {"hexadecimal", "0x500", "720", {1280, 720}, true},
    // 2^32 + 1280 would be 1280 if the number were cut to 32 bits instead of refused.
    {"beyond 32 bits", "4294968576", "720", {1280, 720}, true},
    {"beyond 64 bits", "99999999999999999999", "720", {1280, 720}, true},
};

class RenderSizeRule : public testing::TestWithParam<SizeCase> {};

TEST_P(RenderSizeRule, ChoosesTheSizeOrRefusesIt) {
  const SizeCase& c = GetParam();
  const RenderSizeChoice choice = ChooseRenderSize(c.width, c.height);
  EXPECT_EQ(choice.size.width, c.size.width);
  EXPECT_EQ(choice.size.height, c.size.height);
  EXPECT_EQ(choice.refused, c.refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderSizeRule, testing::ValuesIn(kSizeCases));

// --- the process's render size -------------------------------------------------------------------

// In a fresh process with the variables of the case: the size, the warning (once, however often
// the size is used), the size fixed at the first use, and the hooks inert at the default size.
[[noreturn]] void CheckProcessSize(const SizeCase& c) {
  ChildChecks check;
  LogCapture log("trace");
  ConsoleImage image;
  check.Expect(image.ok(), "console image set up");
  SetRenderSize(c.width, c.height);
  const RenderSize first = Size();
  SetRenderSize("800", "600");  // read once: later values change nothing
  for (int i = 0; i < 3; ++i) {
    check.ExpectEq(Size().width, c.size.width, "width");
    check.ExpectEq(Size().height, c.size.height, "height");
    check.ExpectEq(RenderWidth(), c.size.width, "RenderWidth()");
    check.ExpectEq(RenderHeight(), c.size.height, "RenderHeight()");
  }
  check.Expect(first == c.size, "first use");
  check.ExpectEq(CountLines(log, kWarning), size_t{c.refused ? 1u : 0u}, "warning lines");

  PPCContext getter{};
  getter.r3.u64 = ~0ull;
  RenderWidthHook(getter, image.base());
  check.ExpectEq(getter.r3.s64, int64_t{c.size.width}, "width getter");
  RenderHeightHook(getter, image.base());
  check.ExpectEq(getter.r3.s64, int64_t{c.size.height}, "height getter");

  if (c.size == kDefaultRenderSize) {
    PPCContext request{};
    request.r3.u64 = player::kScreenObject;
    request.r4.u64 = 1920;
    request.r5.u64 = 1080;
    ResolutionRequestHook(request, image.base());
    check.ExpectEq(image.Screen(player::kScreenObject).width.get(), 1920u, "requested width kept");
    check.ExpectEq(image.Screen(player::kScreenObject).height.get(), 1080u, "requested height kept");

    PPCContext init{};
    init.r3.u64 = player::kScreenObject;
    ScreenInitHook(init, image.base());
    // Only the initialisation's own request, through the hook, which leaves it as it is.
    check.ExpectEq(image.Screen(player::kScreenObject).requests.get(), 1u, "no forced request");
    check.ExpectEq(image.Screen(player::kScreenObject).width.get(), 1280u, "base width asked for");
    check.ExpectEq(image.Screen(player::kScreenObject).height.get(), 720u, "base height asked for");
    check.ExpectEq(log.matching("ZAND_DISPLAY").size(), size_t{c.refused ? 1u : 0u},
                   "display lines besides the warning");
  }
  check.Exit();
}

class ProcessRenderSize : public DisplayChildTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(ProcessRenderSize, IsReadOnceFromTheEnvironment) {
  EXPECT_EXIT(CheckProcessSize(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessRenderSize, testing::ValuesIn(kSizeCases));

// --- hooks at a chosen size ----------------------------------------------------------------------

[[noreturn]] void CheckResolutionRequests() {
  ChildChecks check;
  LogCapture log("trace");
  ConsoleImage image;
  SetRenderSize("1280", "832");
  struct Request {
    uint64_t r4, r5;
    const char* line;
  };
  const Request requests[] = {
      {1280, 720, "ZAND_DISPLAY resolution request 1280x720 -> 1280x832"},
      {1920, 1080, "ZAND_DISPLAY resolution request 1920x1080 -> 1280x832"},
      // Only the low 32 bits are the request (and only they are replaced).
      {0xABCD000000000280ull, 0xFFFFFFFFFFFFFFFFull,
       "ZAND_DISPLAY resolution request 640x4294967295 -> 1280x832"},
  };
  for (const auto& r : requests) {
    log.clear();
    PPCContext ctx{};
    ctx.r3.u64 = player::kScreenObject;
    ctx.r4.u64 = r.r4;
    ctx.r5.u64 = r.r5;
    ctx.r6.u64 = 2;
    ctx.r7.u64 = 50;
    ResolutionRequestHook(ctx, image.base());
    check.ExpectEq(CountLines(log, r.line), size_t{1}, r.line);
    const player::ScreenObject& screen = image.Screen(player::kScreenObject);
    check.ExpectEq(screen.width.get(), 1280u, "screen width");
    check.ExpectEq(screen.height.get(), 832u, "screen height");
    check.ExpectEq(screen.mode.get(), 2u, "mode passed on");
    check.ExpectEq(screen.refresh_rate.get(), 50u, "refresh rate passed on");
    check.ExpectEq(ctx.r4.u64 >> 32, r.r4 >> 32, "high half of r4");
    check.ExpectEq(ctx.r5.u64 >> 32, r.r5 >> 32, "high half of r5");
    check.ExpectEq(ctx.r3.u64, uint64_t{0}, "the request ran");
  }
  check.ExpectEq(image.Screen(player::kScreenObject).requests.get(), 3u, "requests");
  check.Exit();
}

TEST_F(DisplayChildTest, ResolutionRequestsAskForTheRenderSize) {
  EXPECT_EXIT(CheckResolutionRequests(), testing::ExitedWithCode(0), "");
}

[[noreturn]] void CheckScreenInitialisation() {
  ChildChecks check;
  LogCapture log("trace");
  ConsoleImage image;
  SetRenderSize("1280", "832");
  constexpr uint32_t kOther = 0x82B00200;
  auto line = [](uint32_t screen) {
    char text[128];
    std::snprintf(text, sizeof(text),
                  "ZAND_DISPLAY screen=%08X vtable=82B00000 width_getter=823FB7F8 "
                  "height_getter=823FB800",
                  screen);
    return std::string(text);
  };
  auto init = [&](uint32_t screen) {
    PPCContext ctx{};
    ctx.r1.u64 = 0x82A80000;
    ctx.r3.u64 = screen;
    ctx.r4.u64 = 0x44;
    ctx.r5.u64 = 0x55;
    ctx.r6.u64 = 0x66;
    ctx.r7.u64 = 0x77;
    ScreenInitHook(ctx, image.base());
    // The caller's context is the one the initialisation left.
    check.ExpectEq(ctx.r3.u64, uint64_t{screen}, "screen object in r3");
    check.ExpectEq(ctx.r1.u64, uint64_t{0x82A80000}, "stack pointer");
    check.Expect(ctx.r4.u64 == 0x44 && ctx.r5.u64 == 0x55 && ctx.r6.u64 == 0x66 &&
                     ctx.r7.u64 == 0x77,
                 "argument registers left as the initialisation left them");
  };

  init(player::kScreenObject);
  const player::ScreenObject& screen = image.Screen(player::kScreenObject);
  check.ExpectEq(CountLines(log, line(player::kScreenObject)), size_t{1}, "screen line");
  check.ExpectEq(screen.class_table.get(), player::kScreenClassTable, "class table");
  // The base size comes through the replaced getters; the initialisation's own request and the
  // forced one both ask for the render size.
  check.ExpectEq(screen.base_width.get(), 1280u, "base width");
  check.ExpectEq(screen.base_height.get(), 832u, "base height");
  check.ExpectEq(screen.requests.get(), 2u, "the initialisation's request and one forced");
  check.ExpectEq(screen.width.get(), 1280u, "width");
  check.ExpectEq(screen.height.get(), 832u, "height");
  check.ExpectEq(screen.mode.get(), 1u, "mode");
  check.ExpectEq(screen.refresh_rate.get(), 60u, "refresh rate");
  // The initialisation's own request goes through the resolution hook; the forced one is made
  // directly, without a line of its own.
  constexpr const char* kOwnRequest = "ZAND_DISPLAY resolution request 1280x832 -> 1280x832";
  check.ExpectEq(log.matching("ZAND_DISPLAY resolution request").size(), size_t{1}, "hook lines");
  check.ExpectEq(CountLines(log, kOwnRequest), size_t{1}, kOwnRequest);

  // The same screen object again: initialised with its own request, but no forced one.
  init(player::kScreenObject);
  check.ExpectEq(CountLines(log, line(player::kScreenObject)), size_t{1}, "screen line once");
  check.ExpectEq(screen.requests.get(), 1u, "no forced request after the second initialisation");

  // Another screen object gets its own request; it then is the last one, so the first counts as
  // new again.
  init(kOther);
  check.ExpectEq(CountLines(log, line(kOther)), size_t{1}, "other screen line");
  check.ExpectEq(image.Screen(kOther).requests.get(), 2u, "other screen's forced request");
  init(player::kScreenObject);
  check.ExpectEq(CountLines(log, line(player::kScreenObject)), size_t{2}, "first screen again");
  check.ExpectEq(screen.requests.get(), 2u, "first screen's forced request again");
  check.Exit();
}

TEST_F(DisplayChildTest, EachNewScreenGetsOneForcedRequest) {
  EXPECT_EXIT(CheckScreenInitialisation(), testing::ExitedWithCode(0), "");
}

[[noreturn]] void CheckDeviceSetup(const char* width, const char* height, uint32_t frame_width,
                                   uint32_t frame_height) {
  ChildChecks check;
  LogCapture log("trace");
  ConsoleImage image;
  SetRenderSize(width, height);
  PPCContext ctx{};
  ctx.r3.u64 = player::kScreenObject;
  ctx.r26.u64 = 0x2626;
  ctx.r27.u64 = 0x2727;
  __imp__sub_823EE7F0(ctx, image.base());
  const player::DisplayDevice device = player::CurrentDisplayDevice();
  check.ExpectEq(device.screen, player::kScreenObject, "screen");
  check.ExpectEq(device.frame_width, frame_width, "frame width");
  check.ExpectEq(device.frame_height, frame_height, "frame height");
  check.ExpectEq(ctx.r26.u64, uint64_t{0x2626}, "r26 restored");
  check.ExpectEq(ctx.r27.u64, uint64_t{0x2727}, "r27 restored");
  const std::string line = "Display device set up for screen 82B00100: " +
                           std::to_string(frame_width) + "x" + std::to_string(frame_height) +
                           " frames";
  check.ExpectEq(CountLines(log, line), size_t{1}, line);
  check.Exit();
}

TEST_F(DisplayChildTest, DeviceSetupTakesTheRenderSize) {
  EXPECT_EXIT(CheckDeviceSetup("1280", "832", 1280, 832), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(CheckDeviceSetup("640", "480", 640, 480), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(CheckDeviceSetup(nullptr, nullptr, 1280, 720), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(CheckDeviceSetup("1920", "1080", 1280, 720), testing::ExitedWithCode(0), "");
}

// --- bindings ------------------------------------------------------------------------------------

TEST(DisplayHooks, BindEachHookAtTheAddressOfTheFunctionItReplaces) {
  const rex::ModuleFunction expected[] = {
      {0x823FB7F8, &RenderWidthHook, "RenderWidthHook"},
      {0x823FB800, &RenderHeightHook, "RenderHeightHook"},
      {0x822ECFC0, &ResolutionRequestHook, "ResolutionRequestHook"},
      {0x822ECF48, &ScreenInitHook, "ScreenInitHook"},
  };
  const auto hooks = DisplayHooks();
  ASSERT_EQ(hooks.size(), std::size(expected));
  for (size_t i = 0; i < hooks.size(); ++i) {
    EXPECT_EQ(hooks[i].guest, expected[i].guest);
    EXPECT_EQ(hooks[i].host, expected[i].host);
    EXPECT_STREQ(hooks[i].name, expected[i].name);
  }
}

// Host function bound at an address of the console image's table, if any.
std::optional<PPCFunc*> TableEntry(uint32_t guest) {
  for (const rex::PPCFuncMapping* m = ConsoleFunctionTable(); m->guest != 0; ++m) {
    if (m->guest == guest) return m->host;
  }
  return std::nullopt;
}

TEST(DisplayHooks, ReplaceTheTranslationsInTheConsoleTable) {
  const std::pair<uint32_t, PPCFunc*> bound[] = {
      {0x823FB7F8, &RenderWidthHook},
      {0x823FB800, &RenderHeightHook},
      {0x822ECFC0, &ResolutionRequestHook},
      {0x822ECF48, &ScreenInitHook},
      // The device set-up has no hook: its translation calls the host's size functions.
      {0x823EE7F0, &__imp__sub_823EE7F0},
  };
  for (const auto& [guest, host] : bound) {
    SCOPED_TRACE(guest);
    const auto entry = TableEntry(guest);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(*entry, host);
  }
  // Each of the player's screen functions is in its function list, once.
  for (uint32_t guest : {0x823FB7F8u, 0x823FB800u, 0x822ECFC0u, 0x822ECF48u, 0x823EE7F0u}) {
    size_t n = 0;
    for (const auto& f : player::ConsoleFunctions()) n += f.guest == guest ? 1 : 0;
    EXPECT_EQ(n, 1u) << std::hex << guest;
  }
}

// --- the player's screen model on its own --------------------------------------------------------

// The player's translations, without hooks: the base size the console code has.
class PlayerScreen : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(console_.ok()); }
  uint8_t* base() const { return console_.base(); }
  player::ScreenObject& Screen(uint32_t address) {
    return *console_.memory().TranslateVirtual<player::ScreenObject>(address);
  }

  testing_support::ConsoleMemory console_{
      rex::BuildFunctionTable(player::ConsoleFunctions()).data()};
  rex::runtime::FunctionDispatcher& dispatcher_ = console_.dispatcher();
};

TEST_F(PlayerScreen, GettersGiveTheConsoleBaseSize) {
  PPCContext ctx{};
  ctx.r3.u64 = ~0ull;
  __imp__sub_823FB7F8(ctx, base());
  EXPECT_EQ(ctx.r3.u64, 1280u);
  __imp__sub_823FB800(ctx, base());
  EXPECT_EQ(ctx.r3.u64, 720u);
}

TEST_F(PlayerScreen, InitialisationSetsUpTheObjectThroughItsClassTable) {
  Screen(0x82B00300).requests = 7;
  PPCContext ctx{};
  ctx.r3.u64 = 0x82B00300;
  __imp__sub_822ECF48(ctx, base());
  EXPECT_EQ(ctx.r3.u64, 0x82B00300u);
  const player::ScreenObject& screen = Screen(0x82B00300);
  EXPECT_EQ(screen.class_table.get(), player::kScreenClassTable);
  const auto& table =
      *console_.memory().TranslateVirtual<player::ScreenClassTable>(screen.class_table);
  EXPECT_EQ(table.width_getter.get(), 0x823FB7F8u);
  EXPECT_EQ(table.height_getter.get(), 0x823FB800u);
  EXPECT_EQ(screen.base_width.get(), 1280u);
  EXPECT_EQ(screen.base_height.get(), 720u);
  EXPECT_EQ(screen.width.get(), 1280u);
  EXPECT_EQ(screen.height.get(), 720u);
  EXPECT_EQ(screen.mode.get(), 1u);
  EXPECT_EQ(screen.refresh_rate.get(), 60u);
  EXPECT_EQ(screen.requests.get(), 1u) << "its own request for the base size";
}

TEST_F(PlayerScreen, InitialisationCallsWhateverTheTableBinds) {
  // A getter bound over the width slot's target runs in its place (as the host's hooks do).
  dispatcher_.SetFunction(0x823FB7F8, [](PPCContext& c, uint8_t*) { c.r3.u64 = 2000; });
  PPCContext ctx{};
  ctx.r3.u64 = 0x82B00300;
  __imp__sub_822ECF48(ctx, base());
  EXPECT_EQ(Screen(0x82B00300).base_width.get(), 2000u);
  EXPECT_EQ(Screen(0x82B00300).base_height.get(), 720u);
}

// The initialisation's resolution request is a call by guest address (so a hook bound over the
// request sees it), from its return address inside the initialisation, on a copy of the context.
TEST_F(PlayerScreen, InitialisationRequestsTheBaseSizeThroughTheTable) {
  static std::vector<std::vector<uint64_t>> requests;
  requests.clear();
  dispatcher_.SetFunction(0x822ECFC0, [](PPCContext& c, uint8_t*) {
    requests.push_back({c.r3.u64, c.r4.u64, c.r5.u64, c.r6.u64, c.r7.u64, c.lr});
    c.r3.u64 = 0;
  });
  PPCContext ctx{};
  ctx.r3.u64 = 0x82B00300;
  ctx.r4.u64 = 0x44;
  ctx.r7.u64 = 0x77;
  ctx.lr = 0x821F1234;
  __imp__sub_822ECF48(ctx, base());
  ASSERT_EQ(requests.size(), 1u);
  const std::vector<uint64_t> expected = {0x82B00300, 1280, 720, 1, 60,
                                          player::kScreenInitRequestReturn};
  EXPECT_EQ(requests[0], expected);
  EXPECT_EQ(ctx.r3.u64, 0x82B00300u);
  EXPECT_EQ(ctx.r4.u64, 0x44u);
  EXPECT_EQ(ctx.r7.u64, 0x77u);
  EXPECT_EQ(ctx.lr, 0x821F1234u);
  EXPECT_EQ(Screen(0x82B00300).requests.get(), 0u) << "the bound function ran instead";
}

TEST_F(PlayerScreen, ResolutionRequestSetsTheCurrentResolution) {
  PPCContext ctx{};
  ctx.r3.u64 = 0x82B00300;
  __imp__sub_822ECF48(ctx, base());
  ctx.r4.u64 = 0xFFFFFFFF00000400ull;  // only the low 32 bits count
  ctx.r5.u64 = 600;
  ctx.r6.u64 = 3;
  ctx.r7.u64 = 50;
  __imp__sub_822ECFC0(ctx, base());
  const player::ScreenObject& screen = Screen(0x82B00300);
  EXPECT_EQ(screen.width.get(), 1024u);
  EXPECT_EQ(screen.height.get(), 600u);
  EXPECT_EQ(screen.mode.get(), 3u);
  EXPECT_EQ(screen.refresh_rate.get(), 50u);
  EXPECT_EQ(screen.requests.get(), 2u) << "the initialisation's and this one";
  EXPECT_EQ(screen.base_width.get(), 1280u) << "the base size stays";
  EXPECT_EQ(ctx.r3.u64, 0u);
}

}  // namespace
