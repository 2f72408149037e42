// SoundManager: the game's one owner of sound. It plays the music playlist, the default music
// and the special tracks on the music source, the numbered effects on the effects source (or a
// given source, or once at a position), and keeps the music and effects levels.
#include "sound/sound_manager.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/math.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "sound/sound_settings.h"
#include <bit>

namespace {

// --- engine and platform calls ---

void StopIfPlaying(Frame& f, uint32_t source) {
  // Stopping keeps the clip on the source, so a later Play on the same source starts that clip
  // from its beginning.
  if (stub::AudioSource_get_isPlaying(f, source)) stub::AudioSource_Stop(f, source);
}
// Puts the clip on the source at the volume (a product computed in double) and plays it.
void PlayOn(Frame& f, uint32_t source, uint32_t clip, float volume, float level) {
  stub::AudioSource_set_clip(f, source, clip);
  // The product of two floats is exact in double, so the only rounding is the cast back to float.
  stub::AudioSource_set_volume(
      f, source, static_cast<float>(static_cast<double>(volume) * static_cast<double>(level)));
  stub::AudioSource_Play(f, source);
}

// One line of the engine's log: a prefix and the decimal text of a number.
void LogNumber(Frame& f, uint32_t prefix_slot, StringRef number) {
  stub::Debug_Log(f, stub::String_Concat2(f, SlotString(f, prefix_slot), number));
}
// The conversion takes the number by address, so it is first put in a frame slot in the byte order
// the stub reads.
void LogNumber(Frame& f, uint32_t prefix_slot, int32_t n) {
  LogNumber(f, prefix_slot, stub::Int32_ToString(f, f.AllocValue(be<int32_t>(n))));
}

// The list holds each volume as the raw 32 bits of the float, so the bits are reinterpreted, not
// converted: 1.0f is stored as 0x3F800000, which a numeric cast would turn into 1065353216.
// AddSpecialTrack writes its volumes in the same form.
float TrackVolume(Frame& f, gref<SoundManager> self, int32_t index) {
  return std::bit_cast<float>(stub::List_get_Item(f, self->TrackVolumes, index));
}

// Both apply operations: guards, then stop at the silent level or set the volume and, when the
// source is idle, play (restarting from the default clip when `with_default`).
void ApplyMusic(Frame& f, gref<SoundManager> self, uint32_t silent_slot, bool with_default) {
  // While the platform disallows game music nothing is touched here, not even the volume;
  // OnMusicStateChanged does the stopping.
  if (!stub::ConsoleMusic_get_IsGameMusicAllowed(f)) return;
  if (!stub::Object_op_Implicit(f, self->DefaultMusicClip.raw.get())) return;
  const uint32_t source = self->MusicSource.raw.get();
  // A source without a clip is left alone, so applying a level never starts the first music; one
  // of the play methods must have put a clip there before.
  if (!stub::Object_op_Implicit(f, stub::AudioSource_get_clip(f, source))) return;
  // This is an exact comparison: only a level equal to the slot's value stops the source, and any
  // other level goes on to set a volume.
  if (self->MusicLevel == SlotFloat(f, silent_slot)) {
    StopIfPlaying(f, source);
    return;
  }
  // The base is DefaultMusicVolume whichever clip is on the source; the list of track volumes is
  // not consulted here.
  stub::AudioSource_set_volume(f, source,
                               static_cast<float>(static_cast<double>(self->DefaultMusicVolume) *
                                                  static_cast<double>(self->MusicLevel)));
  // For a playing source the new volume is enough. Calling Play again would throw the music back
  // to its start on each level change.
  if (stub::AudioSource_get_isPlaying(f, source)) return;
  if (with_default) stub::AudioSource_set_clip(f, source, self->DefaultMusicClip.raw.get());
  stub::AudioSource_Play(f, source);
}

// The first index of the track names that holds id, or -1.
int32_t FindTrackName(Frame& f, gref<SoundManager> self, int32_t id) {
  // With duplicate ids the lowest index wins: in the names 5, 7, 7 a search for 7 gives 1. An
  // empty list gives -1.
  for (int32_t i = 0; i < stub::List_get_Count(f, self->TrackNames); ++i) {
    if (static_cast<int32_t>(stub::List_get_Item(f, self->TrackNames, i)) == id) return i;
  }
  return -1;
}

}  // namespace

