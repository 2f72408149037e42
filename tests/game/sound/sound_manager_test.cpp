// SoundManager through its guest addresses: set-up from the sound prefab, the two levels, the
// playlist, music and effects on the engine's recorded audio sources.
#include <bit>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "player/engine/engine.h"
#include "player/managed/list.h"
#include "sound/sound_manager.h"
#include "sound/sound_settings.h"

namespace game_test {
namespace {

// Runs the guest SoundManager against a scene whose audio sources can be inspected, then checks
// manager fields, source state and log text. SetUp binds the log and text stubs and registers a
// known prefab; Ready lets the manager copy that prefab, after which Music and Effects turn its
// guest references into engine objects. Log lines gather in log_ and clips are recognised through
// clips_, so tests that compare exact lines clear log_ between steps. Tests that call Sound
// without Ready see the manager before it has any sources or lists.
class SoundManagerTest : public EngineGameFixture {
 protected:
  static constexpr int32_t kTrackCount = 3;
  static constexpr int32_t kEffectCount = 4;

  void SetUp() override {
    EngineGameFixture::SetUp();
    // A fatal assertion returns only from the function it stands in, so a failed base set-up has
    // to be detected here before script() and the engine are used.
    if (HasFatalFailure()) return;
    auto& s = script();
    // Log text is copied into host strings, so tests can compare both the wording and the order of
    // the lines.
    s.BindStub(stub::Debug_Log,
               [this](uint32_t text) { log_.push_back(script().ReadString(text)); });
    // The id becomes part of the text, for example 201 gives name201, so a title reveals which id
    // was looked up.
    s.BindStub(stub::LocalizedText_GetText,
               [this](int32_t id) { return script().NewString("name" + std::to_string(id)); });
    BuildPrefab();
  }

  // The sound prefab: two audio sources and a SoundSettings with three tracks (names 200..202,
  // volumes 0.5, 0.25, 1), four effects (the third without a clip) and the special tracks.
  void BuildPrefab() {
    // Components are addressed by index later: the sources are 1 and 2 and the settings 3, with
    // index 0 already taken. The order in which they are added is therefore part of the fixture.
    prefab_ = eng().scene().CreateGameObject("SoundPrefab");
    eng().audio().AddSource(prefab_);
    eng().audio().AddSource(prefab_);
    const managed::ClassHandle settings_cls = managed::FindClass("SoundSettings");
    ASSERT_NE(settings_cls, 0u);
    engine::ScriptBehaviour* settings =
        eng().scene().AddScript(prefab_, settings_cls, &script().ctx());
    auto s = gref<SoundSettings>(settings->wrapper);
    s->musicSource = gref<AudioSource>(prefab_->components[1]->wrapper);
    s->effectsSource = gref<AudioSource>(prefab_->components[2]->wrapper);
    s->defaultMusicClip = gref<AudioClip>(Clip("default"));
    const managed::ClassHandle clip_cls = managed::FindClass("UnityEngine.AudioClip");
    s->trackClips = managed::NewListOf(clip_cls);
    s->trackNames = managed::NewListOf(Slot(kClassInt32));
    s->trackVolumes = managed::NewListOf(managed::FindClass("System.Single"));
    const float volumes[kTrackCount] = {0.5f, 0.25f, 1.0f};
    for (int32_t i = 0; i < kTrackCount; ++i) {
      managed::ListAdd(s->trackClips, Clip("track" + std::to_string(i)));
      managed::ListAdd(s->trackNames, static_cast<uint32_t>(200 + i));
      // The list takes raw 32-bit words, so the float's bit pattern is stored: 0.5 goes in as
      // 0x3F000000. A numeric conversion would store 0. Readers must use bit_cast in the other
      // direction.
      managed::ListAdd(s->trackVolumes, std::bit_cast<uint32_t>(volumes[i]));
    }
    s->specialClip111 = gref<AudioClip>(Clip("special111"));
    s->specialClip112 = gref<AudioClip>(Clip("special112"));
    s->specialName111 = 311;
    s->specialName112 = 312;
    auto effects = managed::NewArray<gref<AudioClip>>(clip_cls, kEffectCount);
    auto effect_volumes =
        managed::NewArray<float>(managed::FindClass("System.Single"), kEffectCount);
    for (uint32_t i = 0; i < kEffectCount; ++i) {
      // Effect 2 keeps a null clip but still gets a volume, which lets the tests tell a missing
      // clip from a number beyond the table.
      if (i != 2) effects->set(i, gref<AudioClip>(Clip("effect" + std::to_string(i))));
      // Gives 0.25, 0.5, 0.75 and 1, a different volume per effect, so a wrong index shows up in
      // the resulting source volume.
      effect_volumes->set(i, 0.25f * static_cast<float>(i + 1));
    }
    s->effectClips = effects;
    s->effectVolumes = effect_volumes;
    s->effectsSourceVolume = 0.8f;
    s->defaultMusicVolume = 0.4f;
    // Tests swap the prefab by registering another object, or 0, under this same path before they
    // call the guest set-up.
    eng().scenes().RegisterResource(SlotText(kSmPrefabPath), prefab_->wrapper);
  }

  // Remembers the name under the wrapper's guest address, which is the form in which the manager
  // and the sources refer to a clip.
  uint32_t Clip(const std::string& name) {
    const uint32_t clip = eng().audio().CreateClip(name, 10.0f)->wrapper;
    clips_[clip] = name;
    return clip;
  }
  // Null reads as "none", and an address that Clip did not create reads as "?", so a failed
  // comparison says which of the two happened.
  std::string ClipName(uint32_t clip) {
    auto it = clips_.find(clip);
    return it == clips_.end() ? (clip ? "?" : "none") : it->second;
  }

