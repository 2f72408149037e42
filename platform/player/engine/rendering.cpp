// The engine's rendering (player/engine/rendering.h), and the camera's and the renderer's
// component kinds.
#include "player/engine/rendering.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "player/engine/engine.h"
#include "player/engine/text.h"
#include "rex/graphics/graphics_system.h"

namespace engine {

namespace {

// A camera: made with its defaults, copied whole by Instantiate.
const ComponentKind& kCameraKind = RegisterComponentKind<Camera>({
    .name = "Camera",
    .class_name = class_name::kCamera,
    .properties =
        {
            Field("enabled", &Camera::enabled),
            Field("background_color", &Camera::clear_color),
            Field("rect", &Camera::viewport),
            Field("near_clip", &Camera::near_clip),
            Field("far_clip", &Camera::far_clip),
            Field("orthographic", &Camera::orthographic),
            Field("orthographic_size", &Camera::orthographic_size),
            Field("field_of_view", &Camera::field_of_view),
            Field("culling_mask", &Camera::culling_mask),
            Field("depth", &Camera::depth),
        },
});

// The materials a renderer draws with, given by scene data.
ComponentProperty MaterialsProperty() {
  ComponentProperty p;
  p.name = "materials";
  p.type = PropertyType::kReferences;
  p.reference_class = class_name::kMaterial;
  p.set = [](Engine& e, Component& c, const PropertyValue& v) {
    auto& r = static_cast<Renderer&>(c);
    // The given list replaces whatever the renderer held, and keeps its order, so an index in the
    // data is the index here. DrawRenderer draws with the first entry.
    r.materials.clear();
    for (uint32_t wrapper : std::get<std::vector<uint32_t>>(v)) {
      r.materials.push_back(e.scene().FindAs<Material>(wrapper));
    }
  };
  return p;
}

// A renderer: one without a material gets a new default one. Instantiate copies what it draws;
// the copy shares the original's materials and owns none of them.
const ComponentKind& kRendererKind = RegisterComponentKind<Renderer>({
    .name = "Renderer",
    .class_name = class_name::kRenderer,
    .init =
        [](Engine& e, Renderer& r) {
          // Only an empty list gets the default, so a material already given stays first.
          if (r.materials.empty()) {
            r.materials.push_back(e.render().CreateMaterial("Default-Material"));
          }
        },
    .copy =
        [](const Renderer& from, Renderer& to) {
          // Fields are copied one by one, so a new Renderer field has to be added here to reach
          // the copy.
          to.enabled = from.enabled;
          to.materials = from.materials;
          to.mesh_center = from.mesh_center;
          to.mesh_size = from.mesh_size;
        },
    .properties =
        {
            Field("enabled", &Renderer::enabled),
            MaterialsProperty(),
            Field("mesh_center", &Renderer::mesh_center),
            Field("mesh_size", &Renderer::mesh_size),
        },
});

// Clamping comes first because a value such as 1.2 would give 306, which wraps to 50 in a byte.
// Halves round up, so 0.5 gives 127.5 and then 128.
uint8_t ToByte(float v) {
  const float c = std::clamp(v, 0.0f, 1.0f);
  return static_cast<uint8_t>(std::lround(c * 255.0f));
}

}  // namespace

void Framebuffer::Resize(uint32_t w, uint32_t h) {
  width = w;
  height = h;
  // The product is taken in size_t so that it can't wrap in 32 bits. Any earlier contents are lost
  // and every byte starts at zero.
  pixels.assign(size_t{w} * h * 4, 0);
}

std::array<uint8_t, 4> Framebuffer::Pixel(uint32_t x, uint32_t y) const {
  // Reading outside the frame gives transparent black instead of touching memory past the buffer.
  // Row 0 is the top of the picture.
  if (x >= width || y >= height) return {0, 0, 0, 0};
  const size_t i = (size_t{y} * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

Rendering::Rendering(Engine& engine, uint32_t width, uint32_t height) : engine_(engine) {
  RequireClass(class_name::kCamera);
  RequireClass(class_name::kRenderer);
  RequireClass(class_name::kMaterial);
  RequireClass(class_name::kRenderTexture);
  RequireClass(class_name::kShader);
  framebuffer_.Resize(width, height);
}

Camera* Rendering::AddCamera(GameObject* go) {
  return static_cast<Camera*>(engine_.scene().AddComponent(go, kCameraKind));
}

Renderer* Rendering::AddRenderer(GameObject* go, Material* material) {
  // With a null material the list is left untouched, and filling an empty list is the job of the
  // kind's init.
  auto given = [material](Component& c) {
    if (material) static_cast<Renderer&>(c).materials.push_back(material);
  };
  return static_cast<Renderer*>(engine_.scene().AddComponent(go, kRendererKind, given));
}

Material* Rendering::CreateMaterial(std::string_view name) {
  auto* m = engine_.scene().Make<Material>(RequireClass(class_name::kMaterial));
  m->name = std::string(name);
  // Every new material starts with a white _Color, the entry DrawRenderer looks up for its fill.
  m->colors["_Color"] = Color{1, 1, 1, 1};
  return m;
}

Material* Rendering::CopyMaterial(const Material& original) {
  Material* copy = CreateMaterial(original.name + " (Instance)");
  copy->shader = original.shader;
  // Assigning the map replaces it whole, including the white entry CreateMaterial has just put in.
  copy->colors = original.colors;
  copy->floats = original.floats;
  copy->vectors = original.vectors;
  // A copy draws like its original: its textures and passes too.
  copy->textures = original.textures;
  copy->pass_count = original.pass_count;
  return copy;
}

void Rendering::ForgetMaterial(const Material* material) {
  engine_.scene().ForEachObject<Renderer>([&](Renderer* r) {
    // The slot becomes null and isn't erased, so the renderer's other materials keep their
    // indices. DrawRenderer draws a null first material in white. The casts give std::replace the
    // one value type it needs for both arguments.
    std::replace(r->materials.begin(), r->materials.end(), const_cast<Material*>(material),
                 static_cast<Material*>(nullptr));
  });
}

std::vector<Camera*> Rendering::Cameras() const {
  std::vector<Camera*> cameras;
  engine_.scene().ForEachObject<Camera>([&](Camera* c) {
    if (c->enabled && engine_.scene().ActiveInHierarchy(c->game_object)) cameras.push_back(c);
  });
  // Cameras of lower depth draw first and those of higher depth cover them. The stable sort keeps
  // equal depths in scene order, so the picture doesn't change from frame to frame.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

RenderTexture* Rendering::TargetOf(const Camera* camera) const {
  // A zero target_texture means the camera draws to the screen, which callers see as null.
  return camera->target_texture ? engine_.scene().FindAs<RenderTexture>(camera->target_texture)
                                : nullptr;
}

Rect Rendering::PixelRect(const Camera* camera) const {
  const RenderTexture* target = TargetOf(camera);
  // The viewport's fractions apply to the camera's own target: a half-width viewport is 128 pixels
  // on a 256 wide texture, whatever the size of the screen.
  const float w = static_cast<float>(target ? target->width : framebuffer_.width);
  const float h = static_cast<float>(target ? target->height : framebuffer_.height);
  const Rect& v = camera->viewport;
  return {v.x * w, v.y * h, v.width * w, v.height * h};
}

float Rendering::Aspect(const Camera* camera) const {
  // A positive aspect_set overrides the shape of the pixel rectangle; zero or less means it is
  // derived.
  if (camera->aspect_set > 0.0f) return camera->aspect_set;
  const Rect r = PixelRect(camera);
  return r.height == 0.0f ? 0.0f : r.width / r.height;
}

// Builds a ray with a unit direction starting on the near plane, as RayEnters expects a unit
// direction. The point runs from 0 to 1 across the view with y upwards, and its z is ignored.
Ray Rendering::ViewportPointToRay(const Camera* camera, Vec3 point) const {
  const Scene& scene = engine_.scene();
  const Transform* eye = camera->game_object->transform;
  const Quat rotation = scene.WorldRotation(eye);
  const Vec3 position = scene.WorldPosition(eye);
  const float aspect = Aspect(camera);
  const float x = point.x * 2.0f - 1.0f, y = point.y * 2.0f - 1.0f;
  if (camera->orthographic) {
    const float half = camera->orthographic_size;
    // Orthographic rays are parallel, so the point moves the start and not the direction.
    const Vec3 local{x * half * aspect, y * half, camera->near_clip};
    return {position + rotation.Rotate(local), rotation.Rotate({0, 0, 1})};
  }
  const float half = std::tan(camera->field_of_view * 3.14159265358979f / 360.0f);
  // The point on the plane one unit ahead. With a 90 degree view and aspect 1, viewport point (1,
  // 0.5) gives (1, 0, 1), and dividing by its length 1.414 gives the direction (0.707, 0, 0.707).
  const Vec3 local{x * half * aspect, y * half, 1.0f};
  const float length = std::sqrt(local.x * local.x + local.y * local.y + 1.0f);
  // Because local.z is 1, scaling by near_clip puts the start exactly on the near plane, not at
  // that distance along the ray.
  return {position + rotation.Rotate(local * camera->near_clip),
          rotation.Rotate(local * (1.0f / length))};
}

// The result's z is the distance ahead of the camera in world units. For a perspective camera a
// point behind has a negative z and mirrored x and y, so callers must check z before using the
// position.
Vec3 Rendering::WorldToViewportPoint(const Camera* camera, Vec3 point) const {
  const Scene& scene = engine_.scene();
  const Transform* eye = camera->game_object->transform;
  const Vec3 local = scene.WorldRotation(eye).Inverse().Rotate(point - scene.WorldPosition(eye));
  const float aspect = Aspect(camera);
  float half = camera->orthographic_size, across = 1.0f;
  if (!camera->orthographic) {
    half = std::tan(camera->field_of_view * 3.14159265358979f / 360.0f);
    across = local.z;  // a point in the eye's plane lands at infinity, as the projection gives
  }
  // In an orthographic view of size 5 and aspect 1, a point at local (2.5, 0, 8) gives x = 0.5 and
  // returns (0.75, 0.5, 8).
  const float x = local.x / (across * half * aspect), y = local.y / (across * half);
  return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, local.z};
}

// Undoes WorldToViewportPoint, with point.z as the distance ahead of the camera. In the same
// orthographic view, (0.75, 0.5, 8) leads back to local (2.5, 0, 8). At distance 0 a perspective
// camera gives its own position for every x and y.
Vec3 Rendering::ViewportToWorldPoint(const Camera* camera, Vec3 point) const {
  const Scene& scene = engine_.scene();
  const Transform* eye = camera->game_object->transform;
  const float aspect = Aspect(camera);
  float half = camera->orthographic_size, across = 1.0f;
  if (!camera->orthographic) {
    half = std::tan(camera->field_of_view * 3.14159265358979f / 360.0f);
    across = point.z;
  }
  const float x = (point.x * 2.0f - 1.0f) * across * half * aspect;
  const float y = (point.y * 2.0f - 1.0f) * across * half;
  return scene.WorldPosition(eye) + scene.WorldRotation(eye).Rotate({x, y, point.z});
}

Vec3 Rendering::WorldToScreenPoint(const Camera* camera, Vec3 point) const {
  const Vec3 v = WorldToViewportPoint(camera, point);
  const Rect r = PixelRect(camera);
  // Screen positions are pixels from the bottom left of the target, offset by where the camera's
  // rectangle begins; z passes through unchanged.
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Rendering::ScreenPointToRay(const Camera* camera, Vec3 point) const {
  const Rect r = PixelRect(camera);
  // An empty rectangle would divide by zero below, so the ray runs straight ahead from the eye
  // instead.
  if (!(r.width > 0.0f && r.height > 0.0f)) {
    const Transform* eye = camera->game_object->transform;
    return {engine_.scene().WorldPosition(eye),
            engine_.scene().WorldRotation(eye).Rotate({0, 0, 1})};
  }
  // Reverses the mapping of WorldToScreenPoint: in a rectangle starting at 320 and 320 wide, pixel
  // 480 becomes 0.5.
  return ViewportPointToRay(camera, {(point.x - r.x) / r.width, (point.y - r.y) / r.height, 0});
}

namespace {

// Blends a colour over a rectangle given in pixels with y from the bottom, clipped to the
// clip rectangle (same convention) and the frame.
void FillRect(Framebuffer& fb, Rect area, const Rect& clip, Color c, bool blend) {
  const float x0 = std::max({area.x, clip.x, 0.0f});
  const float y0 = std::max({area.y, clip.y, 0.0f});
  const float x1 =
      std::min({area.x + area.width, clip.x + clip.width, static_cast<float>(fb.width)});
  const float y1 =
      std::min({area.y + area.height, clip.y + clip.height, static_cast<float>(fb.height)});
  // Nothing is left after clipping. The negated form also catches a NaN edge, which must not reach
  // the conversion to integers.
  if (!(x1 > x0 && y1 > y0)) return;
  // The clipped edges lie within the frame, so the rounded ones do too and the loops can write
  // without further checks.
  const auto ix0 = static_cast<uint32_t>(std::lround(x0)),
             ix1 = static_cast<uint32_t>(std::lround(x1));
  const auto iy0 = static_cast<uint32_t>(std::lround(y0)),
             iy1 = static_cast<uint32_t>(std::lround(y1));
  // Without blending the colour's alpha is ignored and the area is overwritten.
  const float a = blend ? std::clamp(c.a, 0.0f, 1.0f) : 1.0f;
  const uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b);
  // An opaque colour: one row of it, copied into every row of the area.
  std::vector<uint8_t> opaque;
  if (a >= 1.0f) {
    opaque.resize(size_t{ix1 - ix0} * 4);
    for (size_t i = 0; i < opaque.size(); i += 4) {
      opaque[i] = r;
      opaque[i + 1] = g;
      opaque[i + 2] = b;
      opaque[i + 3] = 0xFF;
    }
  }
  for (uint32_t y = iy0; y < iy1; ++y) {
    const uint32_t row = fb.height - 1 - y;  // rows are stored from the top
    // The row is widened before multiplying, then each pixel takes four bytes.
    uint8_t* p = fb.pixels.data() + (size_t{row} * fb.width + ix0) * 4;
    if (a >= 1.0f) {
      std::copy(opaque.begin(), opaque.end(), p);
      continue;
    }
    for (uint32_t x = ix0; x < ix1; ++x, p += 4) {
      // Weighted by alpha against what is there: 200 at 0.25 over 100 gives 125. The stored alpha
      // is set to opaque below.
      p[0] = static_cast<uint8_t>(std::lround(r * a + p[0] * (1.0f - a)));
      p[1] = static_cast<uint8_t>(std::lround(g * a + p[1] * (1.0f - a)));
      p[2] = static_cast<uint8_t>(std::lround(b * a + p[2] * (1.0f - a)));
      p[3] = 0xFF;
    }
  }
}

}  // namespace

// Works out where the object lands, logs the draw, and paints it only when there is a framebuffer
// to paint into. An object outside the clip distances, or seen through a view without area,
// returns early and so leaves no record either.
void Rendering::DrawRenderer(const Camera* camera, const Renderer* renderer, const Rect& pixels,
                             const RenderTexture* target, Framebuffer* into) {
  const Scene& scene = engine_.scene();
  const Transform* t = renderer->game_object->transform;
  const Transform* eye = camera->game_object->transform;
  const Vec3 local =
      scene.WorldRotation(eye).Inverse().Rotate(scene.WorldPosition(t) - scene.WorldPosition(eye));
  // The test uses the object's centre alone, so a large object disappears as a whole once its
  // centre crosses a clip plane.
  if (local.z < camera->near_clip || local.z > camera->far_clip) return;
  const float aspect = Aspect(camera);
  if (aspect <= 0.0f) return;
  // Half the height of the visible area at the object's distance, in world units.
  float half_height = camera->orthographic_size;
  if (!camera->orthographic) {
    // Half the vertical angle in radians is degrees * pi / 360; at 60 degrees and distance 10 this
    // gives about 5.77 units.
    half_height = local.z * std::tan(camera->field_of_view * 3.14159265358979f / 360.0f);
  }
  // Guards the divisions below against a zero orthographic size or an object in the eye's plane.
  if (half_height <= 0.0f) return;
  const float ndc_x = local.x / (half_height * aspect);
  const float ndc_y = local.y / half_height;
  // Maps -1 to 1 onto the camera's rectangle: 0 falls in its middle, at 320 for one 640 wide
  // starting at 0.
  const float cx = pixels.x + (ndc_x + 1.0f) * 0.5f * pixels.width;
  const float cy = pixels.y + (ndc_y + 1.0f) * 0.5f * pixels.height;
  const Vec3 scale = scene.WorldScale(t);
  // World half-width over visible half-height, times half the pixel height: scale 2, half_height 5
  // and 360 pixels give 36.
  const float half = std::abs(scale.x) * 0.5f / half_height * pixels.height * 0.5f;
  const Material* material = renderer->materials.empty() ? nullptr : renderer->materials.front();
  Color color{1, 1, 1, 1};
  if (material) {
    if (auto it = material->colors.find("_Color"); it != material->colors.end()) color = it->second;
  }
  DrawRecord record;
  record.source = DrawSource::kRenderer;
  record.renderer = renderer->wrapper;
  record.camera = camera->wrapper;
  // Only the first MeshFilter found on the object names the mesh; without one the record keeps its
  // default.
  for (const Component* c : renderer->game_object->components) {
    if (const auto* filter = dynamic_cast<const MeshFilter*>(c)) {
      record.mesh = filter->mesh;
      break;
    }
  }
  record.inverted_culling = inverted_culling_;
  record.material = Snapshot(material);
  // This has to follow Snapshot, which fills in the material's own shader. Only the record
  // changes, so the material is the same for other cameras.
  if (!camera->replacement_shader.empty()) record.material.shader = camera->replacement_shader;
  record.target = {target ? target->wrapper : 0u, pixels};
  // A text's renderer draws its glyphs: one em of the text, in world units, scaled by the
  // object's height scale and seen at the object's distance.
  const TextMesh* text = engine_.text().TextOf(renderer->game_object);
  if (text) record.text = text->text;
  // Logging comes before the check on the framebuffer, so the draw log is the same whether or not
  // the screen is painted. The record is moved from and must not be read afterwards.
  RecordDraw(std::move(record));
  if (!into) return;
  if (text) {
    const float em = Text::EmOf(*text) * std::abs(scale.y) / half_height * pixels.height * 0.5f;
    // The material's and the text's colours multiply per channel: 0.5 and 0.5 give 0.25.
    const Color tint{color.r * text->color.r, color.g * text->color.g, color.b * text->color.b,
                     color.a * text->color.a};
    engine_.text().Draw(*text, *into, cx, cy, em, pixels, tint);
    return;
  }
  FillRect(*into, {cx - half, cy - half, 2 * half, 2 * half}, pixels, color, true);
}

// Starts a new draw log, so the previous frame's draws must be read before this call. GetTemporary
// stamps textures with the frame number set here.
void Rendering::BeginFrame(uint32_t frame) {
  draw_log_.frame = frame;
  draw_log_.draws.clear();
  camera_renders_.clear();
}

// Copies the values out of the material, so later changes to it leave draws already logged as they
// were. A null material gives a default snapshot.
MaterialSnapshot Rendering::Snapshot(const Material* material) {
  MaterialSnapshot snapshot;
  if (!material) return snapshot;
  snapshot.material = material->wrapper;
  snapshot.name = material->name;
  snapshot.shader = material->shader;
  snapshot.colors = material->colors;
  snapshot.floats = material->floats;
  snapshot.vectors = material->vectors;
  snapshot.textures = material->textures;
  snapshot.matrices = material->matrices;
  return snapshot;
}

void Rendering::Render() {
  // The screen is drawn only for a frame that is presented or captured; render textures, which
  // script code reads, are drawn every frame, and so is the draw log.
  const bool to_screen = presenting_ || std::exchange(capture_next_, false);
  frame_to_screen_ = to_screen;
  if (pixels_wanted()) std::fill(framebuffer_.pixels.begin(), framebuffer_.pixels.end(), 0);
  // Gathered once for the frame, so all cameras draw from the same list in the same order. It
  // holds plain pointers, valid only while the renderers live.
  const std::vector<const Renderer*> renderers = DrawnRenderers();
  for (Camera* camera : Cameras()) RenderView(camera, false, renderers);
  frame_to_screen_ = false;
  queued_meshes_.clear();  // mesh draws queued for one camera last one frame
}

std::vector<const Renderer*> Rendering::DrawnRenderers() const {
  std::vector<const Renderer*> renderers;
  engine_.scene().ForEachObject<const Renderer>([&](const Renderer* r) {
    // The object and its parents must be active as well as the renderer enabled. The scene's order
    // becomes the drawing order.
    if (r->enabled && engine_.scene().ActiveInHierarchy(r->game_object)) renderers.push_back(r);
  });
  return renderers;
}

// Draws one camera, directly or through its image effects. Without pixels to paint, a screen
// camera still goes through DrawCamera with a null framebuffer, so that its draws are logged.
void Rendering::DrawView(const Camera* camera, const std::vector<const Renderer*>& renderers) {
  std::vector<ScriptBehaviour*> effects = ImageEffectsOf(camera);
  if (effects.empty()) {
    // A camera with a render texture draws into the texture's surface instead of the screen.
    RenderTexture* target = TargetOf(camera);
    // The surface must exist before its address is passed on; a texture already created keeps its
    // pixels.
    if (target) CreateSurface(*target);
    DrawCamera(camera, renderers, target,
               target ? &target->surface : (pixels_wanted() ? &framebuffer_ : nullptr));
  } else {
    RunImageEffects(camera, renderers, std::move(effects));
  }
}

void Rendering::DrawCamera(const Camera* camera, const std::vector<const Renderer*>& renderers,
                           const RenderTexture* target, Framebuffer* into) {
  const Rect pixels = PixelRect(camera);
  const Rect whole = target ? Rect{0, 0, static_cast<float>(target->width),
                                   static_cast<float>(target->height)}
                            : Rect{0, 0, static_cast<float>(framebuffer_.width),
                                   static_cast<float>(framebuffer_.height)};
  // Filled without blending, so the clear colour hides anything drawn earlier in this rectangle,
  // even when its alpha is 0.
  if (into) FillRect(*into, pixels, whole, camera->clear_color, false);
  for (const Renderer* r : renderers) {
    // Keeps the shift below within the 32 bits of the mask, as shifting further is undefined.
    const uint32_t layer = static_cast<uint32_t>(r->game_object->layer) & 31u;
    if (camera->culling_mask & (1u << layer)) DrawRenderer(camera, r, pixels, target, into);
  }
  // Queued meshes come after the renderers, so they follow them in the draw log too.
  DrawQueuedMeshes(camera, target);
}

void Rendering::Present(rex::graphics::Presenter* presenter) const {
  if (presenter) {
    presenter->PresentGuestFrame(framebuffer_.width, framebuffer_.height,
                                 framebuffer_.pixels.data());
  }
}

void Rendering::ClearDebugDrawing() {
  debug_lines_.clear();
  gizmo_boxes_.clear();
}

Bounds Rendering::WorldBounds(const Renderer* renderer) const {
  // A missing renderer, or one without an object, gets default bounds instead of a failure.
  if (!renderer || !renderer->game_object) return {};
  const Scene& scene = engine_.scene();
  const GameObject* go = renderer->game_object;
  Bounds local{renderer->mesh_center, renderer->mesh_size * 0.5f};
  // For a text the box of its glyph layout replaces the mesh box.
  if (const TextMesh* text = engine_.text().TextOf(go)) local = Text::LocalBounds(*text);
  const Transform* t = go->transform;
  const Quat rotation = scene.WorldRotation(t);
  const Vec3 scale = scene.WorldScale(t);
  // The box around the scaled, rotated local box: each world half-size is the sum of the
  // rotated local half-axes' absolute components.
  const Vec3 half = local.extents * scale;
  // A box with half sizes (1, 2, 0.5) turned 90 degrees about z has world extents (2, 1, 0.5).
  // Taking absolute values below also covers negative scales.
  const Vec3 ax = rotation.Rotate({half.x, 0, 0});
  const Vec3 ay = rotation.Rotate({0, half.y, 0});
  const Vec3 az = rotation.Rotate({0, 0, half.z});
  Bounds world;
  // The local centre is scaled and rotated before the position is added, so an off-centre mesh box
  // turns around the object's origin.
  world.center = scene.WorldPosition(t) + rotation.Rotate(local.center * scale);
  world.extents = {std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x),
                   std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                   std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  return world;
}

}  // namespace engine
