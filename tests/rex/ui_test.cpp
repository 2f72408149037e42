// The UI layer of the framework, headless: key names, the display decision, the UI-thread queue and
// message loop (quit requests, signals as quit events), windows and their listeners, icons, the
// overlays with their binds and log capture, message boxes, and the keyboard pad.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rex/cvar.h"
#include "rex/logging.h"
#include "rex/ui/message_box.h"
#include "rex/ui/overlays.h"
#include "rex/ui/sdl_input_driver.h"
#include "rex/ui/window.h"
#include "rex/ui/windowed_app_context.h"
#include "support/log_capture.h"

namespace {

using rex::ui::VirtualKey;

// Sets environment variables for a scope and puts the old values back.
class ScopedEnv {
 public:
  // A null value removes the variable, so a test can ask for "not set at all" as well as for an
  // empty string. Remember runs first, because the old value is gone once setenv or unsetenv has
  // been called.
  void Set(const char* name, const char* value) {
    Remember(name);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Values go back newest first, which matters when one name was set twice. With A=x, Set("A",
  // "1") and then Set("A", "2") save x and then 1; undoing them in reverse writes 1 and then x, so
  // the value from before the scope wins.
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  // The text is copied into a std::string because the pointer from getenv need not survive a later
  // change of the environment. An empty optional records that the variable was unset, which is
  // different from set but empty.
  void Remember(const char* name) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(KeyNames, ReadAndWrittenBack) {
  struct Case {
    const char* name;
    VirtualKey key;
  };
  const Case cases[] = {
      {"F1", VirtualKey::kF1},           {"F3", VirtualKey::kF3},
      {"f7", VirtualKey::kF7},           {"F12", VirtualKey::kF12},
      {"Backtick", VirtualKey::kBacktick}, {"backtick", VirtualKey::kBacktick},
      {"Escape", VirtualKey::kEscape},   {"Enter", VirtualKey::kEnter},
      {"Space", VirtualKey::kSpace},     {"Tab", VirtualKey::kTab},
      {"Up", VirtualKey::kUp},           {"Right", VirtualKey::kRight},
      {"a", VirtualKey::kA},             {"Z", VirtualKey::kZ},
      {"0", VirtualKey::k0},             {"9", VirtualKey::k9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rex::ui::ParseKeyName(c.name), c.key) << c.name;
    // The round trip compares keys and not text, so a row such as "f7" passes whichever case
    // KeyName writes.
    EXPECT_EQ(rex::ui::ParseKeyName(rex::ui::KeyName(c.key)), c.key) << c.name;
  }
  // Names must match as a whole: numbers outside F1 to F12, a leading zero, trailing characters, a
  // leading space and key combinations are all refused rather than partly read.
  for (const char* bad : {"", "F0", "F13", "F01", "F1x", "AB", "Ctrl+F3", "~", " F3"}) {
    EXPECT_FALSE(rex::ui::ParseKeyName(bad).has_value()) << bad;
  }
  EXPECT_EQ(rex::ui::KeyName(VirtualKey::kNone), "None");
}

TEST(Display, HeadlessWhenNoDisplayOrAHeadlessDriverIsNamed) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;
    bool headless;
    const char* headless_driver;
  };
  // An empty display variable counts the same as a missing one, and either DISPLAY or
  // WAYLAND_DISPLAY is enough for a real display. A named headless driver wins even when both are
  // present, and its own name is then the one reported; without a name the answer is "offscreen".
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true, "offscreen"},
      {"", "", nullptr, true, "offscreen"},
      {":0", nullptr, nullptr, false, ""},
      {nullptr, "wayland-0", nullptr, false, ""},
      {":0", nullptr, "dummy", true, "dummy"},
      {":0", "wayland-0", "offscreen", true, "offscreen"},
      {nullptr, nullptr, "dummy", true, "dummy"},
      {":0", nullptr, "x11", false, ""},
  };
  for (const auto& c : cases) {
    // Built anew for each row, so the variables are put back before the next row changes them.
    ScopedEnv env;
    env.Set("DISPLAY", c.display);
    env.Set("WAYLAND_DISPLAY", c.wayland);
    env.Set("SDL_VIDEODRIVER", c.driver);
    // Starts empty for each row, so the rows that expect "" also show that no driver name is left
    // behind when a display is usable.
    std::string driver;
    EXPECT_EQ(rex::ui::SDLWindowedAppContext::EnvironmentIsHeadless(&driver), c.headless)
        << (c.display ? c.display : "-") << " " << (c.driver ? c.driver : "-");
    EXPECT_EQ(driver, c.headless_driver);
  }
}