  gref<SoundManager> Sound() {
    return script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
  }
  gref<SoundManagerStatics> Statics() {
    // The instance getter runs first, so the static fields are read after guest code has used the
    // class.
    Sound();
    return gref<SoundManagerStatics>(managed::StaticFields(Slot(kClassSoundManager)));
  }
  // The manager after SetUp with the prefab above.
  gref<SoundManager> Ready() {
    // May be called repeatedly in one test. While the kept copy is alive the guest set-up does
    // nothing, so later calls return the same manager with its state unchanged.
    const gref<SoundManager> sound = Sound();
    script().Call(fn::SoundManager_SetUp, sound);
    return sound;
  }
  // Resolves the reference on every call and dereferences the result unchecked, so the manager
  // must have been set up with a live music source.
  engine::AudioSource& Music(gref<SoundManager> sound) {
    return *eng().scene().FindAs<engine::AudioSource>(sound->MusicSource.raw.get());
  }
  // Has the same precondition as Music: the reference must lead to a live source.
  engine::AudioSource& Effects(gref<SoundManager> sound) {
    return *eng().scene().FindAs<engine::AudioSource>(sound->EffectsSource.raw.get());
  }
  std::vector<int32_t> TrackNames(gref<SoundManager> sound) {
    std::vector<int32_t> names;
    for (int32_t i = 0; i < managed::ListCount(sound->TrackNames); ++i) {
      // List items come back as raw words; the cast restores the signed name ids.
      names.push_back(static_cast<int32_t>(managed::ListGet(sound->TrackNames, i)));
    }
    return names;
  }
  // Writes the field directly, past the guest's range checks and log lines, so tests can also
  // place numbers outside the list such as 7 or -1.
  void SetCurrent(gref<SoundManager> sound, int32_t track) { sound->CurrentTrack = track; }

  engine::GameObject* prefab_ = nullptr;
  // Maps a clip's guest wrapper address to the name it was created with.
  std::map<uint32_t, std::string> clips_;
  std::vector<std::string> log_;
};

// --- Construction and set-up ---

TEST_F(SoundManagerTest, InstanceStartsWithTheClassConstants) {
  const gref<SoundManager> sound = Sound();
  ASSERT_TRUE(sound);
  // A second request has to return the same object, since the fixture calls Sound repeatedly and
  // expects shared state.
  EXPECT_EQ(Sound(), sound);
  EXPECT_EQ(static_cast<float>(sound->MusicLevel), SlotFloatValue(kSmMusicLevel));
  EXPECT_EQ(static_cast<float>(sound->EffectsLevel), SlotFloatValue(kSmEffectsLevel));
  EXPECT_EQ(static_cast<float>(sound->DefaultMusicVolume), SlotFloatValue(kSmDefaultMusicVolume));
  EXPECT_EQ(static_cast<float>(sound->SpecialVolume111), SlotFloatValue(kSmSpecialVolume111));
  EXPECT_TRUE(sound->MusicEnabled);
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 0);
  EXPECT_EQ(static_cast<float>(sound->SavedMusicLevel), 0.0f);
  EXPECT_FALSE(sound->MusicSource);
  const auto statics = Statics();
  // Both flags start true and are cleared when their step has been done, which is what makes
  // copying and registering one-time steps.
  EXPECT_TRUE(statics->CopyPending);
  EXPECT_TRUE(statics->RegisterPending);
  EXPECT_FALSE(statics->SoundObject);
}

TEST_F(SoundManagerTest, SetUpKeepsACopyOfThePrefabAndTakesItsSettings) {
  const gref<SoundManager> sound = Ready();
  const auto statics = Statics();
  // The static reference leads to an instance in the scene, and it must differ from the prefab the
  // fixture registered.
  engine::GameObject* copy = eng().scene().FindGameObject(statics->SoundObject.raw.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, prefab_);
  EXPECT_TRUE(copy->dont_destroy_on_load);
  EXPECT_FALSE(statics->CopyPending);
  // The references are the copy's own sources; the lists are the copy's settings' lists.
  EXPECT_EQ(sound->MusicSource.raw.get(), copy->components[1]->wrapper);
  EXPECT_EQ(sound->EffectsSource.raw.get(), copy->components[2]->wrapper);
  const auto settings = gref<SoundSettings>(statics->Settings.raw.get());
  EXPECT_EQ(settings.address, copy->components[3]->wrapper);
  // Equal addresses mean the manager and the settings hold one list object, not two lists with
  // equal contents.
  EXPECT_EQ(sound->TrackClips.raw.get(), settings->trackClips.raw.get());
  EXPECT_EQ(TrackNames(sound), (std::vector<int32_t>{200, 201, 202}));
  // Set-up replaces the class constant the manager was constructed with by the prefab's 0.4.
  EXPECT_EQ(static_cast<float>(sound->DefaultMusicVolume), 0.4f);
  EXPECT_EQ(static_cast<float>(sound->EffectsSourceVolume), 0.8f);
  EXPECT_EQ(static_cast<int32_t>(sound->SpecialName111), 311);
  EXPECT_EQ(static_cast<int32_t>(sound->SpecialName112), 312);
  EXPECT_EQ(ClipName(sound->SpecialClip111.raw.get()), "special111");
  EXPECT_EQ(ClipName(sound->DefaultMusicClip.raw.get()), "default");
  EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetTrackCount, sound), kTrackCount);

  // A second set-up finds the kept object and does nothing.
  const uint32_t kept = statics->SoundObject.raw.get();
  script().Call(fn::SoundManager_SetUp, sound);
  EXPECT_EQ(statics->SoundObject.raw.get(), kept);
}

