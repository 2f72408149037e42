/*
 * Wraps one SDL window: its creation, icon, full-screen mode, placement, software drawing and
 * event delivery. Settings made while no SDL window exists are stored in members, and Open applies
 * them when it creates one. Events come in through HandleWindowEvent and OnKeyInput and go out to
 * two listener lists. Each notification loop runs over a copy of its list, so a listener can add
 * or remove listeners from its callback without invalidating the loop.
 */
#include "rex/ui/window.h"

#include <SDL.h>

#include <algorithm>

#include "rex/logging.h"
#include "rex/ui/windowed_app_context.h"

namespace rex::ui {

std::unique_ptr<Window> Window::Create(WindowedAppContext& context, std::string name,
                                       std::string title, uint32_t width, uint32_t height) {
  return std::make_unique<Window>(context, std::move(name), std::move(title), width, height);
}

Window::Window(WindowedAppContext& context, std::string name, std::string title, uint32_t width,
               uint32_t height)
    : context_(context), name_(std::move(name)), title_(std::move(title)), width_(width),
      height_(height) {}

Window::~Window() {
  // Listeners may be gone already: the window closes without telling them.
  listeners_.clear();
  input_listeners_.clear();
  Close();
}

bool Window::Open() {
  if (sdl_window_) return true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int display = monitor_;
  // An unknown monitor falls back to the first display here, while ApplyPlacement leaves an open
  // window where it is.
  if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
  sdl_window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                 SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                 static_cast<int>(width_), static_cast<int>(height_), flags);
  if (!sdl_window_) {
    REX_CORE_ERROR("SDL_CreateWindow failed: {}", SDL_GetError());
    return false;
  }
  sdl_window_id_ = SDL_GetWindowID(sdl_window_);
  closing_ = false;
  context_.AddWindow(this);
  ApplyIcon();
  ApplyFullscreen();
  UIEvent e{this};
  auto listeners = listeners_;
  for (WindowListener* listener : listeners) listener->OnOpened(e);
  return true;
}

// Destroys the window without sending OnClosing; RequestClose is the path that announces it first.
// The handle is cleared before OnClosed goes out, so a listener that calls Close again finds
// nothing to do.
void Window::Close() {
  if (!sdl_window_) return;
  context_.RemoveWindow(this);
  SDL_DestroyWindow(sdl_window_);
  sdl_window_ = nullptr;
  sdl_window_id_ = 0;
  has_focus_ = false;
  UIEvent e{this};
  auto listeners = listeners_;
  for (WindowListener* listener : listeners) listener->OnClosed(e);
}

void Window::RequestClose() {
  // Guards against re-entry: a listener that calls RequestClose from OnClosing returns at once
  // instead of starting the notifications again.
  if (closing_) return;
  closing_ = true;
  UIEvent e{this};
  auto listeners = listeners_;
  for (WindowListener* listener : listeners) listener->OnClosing(e);
  Close();
  closing_ = false;
}

void Window::SetTitle(std::string_view title) {
  title_ = std::string(title);
  if (sdl_window_) SDL_SetWindowTitle(sdl_window_, title_.c_str());
}

bool Window::SetIcon(const void* data, size_t size) {
  last_icon_size_ = size;
  IconImage image;
  // Data that cannot be decoded leaves the previous icon in place, though last_icon_size_ already
  // holds the new size.
  if (!data || !DecodeIconFile(static_cast<const uint8_t*>(data), size, &image)) {
    REX_CORE_WARN("Window icon ({} bytes) could not be decoded", size);
    return false;
  }
  icon_ = std::move(image);
  ApplyIcon();
  return true;
}

void Window::ApplyIcon() {
  if (!sdl_window_ || icon_.rgba.empty()) return;
  // The surface borrows the pixels of icon_ instead of copying them, so they must stay in place
  // until it is freed below. The pitch is width * 4 bytes, 128 for an icon 32 pixels wide.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon_.rgba.data(), static_cast<int>(icon_.width), static_cast<int>(icon_.height), 32,
      static_cast<int>(icon_.width * 4), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(sdl_window_, surface);
  SDL_FreeSurface(surface);
}

void Window::SetFullscreen(bool fullscreen) {
  if (fullscreen_ == fullscreen) return;
  fullscreen_ = fullscreen;
  ApplyFullscreen();
}

void Window::SetFullscreenExclusive(bool exclusive) {
  if (fullscreen_exclusive_ == exclusive) return;
  fullscreen_exclusive_ = exclusive;
  if (fullscreen_) ApplyFullscreen();
}

