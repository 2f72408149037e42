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
#include <functional>
#include <map>
#include <set>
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
class Rendering;

namespace class_name {
inline constexpr const char* kCamera = "UnityEngine.Camera";
inline constexpr const char* kRenderer = "UnityEngine.Renderer";
inline constexpr const char* kMaterial = "UnityEngine.Material";
inline constexpr const char* kRenderTexture = "UnityEngine.RenderTexture";
inline constexpr const char* kShader = "UnityEngine.Shader";
inline constexpr const char* kMesh = "UnityEngine.Mesh";
inline constexpr const char* kMeshFilter = "UnityEngine.MeshFilter";
inline constexpr const char* kTexture2D = "UnityEngine.Texture2D";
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
  int32_t depth_texture_mode = 0;  // bits; 1 gives the shaders of its image effects a depth texture
  uint32_t target_texture = 0;     // the render texture it draws into (0: the screen)
  std::string replacement_shader;  // the shader its draws use instead of the materials' ("": none)
  std::string replacement_tag;
  // How it clears before it draws: 1 its sky (its sky component's material, else the background
  // colour), 2 the background colour, 3 depth only, 4 nothing.
  int32_t clear_flags = 1;
  float aspect_set = 0.0f;     // the aspect script code gave it (0: its pixel rectangle's)
  int32_t rendering_path = -1;  // -1 the player's setting, 0 vertex lit, 1 forward, 2 deferred
  // The world-to-camera and projection matrices script code gave it (else made from its
  // transform and its lens).
  bool world_to_camera_set = false;
  Mat4 world_to_camera{};
  bool projection_set = false;
  Mat4 projection{};
  bool rendering_now = false;  // its render is running: a render of it inside is refused
};

namespace class_name {
inline constexpr const char* kSkybox = "UnityEngine.Skybox";
inline constexpr const char* kFlareLayer = "UnityEngine.FlareLayer";
}  // namespace class_name

// The sky component: gives its camera a sky material of its own (a material's wrapper, 0: none).
struct ENGINE_API Skybox : Behaviour {
  static constexpr const char* kClassName = class_name::kSkybox;
  uint32_t material = 0;
};

// The flare layer: a camera with one draws lens flares (the stand-in draws none; it is a switch).
struct ENGINE_API FlareLayer : Behaviour {
  static constexpr const char* kClassName = class_name::kFlareLayer;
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
  std::map<std::string, Mat4, std::less<>> matrices;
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

struct Material;
struct BlitTexels;

// What a shader pass computes a pixel of a blit from: the material's properties, the blit's
// source and the material's textures, sampled at the pixel's texture coordinate (u and v from 0
// to 1 across the destination, v from the bottom).
struct ENGINE_API ShaderPixel {
  const Rendering* rendering = nullptr;
  const Material* material = nullptr;
  const Framebuffer* source = nullptr;  // null: the blit has no source
  float u = 0, v = 0;
  bool depth_texture = false;  // the drawing camera asked for a depth texture
  // A multi-tap blit's tap offsets, in texels of the source (null: a blit with no taps).
  const std::vector<std::array<float, 2>>* taps = nullptr;