TEST_F(SoundManagerTest, CopySettingsRunsOncePerProcess) {
  const gref<SoundManager> sound = Ready();
  const uint32_t music = sound->MusicSource.raw.get();
  // Clearing the reference makes a second copy visible. CopyPending is already false, so the call
  // below leaves it null.
  sound->MusicSource = gref<AudioSource>();
  script().Call(fn::SoundManager_CopySettings, sound, Statics()->Settings.raw.get());
  EXPECT_FALSE(sound->MusicSource);
  // Shows that the first set-up had really filled the reference; otherwise the null above would
  // prove nothing.
  EXPECT_NE(music, 0u);
}

TEST_F(SoundManagerTest, PrefabWithoutSettingsIsNotKeptAndNothingIsCopied) {
  engine::GameObject* bare = eng().scene().CreateGameObject("BarePrefab");
  eng().audio().AddSource(bare);
  // Replaces the fixture's prefab before the first set-up runs, so the manager instantiates an
  // object that has a source but no settings.
  eng().scenes().RegisterResource(SlotText(kSmPrefabPath), bare->wrapper);
  const gref<SoundManager> sound = Ready();
  const auto statics = Statics();
  engine::GameObject* copy = eng().scene().FindGameObject(statics->SoundObject.raw.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->dont_destroy_on_load);
  EXPECT_FALSE(statics->Settings);
  // The flag stays set when there was nothing to copy, which is what allows a later set-up to
  // complete the job.
  EXPECT_TRUE(statics->CopyPending);
  EXPECT_FALSE(sound->MusicSource);

  // Later set-ups do nothing while that instance lives, and start again once it is gone.
  eng().scenes().RegisterResource(SlotText(kSmPrefabPath), prefab_->wrapper);
  script().Call(fn::SoundManager_SetUp, sound);
  // A usable prefab is registered by now, yet the live instance alone is enough to make set-up
  // return early.
  EXPECT_EQ(eng().scene().FindGameObject(statics->SoundObject.raw.get()), copy);
  eng().scene().Destroy(copy->wrapper);
  // In Unity a destroyed object goes away at the end of the frame, so the engine is stepped before
  // set-up is tried again.
  eng().Step(script().ctx(), 0.02f);
  script().Call(fn::SoundManager_SetUp, sound);
  EXPECT_TRUE(sound->MusicSource);
  EXPECT_FALSE(statics->CopyPending);
}

TEST_F(SoundManagerTest, MissingPrefabRaisesNullReferenceAndTheNextSetUpStartsAgain) {
  // Address 0 under the path makes the load yield null, and set-up then raises.
  eng().scenes().RegisterResource(SlotText(kSmPrefabPath), 0);
  const gref<SoundManager> sound = Sound();
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::SoundManager_SetUp, sound); }),
            managed::ExceptionKind::kNullReference);
  // The failed attempt leaves no object behind, so the next call is not taken for a repeated
  // set-up.
  EXPECT_FALSE(Statics()->SoundObject);
  eng().scenes().RegisterResource(SlotText(kSmPrefabPath), prefab_->wrapper);
  script().Call(fn::SoundManager_SetUp, sound);
  EXPECT_TRUE(sound->MusicSource);
}

TEST_F(SoundManagerTest, UseBeforeSetUpRaisesNullReference) {
  // The count reads the track list without a null check of its own, unlike GetTrackNameAt, which
  // answers with an id when its list is null.
  const gref<SoundManager> sound = Sound();
  EXPECT_EQ(RaisedKind([&] { script().Call<int32_t>(fn::SoundManager_GetTrackCount, sound); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::SoundManager_PlayEffect, sound, 1); }),
            managed::ExceptionKind::kNullReference);
}

// --- Levels ---

TEST_F(SoundManagerTest, GetLevelByChannel) {
  const gref<SoundManager> sound = Sound();
  sound->MusicLevel = 0.3f;
  sound->EffectsLevel = 0.7f;
  // Channel 0 is music and 1 is effects. Numbers on either side of that range share one constant
  // instead of raising.
  const struct {
    int32_t channel;
    float level;
  } cases[] = {{0, 0.3f}, {1, 0.7f}, {2, SlotFloatValue(kSmOtherChannelLevel)},
               {-1, SlotFloatValue(kSmOtherChannelLevel)}};
  for (const auto& c : cases) {
    EXPECT_EQ(script().Call<float>(fn::SoundManager_GetLevel, sound, c.channel), c.level)
        << "channel " << c.channel;
  }
}