// Runs each test on an initialised context with SDL's dummy driver. The context is constructed
// before SetUp runs, but Initialize is called only after the environment is in place. Since env_
// is declared first it is destroyed last, so the context is gone before the old variables return.
class HeadlessUi : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("SDL_VIDEODRIVER", "dummy");
    env_.Set("DISPLAY", nullptr);
    env_.Set("WAYLAND_DISPLAY", nullptr);
    // Flags and message box history belong to the process, not to the context, so whatever an
    // earlier test left there has to be cleared here.
    rex::cvar::ResetAllFlags();
    rex::ui::ClearMessageBoxHistory();
    ASSERT_TRUE(context_.Initialize());
  }
  void TearDown() override { rex::cvar::ResetAllFlags(); }

  ScopedEnv env_;
  rex::ui::SDLWindowedAppContext context_;
};

TEST_F(HeadlessUi, ContextRunsHeadlessOnTheNamedDriver) {
  EXPECT_TRUE(context_.is_headless());
  EXPECT_EQ(context_.video_driver(), "dummy");
  EXPECT_TRUE(rex::ui::IsHeadless());
  EXPECT_TRUE(context_.IsInUIThread());
}

// CallInUIThread runs the function inline when the caller is already on the UI thread and queues
// it otherwise; CallInUIThreadDeferred queues it on either thread. The nested function goes to the
// back of the queue, which is why it comes after the one from the other thread.
TEST_F(HeadlessUi, UIThreadQueue) {
  std::vector<std::string> order;
  EXPECT_TRUE(context_.CallInUIThread([&] { order.push_back("at once"); }));
  EXPECT_EQ(order, std::vector<std::string>{"at once"});
  EXPECT_TRUE(context_.CallInUIThreadDeferred([&] {
    order.push_back("deferred");
    // Queued while the queue runs: runs in the same pass.
    context_.CallInUIThreadDeferred([&] { order.push_back("nested"); });
  }));
  std::thread other([&] {
    EXPECT_FALSE(context_.IsInUIThread());
    context_.CallInUIThread([&] { order.push_back("from other thread"); });
  });
  // Joining before the queue is run fixes the order of the two entries. It also keeps the vector
  // on one thread: the other thread only queues the push_back and never performs it.
  other.join();
  EXPECT_EQ(order.size(), 1u);  // nothing of the queue has run yet
  context_.ExecutePendingFunctionsFromUIThread();
  EXPECT_EQ(order, (std::vector<std::string>{"at once", "deferred", "from other thread", "nested"}));
}

// The loop may return with functions still waiting, since the quit comes from another thread while
// the queue is being worked off. The count is therefore checked only after the queue has been
// emptied once more.
TEST_F(HeadlessUi, LoopRunsQueuedFunctionsUntilAQuitRequestFromAnyThread) {
  std::atomic<int> ran{0};
  std::thread other([&] {
    for (int i = 0; i < 5; ++i) context_.CallInUIThread([&] { ++ran; });
    context_.RequestQuit(7);
    context_.RequestQuit(8);  // the first request counts
  });
  EXPECT_EQ(context_.RunMainMessageLoop(), 7);
  other.join();
  // What was queued before the quit still runs when the framework empties the queue.
  context_.ExecutePendingFunctionsFromUIThread();
  EXPECT_EQ(ran.load(), 5);
  EXPECT_TRUE(context_.HasQuitFromUIThread());
  // After the quit nothing more is queued.
  EXPECT_FALSE(context_.CallInUIThreadDeferred([] {}));
  // Off the UI thread the call would have to be queued, so after the quit it reports false and the
  // function is dropped.
  std::thread late([&] { EXPECT_FALSE(context_.CallInUIThread([] {})); });
  late.join();
  EXPECT_TRUE(context_.CallInUIThread([&] { ++ran; }));  // on the UI thread it still runs at once
  EXPECT_EQ(ran.load(), 6);
}

