// The engine's audio (player/engine/audio.h), and the audio source's component kind.
#include "player/engine/audio.h"

#include <algorithm>
#include <string>

#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "script/frame.h"

namespace engine {

namespace {

// Instantiate copies the source's settings; the copy is not playing.
const ComponentKind& kAudioSourceKind = RegisterComponentKind<AudioSource>({
    .name = "AudioSource",
    .class_name = class_name::kAudioSource,
    .copy =
        [](const AudioSource& from, AudioSource& to) {
          to.enabled = from.enabled;
          to.clip = from.clip;
          to.volume = from.volume;
          to.pitch = from.pitch;
          to.loop = from.loop;
        },
    .properties =
        {
            Field("enabled", &AudioSource::enabled),
            ReferenceField("clip", &AudioSource::clip, class_name::kAudioClip),
            Field("volume", &AudioSource::volume),
            Field("pitch", &AudioSource::pitch),
            Field("loop", &AudioSource::loop),
        },
});

}  // namespace

AudioSource* Audio::AddSource(GameObject* go) {
  if (!go) return nullptr;
  return static_cast<AudioSource*>(engine_.scene().AddComponent(go, kAudioSourceKind));
}

AudioClip* Audio::CreateClip(std::string_view name, float length) {
  auto* clip = engine_.scene().Make<AudioClip>(RequireClass(AudioClip::kClassName));
  clip->name = std::string(name);
  clip->length = length;
  return clip;
}

// Always starts from the beginning, even if the source is already playing. The count goes up only
// when the clip resolves, so a source without one stays silent and uncounted.
void Audio::Play(AudioSource* source) {
  if (!source) return;
  source->time = 0.0f;
  source->playing = engine_.scene().FindAs<AudioClip>(source->clip) != nullptr;
  if (source->playing) ++source->play_count;
}

void Audio::Stop(AudioSource* source) {
  if (!source) return;
  source->playing = false;
  source->time = 0.0f;
}

// The sound is recorded with its place and volume and belongs to no source, so Advance does not
// move it on.
void Audio::PlayClipAtPoint(uint32_t clip, Vec3 position, float volume) {
  if (!engine_.scene().FindAs<AudioClip>(clip)) return;
  point_sounds_.push_back({clip, position, volume});
}

void Audio::Advance(float dt) {
  engine_.scene().ForEachObject<AudioSource>([&](AudioSource* source) {
    if (!source->playing) return;
    const AudioClip* clip = engine_.scene().FindAs<AudioClip>(source->clip);
    if (!clip) {
      source->playing = false;
      source->time = 0.0f;
      return;
    }
    // A negative pitch counts as 0: the source keeps playing but its time stands still.
    source->time += dt * std::max(source->pitch, 0.0f);
    if (source->time < clip->length) return;
    // Subtracting whole lengths keeps the remainder, so a long frame stays in step: with a clip of
    // 2 seconds, a time of 4.5 becomes 0.5. The length test matters because subtracting 0 would
    // never end the loop.
    if (source->loop && clip->length > 0.0f) {
      while (source->time >= clip->length) source->time -= clip->length;
    } else {
      source->playing = false;
      source->time = 0.0f;
    }
  });
}

// Acts only on a change. The new value is stored before the callback runs, so a callback that sets
// the same value again returns at the first test instead of recursing.
void Audio::SetGameMusicAllowed(bool allowed, PPCContext* ctx) {
  if (music_control_.game_music_allowed == allowed) return;
  music_control_.game_music_allowed = allowed;

  const ClassHandle cls = managed::FindClass(class_name::kConsoleMusic);
  // Without the class or a context the change still stands, but no callback runs, and repeating
  // the call with the same value will not send one later.
  if (!cls || !ctx) return;
  const auto statics = script::gref<ConsoleMusicStatics>(managed::StaticFields(cls));
  const managed::DelegateRef callback = statics->stateChanged;
  if (!callback) return;
  // A managed exception from the callback is logged and ends here, so it does not reach the
  // caller; other C++ exceptions pass through.
  try {
    script::Frame frame(*ctx, engine_.base(), kEngineCallerAddress, kEngineCodeBase);
    managed::InvokeDelegate(frame, callback);
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLogCategory(), "{} in the music-state callback", e.class_name());
  }
}

}  // namespace engine
