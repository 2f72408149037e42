// MusicStarter: an id no track has leaves the current track playing; a remembered index the
// sound manager no longer has is refused and the current track plays. The sound manager is
// fetched afresh for every call.
#include "hud/music_starter.h"

#include "sound/sound_manager.h"

void MusicStarter_ctor(Frame& f, gref<MusicStarter> self) {
  self->musicId = SlotInt(f, kMsDefaultMusicId);
}

void MusicStarter_Start(Frame& f, gref<MusicStarter> self) {
  self->previousMusic = fn::SoundManager_GetCurrentTrack(f, stub::SoundManager_get_Instance(f));
  fn::SoundManager_SelectTrackByName(f, stub::SoundManager_get_Instance(f), self->musicId);
  fn::SoundManager_PlayCurrentTrack(f, stub::SoundManager_get_Instance(f));
}

void MusicStarter_Stop(Frame& f, gref<MusicStarter> self) {
  fn::SoundManager_SelectTrack(f, stub::SoundManager_get_Instance(f), self->previousMusic);
  fn::SoundManager_PlayCurrentTrack(f, stub::SoundManager_get_Instance(f));
}
