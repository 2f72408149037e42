// Scenes by name and the resources registry: loading a scene replaces every object of the scene
// (but those kept by DontDestroyOnLoad) with the scene's objects; resources are engine objects
// found by name (Resources.Load), registered by the scene data or a test.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "player/engine/objects.h"

namespace engine {

class Engine;

// A scene built by code (tests register their own).
using SceneBuilder = std::function<void(Engine&)>;

class ENGINE_API Scenes {
 public:
  explicit Scenes(Engine& engine) : engine_(engine) {}
  Scenes(const Scenes&) = delete;
  Scenes& operator=(const Scenes&) = delete;

  void RegisterResource(std::string_view name, uint32_t wrapper);
  // The live object registered under the name; 0 when none.
  uint32_t LoadResource(std::string_view name) const;

  void RegisterScene(std::string_view name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads a scene at the end of the current frame. False for an unknown scene.
  bool LoadScene(std::string_view name);
  // The same at once (the boot's first scene).
  bool LoadSceneNow(std::string_view name, PPCContext* ctx = nullptr);
  // Loads the scene asked for in this frame, if any (a part of the end of the frame).
  void LoadPending(PPCContext* ctx);
  const std::string& scene_name() const { return scene_name_; }

 private:
  Engine& engine_;
  std::map<std::string, uint32_t, std::less<>> resources_;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string scene_name_;
  std::string pending_scene_;
};

}  // namespace engine
