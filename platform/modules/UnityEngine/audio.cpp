// UnityEngine.AudioSource: its clip, its volume, play and stop, and the one-shot sound at a world
// position. (The rest of the audio source's, the clip's and the music control's properties are
// plain ones: properties.inc.)
#include "player/managed/math.h"
#include "unity_engine.h"

// A new clip stops what the source played (as the engine does when its clip is replaced).
void AudioSource_set_clip(Frame&, uint32_t self, uint32_t clip) {
  engine::AudioSource& source = NeedAudioSource(self);
  if (source.clip != clip) Current().audio().Stop(&source);
  source.clip = clip;
}

void AudioSource_set_volume(Frame&, uint32_t self, float value) {
  NeedAudioSource(self).volume = managed::Clamp(value, 0.0f, 1.0f);
}

void AudioSource_Play(Frame&, uint32_t self) { Current().audio().Play(&NeedAudioSource(self)); }

void AudioSource_Stop(Frame&, uint32_t self) { Current().audio().Stop(&NeedAudioSource(self)); }

// A missing clip plays nothing.
void AudioSource_PlayClipAtPoint(Frame&, uint32_t clip, Vector3 position, float volume) {
  Current().audio().PlayClipAtPoint(clip, FromGuest(position), volume);
}