// --- Set-up ---

void SoundManager_cctor(Frame& f) {
  // The constructor runs before Instance is stored, so it must not reach for the instance through
  // the statics. The two pending flags start as true and each lets its own method, CopySettings or
  // RegisterMusicStateHandler, do its work a single time.
  const ClassHandle cls = SlotClass(f, kClassSoundManager);
  const gref<SoundManagerStatics> statics = script::Statics<SoundManagerStatics>(f, cls);
  gref<SoundManager> instance = managed::New<SoundManager>(cls);
  fn::SoundManager_ctor(f, instance);
  statics->Instance = instance;
  statics->SoundObject = nullptr;
  statics->Settings = nullptr;
  statics->CopyPending = true;
  statics->RegisterPending = true;
}

// These are starting values from the slots. CopySettings later replaces DefaultMusicVolume and
// EffectsSourceVolume with the prefab's, but has no source for the two special volumes, so those
// keep what is set here.
void SoundManager_ctor(Frame& f, gref<SoundManager> self) {
  self->SpecialVolume111 = SlotFloat(f, kSmSpecialVolume111);
  self->SpecialVolume112 = SlotFloat(f, kSmSpecialVolume112);
  self->DefaultMusicVolume = SlotFloat(f, kSmDefaultMusicVolume);
  self->EffectsSourceVolume = SlotFloat(f, kSmEffectsSourceVolume);
  self->MusicLevel = SlotFloat(f, kSmMusicLevel);
  self->EffectsLevel = SlotFloat(f, kSmEffectsLevel);
  self->MusicEnabled = true;
}

gref<SoundManager> SoundManager_get_Instance(Frame& f) {
  return script::Statics<SoundManagerStatics>(f, SlotClass(f, kClassSoundManager))->Instance;
}

// Loads the sound prefab, makes an instance of it, finds the settings component on that instance
// by name and copies its data into the manager. It has to run before the playing methods, which
// read the sources and clips copied here.
void SoundManager_SetUp(Frame& f, gref<SoundManager> self) {
  gref<SoundManagerStatics> statics =
      script::Statics<SoundManagerStatics>(f, SlotClass(f, kClassSoundManager));
  // The engine's equality also counts a destroyed object as null, so the early return is taken
  // only while the kept instance is alive.
  if (!stub::Object_op_Equality(f, statics->SoundObject.raw.get(), 0u)) return;

  const uint32_t prefab = stub::Resources_Load(f, SlotString(f, kSmPrefabPath));
  const uint32_t instance = stub::Object_Instantiate(f, prefab);
  statics->SoundObject =
      gref<Object>(managed::AsInstance(instance, SlotClass(f, kClassGameObject)));

  if (stub::Object_op_Equality(f, statics->Settings.raw.get(), 0u)) {
    const uint32_t object = statics->SoundObject.raw.get();
    if (!object) managed::ThrowNullReference();
    const uint32_t component =
        stub::GameObject_GetComponentByName(f, object, SlotString(f, kSmSettingsName));
    statics->Settings =
        gref<SoundSettings>(managed::AsInstance(component, SlotClass(f, kClassSoundSettings)));
  }

  // Both objects must be alive before anything is kept or copied; if the component was not found,
  // the manager's fields stay as they were.
  if (stub::Object_op_Implicit(f, statics->SoundObject.raw.get()) &&
      stub::Object_op_Implicit(f, statics->Settings.raw.get())) {
    // Unity destroys ordinary objects when a new scene is loaded. This mark keeps the instance,
    // with the settings component on it, from one scene to the next.
    stub::Object_DontDestroyOnLoad(f, statics->SoundObject.raw.get());
    fn::SoundManager_CopySettings(f, self, statics->Settings.raw.get());
  }
}

