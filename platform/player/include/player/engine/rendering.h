// The engine's rendering: cameras, renderers and materials, the frame drawn into a CPU
// framebuffer, the per-frame draw log, and the debug drawing of script code.
//
// A frame is drawn per camera (by depth): its clear colour over its pixel rectangle, then every
// enabled renderer of an active object whose layer the camera sees, as a flat square in its first
// material's "_Color". Every draw is recorded in the draw log of the frame, with a snapshot of the
// material's properties at that moment and the target drawn into; tests read it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/engine/objects.h"
#include "player/engine/physics.h"

namespace rex::graphics {
class Presenter;
}

namespace engine {

class Engine;

namespace class_name {
inline constexpr const char* kCamera = "UnityEngine.Camera";
inline constexpr const char* kRenderer = "UnityEngine.Renderer";
inline constexpr const char* kMaterial = "UnityEngine.Material";
inline constexpr const char* kRenderTexture = "UnityEngine.RenderTexture";
inline constexpr const char* kShader = "UnityEngine.Shader";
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
  uint32_t target_texture = 0;     // the render texture it draws into (0: the screen)
  std::string replacement_shader;  // the shader its draws use instead of the materials' ("": none)
  std::string replacement_tag;
};

struct ENGINE_API Material : SceneObject {
  static constexpr const char* kClassName = class_name::kMaterial;
  std::string name;
  std::string shader = "Diffuse";
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vec4, std::less<>> vectors;
  std::map<std::string, uint32_t, std::less<>> textures;  // render textures' wrappers, by name
  int32_t pass_count = 1;
};

struct ENGINE_API Renderer : Component {
  static constexpr const char* kClassName = class_name::kRenderer;
  bool enabled = true;
  std::vector<Material*> materials;  // a destroyed material leaves null behind
  // The wrappers of the materials that are this renderer's own copies (made by the material
  // getters or given as its own); the others are shared with other renderers.
  std::vector<uint32_t> own_materials;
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

// A shader, known by its name (Rendering::FindShader).
struct ENGINE_API Shader : SceneObject {
  static constexpr const char* kClassName = class_name::kShader;
  std::string name;
};

// A render texture: a CPU surface of its size that cameras draw into. Its pixels exist once it is
// created (Rendering::CreateSurface, or when a camera first draws into it). A temporary one
// belongs to the pool of Rendering::GetTemporary.
struct ENGINE_API RenderTexture : SceneObject {
  static constexpr const char* kClassName = class_name::kRenderTexture;
  static constexpr int32_t kDefaultFormat = 7;
  uint32_t width = 0, height = 0;
  int32_t depth = 0;   // bits of the depth buffer
  int32_t format = kDefaultFormat;
  bool created = false;
  bool temporary = false;
  bool taken = false;         // a temporary handed out and not released yet
  uint32_t taken_frame = 0;   // the frame it was handed out in
  Framebuffer surface;
};

// --- The draw log ---

// What a draw drew into.
struct RenderTarget {
  uint32_t texture = 0;  // the render texture's wrapper; 0: the screen
  Rect pixels{};         // the area drawn into, in pixels (y from the bottom)
  friend bool operator==(const RenderTarget&, const RenderTarget&) = default;
};

// A material's name, shader and property values as they stood at the moment of a draw.
struct MaterialSnapshot {
  uint32_t material = 0;  // its wrapper (0: the draw had no material)
  std::string name;
  std::string shader;
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vec4, std::less<>> vectors;
};

enum class DrawSource : uint8_t {
  kRenderer,   // a renderer drawn by a camera
  kImmediate,  // an immediate-mode drawing call
};

// The primitive mode of immediate drawing that draws quads (four vertices each).
inline constexpr int32_t kImmediateQuads = 7;

struct DrawRecord {
  DrawSource source = DrawSource::kRenderer;
  uint32_t renderer = 0;  // kRenderer: the renderer's wrapper
  std::string call;       // kImmediate: the drawing call's name
  int32_t pass = 0;       // kImmediate: the material's pass it drew with
  std::vector<Vec3> vertices;  // kImmediate: the vertices given, in order
  uint32_t camera = 0;    // the camera that drew (0: none)
  MaterialSnapshot material;
  RenderTarget target;
};

// Every draw of one frame, in the order drawn.
struct DrawLog {
  uint32_t frame = 0;  // the frame count of the frame
  std::vector<DrawRecord> draws;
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
  // A material made from a shader's source text: the shader is the name the text gives after
  // "Shader" (in double quotes; the whole text when it gives none), and it has a pass per "Pass"
  // block (at least one).
  Material* CreateMaterialFromSource(std::string_view source);
  // The copy Instantiate makes of a material: "<name> (Instance)", same shader and properties.
  Material* CopyMaterial(const Material& original);
  // A destroyed material leaves null behind in every renderer that drew with it.
  void ForgetMaterial(const Material* material);