TEST_F(HeadlessUi, QuitFromUIThreadKeepsTheFirstResult) {
  // Deferred so that both quit calls happen inside the running loop; the second does not overwrite
  // the 3.
  context_.CallInUIThreadDeferred([&] {
    context_.QuitFromUIThread(3);
    context_.QuitFromUIThread(4);
  });
  EXPECT_EQ(context_.RunMainMessageLoop(), 3);
}

// Writes each callback down as text, so a test can compare the whole sequence at once, including
// calls that came twice or not at all.
class RecordingListener : public rex::ui::WindowListener, public rex::ui::WindowInputListener {
 public:
  void OnOpened(rex::ui::UIEvent& e) override { events.push_back("opened"); }
  void OnClosing(rex::ui::UIEvent& e) override {
    // The suffix records that the window still counts as open while its closing is announced; it
    // stops being open only after this call.
    events.push_back(std::string("closing") + (e.window->is_open() ? " (open)" : ""));
  }
  void OnClosed(rex::ui::UIEvent& e) override { events.push_back("closed"); }
  void OnKeyDown(rex::ui::KeyEvent& e) override {
    events.push_back("down " + rex::ui::KeyName(e.key) + (e.repeat ? " repeat" : ""));
    // Marking the event as handled is what keeps it from the listeners registered later. With the
    // default kNone no ordinary key matches, so the listener only watches.
    if (e.key == consume) e.handled = true;
  }
  void OnKeyUp(rex::ui::KeyEvent& e) override { events.push_back("up " + rex::ui::KeyName(e.key)); }
  VirtualKey consume = VirtualKey::kNone;
  std::vector<std::string> events;
};

// SIGINT and SIGTERM become a quit event, which closes every window through its closing road;
// with no window left the loop ends.
TEST(SignalQuit, SignalsBecomeAQuitEventThatClosesTheWindows) {
  ScopedEnv env;
  env.Set("SDL_VIDEODRIVER", "dummy");
  for (int sig : {SIGTERM, SIGINT}) {
    // As started from a terminal: the signal is not ignored, so SDL takes it.
    auto previous = signal(sig, SIG_DFL);
    {
      // The inner block destroys window, listener and context before the previous signal handler
      // is put back. A fresh context per signal is needed because a context that has quit takes no
      // more queued work.
      rex::ui::SDLWindowedAppContext context;
      ASSERT_TRUE(context.Initialize());
      // Declared before the window, so it outlives the window that holds a pointer to it.
      RecordingListener listener;
      auto window = rex::ui::Window::Create(context, "w", "Signals", 320, 200);
      window->AddListener(&listener);
      ASSERT_TRUE(window->Open());
      // Deferred so that the signal is raised from within the loop, once it is running and can
      // turn it into an event.
      context.CallInUIThreadDeferred([sig] { raise(sig); });
      // Ending because the last window closed gives 0, as no explicit quit code was requested.
      EXPECT_EQ(context.RunMainMessageLoop(), 0);
      EXPECT_EQ(listener.events, (std::vector<std::string>{"opened", "closing (open)", "closed"}))
          << "signal " << sig;
      EXPECT_FALSE(window->is_open());
    }
    signal(sig, previous);
  }
}

