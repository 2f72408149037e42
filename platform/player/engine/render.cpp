// Drawing the frame into the CPU framebuffer, presenting it, and reading the pads.
#include <algorithm>
#include <cmath>

#include "player/engine/engine.h"
#include "rex/graphics/graphics_system.h"
#include "rex/input/input.h"

namespace engine {

namespace {

// Draws each frame in software as flat coloured squares in an RGBA byte framebuffer, then hands it
// to the presenter. Render clears the buffer, gathers the active renderers once, and for each
// camera fills its rectangle with the clear colour before DrawRenderer projects the renderers its
// culling mask admits. All painting goes through FillRect, which takes y from the bottom and flips
// it to the top-down rows in memory. There is no depth buffer, so later draws cover earlier ones.
// PollInput stands apart and refreshes the pad states.
uint8_t ToByte(float v) {
  const float c = std::clamp(v, 0.0f, 1.0f);
  return static_cast<uint8_t>(std::lround(c * 255.0f));
}

}  // namespace

void Framebuffer::Resize(uint32_t w, uint32_t h) {
  width = w;
  height = h;
  // Widening to size_t before multiplying keeps the byte count from wrapping in 32 bits. Old
  // pixels are dropped and the new ones are all zero.
  pixels.assign(size_t{w} * h * 4, 0);
}

std::array<uint8_t, 4> Framebuffer::Pixel(uint32_t x, uint32_t y) const {
  // A position outside the frame reads as transparent black; y counts stored rows, so 0 is the top
  // one.
  if (x >= width || y >= height) return {0, 0, 0, 0};
  const size_t i = (size_t{y} * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

Rect Engine::PixelRect(const Camera* camera) const {
  const float w = static_cast<float>(framebuffer_.width);
  const float h = static_cast<float>(framebuffer_.height);
  const Rect& v = camera->viewport;
  // The viewport is in fractions of the frame: {0.5, 0, 0.5, 1} on 640x360 gives {320, 0, 320,
  // 360}.
  return {v.x * w, v.y * h, v.width * w, v.height * h};
}

float Engine::Aspect(const Camera* camera) const {
  const Rect r = PixelRect(camera);
  // A rectangle without height yields 0, which DrawRenderer takes as nothing to draw.
  return r.height == 0.0f ? 0.0f : r.width / r.height;
}

namespace {

// Blends a colour over a rectangle given in pixels with y from the bottom, clipped to the
// clip rectangle (same convention) and the frame.
void FillRect(Framebuffer& fb, Rect area, const Rect& clip, Color c, bool blend) {
  const float x0 = std::max({area.x, clip.x, 0.0f});
  const float y0 = std::max({area.y, clip.y, 0.0f});
  const float x1 = std::min({area.x + area.width, clip.x + clip.width, static_cast<float>(fb.width)});
  const float y1 =
      std::min({area.y + area.height, clip.y + clip.height, static_cast<float>(fb.height)});
  // Being a negated test, it also stops on a NaN edge, for which both comparisons are false.
  if (!(x1 > x0 && y1 > y0)) return;
  // Edges round to the nearest pixel, so rectangles sharing an edge leave no gap, and one from
  // 10.1 to 10.4 paints nothing.
  const auto ix0 = static_cast<uint32_t>(std::lround(x0)), ix1 = static_cast<uint32_t>(std::lround(x1));
  const auto iy0 = static_cast<uint32_t>(std::lround(y0)), iy1 = static_cast<uint32_t>(std::lround(y1));
  const float a = blend ? std::clamp(c.a, 0.0f, 1.0f) : 1.0f;
  const uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b);
  for (uint32_t y = iy0; y < iy1; ++y) {
    const uint32_t row = fb.height - 1 - y;  // rows are stored from the top
    uint8_t* p = fb.pixels.data() + (size_t{row} * fb.width + ix0) * 4;
    for (uint32_t x = ix0; x < ix1; ++x, p += 4) {
      if (a >= 1.0f) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
      } else {
        // Red 200 at alpha 0.25 over 100 gives 50 + 75 = 125.
        p[0] = static_cast<uint8_t>(std::lround(r * a + p[0] * (1.0f - a)));
        p[1] = static_cast<uint8_t>(std::lround(g * a + p[1] * (1.0f - a)));
        p[2] = static_cast<uint8_t>(std::lround(b * a + p[2] * (1.0f - a)));
      }
      p[3] = 0xFF;
    }
  }
}

}  // namespace

void Engine::DrawRenderer(const Camera* camera, const Renderer* renderer, const Rect& pixels) {
  const Transform* t = renderer->game_object->transform;
  const Transform* eye = camera->game_object->transform;
  // The offset in the camera's own frame: z is the distance ahead, x and y the sideways and upward
  // shift.
  const Vec3 local = WorldRotation(eye).Inverse().Rotate(WorldPosition(t) - WorldPosition(eye));
  if (local.z < camera->near_clip || local.z > camera->far_clip) return;
  const float aspect = Aspect(camera);
  if (aspect <= 0.0f) return;
  // Half the height of the visible area at the object's distance, in world units.
  float half_height = camera->orthographic_size;
  if (!camera->orthographic) {
    // The field of view is the full vertical angle in degrees, so dividing by 360 halves it as
    // well: 60 degrees at distance 10 gives about 5.77.
    half_height = local.z * std::tan(camera->field_of_view * 3.14159265358979f / 360.0f);
  }
  if (half_height <= 0.0f) return;
  const float ndc_x = local.x / (half_height * aspect);
  const float ndc_y = local.y / half_height;
  const float cx = pixels.x + (ndc_x + 1.0f) * 0.5f * pixels.width;
  const float cy = pixels.y + (ndc_y + 1.0f) * 0.5f * pixels.height;
  const Vec3 scale = WorldScale(t);
  // The square's size comes from the x scale alone. Scale 2 with half_height 5 in a 360 pixel high
  // view gives 1 / 5 * 180 = 36, a square 72 pixels wide.
  const float half = std::abs(scale.x) * 0.5f / half_height * pixels.height * 0.5f;
  Color color{1, 1, 1, 1};
  if (!renderer->materials.empty() && renderer->materials.front()) {
    const auto& colors = renderer->materials.front()->colors;
    if (auto it = colors.find("_Color"); it != colors.end()) color = it->second;
  }
  FillRect(framebuffer_, {cx - half, cy - half, 2 * half, 2 * half}, pixels, color, true);
}

void Engine::Render() {
  std::fill(framebuffer_.pixels.begin(), framebuffer_.pixels.end(), 0);
  const Rect screen{0, 0, static_cast<float>(framebuffer_.width),
                    static_cast<float>(framebuffer_.height)};
  std::vector<const Renderer*> renderers;
  ForEachObject<const Renderer>([&](const Renderer* r) {
    if (r->enabled && ActiveInHierarchy(r->game_object)) renderers.push_back(r);
  });
  for (const Camera* camera : Cameras()) {
    const Rect pixels = PixelRect(camera);
    // Without blending, the clear colour replaces what earlier cameras drew here, whatever its
    // alpha.
    FillRect(framebuffer_, pixels, screen, camera->clear_color, false);
    for (const Renderer* r : renderers) {
      // The mask keeps the shift within 0 to 31, since shifting a 32-bit value further is
      // undefined; layer 35 counts as 3.
      const uint32_t layer = static_cast<uint32_t>(r->game_object->layer) & 31u;
      if (camera->culling_mask & (1u << layer)) DrawRenderer(camera, r, pixels);
    }
  }
}

void Engine::Present(rex::graphics::Presenter* presenter) const {
  if (presenter) {
    presenter->PresentGuestFrame(framebuffer_.width, framebuffer_.height, framebuffer_.pixels.data());
  }
}

void Engine::PollInput(rex::input::InputSystem* input) {
  for (uint32_t slot = 0; slot < kPadCount; ++slot) {
    // A fresh state for each slot means a pad that can't be read keeps no buttons from the
    // previous poll.
    PadState pad;
    rex::input::X_INPUT_STATE state{};
    if (input && input->GetState(slot, &state) == rex::input::X_ERROR_SUCCESS) {
      pad.connected = true;
      pad.buttons = state.gamepad.buttons;
      pad.left_trigger = state.gamepad.left_trigger;
      pad.right_trigger = state.gamepad.right_trigger;
      pad.thumb_lx = state.gamepad.thumb_lx;
      pad.thumb_ly = state.gamepad.thumb_ly;
      pad.thumb_rx = state.gamepad.thumb_rx;
      pad.thumb_ry = state.gamepad.thumb_ry;
    }
    pads_[slot] = pad;
  }
}

}  // namespace engine
