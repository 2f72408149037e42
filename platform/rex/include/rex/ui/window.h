// A top-level SDL window with its listeners. All of it is used on the UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rex/ui/icon_decode.h"
#include "rex/ui/ui_event.h"

struct SDL_Window;
union SDL_Event;

namespace rex::ui {

class WindowedAppContext;

class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void OnOpened(UIEvent& /*e*/) {}
  // The window is asked to close (close button, quit event); it closes after the listeners.
  virtual void OnClosing(UIEvent& /*e*/) {}
  virtual void OnClosed(UIEvent& /*e*/) {}
  virtual void OnResize(UIEvent& /*e*/) {}
  virtual void OnFocusChanged(UIEvent& /*e*/, bool /*focused*/) {}
};

class WindowInputListener {
 public:
  virtual ~WindowInputListener() = default;
  virtual void OnKeyDown(KeyEvent& /*e*/) {}
  virtual void OnKeyUp(KeyEvent& /*e*/) {}
};

class Window {
 public:
  // The window is created closed; Open makes the SDL window. width and height are the client size.
  static std::unique_ptr<Window> Create(WindowedAppContext& context, std::string name,
                                        std::string title, uint32_t width, uint32_t height);
  Window(WindowedAppContext& context, std::string name, std::string title, uint32_t width,
         uint32_t height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowedAppContext& context() const { return context_; }
  const std::string& name() const { return name_; }

  // Creates the SDL window with the current title, icon, size, monitor and full-screen state.
  bool Open();
  // Destroys the SDL window (listeners hear OnClosed). Does nothing when closed.
  void Close();
  bool is_open() const { return sdl_window_ != nullptr; }
  // The road of the close button and of a quit event: OnClosing, then Close.
  void RequestClose();

  void SetTitle(std::string_view title);
  const std::string& title() const { return title_; }

  // Takes a whole icon file (.ico) and shows its largest image. False when it does not decode
  // (the window then keeps its icon).
  bool SetIcon(const void* data, size_t size);
  // Size in bytes of the icon file last handed to SetIcon (0 before the first).
  size_t last_icon_size() const { return last_icon_size_; }
  // The image shown as icon (empty before the first icon that decoded).
  const IconImage& icon() const { return icon_; }

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  // Full screen with the display mode of its own instead of a borderless desktop-size window.
  void SetFullscreenExclusive(bool exclusive);
  bool fullscreen_exclusive() const { return fullscreen_exclusive_; }
  // Display the window sits on; an index SDL does not know is kept but the window stays where it is.
  void SetMonitor(int32_t monitor);
  int32_t monitor() const { return monitor_; }
  void Resize(uint32_t width, uint32_t height);
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  bool has_focus() const { return has_focus_; }

  void AddListener(WindowListener* listener);
  void RemoveListener(WindowListener* listener);
  void AddInputListener(WindowInputListener* listener);
  void RemoveInputListener(WindowInputListener* listener);

  // Called on every loop turn and when the window is exposed.
  void SetPaintCallback(std::function<void()> paint);
  void Paint();
  // Shows an RGBA image (rows of stride bytes) scaled to the client area. False when the window
  // is closed or has no drawable surface.
  bool ShowFrame(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t stride);

  // Key input as the loop delivers it (tests may call these too).
  void OnKeyInput(VirtualKey key, bool down, bool repeat);

  SDL_Window* sdl_window() const { return sdl_window_; }
  uint32_t sdl_window_id() const { return sdl_window_id_; }
  void HandleWindowEvent(const SDL_Event& event);

 private:
  void ApplyIcon();
  void ApplyPlacement();
  void ApplyFullscreen();

  WindowedAppContext& context_;
  std::string name_;
  std::string title_;
  uint32_t width_;
  uint32_t height_;
  bool fullscreen_ = false;
  bool fullscreen_exclusive_ = false;
  int32_t monitor_ = 0;
  bool has_focus_ = false;
  bool closing_ = false;
  size_t last_icon_size_ = 0;
  IconImage icon_;
  SDL_Window* sdl_window_ = nullptr;
  uint32_t sdl_window_id_ = 0;
  std::function<void()> paint_;
  std::vector<WindowListener*> listeners_;
  std::vector<WindowInputListener*> input_listeners_;
};

}  // namespace rex::ui