  Color Source() const;  // the source at (u, v); clear without a source
  Color SourceAt(float at_u, float at_v) const;  // the source elsewhere (clamped to its edges)
  Color Texture(std::string_view name) const;  // a texture property at (u, v); clear when unset
  // A texture property elsewhere (clamped to its edges), as a lookup reads it; clear when unset.
  Color TextureAt(std::string_view name, float at_u, float at_v) const;
  Color ColorOf(std::string_view name) const;
  float Float(std::string_view name) const;
  Vec4 Vector(std::string_view name) const;
  // The source at the tap's offset from (u, v); clear for a tap the blit does not have.
  Color Tap(size_t index) const;
  // What the destination held at (u, v) before the pass drew (clear when unknown): for passes
  // that draw over it.
  const Framebuffer* destination = nullptr;
  Color Destination() const;
  // The blit's source texels found once for its whole destination (null: each read finds its
  // texel from the coordinates), and the destination pixel drawn now (y from the bottom).
  const BlitTexels* texels = nullptr;
  uint32_t x = 0, y = 0;
};
// A pass of a CPU shader: the colour of one pixel.
using ShaderPass = std::function<Color(const ShaderPixel&)>;

// A shader, known by its name (Rendering::FindShader). A pass without a CPU function copies the
// blit's source.
struct ENGINE_API Shader : SceneObject {
  static constexpr const char* kClassName = class_name::kShader;
  std::string name;
  bool supported = true;  // on this platform (tests switch it off)
  int32_t pass_count = 1;
  std::vector<ShaderPass> passes;
  int32_t maximum_lod = -1;  // the highest level of detail its variants may use (-1: no limit)
  std::map<std::string, std::string, std::less<>> tags;  // its subshader's tags, by name
  std::set<std::string, std::less<>> properties;  // the properties it declares beyond a material's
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
  int32_t filter_mode = 1;  // the sampling mode: 0 point, 1 bilinear, 2 trilinear
  int32_t aniso_level = 1;  // the anisotropic filtering level (an integer setting, kept as set)
  bool created = false;
  bool temporary = false;
  bool taken = false;         // a temporary handed out and not released yet
  uint32_t taken_frame = 0;   // the frame it was handed out in
  bool leak_reported = false;  // its leak was reported by the render that took it
  bool power_of_two = false;   // script code asked for a power-of-two size (kept as set)
  std::string name;            // the name script code gave it
  Framebuffer surface;
  // Its rows run from the top (as some platforms' render textures do): its texel size reports a
  // negative height. No texture of the engine's own is made so; tests set it.
  bool rows_top_down = false;
};

// A mesh: vertices, a texture coordinate per vertex (u, v, 0) and triangles (three vertex
// indices each). Script code makes one on a wrapper it allocated (Rendering::AdoptMesh) and
// draws it now (Rendering::DrawMeshNow); Object.Destroy destroys it.
struct ENGINE_API Mesh : SceneObject {
  static constexpr const char* kClassName = class_name::kMesh;
  std::vector<Vec3> vertices;
  std::vector<Vec3> uv;
  std::vector<int32_t> triangles;
  std::vector<Vec3> normals;  // one per vertex, or none
  // Further arrays per vertex, each empty when the mesh has none; Object.name is the mesh's name.
  std::string name;
  std::vector<Vec4> tangents;
  std::vector<Vec3> uv2;  // the second texture coordinates (u, v, 0)
  std::vector<Color> colors;
  // Its sub-meshes: each a triangle strip (empty when the sub-mesh was given as a list) and its
  // triangle list (a strip's triangles, without the degenerate ones). `triangles` is every
  // sub-mesh's list in turn.
  struct SubMesh {
    std::vector<int32_t> strip;
    std::vector<int32_t> triangles;
  };
  std::vector<SubMesh> sub_meshes;
};

// Sub-mesh `index` given as a triangle list (its strip empty), or as a triangle strip (its list
// the strip's triangles, every other one turned to keep the winding); the sub-meshes before it
// are added empty when the mesh has fewer.
ENGINE_API void SetTriangleList(Mesh& mesh, size_t index, std::vector<int32_t> triangles);
ENGINE_API void SetTriangleStrip(Mesh& mesh, size_t index, std::vector<int32_t> strip);

// A mesh filter: the component that holds the mesh its object's renderer draws. It keeps the
// mesh's wrapper (0: none), so a destroyed mesh reads back as a dead object, as script code sees
// it. `mesh` and `sharedMesh` are one mesh here: no script of the game changes a mesh it reads
// through `mesh` apart from the one it was given.
struct ENGINE_API MeshFilter : Component {
  static constexpr const char* kClassName = class_name::kMeshFilter;
  uint32_t mesh = 0;
};

// A mesh filter on the object holding no mesh (null for a null object).
ENGINE_API MeshFilter* AddMeshFilter(Engine& engine, GameObject* go);

// A picture texture: pixels of its size, all of one colour when it is made (the scene data's
// textures, Rendering::CreateTexture). Materials take it under a texture property as they take a
// render texture.
// Script code may also make one on a wrapper it allocated (UnityEngine.Texture2D's constructor):
// its texels written one by one are held apart and reach the surface only when applied.
struct ENGINE_API Texture2D : SceneObject {
  static constexpr const char* kClassName = class_name::kTexture2D;
  std::string name;
  Framebuffer surface;
  int32_t format = 5;     // the texture format (5: 32-bit colour with alpha)
  bool mipmaps = false;
  int32_t wrap_mode = 0;  // the addressing at the edges: 0 repeat, 1 clamp
  struct Texel {
    uint32_t x, y;
    Color colour;
  };
  std::vector<Texel> pending;  // written since the last apply, in order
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
  std::map<std::string, uint32_t, std::less<>> textures;
  std::map<std::string, Mat4, std::less<>> matrices;
};

enum class DrawSource : uint8_t {
  kRenderer,   // a renderer drawn by a camera
  kImmediate,  // an immediate-mode drawing call
  kBlit,       // a blit of a texture into another (or the screen)
};

// The primitive mode of immediate drawing that draws quads (four vertices each).
inline constexpr int32_t kImmediateQuads = 7;

struct DrawRecord {
  DrawSource source = DrawSource::kRenderer;
  uint32_t renderer = 0;  // kRenderer: the renderer's wrapper
  std::string text;       // kRenderer: the text its object's text component drew (empty: none)
  std::string call;       // kImmediate: the drawing call's name
  int32_t pass = 0;       // kImmediate, kBlit: the material's pass it drew with (kBlit: -1 all)
  uint32_t blit_source = 0;  // kBlit: the source texture's wrapper (0: none)
  std::vector<Vec3> vertices;  // kImmediate: the vertices given, in order
  std::vector<Vec3> tex_coords;  // kImmediate: the texture coordinate of each vertex (u, v, 0)
  std::vector<std::array<float, 2>> taps;  // kBlit: a multi-tap blit's tap offsets, in order
  uint32_t camera = 0;    // the camera that drew (0: none)
  uint32_t mesh = 0;      // kRenderer: the mesh of its object's mesh filter (0: none)
  bool inverted_culling = false;  // kRenderer: drawn while culling was inverted
  MaterialSnapshot material;
  RenderTarget target;
};

// Every draw of one frame, in the order drawn.
struct DrawLog {
  uint32_t frame = 0;  // the frame count of the frame
  std::vector<DrawRecord> draws;
};

// A camera's render, as it began to draw: the frame's render of an enabled camera or a render
// script code asked for (Camera.Render), with the camera's state and the engine's settings then.
struct CameraRender {
  uint32_t camera = 0;
  bool by_script = false;  // Camera.Render
  size_t depth = 0;        // how many renders were running around it (0: none)
  uint32_t target = 0;     // its target texture (0: the screen)
  uint32_t culling_mask = 0;
  int32_t clear_flags = 0;
  Color background{};
  Vec3 position{};
  Vec3 euler{};
  Mat4 world_to_camera{};
  Mat4 projection{};
  bool inverted_culling = false;
  int32_t pixel_light_count = 0;
  std::vector<std::string> keywords;  // the global shader keywords switched on, by name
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
  // The inverse: a world point's place across the view (0..1, or pixels of the camera's
  // rectangle) and, as z, its distance in front of the camera along the view.
  Vec3 WorldToViewportPoint(const Camera* camera, Vec3 point) const;
  Vec3 WorldToScreenPoint(const Camera* camera, Vec3 point) const;
  // The world point at a viewport point (x, y across the view, 0..1) and a distance z in front
  // of the camera along its view: the inverse of WorldToViewportPoint.
  Vec3 ViewportToWorldPoint(const Camera* camera, Vec3 point) const;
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
  // A picture texture of the size, every pixel the colour (each channel clamped to 0..1).
  Texture2D* CreateTexture(std::string name, uint32_t width, uint32_t height, Color fill);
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
  // A destroyed shader is no longer found by its name (a later lookup makes the name's anew).
  void ForgetShader(const Shader* shader);
  // The camera draws with the shader instead of its materials' (null: with the materials' again).
  void SetReplacementShader(Camera* camera, const Shader* shader, std::string_view tag);
  // The engine-wide shader keywords switched on (the last switch of a name holds for every
  // material).
  void SetGlobalKeyword(std::string_view keyword, bool on);
  bool GlobalKeyword(std::string_view keyword) const { return global_keywords_.contains(keyword); }