TEST_F(HeadlessUi, WindowStateAndListeners) {
  RecordingListener listener;
  auto window = rex::ui::Window::Create(context_, "main", "First title", 640, 360);
  window->AddListener(&listener);
  window->AddListener(&listener);  // once only
  EXPECT_FALSE(window->is_open());
  // Title and fullscreen may be set while there is no SDL window yet; they are kept and apply from
  // Open on.
  window->SetTitle("Before open");
  window->SetFullscreen(true);
  ASSERT_TRUE(window->Open());
  EXPECT_NE(window->sdl_window(), nullptr);
  // The context lists open windows only, as plain pointers; the test keeps the ownership through
  // window.
  EXPECT_EQ(context_.windows(), std::vector<rex::ui::Window*>{window.get()});
  EXPECT_EQ(window->title(), "Before open");
  window->SetTitle("After open");
  EXPECT_EQ(window->title(), "After open");
  EXPECT_TRUE(window->fullscreen());
  window->SetFullscreen(false);
  EXPECT_FALSE(window->fullscreen());
  window->Resize(800, 600);
  EXPECT_EQ(window->width(), 800u);
  EXPECT_EQ(window->height(), 600u);
  // A zero in either dimension drops the whole request, so the width stays 800 from the call
  // before.
  window->Resize(0, 600);  // ignored
  EXPECT_EQ(window->width(), 800u);

  // Closing is carried out before the call returns, so the state can be checked on the next line
  // without running the loop.
  window->RequestClose();
  EXPECT_FALSE(window->is_open());
  EXPECT_TRUE(context_.windows().empty());
  window->Close();  // closed already: nothing more
  // One entry of each kind proves both that the doubled AddListener registered once and that Close
  // on a closed window notifies nobody.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"opened", "closing (open)", "closed"}));
}

// Listeners are asked in the order they were added. The held F3 is consumed by first and never
// reaches second; once first is removed, the next F3 does. OnKeyInput takes the key, whether it
// went down, and whether it is a repeat.
TEST_F(HeadlessUi, KeyInputStopsAtTheListenerThatHandlesIt) {
  RecordingListener first, second;
  first.consume = VirtualKey::kF3;
  auto window = rex::ui::Window::Create(context_, "main", "Keys", 320, 200);
  window->AddInputListener(&first);
  window->AddInputListener(&second);
  window->OnKeyInput(VirtualKey::kEnter, true, false);
  window->OnKeyInput(VirtualKey::kF3, true, true);
  window->OnKeyInput(VirtualKey::kEnter, false, false);
  window->RemoveInputListener(&first);
  window->OnKeyInput(VirtualKey::kF3, true, false);
  EXPECT_EQ(first.events, (std::vector<std::string>{"down Enter", "down F3 repeat", "up Enter"}));
  EXPECT_EQ(second.events, (std::vector<std::string>{"down Enter", "up Enter", "down F3"}));
}

// An icon file with one 32-bit bitmap image of w x h pixels, all of one colour.
std::vector<uint8_t> BitmapIcon(uint8_t w, uint8_t h, uint32_t bgra) {
  // Low byte first, as the format demands whatever the byte order of the machine.
  auto put16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  auto put32 = [&](std::vector<uint8_t>& v, uint32_t x) {
    put16(v, static_cast<uint16_t>(x));
    put16(v, static_cast<uint16_t>(x >> 16));
  };
  // The mask has one bit per pixel, with each row padded to a multiple of 4 bytes: for w = 4, (4 +
  // 31) / 32 * 4 = 4.
  const uint32_t mask_stride = (w + 31u) / 32u * 4u;
  // For the 4 x 2 icon this is 40 + 32 + 8 = 80 bytes, which makes a file of 102 bytes with the 22
  // bytes in front.
  const uint32_t image_size = 40 + w * h * 4u + mask_stride * h;
  std::vector<uint8_t> v;
  put16(v, 0);
  put16(v, 1);
  put16(v, 1);
  v.push_back(w);
  v.push_back(h);
  v.push_back(0);
  v.push_back(0);
  put16(v, 1);
  put16(v, 32);
  put32(v, image_size);
  // The image starts right behind the file header and the single directory entry: 6 + 16 = 22.
  put32(v, 22);
  put32(v, 40);
  put32(v, w);
  // The bitmap header counts the colour rows and the mask rows together, hence twice the real
  // height.
  put32(v, h * 2u);
  put16(v, 1);
  put16(v, 32);
  // The fields so far take 16 bytes; six zero words bring the header to the 40 bytes it announces.
  for (int i = 0; i < 6; ++i) put32(v, 0);
  // With one colour throughout, the bottom-up row order of bitmaps makes no difference to the
  // result.
  for (int i = 0; i < w * h; ++i) put32(v, bgra);
  v.insert(v.end(), mask_stride * h, 0);
  return v;
}

