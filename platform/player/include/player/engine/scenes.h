// Scenes by name, prefabs, and the resources registry.
//
// A scene is a file of the data folder, <folder>/Scenes/<name>.scene.toml, or a builder a test
// registers; a prefab is <folder>/Prefabs/<name>.prefab.toml (docs/scene-format.md). Loading a
// scene replaces every object of the scene (but those kept by DontDestroyOnLoad, and the prefab
// assets) with the scene's objects; a scene file with a fault loads nothing and leaves the scene
// as it was. Resources are engine objects found by name (Resources.Load): registered by a scene
// file or a test, or else the prefab of that name, made as an asset on first use.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "player/engine/objects.h"
#include "player/engine/scene_data.h"

namespace engine {

class Engine;

// The data folder below the game data root.
inline constexpr const char* kMediaFolder = "Media";

// A scene built by code (tests register their own).
using SceneBuilder = std::function<void(Engine&)>;

class ENGINE_API Scenes {
 public:
  explicit Scenes(Engine& engine);
  ~Scenes();
  Scenes(const Scenes&) = delete;
  Scenes& operator=(const Scenes&) = delete;

  // The folder the scene and prefab files are read from (the game data's "Media").
  void set_data_folder(std::filesystem::path folder) { data_folder_ = std::move(folder); }
  const std::filesystem::path& data_folder() const { return data_folder_; }

  void RegisterResource(std::string_view name, uint32_t wrapper);
  // The live object registered under the name, else the root of the prefab of that name; 0 when
  // there is neither (a prefab file with a fault is logged).
  uint32_t LoadResource(std::string_view name);

  void RegisterScene(std::string_view name, SceneBuilder builder);
  // A registered builder, or a scene file of that name.
  bool HasScene(std::string_view name) const;
  // Loads a scene at the end of the current frame; a scene file is read and checked now. False
  // (and logged) for an unknown scene or a file with a fault.
  bool LoadScene(std::string_view name);
  // The same at once (the boot's first scene).
  bool LoadSceneNow(std::string_view name, PPCContext* ctx = nullptr);
  // Loads the scene asked for in this frame, if any (a part of the end of the frame).
  void LoadPending(PPCContext* ctx);
  const std::string& scene_name() const { return scene_name_; }
  // What the last scene or prefab file that failed said.
  const SceneError& last_error() const { return last_error_; }

  // A prefab read and checked (once); null, with the error, when it cannot be.
  const SceneData* Prefab(std::string_view name, SceneError* error);
  // The prefab's root object, made as an asset on first use (and again when it was destroyed).
  uint32_t PrefabAsset(const SceneData& prefab, PPCContext* ctx = nullptr);

 private:
  bool Stage(std::string_view name, std::unique_ptr<SceneData>* data);
  bool Load(const std::string& name, const SceneBuilder* builder, const SceneData* data,
            PPCContext* ctx);

  Engine& engine_;
  std::filesystem::path data_folder_;
  std::map<std::string, uint32_t, std::less<>> resources_;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string scene_name_;
  std::string pending_scene_;
  std::unique_ptr<SceneData> pending_data_;
  SceneError last_error_;
  // Prefabs by name: staged (null while being read, to find one that includes itself) and made.
  std::map<std::string, std::unique_ptr<SceneData>, std::less<>> prefabs_;
  std::map<const SceneData*, uint32_t> prefab_assets_;
};

}  // namespace engine
