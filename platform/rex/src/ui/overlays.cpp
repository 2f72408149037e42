/*
 * Captures recent log lines in a ring buffer for a console overlay, and toggles overlays from key
 * presses. The key binds come from configuration flags and are parsed when the set is built; a
 * later flag change takes effect once LoadKeyBinds runs again. A key press is matched against
 * those binds, and one that toggles an overlay is marked as handled.
 */
#include "rex/ui/overlays.h"

#include "rex/cvar.h"
#include "rex/logging.h"

namespace rex::ui {

LogCapture::LogCapture(size_t capacity)
    : capacity_(capacity), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(capacity)) {
  sink_->set_pattern("[%l] [%n] %v");
}

LogCapture::~LogCapture() { Uninstall(); }

void LogCapture::Install() {
  if (installed_) return;
  AddLogSink(sink_);
  installed_ = true;
}

void LogCapture::Uninstall() {
  if (!installed_) return;
  RemoveLogSink(sink_);
  installed_ = false;
}

std::vector<std::string> LogCapture::Lines() const {
  // spdlog's formatter ends each message with a line break, which the loop strips, so the caller
  // gets bare text, oldest line first.
  std::vector<std::string> lines = sink_->last_formatted();
  for (auto& line : lines) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  }
  return lines;
}

void Overlay::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  REX_CORE_DEBUG("Overlay {} {}", name_, visible ? "shown" : "hidden");
}

std::vector<std::string> ConsoleOverlay::Lines() const {
  return capture_ ? capture_->Lines() : std::vector<std::string>{};
}

OverlaySet::OverlaySet(std::shared_ptr<LogCapture> capture) : console_(std::move(capture)) {
  LoadKeyBinds();
}

void OverlaySet::LoadKeyBinds() {
  struct BindFlag {
    cvar::Flag<std::string>* flag;
    Overlay* overlay;
  };
  const BindFlag flags[] = {
      {&cvars::bind_debug_overlay, &debug_},
      {&cvars::bind_console, &console_},
      {&cvars::bind_settings, &settings_},
      {&cvars::bind_achievements, &achievements_},
  };
  binds_.clear();
  for (const auto& [flag, overlay] : flags) {
    std::optional<VirtualKey> key = ParseKeyName(flag->get());
    if (!key) {
      REX_CORE_WARN("{}: \"{}\" names no key; using {}", flag->name(), flag->get(),
                    flag->default_value());
      key = ParseKeyName(flag->default_value());
    }
    // If the default does not parse either, the bind gets kNone, which HandleKeyDown rejects, so
    // that overlay has no key.
    binds_.push_back({flag->name(), key.value_or(VirtualKey::kNone), overlay});
  }
}

bool OverlaySet::HandleKeyDown(KeyEvent& event) {
  if (event.repeat || event.key == VirtualKey::kNone) return false;
  bool toggled = false;
  // There is no early exit: overlays that share a key all toggle on one press.
  for (const KeyBind& bind : binds_) {
    if (bind.key != event.key) continue;
    bind.overlay->Toggle();
    toggled = true;
  }
  if (toggled) event.handled = true;
  return toggled;
}

}  // namespace rex::ui