  // --- Cameras rendering on their own (camera_rendering.cpp) ---

  // The camera rendering now (its per-object callbacks, its draws): null outside a render.
  Camera* CurrentCamera() const;
  // Camera.Render: draws the camera's view now into its target texture (the screen without one),
  // after the per-camera callback of every object it sees, as the frame's render does. A render of
  // a camera whose render is running (from inside it) is refused: a warning, nothing drawn.
  void RenderCamera(Camera* camera);
  size_t refused_renders() const { return refused_renders_; }
  // The camera renders of the current (or last finished) frame, in the order they began.
  const std::vector<CameraRender>& camera_renders() const { return camera_renders_; }
  // The world-to-camera matrix: the one script code set, else the inverse of the camera's
  // placement with its view along -z.
  Mat4 WorldToCamera(const Camera* camera) const;
  // While on, every triangle's opposite faces are culled (the draws record it).
  void set_inverted_culling(bool on) { inverted_culling_ = on; }
  bool inverted_culling() const { return inverted_culling_; }
  // The engine-wide number of per-pixel lights (the quality settings).
  int32_t& pixel_light_count() { return pixel_light_count_; }
  // The layer of a name (-1 for a name that names none), and the names of the layers.
  int32_t LayerOfName(std::string_view name) const;
  void SetLayerName(int32_t layer, std::string_view name);
  // A water shader of the stand-in game data (null for another name): its tags say which
  // reflections it draws.
  Shader* FindWaterShader(std::string_view name);

