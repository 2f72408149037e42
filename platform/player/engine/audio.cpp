// The engine's audio: audio sources and clips as engine objects, the one-shot sounds played at a
// world position, and the platform's background-music control. Nothing is heard; what plays is
// recorded so that the game's sound logic can be followed and tested.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "script/frame.h"

namespace engine {

namespace {

ClassHandle AudioClass(const char* name) {
  const ClassHandle cls = managed::FindClass(name);
  if (!cls) throw std::runtime_error(std::string("engine class not registered: ") + name);
  return cls;
}

// The managed name of a class without its namespace ("UnityEngine.AudioSource" -> "AudioSource").
std::string_view ShortName(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Layout of the platform's music-control statics (UnityEngine.ConsoleMusic).
struct ConsoleMusicStatics {
  script::bref<managed::Delegate> stateChanged;  // +0x00: System.Action, or null
};

}  // namespace

AudioSource* Engine::AddAudioSource(GameObject* go) {
  if (!go) return nullptr;
  auto* source = Make<AudioSource>(ObjectKind::kAudioSource, AudioClass(class_name::kAudioSource));
  Attach(go, source);
  return source;
}

AudioClip* Engine::CreateAudioClip(std::string_view name, float length) {
  auto* clip = Make<AudioClip>(ObjectKind::kAudioClip, AudioClass(class_name::kAudioClip));
  clip->name = std::string(name);
  clip->length = length;
  return clip;
}

void Engine::PlayAudio(AudioSource* source) {
  if (!source) return;
  source->time = 0.0f;
  source->playing = FindAs<AudioClip>(source->clip) != nullptr;
  if (source->playing) ++source->play_count;
}

void Engine::StopAudio(AudioSource* source) {
  if (!source) return;
  source->playing = false;
  source->time = 0.0f;
}

void Engine::PlayClipAtPoint(uint32_t clip, Vec3 position, float volume) {
  if (!FindAs<AudioClip>(clip)) return;
  point_sounds_.push_back({clip, position, volume});
}

void Engine::AdvanceAudio(float dt) {
  ForEachObject<AudioSource>([&](AudioSource* source) {
    if (!source->playing) return;
    const AudioClip* clip = FindAs<AudioClip>(source->clip);
    if (!clip) {
      source->playing = false;
      source->time = 0.0f;
      return;
    }
    source->time += dt * std::max(source->pitch, 0.0f);
    if (source->time < clip->length) return;
    if (source->loop && clip->length > 0.0f) {
      while (source->time >= clip->length) source->time -= clip->length;
    } else {
      source->playing = false;
      source->time = 0.0f;
    }
  });
}

Component* Engine::GetComponentByName(GameObject* go, std::string_view name) const {
  if (!go) return nullptr;
  for (Component* c : go->components) {
    if (c->destroy_pending) continue;
    for (const managed::ClassInfo* info = managed::GetClassInfo(managed::ClassOf(c->wrapper)); info;
         info = info->base) {
      if (info->name == name || ShortName(info->name) == name) return c;
    }
  }
  return nullptr;
}

void SetGameMusicAllowed(Engine& engine, bool allowed, PPCContext* ctx) {
  MusicControl& control = engine.music_control();
  if (control.game_music_allowed == allowed) return;
  control.game_music_allowed = allowed;

  const ClassHandle cls = managed::FindClass(class_name::kConsoleMusic);
  if (!cls || !ctx) return;
  const auto statics = script::gref<ConsoleMusicStatics>(managed::StaticFields(cls));
  const managed::DelegateRef callback = statics->stateChanged;
  if (!callback) return;
  try {
    script::Frame frame(*ctx, engine.base(), kEngineCallerAddress, kEngineCodeBase);
    managed::InvokeDelegate(frame, callback);
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLogCategory(), "{} in the music-state callback", e.class_name());
  }
}

}  // namespace engine
