// The engine's rendering: cameras, renderers and materials, the frame drawn into a CPU
// framebuffer, and the debug drawing of script code.
//
// A frame is drawn per camera (by depth): its clear colour over its pixel rectangle, then every
// enabled renderer of an active object whose layer the camera sees, as a flat square in its first
// material's "_Color".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "player/engine/objects.h"

namespace rex::graphics {
class Presenter;
}

namespace engine {

class Engine;

namespace class_name {
inline constexpr const char* kCamera = "UnityEngine.Camera";
inline constexpr const char* kRenderer = "UnityEngine.Renderer";
inline constexpr const char* kMaterial = "UnityEngine.Material";
}  // namespace class_name

struct ENGINE_API Camera : Behaviour {
  static constexpr const char* kClassName = class_name::kCamera;
  Color clear_color{0.19f, 0.30f, 0.47f, 1.0f};
  Rect viewport{0, 0, 1, 1};
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  bool orthographic = false;
  float orthographic_size = 5.0f;
  float field_of_view = 60.0f;
  uint32_t culling_mask = 0xFFFFFFFFu;
  float depth = 0.0f;
};

struct ENGINE_API Material : SceneObject {
  static constexpr const char* kClassName = class_name::kMaterial;
  std::string name;
  std::string shader = "Diffuse";
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vec4, std::less<>> vectors;
};

struct ENGINE_API Renderer : Component {
  static constexpr const char* kClassName = class_name::kRenderer;
  bool enabled = true;
  std::vector<Material*> materials;  // a destroyed material leaves null behind
  bool owns_first_material = false;  // the first material is this renderer's own copy
  // The local box of the mesh it draws (a text on its object replaces it).
  Vec3 mesh_center{};
  Vec3 mesh_size{1, 1, 1};
};

// The frame the engine draws into: RGBA bytes, row after row from the top.
struct ENGINE_API Framebuffer {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  void Resize(uint32_t w, uint32_t h);
  std::array<uint8_t, 4> Pixel(uint32_t x, uint32_t y) const;
};

// --- Debug drawing ---

// A debug ray or line drawn by script code (kept for the frame; tests read them).
struct DebugLine {
  Vec3 start{}, end{};
  Color color{};
};
// A debug box drawn by the gizmo drawing, in the gizmo colour of its moment.
struct GizmoBox {
  Vec3 center{}, size{};
  Color color{};
};

class ENGINE_API Rendering {
 public:
  Rendering(Engine& engine, uint32_t width, uint32_t height);
  Rendering(const Rendering&) = delete;
  Rendering& operator=(const Rendering&) = delete;

  Camera* AddCamera(GameObject* go);
  // A renderer drawing with the material (a new default material when null).
  Renderer* AddRenderer(GameObject* go, Material* material = nullptr);
  // A new material with a white "_Color".
  Material* CreateMaterial(std::string_view name);
  // The copy Instantiate makes of a material: "<name> (Instance)", same shader and properties.
  Material* CopyMaterial(const Material& original);
  // A destroyed material leaves null behind in every renderer that drew with it.
  void ForgetMaterial(const Material* material);

  std::vector<Camera*> Cameras() const;  // every enabled camera on an active object, by depth
  Rect PixelRect(const Camera* camera) const;
  float Aspect(const Camera* camera) const;
  // The world bounds of what the renderer draws: its object's text block, or its mesh box.
  Bounds WorldBounds(const Renderer* renderer) const;

  // Draws the frame into the framebuffer.
  void Render();

  const Framebuffer& framebuffer() const { return framebuffer_; }
  void Present(rex::graphics::Presenter* presenter) const;
  uint32_t screen_width() const { return framebuffer_.width; }
  uint32_t screen_height() const { return framebuffer_.height; }

  // Debug drawing, kept from the frame's fixed steps to the next frame's.
  std::vector<DebugLine>& debug_lines() { return debug_lines_; }
  Color& gizmo_color() { return gizmo_color_; }
  std::vector<GizmoBox>& gizmo_boxes() { return gizmo_boxes_; }
  void ClearDebugDrawing();

 private:
  void DrawRenderer(const Camera* camera, const Renderer* renderer, const Rect& pixels);

  Engine& engine_;
  Framebuffer framebuffer_;
  std::vector<DebugLine> debug_lines_;
  Color gizmo_color_{1, 1, 1, 1};
  std::vector<GizmoBox> gizmo_boxes_;
};

}  // namespace engine