  // --- Image effects (image_effects.cpp) ---

  // A shader of the stand-in game data's image effects by name (null for another name).
  Shader* FindStandInShader(std::string_view name);
  // A shader with CPU passes (its pass count is theirs, at least one); an existing one of the
  // name is given them.
  Shader* DefineShader(std::string_view name, std::vector<ShaderPass> passes);
  // Makes the material of a wrapper that script code allocated (the two-step construction), from
  // a shader (null: the engine's default shader): its shader's name and pass count.
  Material* AdoptMaterial(uint32_t wrapper, const Shader* shader);
  // Makes the render texture of a wrapper that script code allocated (the two-step construction)
  // at that size and depth-buffer size, in the default format.
  RenderTexture* AdoptRenderTexture(uint32_t wrapper, uint32_t width, uint32_t height,
                                    int32_t depth);
  // The shader a material draws with (null when its name names none).
  Shader* ShaderOf(const Material& material) { return FindShader(material.shader); }
  // A blit of the source (null: none) into the destination (null: the screen) through a pass of
  // the material (-1: each pass in turn; no material: a copy). It is one draw of the log; its
  // pixels are drawn when pixels are wanted (pixels_wanted). A source that is the destination is
  // read as a copy.
  void Blit(const RenderTexture* source, RenderTexture* destination, const Material* material,
            int32_t pass);
  // A multi-tap blit: every pass of the material, each pixel's pass reading the source at the
  // tap offsets (in source texels) through ShaderPixel::Tap; one draw of the log that keeps the
  // taps ("Graphics.BlitMultiTap").
  void BlitMultiTap(const RenderTexture* source, RenderTexture* destination,
                    const Material& material, std::vector<std::array<float, 2>> taps);
  // Pixels are drawn in every frame and blit (tests), not only in frames that are presented or
  // captured.
  void set_cpu_pixels(bool on) { cpu_pixels_ = on; }
  // Blits find their source texels once per blit and copy whole rows where a pass copies (the
  // default); off, every pixel is sampled and converted on its own, the reference the fast
  // blits give the same bytes as.
  void set_fast_blits(bool on) { fast_blits_ = on; }
  bool pixels_wanted() const { return cpu_pixels_ || frame_to_screen_; }
  // What the platform supports: image effects, render textures, and render-texture formats.
  struct Capabilities {
    bool image_effects = true;
    bool render_textures = true;
    bool depth_format = true;  // format 1, the depth format
  };
  Capabilities& capabilities() { return capabilities_; }
  bool SupportsFormat(int32_t format) const;
  // The temporaries handed out and not given back, by wrapper.
  std::vector<uint32_t> TakenTemporaries() const;
  // The pixels of a created render texture (null for anything else).
  const Framebuffer* SurfaceOf(uint32_t wrapper) const;
  // The behaviours of the camera's object that render its image, in component order: started,
  // running script behaviours with an OnRenderImage message.
  std::vector<ScriptBehaviour*> ImageEffectsOf(const Camera* camera) const;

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
  // When pixels are wanted, orthographic quads are also filled into the active target through
  // the pass's CPU function (FillQuads).
  void Begin(int32_t mode);
  void Vertex(Vec3 v);
  void End();
  // The texture coordinate the next vertices carry.
  void TexCoord(float u, float v) { immediate_.tex_coord = {u, v, 0}; }
  // The render texture immediate drawing and clears go into (null: the screen).
  void SetActiveTarget(const RenderTexture* texture) {
    immediate_.target = texture ? texture->wrapper : 0;
  }
  uint32_t active_target() const { return immediate_.target; }

