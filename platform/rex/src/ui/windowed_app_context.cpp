/*
 * Runs the UI thread's event loop on SDL and brings it work from other threads. Deferred functions
 * enter a mutex-guarded queue, and a registered SDL event wakes the loop to run them. A pass of
 * the loop handles events, drains the queue, honours a quit request and then paints the windows.
 * Initialize chooses a real or headless video driver and registers the wake event; until it
 * succeeds, wake-ups do nothing.
 */
#include "rex/ui/windowed_app_context.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "rex/logging.h"
#include "rex/ui/window.h"

namespace rex::ui {

namespace {

// Lets the free function IsHeadless find the running context. It is set at the end of a successful
// Initialize and cleared by the destructor.
std::atomic<SDLWindowedAppContext*> g_active_context{nullptr};

// A variable set to the empty string counts as unset.
bool NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Letters, digits and function keys are mapped by their distance from the first of their range, so
// both enumerations must keep these runs contiguous: SDLK_c lies 2 past SDLK_a and becomes kA + 2.
// Left and right Shift or Control give the same key, as do the two Enter keys. Unlisted keys give
// kNone, which HandleEvent drops.
VirtualKey KeyFromSDL(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) {
    return static_cast<VirtualKey>(static_cast<uint16_t>(VirtualKey::kA) + (code - SDLK_a));
  }
  if (code >= SDLK_0 && code <= SDLK_9) {
    return static_cast<VirtualKey>(static_cast<uint16_t>(VirtualKey::k0) + (code - SDLK_0));
  }
  if (code >= SDLK_F1 && code <= SDLK_F12) {
    return static_cast<VirtualKey>(static_cast<uint16_t>(VirtualKey::kF1) + (code - SDLK_F1));
  }
  switch (code) {
    case SDLK_BACKQUOTE: return VirtualKey::kBacktick;
    case SDLK_ESCAPE: return VirtualKey::kEscape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VirtualKey::kEnter;
    case SDLK_SPACE: return VirtualKey::kSpace;
    case SDLK_TAB: return VirtualKey::kTab;
    case SDLK_BACKSPACE: return VirtualKey::kBackspace;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VirtualKey::kShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VirtualKey::kControl;
    case SDLK_UP: return VirtualKey::kUp;
    case SDLK_DOWN: return VirtualKey::kDown;
    case SDLK_LEFT: return VirtualKey::kLeft;
    case SDLK_RIGHT: return VirtualKey::kRight;
    default: return VirtualKey::kNone;
  }
}

}  // namespace

// --- WindowedAppContext ---

WindowedAppContext::WindowedAppContext() : ui_thread_id_(std::this_thread::get_id()) {}
WindowedAppContext::~WindowedAppContext() = default;

// On the UI thread the function runs at once, ahead of functions already queued. From another
// thread it is deferred, and false means the context has quit and the function will not run.
bool WindowedAppContext::CallInUIThread(std::function<void()> function) {
  if (IsInUIThread()) {
    function();
    return true;
  }
  return CallInUIThreadDeferred(std::move(function));
}

bool WindowedAppContext::CallInUIThreadDeferred(std::function<void()> function) {
  {
    std::lock_guard lock(queue_mutex_);
    // Tested under the lock that QuitFromUIThread takes to set the flag, so nothing can enter the
    // queue once the quit is recorded.
    if (has_quit_) return false;
    pending_.push_back(std::move(function));
  }
  WakeLoop();
  return true;
}

// The lock is held just to take one function off the queue, not while it runs, so a function may
// queue further work. Such work runs in this same call, which returns when the queue is found
// empty.
void WindowedAppContext::ExecutePendingFunctionsFromUIThread() {
  for (;;) {
    std::function<void()> function;
    {
      std::lock_guard lock(queue_mutex_);
      if (pending_.empty()) return;
      function = std::move(pending_.front());
      pending_.pop_front();
    }
    // Calling an empty std::function would throw std::bad_function_call, so empty entries are
    // dropped.
    if (function) function();
  }
}

void WindowedAppContext::QuitFromUIThread(int result) {
  {
    std::lock_guard lock(queue_mutex_);
    // The first quit decides the loop's result; later ones are ignored.
    if (has_quit_) return;
    has_quit_ = true;
    loop_result_ = result;
  }
  WakeLoop();
}

// Records the wish to quit without closing the queue. The loop turns it into a real quit through
// ProcessQuitRequest after draining pending functions, so work can still be queued until then. The
// first requested result is kept.
void WindowedAppContext::RequestQuit(int result) {
  {
    std::lock_guard lock(queue_mutex_);
    if (quit_requested_) return;
    // Stored before the flag, because ProcessQuitRequest tests the flag without taking the lock.
    requested_result_ = result;
    quit_requested_ = true;
  }
  WakeLoop();
}

void WindowedAppContext::ProcessQuitRequest() {
  if (quit_requested_) QuitFromUIThread(requested_result_);
}

void WindowedAppContext::AddWindow(Window* window) {
  // A window registered twice would be painted twice in a pass.
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
    windows_.push_back(window);
  }
}

void WindowedAppContext::RemoveWindow(Window* window) { std::erase(windows_, window); }

// --- SDLWindowedAppContext ---

SDLWindowedAppContext::SDLWindowedAppContext() = default;

SDLWindowedAppContext::~SDLWindowedAppContext() {
  if (!initialized_) return;
  SDLWindowedAppContext* self = this;
  // Clears the pointer only if it still names this context; one that was initialised later stays
  // registered.
  g_active_context.compare_exchange_strong(self, nullptr);
  SDL_Quit();
}

