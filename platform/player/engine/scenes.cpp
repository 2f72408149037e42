// Scenes by name and the resources registry (player/engine/scenes.h).
#include "player/engine/scenes.h"

#include "player/engine/engine.h"
#include "rex/logging.h"

namespace engine {

void Scenes::RegisterResource(std::string_view name, uint32_t wrapper) {
  resources_.insert_or_assign(std::string(name), wrapper);
}

uint32_t Scenes::LoadResource(std::string_view name) const {
  auto it = resources_.find(name);
  return it != resources_.end() && engine_.scene().IsAlive(it->second) ? it->second : 0;
}

void Scenes::RegisterScene(std::string_view name, SceneBuilder builder) {
  builders_.insert_or_assign(std::string(name), std::move(builder));
}

bool Scenes::HasScene(std::string_view name) const {
  return builders_.find(name) != builders_.end();
}

bool Scenes::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    REX_LOG_ERROR(EngineLogCategory(), "Scene \"{}\" is not known", name);
    return false;
  }
  pending_scene_ = std::string(name);
  return true;
}

bool Scenes::LoadSceneNow(std::string_view name, PPCContext* ctx) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    REX_LOG_ERROR(EngineLogCategory(), "Scene \"{}\" is not known", name);
    return false;
  }
  if (ctx) engine_.set_context(ctx);
  engine_.scene().Clear(ctx);
  pending_scene_.clear();
  scene_name_ = it->first;
  REX_LOG_INFO(EngineLogCategory(), "Loading scene {}", scene_name_);
  SceneBuilder builder = it->second;  // the builder may register scenes
  builder(engine_);
  return true;
}

void Scenes::LoadPending(PPCContext* ctx) {
  if (pending_scene_.empty()) return;
  const std::string scene = pending_scene_;
  LoadSceneNow(scene, ctx);
}

}  // namespace engine