void SoundManager_CopySettings(Frame& f, gref<SoundManager> self, gref<SoundSettings> settings) {
  gref<SoundManagerStatics> statics =
      script::Statics<SoundManagerStatics>(f, SlotClass(f, kClassSoundManager));
  // The flag makes the copy happen once. A second copy would write the prefab's values over the
  // manager's fields again.
  if (!statics->CopyPending) return;
  // The flag falls before the null test, so a call with null settings throws and still uses up the
  // one copy.
  statics->CopyPending = false;
  if (!settings) managed::ThrowNullReference();
  SoundManager& m = *self;
  const SoundSettings& s = *settings;
  // Clips, sources, arrays and lists are taken over as references, not duplicated. The three track
  // lists are therefore shared with the component, and a track inserted or removed through the
  // manager changes the component's lists too.
  m.MusicSource = s.musicSource;
  m.EffectClips = s.effectClips;
  m.EffectVolumes = s.effectVolumes;
  m.EffectsSource = s.effectsSource;
  m.EffectsSourceVolume = s.effectsSourceVolume;
  m.DefaultMusicClip = s.defaultMusicClip;
  m.DefaultMusicVolume = s.defaultMusicVolume;
  m.TrackClips = s.trackClips;
  m.SpecialClip111 = s.specialClip111;
  m.SpecialClip112 = s.specialClip112;
  m.TrackNames = s.trackNames;
  m.SpecialName112 = s.specialName112;
  m.SpecialName111 = s.specialName111;
  m.TrackVolumes = s.trackVolumes;
}

// The platform runs OnMusicStateChanged of this instance when the music allowance changes.
void SoundManager_RegisterMusicStateHandler(Frame& f, gref<SoundManager> self) {
  gref<SoundManagerStatics> statics =
      script::Statics<SoundManagerStatics>(f, SlotClass(f, kClassSoundManager));
  // Repeated calls return here, so the delegate is made and stored once.
  if (!statics->RegisterPending) return;
  statics->RegisterPending = false;
  const DelegateRef handler = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                                   fn::SoundManager_OnMusicStateChanged);
  // The handler is assigned, not combined with what is there, so it takes the place of any handler
  // stored before. The delegate is bound to this instance and calls back on it.
  script::Statics<unity::ConsoleMusicStatics>(f, SlotClass(f, kClassConsoleMusic))->stateChanged =
      handler;
}

// --- Levels ---

float SoundManager_GetLevel(Frame& f, gref<SoundManager> self, int32_t channel) {
  if (channel == kMusicChannel) return self->MusicLevel;
  if (channel == kEffectsChannel) return self->EffectsLevel;
  return SlotFloat(f, kSmOtherChannelLevel);
}

// Clamps the level to the slot's limits and writes it twice, to the manager's field and to the
// central manager's settings, so the two stay equal. The sources are not touched: a playing track
// changes its volume only when ApplyMusicLevel or ApplyMusicLevelWithDefault runs afterwards. A
// channel other than 0 and 1 changes nothing.
void SoundManager_SetLevel(Frame& f, gref<SoundManager> self, int32_t channel, float level) {
  const float v = managed::Clamp(level, SlotFloat(f, kSmLevelMin), SlotFloat(f, kSmLevelMax));
  if (channel == kMusicChannel) {
    self->MusicLevel = v;
    Manager(f)->settings.channel0Level = v;
  } else if (channel == kEffectsChannel) {
    self->EffectsLevel = v;
    Manager(f)->settings.channel1Level = v;
  }
}

// Switching the music off and on keeps the level aside; the switch is heard through
// ApplyMusicLevel, the same apply operation the music-level option item uses.
void SoundManager_DisableMusic(Frame& f, gref<SoundManager> self) {
  // Music at or below the threshold is left as it is, and MusicEnabled then stays as it was too.
  if (!(self->MusicLevel > SlotFloat(f, kSmDisableThreshold))) return;
  self->MusicEnabled = false;
  // The level must be saved before the next line overwrites it, because EnableMusic restores it
  // from here. The central manager's settings are not written, so they keep the level that
  // SetLevel stored.
  self->SavedMusicLevel = self->MusicLevel;
  self->MusicLevel = SlotFloat(f, kSmDisabledLevel);
  fn::SoundManager_ApplyMusicLevel(f, self);
}

void SoundManager_EnableMusic(Frame& f, gref<SoundManager> self) {
  // Without this test a call while the music is on would replace the current level with an old or
  // never saved one.
  if (self->MusicEnabled) return;
  self->MusicEnabled = true;
  self->MusicLevel = self->SavedMusicLevel;
  // The level has to be back in place first, since the apply step reads MusicLevel to choose
  // between stopping and playing.
  fn::SoundManager_ApplyMusicLevel(f, self);
}

