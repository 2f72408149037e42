// The window's overlays (debug, console, settings, achievements) and their key binds. They draw
// nothing in this runtime; they keep their visibility, the console keeps the recent log lines, and
// each toggle logs a debug line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "rex/ui/ui_event.h"

namespace rex::ui {

// The console overlay's log capture: a ring buffer of the most recent formatted log lines of
// every category.
class LogCapture {
 public:
  explicit LogCapture(size_t capacity = 1024);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Adds the sink to every category (rex::AddLogSink); removal is idempotent.
  void Install();
  void Uninstall();
  bool installed() const { return installed_; }
  // The captured lines, oldest first, formatted as "[level] [category] text".
  std::vector<std::string> Lines() const;
  size_t capacity() const { return capacity_; }

 private:
  size_t capacity_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  bool installed_ = false;
};

class Overlay {
 public:
  explicit Overlay(std::string name) : name_(std::move(name)) {}
  virtual ~Overlay() = default;
  const std::string& name() const { return name_; }
  bool visible() const { return visible_; }
  void SetVisible(bool visible);
  void Toggle() { SetVisible(!visible_); }

 private:
  std::string name_;
  bool visible_ = false;
};

class DebugOverlay : public Overlay {
 public:
  DebugOverlay() : Overlay("debug") {}
};

class ConsoleOverlay : public Overlay {
 public:
  explicit ConsoleOverlay(std::shared_ptr<LogCapture> capture)
      : Overlay("console"), capture_(std::move(capture)) {}
  // The lines the console would show (none without a capture).
  std::vector<std::string> Lines() const;

 private:
  std::shared_ptr<LogCapture> capture_;
};

class SettingsOverlay : public Overlay {
 public:
  SettingsOverlay() : Overlay("settings") {}
};

class AchievementsOverlay : public Overlay {
 public:
  AchievementsOverlay() : Overlay("achievements") {}
};

struct KeyBind {
  std::string name;  // "bind_console", ...
  VirtualKey key;
  Overlay* overlay;
};

// The four overlays and their binds: "bind_debug_overlay" (F3), "bind_console" (Backtick),
// "bind_settings" (F4), "bind_achievements" (F7). The keys come from the flags of the same names;
// a flag naming no key keeps the bind's default key (logged as a warning).
class OverlaySet {
 public:
  explicit OverlaySet(std::shared_ptr<LogCapture> capture);

  // Re-reads the bind flags.
  void LoadKeyBinds();
  // Toggles the overlay bound to the key; true (and the event marked handled) when one was. Key
  // repeats toggle nothing.
  bool HandleKeyDown(KeyEvent& event);

  const std::vector<KeyBind>& binds() const { return binds_; }
  DebugOverlay& debug() { return debug_; }
  ConsoleOverlay& console() { return console_; }
  SettingsOverlay& settings() { return settings_; }
  AchievementsOverlay& achievements() { return achievements_; }

 private:
  DebugOverlay debug_;
  ConsoleOverlay console_;
  SettingsOverlay settings_;
  AchievementsOverlay achievements_;
  std::vector<KeyBind> binds_;
};

}  // namespace rex::ui
