// The engine's audio: audio sources and clips as engine objects, the one-shot sounds played at a
// world position, and the platform's background-music control. Nothing is decoded or heard; what
// plays is recorded so that the game's sound logic can be followed and tested.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "player/engine/objects.h"
#include "player/managed/delegate.h"
#include "script/value_types.h"

namespace engine {

class Engine;

namespace class_name {
inline constexpr const char* kAudioSource = "UnityEngine.AudioSource";
inline constexpr const char* kAudioClip = "UnityEngine.AudioClip";
inline constexpr const char* kConsoleMusic = "UnityEngine.ConsoleMusic";
}  // namespace class_name

// A sound asset: the engine keeps its name and length.
struct ENGINE_API AudioClip : SceneObject {
  static constexpr const char* kClassName = class_name::kAudioClip;
  std::string name;
  float length = 1.0f;  // seconds
};

// A component that plays one clip at a time. Playing is recorded, not heard: `time` is the
// position in the clip, advanced by each frame's real time; a source that is not looping stops
// at the clip's end.
struct ENGINE_API AudioSource : Behaviour {
  static constexpr const char* kClassName = class_name::kAudioSource;
  uint32_t clip = 0;    // the clip's wrapper (0: none)
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;
  bool loop = false;
  bool playing = false;
  float time = 0.0f;
  uint32_t play_count = 0;  // how often Play started it
};

// A clip played once at a world position (AudioSource.PlayClipAtPoint), as recorded.
struct PointSound {
  uint32_t clip = 0;  // the clip's wrapper
  Vec3 position{};
  float volume = 1.0f;
};

// The platform's background-music control: whether the game may play its own music now.
struct MusicControl {
  bool game_music_allowed = true;
};

// The static fields of UnityEngine.ConsoleMusic, where the game stores its music-state callback
// (script/value_types.h).
using unity::ConsoleMusicStatics;

class ENGINE_API Audio {
 public:
  explicit Audio(Engine& engine) : engine_(engine) {}
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  AudioSource* AddSource(GameObject* go);
  AudioClip* CreateClip(std::string_view name, float length);
  // Starts the source's clip from its beginning (nothing without a clip); Stop rewinds it.
  void Play(AudioSource* source);
  void Stop(AudioSource* source);
  // Plays the clip once at the position; every such sound is kept in point_sounds().
  void PlayClipAtPoint(uint32_t clip, Vec3 position, float volume);
  const std::vector<PointSound>& point_sounds() const { return point_sounds_; }
  void ClearPointSounds() { point_sounds_.clear(); }
  // Moves every playing source on by dt seconds of real time (a part of the frame).
  void Advance(float dt);

  MusicControl& music_control() { return music_control_; }
  const MusicControl& music_control() const { return music_control_; }
  // Sets the platform's music allowance; when it changes, the callback the game stored in
  // UnityEngine.ConsoleMusic's static StateChanged slot runs on ctx (a failure in it is logged).
  void SetGameMusicAllowed(bool allowed, PPCContext* ctx = nullptr);

 private:
  Engine& engine_;
  std::vector<PointSound> point_sounds_;
  MusicControl music_control_;
};

}  // namespace engine