void SoundManager_ApplyMusicLevel(Frame& f, gref<SoundManager> self) {
  ApplyMusic(f, self, kSmApplySilentLevel, false);
}

// Differs from ApplyMusicLevel in the slot of its silent level and in what an idle source plays:
// here the default clip is put on it first, there the clip it already holds starts again.
void SoundManager_ApplyMusicLevelWithDefault(Frame& f, gref<SoundManager> self) {
  ApplyMusic(f, self, kSmApplyDefaultSilentLevel, true);
}

// --- Playlist ---

int32_t SoundManager_GetTrackCount(Frame& f, gref<SoundManager> self) {
  return stub::List_get_Count(f, self->TrackClips);
}

int32_t SoundManager_GetCurrentTrack(Frame& f, gref<SoundManager> self) {
  return self->CurrentTrack;
}

// Accepts 0 to count - 1 and reports whether it did; with 3 tracks, -1 and 3 return false and
// leave CurrentTrack alone. NextTrack and PreviousTrack use that false to wrap around. Only the
// number changes, and the music follows when PlayCurrentTrack is called.
bool SoundManager_SelectTrack(Frame& f, gref<SoundManager> self, int32_t index) {
  if (index < 0 || index >= stub::List_get_Count(f, self->TrackClips)) return false;
  LogNumber(f, kSmSelectText, index);
  self->CurrentTrack = index;
  return true;
}

void SoundManager_NextTrack(Frame& f, gref<SoundManager> self) {
  // The addition is done unsigned because signed overflow is undefined. The largest int wraps to a
  // negative number, which SelectTrack rejects.
  const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(self->CurrentTrack) + 1u);
  // With 3 tracks and CurrentTrack 2, the next index 3 is rejected and the playlist starts over at
  // 0. An empty list also ends at 0.
  if (!fn::SoundManager_SelectTrack(f, self, next)) self->CurrentTrack = 0;
  LogNumber(f, kSmNextText, self->CurrentTrack);
}

void SoundManager_PreviousTrack(Frame& f, gref<SoundManager> self) {
  const int32_t previous = static_cast<int32_t>(static_cast<uint32_t>(self->CurrentTrack) - 1u);
  // From track 0 of 3 the index -1 is rejected and 3 - 1 = 2, the last track, is selected. With an
  // empty list the second try is -1 as well, so CurrentTrack stays unchanged.
  if (!fn::SoundManager_SelectTrack(f, self, previous)) {
    const int32_t count = fn::SoundManager_GetTrackCount(f, self);
    fn::SoundManager_SelectTrack(f, self, count - 1);
  }
  LogNumber(f, kSmPreviousText, self->CurrentTrack);
}

// The index found in TrackNames is used as the playlist number, which holds because the lists of
// clips, names and volumes run in parallel. An unknown id changes nothing and logs nothing.
void SoundManager_SelectTrackByName(Frame& f, gref<SoundManager> self, int32_t id) {
  const int32_t i = FindTrackName(f, self, id);
  if (i < 0) return;
  LogNumber(f, kSmByNameText, i);
  self->CurrentTrack = i;
}

// Takes the same steps as SelectTrackByName; only the slot of the log text differs. Neither of
// them starts the music.
void SoundManager_SwitchTrackByName(Frame& f, gref<SoundManager> self, int32_t id) {
  const int32_t i = FindTrackName(f, self, id);
  if (i < 0) return;
  LogNumber(f, kSmSwitchText, i);
  self->CurrentTrack = i;
}

// Index 0 can not be chosen this way.
void SoundManager_SetTrack(Frame& f, gref<SoundManager> self, uint32_t index) {
  // The log comes before the range test, so a rejected index is logged as well.
  LogNumber(f, kSmSetText, stub::UInt32_ToString(f, f.AllocValue(be<uint32_t>(index))));
  // The comparison is unsigned, so a caller's -1 arrives as 4294967295 and falls out of range.
  if (index != 0 && index < static_cast<uint32_t>(stub::List_get_Count(f, self->TrackClips))) {
    self->CurrentTrack = static_cast<int32_t>(index);
  }
}

