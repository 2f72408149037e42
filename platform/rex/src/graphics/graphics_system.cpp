/*
 * Holds a copy of the last guest frame presented, which can be captured from another thread under
 * the same mutex, and creates the graphics system for a plug-in name.
 */
#include "rex/graphics/graphics_system.h"

#include <cstring>

namespace rex::graphics {

bool Presenter::CaptureGuestOutput(RawImage* image) {
  std::lock_guard lock(mutex_);
  // Without a frame the caller's image is left untouched.
  if (presented_ == 0 || frame_.width == 0 || frame_.height == 0) return false;
  *image = frame_;
  return true;
}

void Presenter::PresentGuestFrame(uint32_t width, uint32_t height, const uint8_t* rgba) {
  std::lock_guard lock(mutex_);
  frame_.width = width;
  frame_.height = height;
  frame_.stride = width * 4;
  // Rows are packed without padding, so rgba must hold width * height * 4 bytes: 1280x720 gives a
  // stride of 5120 and 3,686,400 bytes.
  frame_.data.assign(rgba, rgba + size_t{width} * height * 4);
  ++presented_;
}

uint64_t Presenter::presented_frames() const {
  std::lock_guard lock(mutex_);
  return presented_;
}

X_STATUS GraphicsSystem::SetupPresentation(ui::Window* /*window*/) {
  presenter_ = std::make_unique<Presenter>();
  return X_STATUS_SUCCESS;
}

}  // namespace rex::graphics

namespace rex::system {

std::unique_ptr<graphics::GraphicsSystem> LoadGpuPlugin(std::string_view name,
                                                        std::string_view kind) {
  // One plug-in exists: the software presenter "xenos".
  if (name == "xenos" && (kind == "any" || kind == "xenos")) {
    return std::make_unique<graphics::GraphicsSystem>(std::string(name));
  }
  return nullptr;
}

}  // namespace rex::system