TEST_F(HeadlessUi, IconsAreDecodedAndTheirSizeKept) {
  auto window = rex::ui::Window::Create(context_, "main", "Icon", 320, 200);
  EXPECT_EQ(window->last_icon_size(), 0u);
  std::vector<uint8_t> icon = BitmapIcon(4, 2, 0xFF102030);
  EXPECT_TRUE(window->SetIcon(icon.data(), icon.size()));  // before open: kept for the window
  // This is the byte count of the file handed in, not of the decoded pixels: 102 here, against 32
  // bytes of rgba.
  EXPECT_EQ(window->last_icon_size(), icon.size());
  EXPECT_EQ(window->icon().width, 4u);
  EXPECT_EQ(window->icon().height, 2u);
  ASSERT_EQ(window->icon().rgba.size(), 4u * 2u * 4u);
  // The bitmap's pixel bytes are B, G, R, A: 30 20 10 FF.
  EXPECT_EQ(std::vector<uint8_t>(window->icon().rgba.begin(), window->icon().rgba.begin() + 4),
            (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}));
  ASSERT_TRUE(window->Open());

  // Thirty bytes keep the directory entry but cut the bitmap header after 8 bytes, so the entry
  // points to an image that runs past the end.
  std::vector<uint8_t> broken(icon.begin(), icon.begin() + 30);
  EXPECT_FALSE(window->SetIcon(broken.data(), broken.size()));
  // The size is recorded even when decoding fails, while the decoded icon changes only on success.
  EXPECT_EQ(window->last_icon_size(), broken.size());
  EXPECT_EQ(window->icon().width, 4u);  // the previous icon stays
  EXPECT_FALSE(window->SetIcon(nullptr, 10));

  std::vector<uint8_t> bigger = BitmapIcon(8, 8, 0xFFFFFFFF);
  EXPECT_TRUE(window->SetIcon(bigger.data(), bigger.size()));
  EXPECT_EQ(window->icon().width, 8u);
}

TEST_F(HeadlessUi, FramesAreShownOnlyInAnOpenWindow) {
  auto window = rex::ui::Window::Create(context_, "main", "Frames", 64, 32);
  // 16 pixels of 4 bytes make a row of 64 bytes, the smallest stride that is accepted for this
  // width.
  std::vector<uint8_t> frame(16 * 8 * 4, 0x80);
  EXPECT_FALSE(window->ShowFrame(frame.data(), 16, 8, 64));
  ASSERT_TRUE(window->Open());
  EXPECT_FALSE(window->ShowFrame(frame.data(), 16, 8, 60));  // stride shorter than a row
  EXPECT_FALSE(window->ShowFrame(nullptr, 16, 8, 64));
  int painted = 0;
  window->SetPaintCallback([&] { ++painted; });
  // Paint runs the callback directly, once per call, so no pass of the message loop is needed.
  window->Paint();
  EXPECT_EQ(painted, 1);
}

TEST_F(HeadlessUi, MessageBoxesAreNotShownHeadless) {
  auto start = std::chrono::steady_clock::now();
  rex::ui::ShowErrorMessageBox("App", "Something failed");
  // A box on screen would wait for somebody to dismiss it. The generous limit only has to tell
  // that from a call that returns straight away, even on a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  auto history = rex::ui::MessageBoxHistory();
  // An assertion, because the lines below index the first entry. Exactly one is expected since the
  // fixture cleared the history.
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].title, "App");
  EXPECT_EQ(history[0].message, "Something failed");
  EXPECT_FALSE(history[0].shown);
}