  std::vector<Camera*> Cameras() const;  // every enabled camera on an active object, by depth
  Rect PixelRect(const Camera* camera) const;
  float Aspect(const Camera* camera) const;
  // The ray from the camera through a point of its view: x and y from 0 to 1 across its pixel
  // rectangle (z is not used). A perspective ray starts on the near plane and spreads with the
  // field of view; an orthographic one starts on the near plane and runs along the view.
  Ray ViewportPointToRay(const Camera* camera, Vec3 point) const;
  // The same for a point in pixels of what the camera draws into, y from the bottom; a camera
  // with an empty pixel rectangle gives the ray along its view from its position.
  Ray ScreenPointToRay(const Camera* camera, Vec3 point) const;
  // The world bounds of what the renderer draws: its object's text block, or its mesh box.
  Bounds WorldBounds(const Renderer* renderer) const;

  // Begins the draw log of a frame (a part of the frame, before its scripts run).
  void BeginFrame(uint32_t frame);
  // Draws the frame: each draw goes into the frame's log and into its render texture; into the
  // framebuffer only when the frame is presented (set_presenting) or captured (CaptureNextFrame).
  void Render();
  // Every frame is presented to a window: each is drawn into the framebuffer.
  void set_presenting(bool presenting) { presenting_ = presenting; }
  bool presenting() const { return presenting_; }
  // The next frame is captured: it is drawn into the framebuffer, which keeps it after the frame.
  void CaptureNextFrame() { capture_next_ = true; }
  // Adds a draw to the frame's log.
  void RecordDraw(DrawRecord record) { draw_log_.draws.push_back(std::move(record)); }
  // The draws of the current (or last finished) frame.
  const DrawLog& draw_log() const { return draw_log_; }
  // The material's name, shader and properties now.
  static MaterialSnapshot Snapshot(const Material* material);

  // --- Render textures and shaders (render_textures.cpp) ---

  RenderTexture* CreateRenderTexture(uint32_t width, uint32_t height, int32_t depth,
                                     int32_t format = RenderTexture::kDefaultFormat);
  // Makes the texture's pixels (cleared); a second call keeps them.
  void CreateSurface(RenderTexture& texture);
  // Frees the pixels; the texture stays, to be created again.
  void ReleaseSurface(RenderTexture& texture);
  // A texture of the pool of that size, depth and format that is not taken, or a new one; it is
  // taken (created) until ReleaseTemporary.
  RenderTexture* GetTemporary(uint32_t width, uint32_t height, int32_t depth,
                              int32_t format = RenderTexture::kDefaultFormat);
  // Gives a taken temporary back to the pool; anything else (null, a texture not of the pool, one
  // given back already) logs a warning and changes nothing (false).
  bool ReleaseTemporary(RenderTexture* texture);
  // The leak check at the end of a frame: every temporary taken in the frame and still taken logs
  // an error and counts as leaked (it stays taken).
  void CheckTemporaries();
  size_t leaked_temporaries() const { return leaked_temporaries_; }
  // The shader of the name (one object per name), or null for a name that names no shader: the
  // engine's own shaders and those added.
  Shader* FindShader(std::string_view name);
  Shader* AddShader(std::string_view name);
  // The camera draws with the shader instead of its materials' (null: with the materials' again).
  void SetReplacementShader(Camera* camera, const Shader* shader, std::string_view tag);

  // --- Immediate drawing (immediate_drawing.cpp) ---

  // The matrices' stack and the orthographic projection (kept only as a depth and a flag).
  void PushMatrix();
  // Logs a warning when nothing was pushed.
  void PopMatrix();
  void LoadOrtho();
  bool orthographic_loaded() const { return immediate_.orthographic; }
  size_t matrix_depth() const { return immediate_.matrix_depth; }
  // Selects the pass of the material for the drawing that follows; false (nothing selected) for a
  // pass the material does not have.
  bool SetPass(const Material* material, int32_t pass);
  // A primitive of the mode, its vertices, and its end, which records it in the draw log as one
  // draw ("GL.Quads" for quads, "GL.Lines"... for the other modes) with the selected pass's
  // material into the screen; a Vertex or End outside Begin logs a warning and draws nothing.
  void Begin(int32_t mode);
  void Vertex(Vec3 v);
  void End();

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
  // Records the draw; fills its square into `into` unless that is null.
  void DrawRenderer(const Camera* camera, const Renderer* renderer, const Rect& pixels,
                    Framebuffer* into);
  // The render texture the camera draws into (null: the screen).
  RenderTexture* TargetOf(const Camera* camera) const;

  struct Immediate {
    size_t matrix_depth = 0;
    bool orthographic = false;
    uint32_t material = 0;  // of the selected pass
    int32_t pass = 0;
    bool drawing = false;
    int32_t mode = 0;
    std::vector<Vec3> vertices;
  };

  Engine& engine_;
  Framebuffer framebuffer_;
  bool presenting_ = false;
  bool capture_next_ = false;
  DrawLog draw_log_;
  std::vector<DebugLine> debug_lines_;
  Color gizmo_color_{1, 1, 1, 1};
  std::vector<GizmoBox> gizmo_boxes_;
  std::map<std::string, Shader*, std::less<>> shaders_;
  size_t leaked_temporaries_ = 0;
  Immediate immediate_;
};

}  // namespace engine
