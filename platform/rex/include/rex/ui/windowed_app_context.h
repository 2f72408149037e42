// The windowed-application context: the UI thread, its queue of functions and its message loop.
// SDLWindowedAppContext drives it with SDL2; without a display it runs headless on SDL's
// "offscreen" (or "dummy") video driver.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

union SDL_Event;

namespace rex::ui {

class Window;

class WindowedAppContext {
 public:
  virtual ~WindowedAppContext();
  WindowedAppContext(const WindowedAppContext&) = delete;
  WindowedAppContext& operator=(const WindowedAppContext&) = delete;

  // The thread that constructed the context.
  bool IsInUIThread() const { return std::this_thread::get_id() == ui_thread_id_; }

  // Runs the function on the UI thread: at once when called there, otherwise queued for the
  // loop. False (function dropped) when called from another thread after the loop has quit.
  bool CallInUIThread(std::function<void()> function);
  // Queues the function for the loop's next turn, also when called on the UI thread. False
  // (function dropped) after the loop has quit.
  bool CallInUIThreadDeferred(std::function<void()> function);
  // Runs every queued function, including those queued meanwhile. UI thread only.
  void ExecutePendingFunctionsFromUIThread();

  // Runs until the loop is quit; returns the quit's result.
  virtual int RunMainMessageLoop() = 0;
  // Ends the loop after its current turn with the result (UI thread only). Later quits keep the
  // first result.
  void QuitFromUIThread(int result = 0);
  bool HasQuitFromUIThread() const { return has_quit_; }
  // Asks the loop to quit with the result, from any thread.
  void RequestQuit(int result = 0);
  int loop_result() const { return loop_result_; }

  virtual bool is_headless() const = 0;

  // Open windows, for event dispatch (Window adds and removes itself).
  void AddWindow(Window* window);
  void RemoveWindow(Window* window);
  const std::vector<Window*>& windows() const { return windows_; }

 protected:
  WindowedAppContext();
  // Wakes the loop so it runs queued functions and quit requests soon. Any thread.
  virtual void WakeLoop() = 0;
  // Turns a pending RequestQuit into a quit; the loop calls it each turn.
  void ProcessQuitRequest();

 private:
  std::thread::id ui_thread_id_;
  std::mutex queue_mutex_;
  std::deque<std::function<void()>> pending_;
  bool has_quit_ = false;
  int loop_result_ = 0;
  std::atomic<bool> quit_requested_{false};
  std::atomic<int> requested_result_{0};
  std::vector<Window*> windows_;
};

class SDLWindowedAppContext final : public WindowedAppContext {
 public:
  SDLWindowedAppContext();
  ~SDLWindowedAppContext() override;

  // Initialises SDL's video and events (and game controllers, when available). SDL's own signal
  // handling stays on, so SIGINT and SIGTERM arrive as a quit event, which closes the windows.
  bool Initialize();
  int RunMainMessageLoop() override;
  bool is_headless() const override { return headless_; }
  const std::string& video_driver() const { return video_driver_; }

  // Handles one SDL event as the loop does.
  void HandleEvent(const SDL_Event& event);

  // Whether the environment offers no display: DISPLAY and WAYLAND_DISPLAY both unset or empty,
  // or SDL_VIDEODRIVER naming "offscreen" or "dummy". driver (when given) gets the headless video
  // driver to try first.
  static bool EnvironmentIsHeadless(std::string* driver = nullptr);

 protected:
  void WakeLoop() override;

 private:
  bool InitializeVideo(const char* driver);
  bool initialized_ = false;
  bool headless_ = false;
  std::string video_driver_;
  uint32_t wake_event_type_ = 0;
};

// Whether the running context is headless; without one, whether the environment offers no display.
bool IsHeadless();

}  // namespace rex::ui
