// Cameras rendering on their own and in the frame (player/engine/rendering.h): the current
// camera, the per-object callbacks before a camera draws, the log of camera renders, the
// world-to-camera matrix, culling inversion, the layer names, the water shaders, and the kinds of
// the sky component and the flare layer.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "player/engine/component_kinds.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "rex/logging.h"

namespace engine {

namespace {

const ComponentKind& kSkyboxKind = RegisterComponentKind<Skybox>({
    .name = "Skybox",
    .class_name = class_name::kSkybox,
    .properties =
        {
            Field("enabled", &Skybox::enabled),
            ReferenceField("material", &Skybox::material, class_name::kMaterial),
        },
});

const ComponentKind& kFlareLayerKind = RegisterComponentKind<FlareLayer>({
    .name = "FlareLayer",
    .class_name = class_name::kFlareLayer,
    .properties = {Field("enabled", &FlareLayer::enabled)},
});

// The per-object callback a camera's render sends before it draws.
constexpr std::string_view kWillRenderMessage = "OnWillRenderObject";

// The stand-in game data's water shaders and the tag that says which reflections each draws.
constexpr std::string_view kWaterModeTag = "WaterMode";
struct WaterShader {
  std::string_view name, mode;
};
constexpr std::array<WaterShader, 3> kWaterShaders = {{
    {"Water/Refractive", "Refractive"},
    {"Water/Reflective", "Reflective"},
    {"Water/Simple", "Simple"},
}};

// What a render changes while it runs, set back when it ends (also by an exception).
class RenderScope {
 public:
  RenderScope(Camera* camera, uint32_t& current, size_t& depth)
      : camera_(camera), current_(current), depth_(depth), outer_(current) {
    camera_->rendering_now = true;
    current_ = camera_->wrapper;
    ++depth_;
  }
  RenderScope(const RenderScope&) = delete;
  RenderScope& operator=(const RenderScope&) = delete;
  ~RenderScope() {
    --depth_;
    current_ = outer_;
    camera_->rendering_now = false;
  }

 private:
  Camera* camera_;
  uint32_t& current_;
  size_t& depth_;
  uint32_t outer_;
};

}  // namespace

Camera* Rendering::CurrentCamera() const {
  return current_camera_ ? engine_.scene().FindAs<Camera>(current_camera_) : nullptr;
}

void Rendering::RenderCamera(Camera* camera) {
  if (!camera) return;
  RenderView(camera, true, DrawnRenderers());
}

bool Rendering::RenderView(Camera* camera, bool by_script,
                           const std::vector<const Renderer*>& renderers) {
  if (camera->rendering_now) {
    ++refused_renders_;
    REX_LOG_WARN(EngineLogCategory(), "Camera {:08X} is rendering already: render refused",
                 camera->wrapper);
    return false;
  }
  const size_t depth = render_depth_;
  RenderScope scope(camera, current_camera_, render_depth_);
  RunWillRenderObject(camera, renderers);
  CameraRender entry;
  entry.camera = camera->wrapper;
  entry.by_script = by_script;
  entry.depth = depth;
  entry.target = camera->target_texture;
  entry.culling_mask = camera->culling_mask;
  entry.clear_flags = camera->clear_flags;
  entry.background = camera->clear_color;
  const Transform* eye = camera->game_object->transform;
  entry.position = engine_.scene().WorldPosition(eye);
  entry.euler = engine_.scene().WorldRotation(eye).EulerAngles();
  entry.world_to_camera = WorldToCamera(camera);
  entry.projection = ProjectionMatrix(camera);
  entry.inverted_culling = inverted_culling_;
  entry.pixel_light_count = pixel_light_count_;
  entry.keywords.assign(global_keywords_.begin(), global_keywords_.end());
  camera_renders_.push_back(std::move(entry));
  DrawView(camera, renderers);
  return true;
}

void Rendering::RunWillRenderObject(const Camera* camera,
                                    const std::vector<const Renderer*>& renderers) {
  const Scene& scene = engine_.scene();
  std::vector<ScriptBehaviour*> hearers;
  for (const Renderer* r : renderers) {
    const uint32_t layer = static_cast<uint32_t>(r->game_object->layer) & 31u;
    if (!(camera->culling_mask & (1u << layer))) continue;
    for (Component* c : r->game_object->components) {
      auto* b = dynamic_cast<ScriptBehaviour*>(c);
      if (!b) continue;
      auto [it, fresh] = will_render_methods_.try_emplace(b->cls, 0u);
      if (fresh) it->second = managed::MessageMethodOf(b->cls, kWillRenderMessage);
      if (it->second != 0 && b->started && scene.Runs(b)) hearers.push_back(b);
    }
  }
  // The callbacks may render further cameras, which gather their own.
  for (ScriptBehaviour* b : hearers) {
    if (engine_.scene().Find(b->wrapper) && scene.Runs(b)) {
      engine_.scripts().InvokeMessage(b, kWillRenderMessage);
    }
  }
}

Mat4 Rendering::WorldToCamera(const Camera* camera) const {
  if (camera->world_to_camera_set) return camera->world_to_camera;
  const Scene& scene = engine_.scene();
  const Transform* eye = camera->game_object->transform;
  const Mat4 placement = Mat4::TRS(scene.WorldPosition(eye), scene.WorldRotation(eye), {1, 1, 1});
  // The inverse of a rotation and a translation: the rotation turned back, then the position
  // taken away; the view looks along -z, so the third row is negated.
  Mat4 view;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) view.m[i][j] = placement.m[j][i];
    view.m[i][3] = -(placement.m[0][i] * placement.m[0][3] + placement.m[1][i] * placement.m[1][3] +
                     placement.m[2][i] * placement.m[2][3]);
  }
  for (float& v : view.m[2]) v = -v;
  return view;
}

int32_t Rendering::LayerOfName(std::string_view name) const {
  if (name.empty()) return -1;
  const auto it = std::find(layer_names_.begin(), layer_names_.end(), name);
  return it == layer_names_.end() ? -1 : static_cast<int32_t>(it - layer_names_.begin());
}

void Rendering::SetLayerName(int32_t layer, std::string_view name) {
  if (layer >= 0 && layer < 32) layer_names_[static_cast<size_t>(layer)] = std::string(name);
}

Shader* Rendering::FindWaterShader(std::string_view name) {
  for (const WaterShader& w : kWaterShaders) {
    if (name != w.name) continue;
    Shader* s = AddShader(name);
    s->tags.emplace(std::string(kWaterModeTag), std::string(w.mode));
    s->properties = {"_ReflectionTex", "_RefractionTex"};
    return s;
  }
  return nullptr;
}

}  // namespace engine
