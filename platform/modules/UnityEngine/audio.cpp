// The engine's audio as script code reaches it: audio sources (clip, volume, pitch, loop, play
// and stop), clips, the one-shot sound at a world position, the platform's music control, and
// the component look-up by class name that finds a prefab's settings component.
#include "unity_engine.h"

#include <string>

#include "player/managed/exception.h"
#include "player/managed/math.h"
#include "player/managed/string.h"

namespace {

engine::AudioSource& NeedAudioSource(uint32_t wrapper) {
  auto* source = Current().scene().FindAs<engine::AudioSource>(wrapper);
  if (!source) managed::ThrowNullReference();
  return *source;
}

engine::AudioClip& NeedAudioClip(uint32_t wrapper) {
  auto* clip = Current().scene().FindAs<engine::AudioClip>(wrapper);
  if (!clip) managed::ThrowNullReference();
  return *clip;
}

}  // namespace

// --- UnityEngine.AudioSource ---

uint32_t AudioSource_GetClip(Frame&, uint32_t self) { return NeedAudioSource(self).clip; }
// A new clip stops what the source played (as the engine does when its clip is replaced).
void AudioSource_SetClip(Frame&, uint32_t self, uint32_t clip) {
  engine::AudioSource& source = NeedAudioSource(self);
  if (source.clip != clip) Current().audio().Stop(&source);
  source.clip = clip;
}
float AudioSource_GetVolume(Frame&, uint32_t self) { return NeedAudioSource(self).volume; }
void AudioSource_SetVolume(Frame&, uint32_t self, float value) {
  NeedAudioSource(self).volume = managed::Clamp(value, 0.0f, 1.0f);
}
float AudioSource_GetPitch(Frame&, uint32_t self) { return NeedAudioSource(self).pitch; }
void AudioSource_SetPitch(Frame&, uint32_t self, float value) { NeedAudioSource(self).pitch = value; }
bool AudioSource_GetLoop(Frame&, uint32_t self) { return NeedAudioSource(self).loop; }
void AudioSource_SetLoop(Frame&, uint32_t self, bool value) { NeedAudioSource(self).loop = value; }
bool AudioSource_GetIsPlaying(Frame&, uint32_t self) { return NeedAudioSource(self).playing; }
float AudioSource_GetTime(Frame&, uint32_t self) { return NeedAudioSource(self).time; }
void AudioSource_Play(Frame&, uint32_t self) { Current().audio().Play(&NeedAudioSource(self)); }
void AudioSource_Stop(Frame&, uint32_t self) { Current().audio().Stop(&NeedAudioSource(self)); }
// A missing clip plays nothing.
void AudioSource_PlayClipAtPoint(Frame&, uint32_t clip, Vector3 position, float volume) {
  Current().audio().PlayClipAtPoint(clip, FromGuest(position), volume);
}

// --- UnityEngine.AudioClip ---

float AudioClip_GetLength(Frame&, uint32_t self) { return NeedAudioClip(self).length; }

// --- UnityEngine.ConsoleMusic ---

bool ConsoleMusic_GetIsGameMusicAllowed(Frame&) {
  return Current().audio().music_control().game_music_allowed;
}

// --- UnityEngine.GameObject: component by class name ---

uint32_t GameObject_GetComponentByName(Frame&, uint32_t self, StringRef type) {
  engine::GameObject& go = NeedGameObject(self);
  const std::string name = type ? managed::ToUtf8(type) : std::string();
  return Wrap(Current().scene().GetComponentByName(&go, name));
}