  // --- Meshes, matrices and clears (meshes.cpp) ---

  // Makes the mesh of a wrapper that script code allocated (empty).
  Mesh* AdoptMesh(uint32_t wrapper);
  // The mesh drawn now through the selected pass into the active target: one draw of the log
  // ("Graphics.DrawMeshNow") with the mesh's vertices through the matrix and its texture
  // coordinates.
  void DrawMeshNow(const Mesh& mesh, const Mat4& matrix);
  // A draw of the mesh (its wrapper; a mesh gone by then draws no vertices) through the matrix
  // and material, queued for one camera: that camera's next view of this frame records it
  // ("Graphics.DrawMesh", the camera, every pass) when its culling mask takes the layer; the
  // queue empties at the frame's end, drawn or not.
  void DrawMeshForCamera(uint32_t mesh, const Mat4& matrix, uint32_t material, int32_t layer,
                         uint32_t camera);
  size_t queued_mesh_draws() const { return queued_meshes_.size(); }
  // The model-view matrix made the identity; a projection loaded (the orthographic one is a
  // projection too). PushMatrix saves both, PopMatrix brings them back.
  void LoadIdentity() { immediate_.modelview = Mat4{}; }
  void LoadProjection(const Mat4& projection) {
    immediate_.projection = projection;
    immediate_.orthographic = false;
  }
  const Mat4& loaded_projection() const { return immediate_.projection; }
  const Mat4& loaded_modelview() const { return immediate_.modelview; }
  // The camera's perspective projection (from its field of view, aspect and clip planes; an
  // orthographic camera's from its size), or the one script code set.
  Mat4 ProjectionMatrix(const Camera* camera) const;
  // Clears the active target: its colour (when asked) to the colour; depth has no pixels here.
  // One draw of the log ("GL.Clear", the colour as the snapshot's "_Color" when it is cleared).
  void Clear(bool depth, bool color, Color with);
  // Draws the camera's background (its clear colour) into the active target: one draw of the log
  // ("GL.ClearWithSkybox").
  void ClearWithBackground(const Camera* camera);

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
  // Records the draw into `target` (null: the screen); fills its square into `into` unless that
  // is null.
  void DrawRenderer(const Camera* camera, const Renderer* renderer, const Rect& pixels,
                    const RenderTexture* target, Framebuffer* into);
  // Draws the camera's view, recorded as drawn into the target (null: the screen), its pixels
  // into `into` unless that is null.
  // The mesh draws queued for the camera, recorded as drawn into the target (null: the screen).
  void DrawQueuedMeshes(const Camera* camera, const RenderTexture* target);
  void DrawCamera(const Camera* camera, const std::vector<const Renderer*>& renderers,
                  const RenderTexture* target, Framebuffer* into);
  // A blit, with the multi-tap blit's taps (none: a plain blit).
  void BlitTaps(const RenderTexture* source, RenderTexture* destination, const Material* material,
                int32_t pass, std::vector<std::array<float, 2>> taps);
  // The camera's image through its effects: the view into a source texture, each effect's render
  // from the last output into the next texture, the last into the camera's target.
  void RunImageEffects(const Camera* camera, const std::vector<const Renderer*>& renderers,
                       std::vector<ScriptBehaviour*> effects);
  // After one effect's render: the temporaries it took and kept are reported (and taken back
  // when the render raised).
  void CheckRenderTemporaries(const ScriptBehaviour* effect, const std::vector<uint32_t>& before,
                              bool raised);
  // The render texture the camera draws into (null: the screen).
  RenderTexture* TargetOf(const Camera* camera) const;
  void FillQuads(const std::vector<Vec3>& vertices, const std::vector<Vec3>& tex_coords,
                 const Material* material, int32_t pass, RenderTexture* target);
  // One camera's render: refused (false) while that camera renders already; else the callbacks
  // of the objects it sees, the log entry, then its draws (through its image effects if any).
  bool RenderView(Camera* camera, bool by_script, const std::vector<const Renderer*>& renderers);
  // The camera's draws: its view into its target, through its image effects if it has any.
  void DrawView(const Camera* camera, const std::vector<const Renderer*>& renderers);
  // Every enabled renderer of an active object.
  std::vector<const Renderer*> DrawnRenderers() const;
  // Each running script behaviour on an object the camera sees hears "OnWillRenderObject".
  void RunWillRenderObject(const Camera* camera, const std::vector<const Renderer*>& renderers);

