// The render textures, their pool of temporaries with its leak check, and the shaders by name
// (player/engine/rendering.h).
#include <algorithm>
#include <array>
#include <cmath>

#include "player/engine/engine.h"
#include "rex/logging.h"

namespace engine {

namespace {

// The shaders the engine itself knows by name.
constexpr std::array<const char*, 6> kEngineShaders = {
    "Diffuse", "Unlit", "Unlit/Texture", "Transparent/Diffuse", "VertexLit", "Hidden/BlitCopy",
};

}  // namespace

// Finds the shader's name and pass count by plain text search, without parsing. Shader
// "Custom/Glow" with two Pass blocks gives the name Custom/Glow and a count of 2. A shader already
// known by that name is left as it is, its own pass count included.
Material* Rendering::CreateMaterialFromSource(std::string_view source) {
  Material* m = CreateMaterial("");
  // The whole text stands as the name unless a quoted one is found below.
  m->shader = std::string(source);
  if (size_t at = source.find("Shader"); at != std::string_view::npos) {
    const size_t open = source.find('"', at);
    // A missing opening quote must be passed on as npos, because npos + 1 wraps to 0 and would
    // search from the start.
    const size_t close = open == std::string_view::npos ? open : source.find('"', open + 1);
    if (close != std::string_view::npos) m->shader = std::string(source.substr(open + 1, close - open - 1));
  }
  int32_t passes = 0;
  for (size_t at = source.find("Pass"); at != std::string_view::npos; at = source.find("Pass", at + 4)) {
    ++passes;
  }
  // A text without any pass still counts as one.
  m->pass_count = std::max(passes, 1);
  m->name = m->shader;
  // The text builds its shader when no shader of that name is there yet.
  if (!FindShader(m->shader)) AddShader(m->shader)->pass_count = m->pass_count;
  return m;
}

// Sets only the description; the pixels come with CreateSurface.
RenderTexture* Rendering::CreateRenderTexture(uint32_t width, uint32_t height, int32_t depth,
                                              int32_t format) {
  auto* t = engine_.scene().Make<RenderTexture>(RequireClass(class_name::kRenderTexture));
  t->width = width;
  t->height = height;
  t->depth = depth;
  t->format = format;
  return t;
}

Texture2D* Rendering::CreateTexture(std::string name, uint32_t width, uint32_t height,
                                    Color fill) {
  auto* t = engine_.scene().Make<Texture2D>(RequireClass(class_name::kTexture2D));
  t->name = std::move(name);
  t->surface.Resize(width, height);
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  // The fill's alpha is kept, unlike in FillRect, which writes opaque pixels.
  const std::array<uint8_t, 4> pixel{byte(fill.r), byte(fill.g), byte(fill.b), byte(fill.a)};
  for (size_t i = 0; i + 4 <= t->surface.pixels.size(); i += 4) {
    std::copy(pixel.begin(), pixel.end(), t->surface.pixels.begin() + static_cast<ptrdiff_t>(i));
  }
  return t;
}

void Rendering::CreateSurface(RenderTexture& texture) {
  // Repeated calls leave existing pixels alone, so callers can ask before every use.
  if (texture.created) return;
  texture.surface.Resize(texture.width, texture.height);
  texture.created = true;
}

void Rendering::ReleaseSurface(RenderTexture& texture) {
  // The texture's own width and height stay, so a later CreateSurface makes a blank surface of the
  // same size.
  texture.surface = {};
  texture.created = false;
}

// Hands out a free pooled texture whose size, depth and format all match exactly, or adds a new
// one to the pool. A reused texture still holds its last user's pixels, since CreateSurface does
// nothing for one already created.
RenderTexture* Rendering::GetTemporary(uint32_t width, uint32_t height, int32_t depth,
                                       int32_t format) {
  RenderTexture* found = nullptr;
  engine_.scene().ForEachObject<RenderTexture>([&](RenderTexture* t) {
    // The first match wins; the walk goes on, but later matches are ignored.
    if (!found && t->temporary && !t->taken && t->width == width && t->height == height &&
        t->depth == depth && t->format == format) {
      found = t;
    }
  });
  if (!found) {
    found = CreateRenderTexture(width, height, depth, format);
    found->temporary = true;
  }
  CreateSurface(*found);
  found->taken = true;
  found->leak_reported = false;
  found->taken_frame = draw_log_.frame;
  return found;
}

// Returning a texture only clears its taken mark, so the object and its pixels stay for the next
// GetTemporary. Null, an ordinary texture or a second release in a row gets a warning and false.
bool Rendering::ReleaseTemporary(RenderTexture* texture) {
  if (!texture || !texture->temporary || !texture->taken) {
    REX_LOG_WARN(EngineLogCategory(),
                 "RenderTexture.ReleaseTemporary: not a temporary render texture in use");
    return false;
  }
  texture->taken = false;
  return true;
}

void Rendering::CheckTemporaries() {
  engine_.scene().ForEachObject<RenderTexture>([&](RenderTexture* t) {
    // Only textures taken in the current frame count, so one held for longer isn't counted again
    // in later frames. The check has to come before BeginFrame sets the next frame number.
    if (t->temporary && t->taken && !t->leak_reported && t->taken_frame == draw_log_.frame) {
      ++leaked_temporaries_;
      REX_LOG_ERROR(EngineLogCategory(),
                    "Temporary render texture {}x{} was not released by the end of frame {}",
                    t->width, t->height, draw_log_.frame);
    }
  });
}

Shader* Rendering::FindShader(std::string_view name) {
  if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
  for (const char* known : kEngineShaders) {
    if (name == known) return AddShader(name);
  }
  if (Shader* water = FindWaterShader(name)) return water;
  return FindStandInShader(name);
}

Shader* Rendering::AddShader(std::string_view name) {
  // One object per name: asking again returns the registered shader.
  if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
  auto* s = engine_.scene().Make<Shader>(RequireClass(class_name::kShader));
  s->name = std::string(name);
  shaders_.emplace(s->name, s);
  return s;
}

void Rendering::ForgetShader(const Shader* shader) {
  // Matches by object and not by name, so every entry leading to this shader goes, even if its
  // name has changed since.
  std::erase_if(shaders_, [&](const auto& entry) { return entry.second == shader; });
}

void Rendering::SetReplacementShader(Camera* camera, const Shader* shader, std::string_view tag) {
  // The camera keeps the name and not the pointer; DrawRenderer writes it into the draw records. A
  // null shader clears the name and the tag together.
  camera->replacement_shader = shader ? shader->name : std::string();
  camera->replacement_tag = shader ? std::string(tag) : std::string();
}

}  // namespace engine