TEST_F(SoundManagerTest, SetLevelClampsAndMirrorsIntoTheSettingsRecord) {
  const gref<SoundManager> sound = Sound();
  const gref<CentralManager> manager = Manager();
  const float max = SlotFloatValue(kSmLevelMax);
  const float min = SlotFloatValue(kSmLevelMin);
  // A value above the range is stored as the maximum, both in the manager and in the central
  // settings record.
  script().Call(fn::SoundManager_SetLevel, sound, 1, max + 5.0f);
  EXPECT_EQ(static_cast<float>(sound->EffectsLevel), max);
  EXPECT_EQ(static_cast<float>(manager->settings.channel1Level), max);
  script().Call(fn::SoundManager_SetLevel, sound, 0, min - 1.0f);
  EXPECT_EQ(static_cast<float>(sound->MusicLevel), min);
  EXPECT_EQ(static_cast<float>(manager->settings.channel0Level), min);
  // A level inside the range passes through unchanged, so the clamp affects just the values
  // outside it.
  script().Call(fn::SoundManager_SetLevel, sound, 0, 0.5f);
  EXPECT_EQ(static_cast<float>(sound->MusicLevel), 0.5f);

  // Any other channel changes nothing.
  manager->settings.channel1Level = 0.125f;
  script().Call(fn::SoundManager_SetLevel, sound, 3, 0.75f);
  EXPECT_EQ(static_cast<float>(sound->EffectsLevel), max);
  EXPECT_EQ(static_cast<float>(manager->settings.channel1Level), 0.125f);
}

TEST_F(SoundManagerTest, DisableTwiceThenEnableBringsBackTheFirstSavedLevel) {
  const gref<SoundManager> sound = Ready();
  // Playing first puts a clip on the source. Without one, the apply step that EnableMusic relies
  // on would have nothing to restart.
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  ASSERT_TRUE(Music(sound).playing);
  sound->MusicLevel = 0.6f;

  script().Call(fn::SoundManager_DisableMusic, sound);
  EXPECT_FALSE(sound->MusicEnabled);
  EXPECT_EQ(static_cast<float>(sound->MusicLevel), SlotFloatValue(kSmDisabledLevel));
  EXPECT_EQ(static_cast<float>(sound->SavedMusicLevel), 0.6f);
  EXPECT_FALSE(Music(sound).playing);  // the apply stops the source at the silent level

  // Without this guard the second call would save the disabled level over 0.6, and enabling would
  // bring back silence.
  script().Call(fn::SoundManager_DisableMusic, sound);  // level at the threshold: nothing
  EXPECT_EQ(static_cast<float>(sound->SavedMusicLevel), 0.6f);

  script().Call(fn::SoundManager_EnableMusic, sound);
  EXPECT_TRUE(sound->MusicEnabled);
  EXPECT_EQ(static_cast<float>(sound->MusicLevel), 0.6f);
  EXPECT_TRUE(Music(sound).playing);  // the held track plays again
  EXPECT_EQ(ClipName(Music(sound).clip), "track0");
  // The apply step multiplies by the default music volume, giving 0.24. Track 0's own volume of
  // 0.5 would have given 0.3.
  EXPECT_FLOAT_EQ(Music(sound).volume, 0.4f * 0.6f);

  // Neither writes the central manager's settings record.
  EXPECT_EQ(static_cast<float>(Manager()->settings.channel0Level), 0.0f);
}

TEST_F(SoundManagerTest, EnableWhileEnabledDoesNothing) {
  const gref<SoundManager> sound = Ready();
  sound->MusicLevel = 0.6f;
  // Differs from the current level, so a restore that ran although music is enabled would change
  // 0.6 to 0.1.
  sound->SavedMusicLevel = 0.1f;
  script().Call(fn::SoundManager_EnableMusic, sound);
  EXPECT_EQ(static_cast<float>(sound->MusicLevel), 0.6f);
}

TEST_F(SoundManagerTest, ApplyOperationsDifferInTheClipAStoppedSourceRestartsWith) {
  // Both operations run on the same starting state, so the clip found on the source afterwards is
  // the difference between them.
  const struct {
    uint32_t address;
    const char* clip;
  } cases[] = {{fn::SoundManager_ApplyMusicLevel, "track1"},
               {fn::SoundManager_ApplyMusicLevelWithDefault, "default"}};
  for (const auto& c : cases) {
    const gref<SoundManager> sound = Ready();
    // Track 1 is current in both passes. In the second pass the source still plays track1 from the
    // first, so PlayCurrentTrack leaves it alone until Stop.
    SetCurrent(sound, 1);
    script().Call(fn::SoundManager_PlayCurrentTrack, sound);
    // Stops through the engine, so the source keeps its clip and the manager's own fields are
    // untouched.
    eng().audio().Stop(&Music(sound));
    sound->MusicLevel = 0.5f;
    script().Call(c.address, sound);
    EXPECT_TRUE(Music(sound).playing) << c.clip;
    EXPECT_EQ(ClipName(Music(sound).clip), c.clip);
    // Both give 0.2, from the default music volume. Track 1's volume of 0.25 would have given
    // 0.125.
    EXPECT_FLOAT_EQ(Music(sound).volume, 0.4f * 0.5f) << c.clip;
  }
}

TEST_F(SoundManagerTest, ApplyNeedsMusicAllowedAndAClipOnTheSource) {
  const gref<SoundManager> sound = Ready();
  script().Call(fn::SoundManager_ApplyMusicLevelWithDefault, sound);  // the source holds no clip
  EXPECT_FALSE(Music(sound).playing);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  eng().audio().Stop(&Music(sound));
  // The source holds a clip again, so this flag is the one condition that fails. It is written
  // directly, so no state-change handler runs.
  eng().audio().music_control().game_music_allowed = false;
  script().Call(fn::SoundManager_ApplyMusicLevelWithDefault, sound);
  EXPECT_FALSE(Music(sound).playing);
}

// --- Playlist ---

