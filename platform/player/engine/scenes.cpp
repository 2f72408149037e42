// Scenes by name, prefabs, and the resources registry (player/engine/scenes.h).
#include "player/engine/scenes.h"

#include <system_error>

#include "player/engine/engine.h"
#include "rex/logging.h"

namespace engine {

namespace {
constexpr const char* kSceneFolder = "Scenes";
constexpr const char* kSceneSuffix = ".scene.toml";
constexpr const char* kPrefabFolder = "Prefabs";
constexpr const char* kPrefabSuffix = ".prefab.toml";

// The error_code overload keeps this from throwing; a path that cannot be examined counts as no
// file.
bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

Scenes::Scenes(Engine& engine) : engine_(engine) {}
Scenes::~Scenes() = default;

// --- Resources ---

void Scenes::RegisterResource(std::string_view name, uint32_t wrapper) {
  resources_.insert_or_assign(std::string(name), wrapper);
}

// A registered name wins over a prefab file of the same name, even once its object is dead: the
// answer is then 0 and the file is not tried. An absent file gives a quiet 0, while a file that is
// there but cannot be read sets last_error_ and is logged.
uint32_t Scenes::LoadResource(std::string_view name) {
  if (auto it = resources_.find(name); it != resources_.end()) {
    return engine_.scene().IsAlive(it->second) ? it->second : 0;
  }
  const auto file = DataFile(data_folder_ / kPrefabFolder, name, kPrefabSuffix);
  if (!file || !IsFile(*file)) return 0;
  SceneError error;
  const SceneData* prefab = Prefab(name, &error);
  if (!prefab) {
    last_error_ = error;
    REX_LOG_ERROR(EngineLogCategory(), "Prefab \"{}\" not loaded: {}", name, error.Text());
    return 0;
  }
  return PrefabAsset(*prefab);
}

// --- Prefabs ---

const SceneData* Scenes::Prefab(std::string_view name, SceneError* error) {
  // A null entry marks a prefab whose read has begun but not ended. If A includes B and B includes
  // A, the reads nest A, B, A, and the third lookup finds A's null entry and ends the recursion
  // with an error.
  if (auto it = prefabs_.find(name); it != prefabs_.end()) {
    if (!it->second) {
      *error = {{}, 0, "the prefab \"" + std::string(name) + "\" includes itself"};
      return nullptr;
    }
    return it->second.get();
  }
  const auto file = DataFile(data_folder_ / kPrefabFolder, name, kPrefabSuffix);
  if (!file || !IsFile(*file)) {
    *error = {{}, 0, "no prefab \"" + std::string(name) + "\""};
    return nullptr;
  }
  const std::string key(name);
  // Must be set before Read, whose callback comes back into this method for included prefabs.
  prefabs_[key] = nullptr;  // being read
  std::unique_ptr<SceneData> data = SceneData::Read(
      *file, SceneData::Kind::kPrefab,
      [this](std::string_view inner, SceneError* e) { return Prefab(inner, e); }, error);
  if (!data) {
    // Without this the null marker would stay, and the next request would report an inclusion of
    // itself instead of reading the file again.
    prefabs_.erase(key);
    return nullptr;
  }
  prefabs_[key] = std::move(data);
  return prefabs_[key].get();
}

// Assets are cached by the address of their SceneData, which the unique_ptr in prefabs_ keeps
// fixed while the map changes. A cached asset that is no longer alive is built anew and its entry
// overwritten. The callback recurses for included prefabs.
uint32_t Scenes::PrefabAsset(const SceneData& prefab, PPCContext* ctx) {
  if (auto it = prefab_assets_.find(&prefab);
      it != prefab_assets_.end() && engine_.scene().IsAlive(it->second)) {
    return it->second;
  }
  const MadeScene made = MakeScene(
      engine_, prefab, [this, ctx](const SceneData& inner) { return PrefabAsset(inner, ctx); },
      engine_.Ctx(ctx));
  // Relies on MakeScene giving at least one object; the first stands for the whole prefab.
  prefab_assets_[&prefab] = made.objects.front();
  return made.objects.front();
}

// --- Scenes ---

void Scenes::RegisterScene(std::string_view name, SceneBuilder builder) {
  builders_.insert_or_assign(std::string(name), std::move(builder));
}

// Says only that a builder or a file exists. The file is not parsed, so loading it can still fail.
bool Scenes::HasScene(std::string_view name) const {
  if (builders_.find(name) != builders_.end()) return true;
  const auto file = DataFile(data_folder_ / kSceneFolder, name, kSceneSuffix);
  return file && IsFile(*file);
}

// Reads a scene file without touching the current scene, so a failed load leaves that scene
// running. On failure last_error_ holds the reason.
bool Scenes::Stage(std::string_view name, std::unique_ptr<SceneData>* data) {
  const auto file = DataFile(data_folder_ / kSceneFolder, name, kSceneSuffix);
  if (!file) {
    last_error_ = {data_folder_ / kSceneFolder, 0,
                   "no scene may be named \"" + std::string(name) + "\""};
  } else {
    *data = SceneData::Read(
        *file, SceneData::Kind::kScene,
        [this](std::string_view prefab, SceneError* e) { return Prefab(prefab, e); }, &last_error_);
    if (*data) return true;
  }
  if (last_error_.line == 0) {
    REX_LOG_ERROR(EngineLogCategory(), "Scene \"{}\" is not known: {}", name, last_error_.Text());
  } else {
    REX_LOG_ERROR(EngineLogCategory(), "Scene \"{}\" not loaded: {}", name, last_error_.Text());
  }
  return false;
}

// Only queues the scene; LoadPending makes the switch. A scene file is read here already, so the
// caller learns of a failure at once. A later call replaces an earlier one.
bool Scenes::LoadScene(std::string_view name) {
  std::unique_ptr<SceneData> data;
  if (builders_.find(name) == builders_.end() && !Stage(name, &data)) return false;
  pending_scene_ = std::string(name);
  // Null for a scene with a builder, which also drops the data of an earlier request; LoadPending
  // tells the two kinds apart by it.
  pending_data_ = std::move(data);
  return true;
}

bool Scenes::LoadSceneNow(std::string_view name, PPCContext* ctx) {
  auto builder = builders_.find(name);
  if (builder != builders_.end()) return Load(builder->first, &builder->second, nullptr, ctx);
  std::unique_ptr<SceneData> data;
  if (!Stage(name, &data)) return false;
  return Load(std::string(name), nullptr, data.get(), ctx);
}

// Just one of builder and data is non-null, and the callers have resolved it beforehand, because
// the old scene is cleared before the new one is made.
bool Scenes::Load(const std::string& name, const SceneBuilder* builder, const SceneData* data,
                  PPCContext* ctx) {
  if (ctx) engine_.set_context(ctx);
  engine_.scene().Clear(ctx);
  // Cleared before the build, so a scene queued while building stays queued for the next
  // LoadPending.
  pending_scene_.clear();
  scene_name_ = name;
  REX_LOG_INFO(EngineLogCategory(), "Loading scene {}", scene_name_);
  if (builder) {
    SceneBuilder copy = *builder;  // the builder may register scenes
    copy(engine_);
  } else {
    MakeScene(
        engine_, *data, [this, ctx](const SceneData& prefab) { return PrefabAsset(prefab, ctx); },
        engine_.Ctx(ctx));
  }
  return true;
}

void Scenes::LoadPending(PPCContext* ctx) {
  if (pending_scene_.empty()) return;
  // Name and data are taken out first: Load clears pending_scene_ while still using the name it
  // was given, and a LoadScene call during the build may replace pending_data_.
  const std::string scene = pending_scene_;
  const std::unique_ptr<SceneData> data = std::move(pending_data_);
  auto builder = builders_.find(scene);
  if (data) {
    Load(scene, nullptr, data.get(), ctx);
  } else if (builder != builders_.end()) {
    Load(scene, &builder->second, nullptr, ctx);
  }
}

}  // namespace engine