TEST(Overlays, DefaultBindsToggleTheirOverlays) {
  // The flags must be at their defaults before the set is built, because it takes its key binds
  // from them.
  rex::cvar::ResetAllFlags();
  testing_support::LogCapture log;
  rex::ui::OverlaySet overlays(nullptr);
  struct Bind {
    const char* name;
    VirtualKey key;
    rex::ui::Overlay* overlay;
  };
  const Bind expected[] = {
      {"bind_debug_overlay", VirtualKey::kF3, &overlays.debug()},
      {"bind_console", VirtualKey::kBacktick, &overlays.console()},
      {"bind_settings", VirtualKey::kF4, &overlays.settings()},
      {"bind_achievements", VirtualKey::kF7, &overlays.achievements()},
  };
  ASSERT_EQ(overlays.binds().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(overlays.binds()[i].name, expected[i].name);
    EXPECT_EQ(overlays.binds()[i].key, expected[i].key);
    EXPECT_EQ(overlays.binds()[i].overlay, expected[i].overlay);
  }
  for (const auto& bind : expected) {
    // The fields are window, key, repeat and handled. No window is needed, as the overlays look
    // only at the key and the repeat mark.
    rex::ui::KeyEvent press{nullptr, bind.key, false, false};
    EXPECT_TRUE(overlays.HandleKeyDown(press)) << bind.name;
    EXPECT_TRUE(press.handled);
    EXPECT_TRUE(bind.overlay->visible()) << bind.name;
    // Each round ends with its overlay hidden again, so any other overlay visible here would have
    // been switched on by the wrong key.
    for (const auto& other : expected) {
      if (other.overlay != bind.overlay) {
        EXPECT_FALSE(other.overlay->visible()) << other.name;
      }
    }
    rex::ui::KeyEvent repeat{nullptr, bind.key, true, false};
    EXPECT_FALSE(overlays.HandleKeyDown(repeat));  // held down: no second toggle
    EXPECT_TRUE(bind.overlay->visible());
    rex::ui::KeyEvent again{nullptr, bind.key, false, false};
    overlays.HandleKeyDown(again);
    EXPECT_FALSE(bind.overlay->visible()) << bind.name;
  }
  rex::ui::KeyEvent unbound{nullptr, VirtualKey::kF5, false, false};
  EXPECT_FALSE(overlays.HandleKeyDown(unbound));
  // An unbound key stays unhandled, so that other listeners can still use it.
  EXPECT_FALSE(unbound.handled);
  EXPECT_TRUE(log.contains("Overlay debug shown"));
  EXPECT_TRUE(log.contains("Overlay achievements hidden"));
}

TEST(Overlays, BindsFollowTheirFlags) {
  rex::cvar::ResetAllFlags();
  testing_support::LogCapture log;
  // Both flags are set before the set is constructed, so the good name and the bad one go through
  // the first reading of the binds.
  rex::cvars::bind_console = std::string("F9");
  rex::cvars::bind_settings = std::string("NotAKey");
  rex::ui::OverlaySet overlays(nullptr);
  rex::ui::KeyEvent f9{nullptr, VirtualKey::kF9, false, false};
  EXPECT_TRUE(overlays.HandleKeyDown(f9));
  EXPECT_TRUE(overlays.console().visible());
  rex::ui::KeyEvent backtick{nullptr, VirtualKey::kBacktick, false, false};
  EXPECT_FALSE(overlays.HandleKeyDown(backtick));
  rex::ui::KeyEvent f4{nullptr, VirtualKey::kF4, false, false};
  EXPECT_TRUE(overlays.HandleKeyDown(f4));  // a name that is no key keeps the default
  EXPECT_TRUE(log.contains("bind_settings: \"NotAKey\" names no key; using F4"));
  rex::cvar::ResetAllFlags();
  // Reads the flags again in the existing set. The overlays keep their state: the console was
  // shown by F9, so the Backtick press below hides it.
  overlays.LoadKeyBinds();
  EXPECT_TRUE(overlays.HandleKeyDown(backtick));
  EXPECT_FALSE(overlays.console().visible());
}