// The special track goes in front of the playlist; CurrentTrack keeps its number.
void SoundManager_AddSpecialTrack(Frame& f, gref<SoundManager> self, int32_t code) {
  uint32_t clip = 0;
  int32_t name = 0;
  float volume = 0.0f;
  if (code == kSpecialTrack111) {
    clip = self->SpecialClip111.raw.get();
    name = self->SpecialName111;
    volume = self->SpecialVolume111;
  } else if (code == kSpecialTrack112) {
    clip = self->SpecialClip112.raw.get();
    name = self->SpecialName112;
    volume = self->SpecialVolume112;
  } else {
    // An unknown code leaves before the inserts, so the lists are either all extended or all
    // untouched.
    return;
  }
  // All three inserts must use the same index, or the names and volumes would slip against the
  // clips. With tracks A, B and CurrentTrack 1, the number meant B before and means A afterwards.
  // Calling this twice with one code inserts the track twice.
  stub::List_Insert(f, self->TrackClips, 0, clip);
  stub::List_Insert(f, self->TrackNames, 0, static_cast<uint32_t>(name));
  // The float goes in as its raw bits, the form TrackVolume reads back.
  stub::List_Insert(f, self->TrackVolumes, 0, std::bit_cast<uint32_t>(volume));
}

// The index is tested against the clips alone, so the three lists must have equal lengths.
// CurrentTrack is not adjusted: removing index 0 while it is 1 makes it mean the following track,
// and removing the last track while it is current leaves it past the end, a case
// GetCurrentTrackTitle resets.
void SoundManager_RemoveTrackAt(Frame& f, gref<SoundManager> self, int32_t index) {
  if (index < 0 || index >= stub::List_get_Count(f, self->TrackClips)) return;
  stub::List_RemoveAt(f, self->TrackClips, index);
  stub::List_RemoveAt(f, self->TrackNames, index);
  stub::List_RemoveAt(f, self->TrackVolumes, index);
}

int32_t SoundManager_GetTrackNameAt(Frame& f, gref<SoundManager> self, int32_t index) {
  const gref<managed::List> names = self->TrackNames;
  // The unsigned cast turns a negative index into a very large one, so one comparison covers both
  // ends of the range.
  if (!names ||
      static_cast<uint32_t>(index) >= static_cast<uint32_t>(stub::List_get_Count(f, names))) {
    return kNoTrackName;
  }
  return static_cast<int32_t>(stub::List_get_Item(f, names, index));
}

int32_t SoundManager_GetCurrentTrackName(Frame& f, gref<SoundManager> self) {
  const gref<managed::List> names = self->TrackNames;
  const int32_t current = self->CurrentTrack;
  if (!names ||
      static_cast<uint32_t>(current) >= static_cast<uint32_t>(stub::List_get_Count(f, names))) {
    return kNoTrackName;
  }
  return static_cast<int32_t>(stub::List_get_Item(f, names, current));
}

// An index out of range counts as having the name kNoTrackName, so asking for that id there
// returns true.
bool SoundManager_IsTrackNameAt(Frame& f, gref<SoundManager> self, int32_t index, int32_t id) {
  return fn::SoundManager_GetTrackNameAt(f, self, index) == id;
}

bool SoundManager_IsCurrentTrackName(Frame& f, gref<SoundManager> self, int32_t id) {
  return fn::SoundManager_GetCurrentTrackName(f, self) == id;
}

// "<number>. <name>"; a current track without a name starts the playlist over from track 0.
StringRef SoundManager_GetCurrentTrackTitle(Frame& f, gref<SoundManager> self) {
  // This getter can have side effects: for a track without a name it resets CurrentTrack and may
  // start the music.
  if (fn::SoundManager_GetCurrentTrackName(f, self) == kNoTrackName) {
    self->CurrentTrack = 0;
    LogNumber(f, kSmTitleResetText, 0);
    const auto instance = fn::SoundManager_get_Instance(f);
    fn::SoundManager_PlayCurrentTrack(f, instance);
  }
  // Titles count from 1 while indexes count from 0, so track 0 is shown as number 1.
  const int32_t number = static_cast<int32_t>(static_cast<uint32_t>(self->CurrentTrack) + 1u);
  const StringRef digits = stub::Int32_ToString(f, f.AllocValue(be<int32_t>(number)));
  // The name is read again because the reset above may have changed the track. If there is still
  // none, the text of kNoTrackName is shown.
  const int32_t name = fn::SoundManager_GetCurrentTrackName(f, self);
  const StringRef text = stub::LocalizedText_GetText(f, name);
  return stub::String_Concat3(f, digits, SlotString(f, kSmTitleSeparator), text);
}