TEST_F(SoundManagerTest, NextTrackStepsAndWraps) {
  const gref<SoundManager> sound = Ready();
  script().Call(fn::SoundManager_NextTrack, sound);
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 1);
  // A plain step goes through the selection code, which logs first, and then adds the line for the
  // step itself.
  EXPECT_EQ(log_, (std::vector<std::string>{SlotText(kSmSelectText) + "1",
                                            SlotText(kSmNextText) + "1"}));
  log_.clear();
  SetCurrent(sound, kTrackCount - 1);
  script().Call(fn::SoundManager_NextTrack, sound);
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 0);
  // Wrapping from 2 to 0 logs one line, without the selection line a plain step has.
  EXPECT_EQ(log_, (std::vector<std::string>{SlotText(kSmNextText) + "0"}));
}

TEST_F(SoundManagerTest, PreviousTrackFromTheFirstGoesToTheLast) {
  const gref<SoundManager> sound = Ready();
  script().Call(fn::SoundManager_PreviousTrack, sound);
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), kTrackCount - 1);
  // Looks at the last line alone, so the check holds whether or not a selection line came before
  // it.
  EXPECT_EQ(log_.back(), SlotText(kSmPreviousText) + "2");
  script().Call(fn::SoundManager_PreviousTrack, sound);
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 1);
}

TEST_F(SoundManagerTest, EmptyPlaylistPreviousKeepsTheTrackNextResetsIt) {
  const gref<SoundManager> sound = Ready();
  // Removing index 0 each time works because the remaining tracks move down; after three removals
  // the list is empty.
  for (int32_t i = 0; i < kTrackCount; ++i) script().Call(fn::SoundManager_RemoveTrackAt, sound, 0);
  ASSERT_EQ(script().Call<int32_t>(fn::SoundManager_GetTrackCount, sound), 0);
  // The number 2 lies outside the empty list, which makes keeping it distinguishable from
  // resetting it to 0.
  SetCurrent(sound, 2);
  script().Call(fn::SoundManager_PreviousTrack, sound);
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 2);
  script().Call(fn::SoundManager_NextTrack, sound);
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 0);
}

TEST_F(SoundManagerTest, SelectTrackAcceptsOnlyIndicesInTheList) {
  const gref<SoundManager> sound = Ready();
  const struct {
    int32_t index;
    bool selected;
  } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}};
  for (const auto& c : cases) {
    // Every case starts from track 1, which none of the accepted indices equals, so both a change
    // and a refusal are visible.
    SetCurrent(sound, 1);
    log_.clear();
    EXPECT_EQ(script().Call<bool>(fn::SoundManager_SelectTrack, sound, c.index), c.selected)
        << c.index;
    EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), c.selected ? c.index : 1) << c.index;
    EXPECT_EQ(log_.size(), c.selected ? 1u : 0u) << c.index;
  }
}

TEST_F(SoundManagerTest, SetTrackAlwaysLogsAndNeverChoosesIndexZero) {
  const gref<SoundManager> sound = Ready();
  // Index 0 is in the list but leaves track 1 current, as do 3 and 0xFFFFFFFF. This differs from
  // SelectTrack, which accepts 0.
  const struct {
    uint32_t index;
    int32_t current;
  } cases[] = {{0, 1}, {2, 2}, {3, 1}, {0xFFFFFFFFu, 1}};
  for (const auto& c : cases) {
    SetCurrent(sound, 1);
    log_.clear();
    script().Call(fn::SoundManager_SetTrack, sound, c.index);
    EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), c.current) << c.index;
    // The requested index is logged even when it is refused, and as an unsigned number: 0xFFFFFFFF
    // appears as 4294967295.
    EXPECT_EQ(log_, (std::vector<std::string>{SlotText(kSmSetText) + std::to_string(c.index)}));
  }
}

TEST_F(SoundManagerTest, TrackByNameSelectsTheFirstMatchWithItsOwnLogLine) {
  const struct {
    uint32_t address;
    uint32_t prefix;
  } cases[] = {{fn::SoundManager_SelectTrackByName, kSmByNameText},
               {fn::SoundManager_SwitchTrackByName, kSmSwitchText}};
  for (const auto& c : cases) {
    const gref<SoundManager> sound = Ready();
    SetCurrent(sound, 0);
    log_.clear();
    // Name id 202 stands at index 2. The log line carries the index, not the id.
    script().Call(c.address, sound, 202);
    EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 2);
    EXPECT_EQ(log_, (std::vector<std::string>{SlotText(c.prefix) + "2"}));
    log_.clear();
    script().Call(c.address, sound, 999);  // no such name
    // An unknown name leaves the earlier selection in place and logs nothing, unlike SetTrack with
    // a refused index.
    EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 2);
    EXPECT_TRUE(log_.empty());
  }
}

TEST_F(SoundManagerTest, AddSpecialTrackInsertsInFrontWithoutMovingTheCurrentNumber) {
  const gref<SoundManager> sound = Ready();
  SetCurrent(sound, 2);
  script().Call(fn::SoundManager_AddSpecialTrack, sound, 111);
  EXPECT_EQ(TrackNames(sound), (std::vector<int32_t>{311, 200, 201, 202}));
  EXPECT_EQ(ClipName(managed::ListGet(sound->TrackClips, 0)), "special111");
  EXPECT_EQ(std::bit_cast<float>(managed::ListGet(sound->TrackVolumes, 0)),
            SlotFloatValue(kSmSpecialVolume111));
  // The number stays 2 while the tracks move up by one, so it now means 201 instead of 202. Code
  // that wants to keep the same track has to adjust the number itself.
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 2);
  EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetTrackNameAt, sound, 3), 202);

  script().Call(fn::SoundManager_AddSpecialTrack, sound, 112);
  EXPECT_EQ(TrackNames(sound), (std::vector<int32_t>{312, 311, 200, 201, 202}));
  // A number other than 111 and 112 inserts nothing, so the count stays at the three original
  // tracks plus two.
  script().Call(fn::SoundManager_AddSpecialTrack, sound, 110);
  EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetTrackCount, sound), 5);
  // Clips, names and volumes are matched by index, so each insertion has to reach all three lists.
  EXPECT_EQ(managed::ListCount(sound->TrackVolumes), 5);
}