TEST(Overlays, ConsoleShowsCapturedLogLines) {
  testing_support::LogCapture levels;  // every level reaches the sinks
  auto capture = std::make_shared<rex::ui::LogCapture>(3);
  rex::ui::ConsoleOverlay console(capture);
  REX_CORE_INFO("before install");
  capture->Install();
  capture->Install();  // once only
  REX_CORE_INFO("line {}", 1);
  REX_CORE_WARN("line {}", 2);
  REX_CORE_ERROR("line {}", 3);
  REX_CORE_DEBUG("line {}", 4);
  capture->Uninstall();
  REX_CORE_INFO("after uninstall");
  EXPECT_EQ(console.Lines(), (std::vector<std::string>{"[warning] [core] line 2",
                                                       "[error] [core] line 3",
                                                       "[debug] [core] line 4"}));
  EXPECT_TRUE(rex::ui::ConsoleOverlay(nullptr).Lines().empty());
}

TEST(KeyboardPad, KeysMapToXInputButtons) {
  using namespace rex::ui::xinput_buttons;
  struct Case {
    VirtualKey key;
    uint16_t button;
  };
  // Keys without a pad button give 0. F3 is one of them, so the default key of the debug overlay
  // does not press anything in the game.
  const Case cases[] = {
      {VirtualKey::kUp, kDpadUp},         {VirtualKey::kDown, kDpadDown},
      {VirtualKey::kLeft, kDpadLeft},     {VirtualKey::kRight, kDpadRight},
      {VirtualKey::kEnter, kA},           {VirtualKey::kEscape, kB},
      {VirtualKey::kBackspace, kX},       {VirtualKey::kTab, kY},
      {VirtualKey::kSpace, kStart},       {VirtualKey::kShift, kBack},
      {VirtualKey::kQ, kLeftShoulder},    {VirtualKey::kE, kRightShoulder},
      {VirtualKey::kF3, 0},               {VirtualKey::kW, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rex::ui::SDLInputDriver::ButtonForKey(c.key), c.button) << rex::ui::KeyName(c.key);
  }
}