void Window::ApplyFullscreen() {
  if (!sdl_window_) return;
  Uint32 mode = 0;
  // Exclusive mode may switch the display's video mode; desktop mode covers the screen at its
  // current resolution. A mode of 0 means windowed.
  if (fullscreen_) mode = fullscreen_exclusive_ ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(sdl_window_, mode) != 0) {
    REX_CORE_WARN("Full-screen state could not be changed: {}", SDL_GetError());
  }
}

void Window::SetMonitor(int32_t monitor) {
  if (monitor_ == monitor) return;
  monitor_ = monitor;
  ApplyPlacement();
}

void Window::ApplyPlacement() {
  if (!sdl_window_) return;
  if (monitor_ < 0 || monitor_ >= SDL_GetNumVideoDisplays()) {
    REX_CORE_WARN("Monitor {} does not exist; the window stays where it is", monitor_);
    return;
  }
  bool was_fullscreen = fullscreen_;
  // Full-screen is left first, so that the window is moved as a normal one and enters full-screen
  // again on the chosen monitor. fullscreen_ itself does not change, which lets ApplyFullscreen
  // restore the mode.
  if (was_fullscreen) SDL_SetWindowFullscreen(sdl_window_, 0);
  SDL_SetWindowPosition(sdl_window_, SDL_WINDOWPOS_CENTERED_DISPLAY(monitor_),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(monitor_));
  if (was_fullscreen) ApplyFullscreen();
}

void Window::Resize(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return;
  width_ = width;
  height_ = height;
  if (sdl_window_ && !fullscreen_) {
    SDL_SetWindowSize(sdl_window_, static_cast<int>(width), static_cast<int>(height));
  }
}

void Window::AddListener(WindowListener* listener) {
  // A listener is held once however often it is added, so one event does not reach it twice.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void Window::RemoveListener(WindowListener* listener) { std::erase(listeners_, listener); }

void Window::AddInputListener(WindowInputListener* listener) {
  if (std::find(input_listeners_.begin(), input_listeners_.end(), listener) ==
      input_listeners_.end()) {
    input_listeners_.push_back(listener);
  }
}

void Window::RemoveInputListener(WindowInputListener* listener) {
  std::erase(input_listeners_, listener);
}

void Window::SetPaintCallback(std::function<void()> paint) { paint_ = std::move(paint); }

void Window::Paint() {
  if (paint_) paint_();
}

bool Window::ShowFrame(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t stride) {
  // The stride may exceed width * 4 when rows are padded, but a smaller one would make rows
  // overlap: a frame 640 pixels wide needs at least 2560 bytes.
  if (!sdl_window_ || !rgba || width == 0 || height == 0 || stride < width * 4) return false;
  SDL_Surface* target = SDL_GetWindowSurface(sdl_window_);
  if (!target) return false;
  // SDL takes a non-const pointer, but this surface is only the source of the blit, so the
  // caller's pixels are not written.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba), static_cast<int>(width), static_cast<int>(height), 32,
      static_cast<int>(stride), SDL_PIXELFORMAT_RGBA32);
  if (!source) return false;
  // Stretches the frame over the whole window surface without keeping its aspect ratio.
  bool ok = SDL_BlitScaled(source, nullptr, target, nullptr) == 0;
  SDL_FreeSurface(source);
  return ok && SDL_UpdateWindowSurface(sdl_window_) == 0;
}

void Window::OnKeyInput(VirtualKey key, bool down, bool repeat) {
  KeyEvent e{this, key, repeat, false};
  auto listeners = input_listeners_;
  for (WindowInputListener* listener : listeners) {
    if (down) {
      listener->OnKeyDown(e);
    } else {
      listener->OnKeyUp(e);
    }
    // The listeners share one event, in the order they were added; the first to set handled keeps
    // the key from the rest, on release as well as on press.
    if (e.handled) break;
  }
}

void Window::HandleWindowEvent(const SDL_Event& event) {
  UIEvent e{this};
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      RequestClose();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      has_focus_ = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      auto listeners = listeners_;
      for (WindowListener* listener : listeners) listener->OnFocusChanged(e, has_focus_);
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Full-screen sizes are not stored, so a window of 1280 by 720 keeps those values while it
      // fills a 1920 by 1080 screen. Listeners are told of the change either way.
      if (!fullscreen_ && event.window.data1 > 0 && event.window.data2 > 0) {
        width_ = static_cast<uint32_t>(event.window.data1);
        height_ = static_cast<uint32_t>(event.window.data2);
      }
      {
        auto listeners = listeners_;
        for (WindowListener* listener : listeners) listener->OnResize(e);
      }
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      Paint();
      break;
    default:
      break;
  }
}

}  // namespace rex::ui
