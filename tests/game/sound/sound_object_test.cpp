// The stand-in sound object (data/prefabs/Sound/SoundObject) under the sound manager's own
// operations: the playlist it gives, the special tracks the menu music puts in front of it and
// takes out again, the music and the effects on audio sources of their own, and the default
// music that a music level raised from silence starts.
#include <bit>
#include <string>
#include <vector>

#include "engine_game_fixture.h"
#include "player/engine/audio.h"
#include "player/managed/list.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

class SoundObjectTest : public EngineGameFixture {
 protected:
  void SetUp() override {
    EngineGameFixture::SetUp();
    if (HasFatalFailure()) return;
    sound_ = script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
    script().Call(fn::SoundManager_SetUp, sound_);
    ASSERT_TRUE(sound_->TrackClips && sound_->TrackNames && sound_->TrackVolumes);
  }
  std::vector<int32_t> Names() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < managed::ListCount(sound_->TrackNames.get()); ++i) {
      out.push_back(static_cast<int32_t>(managed::ListGet(sound_->TrackNames.get(), i)));
    }
    return out;
  }
  std::vector<std::string> Clips() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < managed::ListCount(sound_->TrackClips.get()); ++i) {
      out.push_back(ClipName(managed::ListGet(sound_->TrackClips.get(), i)));
    }
    return out;
  }
  std::vector<float> Volumes() {
    std::vector<float> out;
    for (int32_t i = 0; i < managed::ListCount(sound_->TrackVolumes.get()); ++i) {
      out.push_back(std::bit_cast<float>(managed::ListGet(sound_->TrackVolumes.get(), i)));
    }
    return out;
  }
  std::string ClipName(uint32_t clip) {
    const engine::AudioClip* c = eng().scene().FindAs<engine::AudioClip>(clip);
    return c ? c->name : "";
  }
  engine::AudioSource& Source(uint32_t source) {
    return *eng().scene().FindAs<engine::AudioSource>(source);
  }
  void AddSpecial(int32_t code) { script().Call(fn::SoundManager_AddSpecialTrack, sound_, code); }
  void RemoveAt(int32_t index) { script().Call(fn::SoundManager_RemoveTrackAt, sound_, index); }
  bool NameAt(int32_t index, int32_t id) {
    return script().Call<bool>(fn::SoundManager_IsTrackNameAt, sound_, index, id);
  }

  gref<SoundManager> sound_;
};

// The playlist is the menu track, named 97, and a second track, named 98; each special track
// goes in front with its clip and its volume, and the three lists stay parallel as the menu music
// adds and removes them.
TEST_F(SoundObjectTest, ThePlaylistTakesTheSpecialTracksInFront) {
  EXPECT_EQ(Names(), (std::vector<int32_t>{97, 98}));
  EXPECT_EQ(Clips(), (std::vector<std::string>{"MenuTrack", "ArenaTrack"}));
  EXPECT_EQ(Volumes(), (std::vector<float>{1.0f, 1.0f}));
  EXPECT_FALSE(NameAt(0, 111));

  AddSpecial(111);
  EXPECT_TRUE(NameAt(0, 111));
  AddSpecial(112);
  EXPECT_EQ(Names(), (std::vector<int32_t>{112, 111, 97, 98}));
  EXPECT_EQ(Clips(),
            (std::vector<std::string>{"Music112", "Music111", "MenuTrack", "ArenaTrack"}));
  EXPECT_EQ(Volumes(), (std::vector<float>{sound_->SpecialVolume112, sound_->SpecialVolume111,
                                           1.0f, 1.0f}));
  RemoveAt(0);
  EXPECT_EQ(Names(), (std::vector<int32_t>{111, 97, 98}));
  EXPECT_EQ(Clips(), (std::vector<std::string>{"Music111", "MenuTrack", "ArenaTrack"}));
  RemoveAt(0);
  EXPECT_EQ(Names(), (std::vector<int32_t>{97, 98}));
  EXPECT_EQ(Volumes(), (std::vector<float>{1.0f, 1.0f}));
  EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetTrackCount, sound_), 2);
}

// The music keeps playing while effects play: the two sources are apart.
TEST_F(SoundObjectTest, EffectsDoNotCutTheMusicOff) {
  const uint32_t music = sound_->MusicSource.raw.get();
  const uint32_t effects = sound_->EffectsSource.raw.get();
  ASSERT_NE(music, 0u);
  ASSERT_NE(effects, 0u);
  EXPECT_NE(music, effects);
  AddSpecial(111);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound_);
  EXPECT_EQ(ClipName(Source(music).clip), "Music111");
  EXPECT_TRUE(Source(music).playing);
  script().Call(fn::SoundManager_PlayEffect, sound_, 29);
  EXPECT_EQ(ClipName(Source(effects).clip), "Effect29");
  EXPECT_TRUE(Source(effects).playing);
  EXPECT_EQ(ClipName(Source(music).clip), "Music111");
  EXPECT_TRUE(Source(music).playing);
  EXPECT_EQ(Source(music).play_count, 1u);
}

// The default music is the menu track: the music level's apply with the default sets the playing
// track's volume to the default music volume times the level, stops the music at the silent
// level, and, raised again, starts the default clip on the idle source (whichever track played
// before).
TEST_F(SoundObjectTest, ARaisedMusicLevelStartsTheDefaultMusic) {
  ASSERT_EQ(ClipName(sound_->DefaultMusicClip.raw.get()), "MenuTrack");
  const uint32_t music = sound_->MusicSource.raw.get();
  const auto apply = [&](float level) {
    script().Call(fn::SoundManager_SetLevel, sound_, 0, level);
    script().Call(fn::SoundManager_ApplyMusicLevelWithDefault, sound_);
  };
  script().Call(fn::SoundManager_SelectTrack, sound_, 1);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound_);
  ASSERT_EQ(ClipName(Source(music).clip), "ArenaTrack");
  apply(0.5f);
  EXPECT_EQ(ClipName(Source(music).clip), "ArenaTrack") << "a playing track keeps playing";
  EXPECT_TRUE(Source(music).playing);
  EXPECT_FLOAT_EQ(Source(music).volume, sound_->DefaultMusicVolume * 0.5f);
  apply(0.0f);
  EXPECT_FALSE(Source(music).playing);
  apply(0.7f);
  EXPECT_EQ(ClipName(Source(music).clip), "MenuTrack");
  EXPECT_TRUE(Source(music).playing);
  EXPECT_FLOAT_EQ(Source(music).volume, sound_->DefaultMusicVolume * 0.7f);
}

}  // namespace
}  // namespace game_test