// The names a listing of the binds shows: each game controller button the driver reads stands
// for one pad button, every pad button once, named; the keyboard's keys name pad buttons too.
TEST(KeyboardPad, EveryBoundButtonHasItsName) {
  using rex::ui::SDLInputDriver;
  const std::vector<rex::ui::PadBinding> pad = SDLInputDriver::PadBindings();
  // Collects the bits met so far, to find a button bound twice and, at the end, one that was left
  // out.
  uint32_t seen = 0;
  for (const rex::ui::PadBinding& binding : pad) {
    EXPECT_FALSE(binding.controller_button.empty());
    // Subtracting 1 flips the lowest set bit and those below it, so the result is 0 for a single
    // bit: 0x1000 & 0x0FFF = 0, but 0x0003 & 0x0002 = 2. Zero would pass as well; the name check
    // below catches it, since 0 has no name.
    EXPECT_EQ(binding.button & (binding.button - 1), 0) << "one button";
    EXPECT_EQ(seen & binding.button, 0u) << binding.controller_button;
    seen |= binding.button;
    EXPECT_FALSE(SDLInputDriver::ButtonName(binding.button).empty()) << binding.controller_button;
  }
  // 0xFFFF without 0x0400 and 0x0800 leaves fourteen buttons.
  EXPECT_EQ(seen, 0xF3FFu) << "every pad button but the two unused bits";
  struct Case {
    uint16_t button;
    const char* name;
  };
  // Only a single known button has a name; a combination such as 0x0003, an unused bit and 0 all
  // give an empty string.
  const Case cases[] = {{0x0001, "D-pad up"}, {0x0010, "Start"},  {0x0020, "Back"},
                        {0x0200, "Right shoulder"}, {0x1000, "A"}, {0x8000, "Y"},
                        {0x0003, ""},         {0x0400, ""},       {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(SDLInputDriver::ButtonName(c.button), c.name) << c.button;
  for (const rex::ui::KeyBinding& key : SDLInputDriver::KeyboardBindings()) {
    // The listed bindings and the lookup used for input must agree, or a listing would show keys
    // that do something else.
    EXPECT_EQ(SDLInputDriver::ButtonForKey(key.key), key.button);
    EXPECT_FALSE(SDLInputDriver::ButtonName(key.button).empty()) << rex::ui::KeyName(key.key);
  }
}

TEST(KeyboardPad, ReportsHeldKeysAsOnePad) {
  rex::ui::SDLInputDriver driver;
  ASSERT_EQ(driver.InitializeDriver(), rex::input::X_ERROR_SUCCESS);
  std::vector<rex::input::DeviceInfo> devices;
  driver.EnumerateDevices(devices);
  // At least one and not exactly one, because connected controllers may be listed too; the
  // keyboard pad comes first either way.
  ASSERT_GE(devices.size(), 1u);
  EXPECT_EQ(devices[0].id, rex::ui::SDLInputDriver::kKeyboardDeviceId);
  EXPECT_EQ(devices[0].identifier, "sdl-keyboard");

  const uint64_t kb = rex::ui::SDLInputDriver::kKeyboardDeviceId;
  rex::input::X_INPUT_STATE state{};
  // Returns the buttons and the packet number together, so each check covers both what is held and
  // whether the driver reported a change.
  auto poll = [&] {
    EXPECT_EQ(driver.GetDeviceState(kb, &state), rex::input::X_ERROR_SUCCESS);
    return std::pair<uint16_t, uint32_t>(state.gamepad.buttons, state.packet_number);
  };
  EXPECT_EQ(poll(), (std::pair<uint16_t, uint32_t>(0, 0)));
  rex::ui::KeyEvent enter{nullptr, VirtualKey::kEnter, false, false};
  rex::ui::KeyEvent left{nullptr, VirtualKey::kLeft, false, false};
  rex::ui::KeyEvent f3{nullptr, VirtualKey::kF3, false, false};
  driver.OnKeyDown(enter);
  driver.OnKeyDown(left);
  driver.OnKeyDown(f3);
  // Enter gives A (0x1000) and Left gives 0x0004, together 0x1004; F3 adds nothing. Two buttons
  // went down, but the packet number rose by one only, as it counts changes between polls and not
  // key events.
  EXPECT_EQ(poll(), (std::pair<uint16_t, uint32_t>(0x1004, 1)));
  EXPECT_EQ(poll(), (std::pair<uint16_t, uint32_t>(0x1004, 1)));  // unchanged: same packet
  driver.OnKeyUp(enter);
  EXPECT_EQ(poll(), (std::pair<uint16_t, uint32_t>(0x0004, 2)));
  // Left is still held here. Its release could go to another window, so losing the focus lets go
  // of every key, which is one more change and packet 3.
  driver.OnWindowFocusChanged(false);
  EXPECT_EQ(poll(), (std::pair<uint16_t, uint32_t>(0, 3)));

  EXPECT_EQ(driver.GetDeviceState(0xDEAD, &state), rex::input::X_ERROR_DEVICE_NOT_CONNECTED);
  rex::input::X_INPUT_CAPABILITIES caps{};
  EXPECT_EQ(driver.GetDeviceCapabilities(kb, 0, &caps), rex::input::X_ERROR_SUCCESS);
  EXPECT_EQ(caps.type, 1);
  // Every bit is reported as supported, including the two that no binding uses.
  EXPECT_EQ(caps.gamepad.buttons, 0xFFFF);
  rex::input::X_INPUT_KEYSTROKE keystroke{};
  // Keystrokes are answered as empty even after the key events above; this pad is read through its
  // state.
  EXPECT_EQ(driver.GetDeviceKeystroke(kb, 0, &keystroke), rex::input::X_ERROR_EMPTY);
}

}  // namespace