// --- Music ---

void SoundManager_PlayCurrentTrack(Frame& f, gref<SoundManager> self) {
  if (!stub::ConsoleMusic_get_IsGameMusicAllowed(f)) return;
  const int32_t current = self->CurrentTrack;
  LogNumber(f, kSmPlayText, current);
  const gref<managed::List> clips = self->TrackClips;
  // CurrentTrack can be past the end after tracks were removed, so it is tested here before it is
  // used as an index.
  if (!clips || current < 0 || current >= stub::List_get_Count(f, clips)) return;
  // At or below this level nothing is started, but music that already plays is not stopped; that
  // is left to the apply methods and StopMusic.
  if (!(self->MusicLevel > SlotFloat(f, kSmAudibleCurrentTrack))) return;
  const uint32_t source = self->MusicSource.raw.get();
  const uint32_t clip = stub::List_get_Item(f, clips, current);
  // A different clip is swapped in and started. The same clip is only started when idle, so
  // calling this again for the track being heard does not interrupt it. That second path leaves
  // the volume as it was.
  if (stub::Object_op_Inequality(f, stub::AudioSource_get_clip(f, source), clip)) {
    StopIfPlaying(f, source);
    PlayOn(f, source, clip, TrackVolume(f, self, current), self->MusicLevel);
  } else if (stub::Object_op_Implicit(f, stub::AudioSource_get_clip(f, source)) &&
             !stub::AudioSource_get_isPlaying(f, source)) {
    stub::AudioSource_Play(f, source);
  }
}

// Plays a clip from the numbered effects as music: on the music source, ruled by the music level,
// with the effect's own volume.
void SoundManager_PlayMusicClip(Frame& f, gref<SoundManager> self, int32_t effect) {
  if (!stub::ConsoleMusic_get_IsGameMusicAllowed(f)) return;
  const Array<gref<AudioClip>> clips = self->EffectClips;
  // Only the upper bound is tested, so the number passed in must not be negative.
  if (!(effect < static_cast<int32_t>(clips->length()))) return;
  if (!(self->MusicLevel > SlotFloat(f, kSmAudibleMusicClip))) return;
  const uint32_t source = self->MusicSource.raw.get();
  const uint32_t wanted = clips->at(static_cast<uint32_t>(effect)).address;
  // Both branches need a clip on the source already. If the source has none, nothing is played.
  if (stub::Object_op_Implicit(f, stub::AudioSource_get_clip(f, source)) &&
      stub::Object_op_Inequality(f, stub::AudioSource_get_clip(f, source), wanted)) {
    StopIfPlaying(f, source);
    const float volume = self->EffectVolumes->at(static_cast<uint32_t>(effect));
    PlayOn(f, source, wanted, volume, self->MusicLevel);
  } else if (stub::Object_op_Implicit(f, stub::AudioSource_get_clip(f, source)) &&
             !stub::AudioSource_get_isPlaying(f, source)) {
    stub::AudioSource_Play(f, source);
  }
}

void SoundManager_PlayDefaultMusic(Frame& f, gref<SoundManager> self) {
  if (!stub::ConsoleMusic_get_IsGameMusicAllowed(f)) return;
  const uint32_t clip = self->DefaultMusicClip.raw.get();
  if (!stub::Object_op_Implicit(f, clip)) return;
  const uint32_t source = self->MusicSource.raw.get();
  // If the default clip is already on the source the method ends here, even when the source is
  // stopped; ApplyMusicLevel is what starts an idle source again.
  if (!stub::Object_op_Inequality(f, stub::AudioSource_get_clip(f, source), clip)) return;
  if (!(self->MusicLevel > SlotFloat(f, kSmAudibleDefaultMusic))) return;
  if (stub::Object_op_Implicit(f, stub::AudioSource_get_clip(f, source)) &&
      stub::AudioSource_get_isPlaying(f, source)) {
    stub::AudioSource_Stop(f, source);
  }
  PlayOn(f, source, clip, self->DefaultMusicVolume, self->MusicLevel);
}