TEST_F(SoundManagerTest, RemoveTrackAtKeepsTheListsParallel) {
  const gref<SoundManager> sound = Ready();
  SetCurrent(sound, 2);
  script().Call(fn::SoundManager_RemoveTrackAt, sound, 1);
  EXPECT_EQ(TrackNames(sound), (std::vector<int32_t>{200, 202}));
  EXPECT_EQ(ClipName(managed::ListGet(sound->TrackClips, 1)), "track2");
  // Track 2's volume of 1 has moved to index 1 together with its clip and name. A leftover 0.25
  // would mean the volume list was skipped.
  EXPECT_EQ(std::bit_cast<float>(managed::ListGet(sound->TrackVolumes, 1)), 1.0f);
  // Removal does not correct the current number either: 2 is now one past the end of the two
  // remaining tracks.
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 2);
  // Index 2 was valid before the removal and is now equal to the count, so it is ignored just like
  // -1.
  for (int32_t index : {2, -1}) script().Call(fn::SoundManager_RemoveTrackAt, sound, index);
  EXPECT_EQ(TrackNames(sound), (std::vector<int32_t>{200, 202}));
}

TEST_F(SoundManagerTest, TrackNameQueriesAnswerTheNoNameIdOutsideTheList) {
  const gref<SoundManager> sound = Ready();
  const struct {
    int32_t index;
    int32_t name;
  } cases[] = {{0, 200}, {2, 202}, {3, kNoTrackName}, {-1, kNoTrackName}};
  for (const auto& c : cases) {
    EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetTrackNameAt, sound, c.index), c.name);
    // Outside the list the comparison is made with the no-name id, so asking for that id answers
    // true.
    EXPECT_TRUE(script().Call<bool>(fn::SoundManager_IsTrackNameAt, sound, c.index, c.name));
    EXPECT_FALSE(script().Call<bool>(fn::SoundManager_IsTrackNameAt, sound, c.index, c.name + 1));
    SetCurrent(sound, c.index);
    EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetCurrentTrackName, sound), c.name);
    EXPECT_TRUE(script().Call<bool>(fn::SoundManager_IsCurrentTrackName, sound, c.name));
    // Returns the stored number as it is, even -1 or 3, so callers cannot take it for a valid
    // index.
    EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetCurrentTrack, sound), c.index);
  }
  // Before set-up there is no name list at all.
  sound->TrackNames = gref<managed::List>();
  EXPECT_EQ(script().Call<int32_t>(fn::SoundManager_GetTrackNameAt, sound, 0), kNoTrackName);
}

TEST_F(SoundManagerTest, CurrentTrackTitleJoinsNumberSeparatorAndName) {
  const gref<SoundManager> sound = Ready();
  SetCurrent(sound, 1);
  // The title counts from 1: index 1 is shown as 2, joined to the text for name id 201.
  EXPECT_EQ(
      script().ReadString(script().Call<uint32_t>(fn::SoundManager_GetCurrentTrackTitle, sound)),
      "2" + SlotText(kSmTitleSeparator) + "name201");
  // Asking for the title of a track in the list must not start playback, in contrast to the
  // out-of-range case.
  EXPECT_FALSE(Music(sound).playing);
}

TEST_F(SoundManagerTest, CurrentTrackTitleBeyondTheListStartsTrackZero) {
  const gref<SoundManager> sound = Ready();
  // The list ends at index 2, so the title query falls back to track 0 and changes state while
  // answering.
  SetCurrent(sound, 7);
  EXPECT_EQ(
      script().ReadString(script().Call<uint32_t>(fn::SoundManager_GetCurrentTrackTitle, sound)),
      "1" + SlotText(kSmTitleSeparator) + "name200");
  EXPECT_EQ(static_cast<int32_t>(sound->CurrentTrack), 0);
  // The reset line is checked as the first one, because starting track 0 may log after it.
  EXPECT_EQ(log_.front(), SlotText(kSmTitleResetText) + "0");
  EXPECT_TRUE(Music(sound).playing);
  EXPECT_EQ(ClipName(Music(sound).clip), "track0");
}

// --- Music ---

TEST_F(SoundManagerTest, PlayCurrentTrackSetsClipAndTrackVolume) {
  const gref<SoundManager> sound = Ready();
  sound->MusicLevel = 0.5f;
  SetCurrent(sound, 1);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  EXPECT_EQ(log_, (std::vector<std::string>{SlotText(kSmPlayText) + "1"}));
  engine::AudioSource& music = Music(sound);
  EXPECT_TRUE(music.playing);
  EXPECT_EQ(ClipName(music.clip), "track1");
  // The track's own volume times the music level: 0.25 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(music.volume, 0.25f * 0.5f);

  // Another track replaces the playing one.
  SetCurrent(sound, 2);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  EXPECT_EQ(ClipName(music.clip), "track2");
  EXPECT_FLOAT_EQ(music.volume, 0.5f);
  // One start for each of the two tracks; switching must not start the source twice.
  EXPECT_EQ(music.play_count, 2u);
}