  struct Immediate {
    size_t matrix_depth = 0;
    bool orthographic = false;
    uint32_t material = 0;  // of the selected pass
    int32_t pass = 0;
    bool drawing = false;
    int32_t mode = 0;
    std::vector<Vec3> vertices;
    std::vector<Vec3> tex_coords;
    Vec3 tex_coord{};
    uint32_t target = 0;  // the active render texture (0: the screen)
    Mat4 projection{};
    Mat4 modelview{};
    struct Saved {
      bool orthographic;
      Mat4 projection, modelview;
    };
    std::vector<Saved> saved;  // by PushMatrix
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
  std::set<std::string, std::less<>> global_keywords_;
  size_t leaked_temporaries_ = 0;
  Immediate immediate_;
  bool cpu_pixels_ = false;
  bool fast_blits_ = true;
  bool frame_to_screen_ = false;
  int32_t chain_depth_mode_ = 0;  // the depth-texture mode of the camera whose effects run
  Capabilities capabilities_;
  struct QueuedMesh {
    uint32_t mesh;
    Mat4 matrix;
    uint32_t material;
    int32_t layer;
    uint32_t camera;
  };
  std::vector<QueuedMesh> queued_meshes_;  // by DrawMeshForCamera, for this frame's views
  uint32_t current_camera_ = 0;  // the wrapper of the camera rendering now
  size_t render_depth_ = 0;      // how many camera renders are running
  size_t refused_renders_ = 0;
  std::vector<CameraRender> camera_renders_;
  bool inverted_culling_ = false;
  int32_t pixel_light_count_ = 4;
  std::array<std::string, 32> layer_names_{"Default", "TransparentFX", "Ignore Raycast", "",
                                           "Water"};
  std::map<ClassHandle, uint32_t> will_render_methods_;  // a class's callback (0: none)
};

}  // namespace engine