void SoundManager_StopMusic(Frame& f, gref<SoundManager> self) {
  StopIfPlaying(f, self->MusicSource.raw.get());
}

// The pitch belongs to the source, not to the clip, so it stays in force for the tracks played
// later until it is set again.
void SoundManager_SetMusicPitch(Frame& f, gref<SoundManager> self, float pitch) {
  stub::AudioSource_set_pitch(f, self->MusicSource.raw.get(), pitch);
}

// Music that the platform allows again resumes the playlist; music it takes away stops.
void SoundManager_OnMusicStateChanged(Frame& f, gref<SoundManager> self) {
  if (stub::ConsoleMusic_get_IsGameMusicAllowed(f)) {
    // PlayCurrentTrack applies its own tests, so a silent level or a track number out of range
    // still starts nothing.
    fn::SoundManager_PlayCurrentTrack(f, self);
  } else {
    fn::SoundManager_StopMusic(f, self);
  }
}

// --- Effects ---

void SoundManager_PlayEffect(Frame& f, gref<SoundManager> self, int32_t effect) {
  const Array<gref<AudioClip>> clips = self->EffectClips;
  if (!(effect < static_cast<int32_t>(clips->length()))) return;
  if (!(self->EffectsLevel > SlotFloat(f, kSmAudibleEffect))) return;
  const uint32_t source = self->EffectsSource.raw.get();
  const uint32_t clip = clips->at(static_cast<uint32_t>(effect)).address;
  // The numbered effects share this one source, so a new effect cuts off the one still sounding.
  // An empty entry in the array also replaces the clip before the method returns.
  stub::AudioSource_set_clip(f, source, clip);
  if (!stub::Object_op_Implicit(f, clip)) return;
  // The base volume is the source's single setting, the same for each effect; the per-effect
  // volumes are used by PlayEffectOn and PlayEffectAt.
  stub::AudioSource_set_volume(f, source,
                               static_cast<float>(static_cast<double>(self->EffectsSourceVolume) *
                                                  static_cast<double>(self->EffectsLevel)));
  stub::AudioSource_Play(f, source);
}

// Works like PlayEffect but on the caller's source and with the effect's own volume, so it does
// not cut off a sound on the shared effects source. The clip and volume stay on that source
// afterwards.
void SoundManager_PlayEffectOn(Frame& f, gref<SoundManager> self, int32_t effect,
                               gref<AudioSource> source) {
  const Array<gref<AudioClip>> clips = self->EffectClips;
  if (!(effect < static_cast<int32_t>(clips->length()))) return;
  if (!(self->EffectsLevel > SlotFloat(f, kSmAudibleEffectOn))) return;
  const uint32_t clip = clips->at(static_cast<uint32_t>(effect)).address;
  stub::AudioSource_set_clip(f, source, clip);
  if (!stub::Object_op_Implicit(f, clip)) return;
  const float volume = self->EffectVolumes->at(static_cast<uint32_t>(effect));
  stub::AudioSource_set_volume(
      f, source,
      static_cast<float>(static_cast<double>(volume) * static_cast<double>(self->EffectsLevel)));
  stub::AudioSource_Play(f, source);
}

void SoundManager_PlayEffectAt(Frame& f, gref<SoundManager> self, int32_t effect,
                               Vector3 position) {
  const Array<gref<AudioClip>> clips = self->EffectClips;
  if (!(effect < static_cast<int32_t>(clips->length()))) return;
  if (!(self->EffectsLevel > SlotFloat(f, kSmAudibleEffectAt))) return;
  const uint32_t clip = clips->at(static_cast<uint32_t>(effect)).address;
  const float volume = self->EffectVolumes->at(static_cast<uint32_t>(effect));
  // Unity plays this through a temporary source that it removes when the clip ends, so such
  // effects can overlap. The volume is fixed at the start, and a later change of the level does
  // not reach it.
  stub::AudioSource_PlayClipAtPoint(
      f, clip, position,
      static_cast<float>(static_cast<double>(volume) * static_cast<double>(self->EffectsLevel)));
}