TEST_F(SoundManagerTest, PlayCurrentTrackWhileItPlaysChangesNothing) {
  const gref<SoundManager> sound = Ready();
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  engine::AudioSource& music = Music(sound);
  // Volume and position are set by hand to values the manager would not compute, so any rewrite or
  // restart by the second call shows.
  music.volume = 0.9f;
  music.time = 3.0f;
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  EXPECT_EQ(music.volume, 0.9f);
  EXPECT_EQ(music.time, 3.0f);
  EXPECT_EQ(music.play_count, 1u);
  // The same track, stopped, plays again at the volume it had.
  eng().audio().Stop(&music);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  EXPECT_TRUE(music.playing);
  // The clip already matches the current track, so the volume is not worked out again and the
  // hand-set 0.9 remains.
  EXPECT_EQ(music.volume, 0.9f);
}

TEST_F(SoundManagerTest, PlayCurrentTrackGuards) {
  const gref<SoundManager> sound = Ready();
  // Music not allowed: not even the log line.
  eng().audio().music_control().game_music_allowed = false;
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  EXPECT_TRUE(log_.empty());
  eng().audio().music_control().game_music_allowed = true;
  // Out of the list, or a silent music level: the log line only.
  SetCurrent(sound, kTrackCount);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  SetCurrent(sound, 0);
  // A level exactly at the threshold counts as silent, so the level has to be above it for the
  // track to start.
  sound->MusicLevel = SlotFloatValue(kSmAudibleCurrentTrack);
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  // One line from each of the two refused calls: the log is written before the index and the level
  // are checked.
  EXPECT_EQ(log_.size(), 2u);
  EXPECT_FALSE(Music(sound).playing);
}

TEST_F(SoundManagerTest, PlayMusicClipPlaysAnEffectClipAsMusic) {
  const gref<SoundManager> sound = Ready();
  sound->MusicLevel = 0.5f;
  // A music source without a clip plays nothing.
  script().Call(fn::SoundManager_PlayMusicClip, sound, 1);
  EXPECT_FALSE(Music(sound).playing);

  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  // The source has a clip by now, which was the condition the earlier call failed on.
  script().Call(fn::SoundManager_PlayMusicClip, sound, 1);
  engine::AudioSource& music = Music(sound);
  EXPECT_EQ(ClipName(music.clip), "effect1");
  // Uses effect 1's own volume with the music level: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(music.volume, 0.5f * 0.5f);
  EXPECT_TRUE(music.playing);
  script().Call(fn::SoundManager_PlayMusicClip, sound, kEffectCount);  // beyond the table
  EXPECT_EQ(ClipName(music.clip), "effect1");
  // The two ends behave differently: 4 is ignored by the upper-bound check, while -1 gets as far
  // as the array access and raises.
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::SoundManager_PlayMusicClip, sound, -1); }),
            managed::ExceptionKind::kIndexOutOfRange);
}

TEST_F(SoundManagerTest, PlayDefaultMusicReplacesWhatPlays) {
  const gref<SoundManager> sound = Ready();
  sound->MusicLevel = 0.5f;
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  script().Call(fn::SoundManager_PlayDefaultMusic, sound);
  engine::AudioSource& music = Music(sound);
  EXPECT_EQ(ClipName(music.clip), "default");
  // The prefab's default volume times the music level: 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(music.volume, 0.4f * 0.5f);
  EXPECT_TRUE(music.playing);
  // Already the default clip: nothing, not even a restart.
  music.time = 2.0f;
  script().Call(fn::SoundManager_PlayDefaultMusic, sound);
  EXPECT_EQ(music.time, 2.0f);
}

TEST_F(SoundManagerTest, StopMusicAndPitch) {
  const gref<SoundManager> sound = Ready();
  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  script().Call(fn::SoundManager_SetMusicPitch, sound, 1.5f);
  EXPECT_EQ(Music(sound).pitch, 1.5f);
  script().Call(fn::SoundManager_StopMusic, sound);
  EXPECT_FALSE(Music(sound).playing);
  // Stopping a source that is already stopped must be accepted without raising.
  script().Call(fn::SoundManager_StopMusic, sound);
  EXPECT_FALSE(Music(sound).playing);
}

TEST_F(SoundManagerTest, MusicStateHandlerIsRegisteredOnceAndFollowsThePlatform) {
  const gref<SoundManager> sound = Ready();
  script().Call(fn::SoundManager_RegisterMusicStateHandler, sound);
  const managed::ClassHandle platform = Slot(kClassConsoleMusic);
  ASSERT_NE(platform, 0u);
  const auto statics = gref<unity::ConsoleMusicStatics>(managed::StaticFields(platform));
  // Each entry pairs the target object with the method address, so the checks below cover both who
  // is called and what is called.
  const auto entries = managed::DelegateEntries(statics->stateChanged.get());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, sound.address);
  EXPECT_EQ(entries[0].second, fn::SoundManager_OnMusicStateChanged);
  EXPECT_FALSE(Statics()->RegisterPending);

  // With the delegate removed by hand, a second registration that did run would put an entry back.
  // RegisterPending is false, so the field stays null.
  statics->stateChanged = gref<managed::Delegate>();
  script().Call(fn::SoundManager_RegisterMusicStateHandler, sound);
  EXPECT_FALSE(statics->stateChanged);
  // Registration will not run again, so the test restores the delegate itself; the state changes
  // below need a handler to call.
  statics->stateChanged = managed::NewDelegate(Slot(kClassCallback), sound.address,
                                               fn::SoundManager_OnMusicStateChanged);

  script().Call(fn::SoundManager_PlayCurrentTrack, sound);
  // Goes through the engine call that takes the script context, not the bare flag, so the
  // registered guest handler can run.
  eng().audio().SetGameMusicAllowed(false, &script().ctx());
  EXPECT_FALSE(Music(sound).playing);
  eng().audio().SetGameMusicAllowed(true, &script().ctx());
  EXPECT_TRUE(Music(sound).playing);
  // The current track number survived the interruption, so the handler resumes track 0.
  EXPECT_EQ(ClipName(Music(sound).clip), "track0");
}

