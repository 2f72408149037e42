// The graphics system: a CPU framebuffer the console player draws the guest frame into, and a
// presenter that shows it in the window and can capture it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "rex/status.h"

namespace rex::ui {
class Window;
}

namespace rex::graphics {

// A captured frame: RGBA bytes, rows of `stride` bytes from the top.
struct RawImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;
  std::vector<uint8_t> data;
};

class Presenter {
 public:
  // Copies the last presented guest frame; false when no frame was presented yet.
  bool CaptureGuestOutput(RawImage* image);
  // Hands a finished guest frame (RGBA, tightly packed rows) to the presenter.
  void PresentGuestFrame(uint32_t width, uint32_t height, const uint8_t* rgba);
  uint64_t presented_frames() const;

 private:
  mutable std::mutex mutex_;
  RawImage frame_;
  uint64_t presented_ = 0;
};

class GraphicsSystem {
 public:
  explicit GraphicsSystem(std::string name) : name_(std::move(name)) {}
  virtual ~GraphicsSystem() = default;
  const std::string& name() const { return name_; }
  // Sets up presentation for a window (the window may be null: headless).
  virtual X_STATUS SetupPresentation(ui::Window* window);
  Presenter* presenter() { return presenter_.get(); }

 private:
  std::string name_;
  std::unique_ptr<Presenter> presenter_;
};

}  // namespace rex::graphics

namespace rex::system {
// Loads a graphics plug-in by name ("xenos" is the software presenter; "any" accepts any kind).
// Null when no such plug-in exists.
std::unique_ptr<graphics::GraphicsSystem> LoadGpuPlugin(std::string_view name,
                                                        std::string_view kind);
}  // namespace rex::system