// An explicit offscreen or dummy driver wins even where a display exists. Any other value is
// disregarded here: with SDL_VIDEODRIVER=x11 but neither display variable set, the answer is still
// headless with "offscreen". The driver argument may be null and is written only when the result
// is true.
bool SDLWindowedAppContext::EnvironmentIsHeadless(std::string* driver) {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (requested && (std::strcmp(requested, "offscreen") == 0 || std::strcmp(requested, "dummy") == 0)) {
    if (driver) *driver = requested;
    return true;
  }
  if (!NonEmptyEnv("DISPLAY") && !NonEmptyEnv("WAYLAND_DISPLAY")) {
    if (driver) *driver = "offscreen";
    return true;
  }
  return false;
}

bool SDLWindowedAppContext::InitializeVideo(const char* driver) {
  // Override priority is needed to beat an SDL_VIDEODRIVER variable in the environment. A null
  // driver leaves the choice to SDL.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  REX_CORE_DEBUG("SDL video driver {} unavailable: {}", driver ? driver : "(default)",
                 SDL_GetError());
  return false;
}

bool SDLWindowedAppContext::Initialize() {
  if (initialized_) return true;
  // SIGINT and SIGTERM must become a quit event, whatever the environment asks of SDL.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "0", SDL_HINT_OVERRIDE);
  // Video is left out here and started separately, so that a driver that fails can be followed by
  // another.
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    REX_CORE_ERROR("SDL could not be initialised: {}", SDL_GetError());
    return false;
  }

  std::string headless_driver;
  headless_ = EnvironmentIsHeadless(&headless_driver);
  bool video = false;
  if (!headless_) {
    video = InitializeVideo(nullptr);
    if (!video) {
      REX_CORE_WARN("No display could be opened ({}); running headless", SDL_GetError());
      headless_ = true;
      headless_driver = "offscreen";
    }
  }
  if (headless_) {
    // The second attempt uses whichever headless driver was not tried first: "dummy" after
    // "offscreen", and the reverse.
    const char* fallback = headless_driver == "dummy" ? "offscreen" : "dummy";
    video = InitializeVideo(headless_driver.c_str()) || InitializeVideo(fallback);
  }
  if (!video) {
    REX_CORE_ERROR("SDL video could not be initialised: {}", SDL_GetError());
    SDL_Quit();
    return false;
  }
  const char* current = SDL_GetCurrentVideoDriver();
  video_driver_ = current ? current : "";
  // Controllers are optional, so a failure here is logged and start-up goes on.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    REX_CORE_DEBUG("SDL game controllers unavailable: {}", SDL_GetError());
  }
  // SDL returns the value (uint32_t)-1 when no event numbers are left. WakeLoop checks for it, and
  // the loop then finds queued work when its wait times out.
  wake_event_type_ = SDL_RegisterEvents(1);
  initialized_ = true;
  g_active_context.store(this);
  REX_CORE_DEBUG("SDL video driver: {}{}", video_driver_, headless_ ? " (headless)" : "");
  return true;
}

void SDLWindowedAppContext::WakeLoop() {
  if (!initialized_ || wake_event_type_ == static_cast<uint32_t>(-1)) return;
  SDL_Event event{};
  event.type = wake_event_type_;
  SDL_PushEvent(&event);
}

int SDLWindowedAppContext::RunMainMessageLoop() {
  while (!HasQuitFromUIThread()) {
    SDL_Event event;
    // The 16 ms limit lets windows be painted about 60 times a second even when no event arrives.
    // It also bounds how long queued work waits if no wake event could be pushed.
    if (SDL_WaitEventTimeout(&event, 16)) {
      HandleEvent(event);
      while (!HasQuitFromUIThread() && SDL_PollEvent(&event)) HandleEvent(event);
    }
    ExecutePendingFunctionsFromUIThread();
    // Comes after the drain, so functions queued before the request still run. The check that
    // follows skips painting once the context has quit.
    ProcessQuitRequest();
    if (HasQuitFromUIThread()) break;
    // Iterates over a copy, because painting may add or remove windows and so change the
    // registered list.
    auto open_windows = windows();
    for (Window* window : open_windows) window->Paint();
  }
  return loop_result();
}

void SDLWindowedAppContext::HandleEvent(const SDL_Event& event) {
  auto find_window = [this](uint32_t id) -> Window* {
    for (Window* window : windows()) {
      if (window->sdl_window_id() == id) return window;
    }
    return nullptr;
  };
  switch (event.type) {
    case SDL_QUIT: {
      // The road of SIGINT, SIGTERM and the desktop's quit: every window is asked to close.
      auto open_windows = windows();
      for (Window* window : open_windows) window->RequestClose();
      // With no window left registered, nothing else would end the loop, so it quits here with
      // result 0. A window that is still registered keeps it running.
      if (windows().empty()) QuitFromUIThread(0);
      break;
    }
    case SDL_WINDOWEVENT:
      if (Window* window = find_window(event.window.windowID)) window->HandleWindowEvent(event);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Window* window = find_window(event.key.windowID);
      // A key event whose window is not registered, such as one sent with window ID 0 for lack of
      // keyboard focus, goes to the first registered window.
      if (!window && !windows().empty()) window = windows().front();
      if (!window) break;
      VirtualKey key = KeyFromSDL(event.key.keysym.sym);
      if (key == VirtualKey::kNone) break;
      window->OnKeyInput(key, event.type == SDL_KEYDOWN, event.key.repeat != 0);
      break;
    }
    default:
      break;
  }
}

// An initialised context gives the better answer, since it also knows of a display that was
// announced but could not be opened. Before that, the environment alone decides.
bool IsHeadless() {
  if (SDLWindowedAppContext* context = g_active_context.load()) return context->is_headless();
  return SDLWindowedAppContext::EnvironmentIsHeadless();
}

}  // namespace rex::ui