// --- Effects ---

TEST_F(SoundManagerTest, PlayEffectRestartsTheEffectsSourceWithTheNewClip) {
  const gref<SoundManager> sound = Ready();
  sound->EffectsLevel = 0.5f;
  script().Call(fn::SoundManager_PlayEffect, sound, 0);
  engine::AudioSource& effects = Effects(sound);
  EXPECT_EQ(ClipName(effects.clip), "effect0");
  // The shared source uses its own volume of 0.8, giving 0.4. Effect 0's volume of 0.25 plays no
  // part.
  EXPECT_FLOAT_EQ(effects.volume, 0.8f * 0.5f);
  EXPECT_TRUE(effects.playing);
  // Puts the source in the middle of a clip, so the zero checked below proves that the next effect
  // starts from the beginning.
  effects.time = 1.0f;
  script().Call(fn::SoundManager_PlayEffect, sound, 3);
  EXPECT_EQ(ClipName(effects.clip), "effect3");
  EXPECT_TRUE(effects.playing);
  EXPECT_EQ(effects.time, 0.0f);
  // An effect without a clip takes the clip away and plays nothing.
  script().Call(fn::SoundManager_PlayEffect, sound, 2);
  EXPECT_EQ(effects.clip, 0u);
  EXPECT_FALSE(effects.playing);
}

TEST_F(SoundManagerTest, EffectsIgnoreTheMusicControlAndCheckNumberAndLevel) {
  const gref<SoundManager> sound = Ready();
  eng().audio().music_control().game_music_allowed = false;
  script().Call(fn::SoundManager_PlayEffect, sound, 1);
  EXPECT_TRUE(Effects(sound).playing);
  // Stops the source so that the refused calls below can be told from one that is still playing.
  eng().audio().Stop(&Effects(sound));

  script().Call(fn::SoundManager_PlayEffect, sound, kEffectCount);
  EXPECT_FALSE(Effects(sound).playing);
  // As with music, a level equal to the threshold is already too low to play.
  sound->EffectsLevel = SlotFloatValue(kSmAudibleEffect);
  script().Call(fn::SoundManager_PlayEffect, sound, 0);
  EXPECT_FALSE(Effects(sound).playing);
  // Raises the level again so that the silence check cannot end the call before the negative
  // number reaches the array.
  sound->EffectsLevel = 1.0f;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::SoundManager_PlayEffect, sound, -1); }),
            managed::ExceptionKind::kIndexOutOfRange);
}

TEST_F(SoundManagerTest, PlayEffectOnUsesTheGivenSourceAndTheEffectVolume) {
  const gref<SoundManager> sound = Ready();
  sound->EffectsLevel = 0.5f;
  engine::GameObject* character = eng().scene().CreateGameObject("Character");
  // A source of its own on another object, so the test can see which of the two sources the call
  // touches.
  engine::AudioSource* own = eng().audio().AddSource(character);
  script().Call(fn::SoundManager_PlayEffectOn, sound, 3, own->wrapper);
  EXPECT_EQ(ClipName(own->clip), "effect3");
  // Effect 3's volume of 1 is used here, where PlayEffect would have used the shared source's 0.8.
  EXPECT_FLOAT_EQ(own->volume, 1.0f * 0.5f);
  EXPECT_TRUE(own->playing);
  EXPECT_FALSE(Effects(sound).playing);
}

TEST_F(SoundManagerTest, PlayEffectAtPlaysOnceAtThePosition) {
  const gref<SoundManager> sound = Ready();
  sound->EffectsLevel = 0.5f;
  script().Call(fn::SoundManager_PlayEffectAt, sound, 1, Vector3{1.0f, 2.0f, -3.0f});
  script().Call(fn::SoundManager_PlayEffectAt, sound, 0, Vector3{0.0f, 0.0f, 0.0f});
  // A missing clip leaves no point sound behind, which is why two sounds are expected from three
  // calls.
  script().Call(fn::SoundManager_PlayEffectAt, sound, 2, Vector3{0.0f, 0.0f, 0.0f});  // no clip
  const auto& sounds = eng().audio().point_sounds();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(ClipName(sounds[0].clip), "effect1");
  EXPECT_EQ(sounds[0].position.x, 1.0f);
  EXPECT_EQ(sounds[0].position.y, 2.0f);
  EXPECT_EQ(sounds[0].position.z, -3.0f);
  // Effect 1's own volume times the effects level: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.5f * 0.5f);
  EXPECT_EQ(ClipName(sounds[1].clip), "effect0");
}

}  // namespace
}  // namespace game_test
