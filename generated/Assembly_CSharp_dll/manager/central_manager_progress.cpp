// CentralManager: player markers, the focus player and the small accessors; the reset to
// defaults, level progress and score balancing; the per-player counters and the score unlock;
// the effect object, the slot objects and the controller order.
#include "manager/central_manager_ops.h"

#include "effects/camera_focus.h"
#include "effects/camera_rig.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "looks/material_colour_pulse.h"
#include "triggers/completion_counter.h"
#include "triggers/completion_layout.h"
#include "utility/delayed_call.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "services/leaderboards.h"
#include "hud/message_label.h"
#include "manager/named_entry_list.h"
#include "rows/named_object_collector.h"
#include "player/managed/exception.h"
#include "character/player_character.h"
#include "input/player_controllers.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "effects/material_fader.h"
#include "sound/sound_manager.h"
#include "save/unlock_entry.h"

using namespace cm;

namespace {

// Keeps the CentralManager's state between levels and carries out the operations other code
// requests on it. Per-player operations go through Record and Required, so a player without a
// record raises a managed exception, except in the lenient counter getter. The reset and
// next-level functions rewrite shared fields such as playerCount, flags, roundStage and
// levelCounter before or after StartLevel, which reads some of them and may clear roundStage, so
// their call order matters. The effect functions share one effectObject, created on demand, and
// the controller functions keep the slot table in step with the input system.
uint32_t CharacterObjectOf(gref<CentralManager> m, int32_t player) {
  return Required(Record(m, player))->characterObject.get().address;
}

void ResetAllInputSources(Frame& f) {
  const auto registry = stub::InputSourceRegistry_get_Instance(f);
  stub::InputSourceRegistry_ResetAllSources(f, registry);
}

// The loop bound is the current playerCount, so callers that also change the count must call this
// first if the old players are to be covered.
void ResetEverySlot(Frame& f, gref<CentralManager> m) {
  for (int32_t i = 0; i < m->playerCount.get(); ++i) {
    stub::CentralManager_ResetPlayerLives(f, m, i);
  }
}

// Throws a managed null reference when either the record or its counter array is missing, so
// callers can index the result without a test of their own.
gref<ArrayOf<int32_t>> CountersOf(gref<PlayerRecord> r) {
  const gref<ArrayOf<int32_t>> counters = Required(r)->counters;
  if (!counters) managed::ThrowNullReference();
  return counters;
}

gref<ArrayOf<int32_t>> ControllerTable(gref<CentralManager> m) {
  const gref<ArrayOf<int32_t>> table = m->controllerOfSlot;
  if (!table) managed::ThrowNullReference();
  return table;
}

// Makes effectObject from its prefab resource when it is missing or destroyed.
void EnsureEffectObject(Frame& f, gref<CentralManager> m) {
  // Unity's conversion to bool is false for a destroyed object even though its address is still
  // non-zero. A plain null test would keep using an object that a scene load had already
  // destroyed.
  if (stub::Object_op_Implicit(f, m->effectObject.get().address)) return;
  const uint32_t prefab = stub::Resources_Load(f, SlotWord(f, kCmEffectPrefabName));
  const uint32_t instance = stub::Object_Instantiate(f, prefab);
  m->effectObject = gref<Object>(managed::CastClass(instance, SlotClass(f, kClassGameObject)));
}

// Writes the fade values (duration, speed, depth) into the fader of effectObject and returns it.
uint32_t PlaceEffect(Frame& f, gref<CentralManager> m, float x, float y, float z) {
  // The fader is looked up on effectObject, so EnsureEffectObject has to run before this function.
  // An effect object without a MaterialFader ends in a null reference exception.
  const gref<MaterialFader> fader(
      Component(f, m->effectObject.get().address, kClassMaterialFader));
  if (!fader) managed::ThrowNullReference();
  fader->duration = x;
  fader->speed = y;
  fader->depth = z;
  return fader.address;
}

// The CameraFocus component is optional: a rig without one is left alone, and the callers still
// update focusPlayer.
void SetFocusFlag(Frame& f, bool value) {
  const uint32_t owner = stub::CameraRig_get_Instance(f);
  const uint32_t focus = Component(f, owner, kClassCameraFocus);
  if (stub::Object_op_Implicit(f, focus)) gref<CameraFocus>(focus)->focused = value;
}

}  // namespace

// --- Markers, focus player and accessors ---

float CentralManager_GetPlayerFloatValue(Frame&, gref<CentralManager> self, int32_t player) {
  return Required(Record(self, player))->floatValue;
}

// Answers 0 both for a missing object and for an inactive one, so callers need only one test.
// activeSelf reads the object's own switch and ignores inactive parents. A missing record still
// throws.
uint32_t CentralManager_GetActiveCharacterObject(Frame& f, gref<CentralManager> self,
                                                 int32_t player) {
  const uint32_t object = CharacterObjectOf(self, player);
  if (NotNull(f, object) && stub::GameObject_get_activeSelf(f, object)) return object;
  return 0;
}

// Puts a colour pulse on the player's character and takes its input away.
// CentralManager_UnmarkPlayer is the counterpart that removes the pulse and enables the input
// controller again.
void CentralManager_MarkPlayer(Frame& f, gref<CentralManager> self, int32_t player) {
  const uint32_t object = CharacterObjectOf(self, player);
  const gref<MaterialColourPulse> highlight(
      stub::GameObject_AddComponent(f, object, SlotClass(f, kClassMaterialColourPulse)));
  if (!highlight) managed::ThrowNullReference();
  highlight->propertyName = SlotString(f, kCmColourProperty);
  const gref<ArrayOf<Colour>> colours = self->playerColours;
  if (!colours) managed::ThrowNullReference();
  // The player number is also the index into playerColours, so it must lie inside that array as
  // well as have a record.
  highlight->baseColour = colours->at(static_cast<uint32_t>(player));
  highlight->pulseRed = true;
  highlight->pulseGreen = true;
  highlight->pulseBlue = true;

  const uint32_t controller = Component(f, object, kClassPlayerInputController);
  // The hop state is cleared before the controller is disabled, so that no half-finished hop is
  // left waiting for the moment it is enabled again.
  stub::PlayerInputController_ResetHopState(f, controller);
  stub::Behaviour_set_enabled(f, controller, false);
}

// Undoes CentralManager_MarkPlayer: the character gets its colours back, loses the pulse component
// and can be controlled again.
void CentralManager_UnmarkPlayer(Frame& f, gref<CentralManager> self, int32_t player) {
  const uint32_t object = CharacterObjectOf(self, player);
  const uint32_t controller = Component(f, object, kClassPlayerInputController);
  const uint32_t highlight = Component(f, object, kClassMaterialColourPulse);
  const int32_t scene = fn::CentralManager_GetSceneIndex(f, self);
  // Scenes 5 and 6 show characters in their player colour, so it is applied afresh there; in other
  // scenes the colours are restored instead.
  if (scene == 6 || scene == 5) {
    fn::CentralManager_ApplyPlayerColour(f, self, player);
  } else {
    fn::CentralManager_RestorePlayerColours(f, self, player);
  }
  // Unity carries out Destroy at the end of the frame, so the pulse component still exists while
  // the next line enables the controller.
  stub::Object_Destroy(f, highlight);
  stub::Behaviour_set_enabled(f, controller, true);
}

// Only stores the slot and sets the camera flag; the spotlight itself starts when
// CentralManager_ApplyFocusPlayer runs later. The slot is not checked here.
void CentralManager_SetFocusPlayer(Frame& f, gref<CentralManager> self, int32_t slot) {
  SetFocusFlag(f, true);
  self->focusPlayer = slot;
}

void CentralManager_ClearFocusPlayer(Frame& f, gref<CentralManager> self) {
  SetFocusFlag(f, false);
  self->focusPlayer = kNoFocusPlayer;
}

int32_t CentralManager_GetFocusPlayer(Frame&, gref<CentralManager> self) {
  return self->focusPlayer;
}

// Uses up the slot stored by CentralManager_SetFocusPlayer: the character's spotlight begins and
// focusPlayer goes back to kNoFocusPlayer. The camera's focused flag is not touched here;
// CentralManager_ClearFocusPlayer is what lowers it.
void CentralManager_ApplyFocusPlayer(Frame& f, gref<CentralManager> self) {
  const int32_t slot = self->focusPlayer;
  // The unsigned comparison rejects negative slots together with large ones: -1 becomes
  // 4294967295, which is above 4. Slots 0 to 4 pass and must have a record.
  if (static_cast<uint32_t>(slot) > 4u) return;
  const uint32_t character = CharacterOf(f, CharacterObjectOf(self, slot));
  stub::PlayerCharacter_BeginSpotlight(f, character);
  self->focusPlayer = kNoFocusPlayer;
}

// The target count is the number of layouts in the completion counter. With no counter, or a
// destroyed one, the answer is 0, but a live counter without a layout array throws.
int32_t CentralManager_GetCompletionTargetCount(Frame& f, gref<CentralManager> self) {
  const gref<CompletionCounter> counter = self->completionCounter;
  if (!stub::Object_op_Implicit(f, counter.address)) return 0;
  const gref<ArrayOf<gref<CompletionLayout>>> layouts = counter->Layouts;
  if (!layouts) managed::ThrowNullReference();
  return static_cast<int32_t>(layouts->length());
}

int32_t CentralManager_GetGameState(Frame&, gref<CentralManager> self) { return self->gameState; }
// CentralManager_IsOutOfPlay treats 0 and 3 as out of play, and CentralManager_PlayerFinished
// compares against 1 before it counts a mode 5 round as completed.
void CentralManager_SetGameState(Frame&, gref<CentralManager> self, int32_t value) {
  self->gameState = value;
}
int32_t CentralManager_GetRoundStage(Frame&, gref<CentralManager> self) {
  return self->roundStage;
}
// StartLevel sets the stage back to 0 unless the challenge flag or a score unlock is present, so
// in an ordinary game a value stored before the level start is lost.
void CentralManager_SetRoundStage(Frame&, gref<CentralManager> self, int32_t value) {
  self->roundStage = value;
}
// The counter is applied at level start and round reset in modes 6 and 7 only, and a destroyed one
// is skipped there.
void CentralManager_SetCompletionCounter(Frame&, gref<CentralManager> self,
                                         gref<CompletionCounter> counter) {
  self->completionCounter = counter;
}
void CentralManager_SetObjectCollector(Frame&, gref<CentralManager> self,
                                       gref<NamedObjectCollector> collector) {
  self->objectCollector = collector;
}
bool CentralManager_ConstantTrueA(Frame&, gref<CentralManager>) { return true; }
bool CentralManager_ConstantTrueB(Frame&, gref<CentralManager>) { return true; }

void CentralManager_SoundOperationA(Frame& f, gref<CentralManager>) {
  stub::SoundManager_PlayDefaultMusic(f, stub::SoundManager_get_Instance(f));
}
void CentralManager_SoundOperationB(Frame& f, gref<CentralManager>) {
  stub::SoundManager_StopMusic(f, stub::SoundManager_get_Instance(f));
}
void CentralManager_SoundOperationC(Frame& f, gref<CentralManager>, int32_t value) {
  // A negative number means no sound, so callers can pass one without a test.
  if (value >= 0) stub::SoundManager_PlayEffect(f, stub::SoundManager_get_Instance(f), value);
}
void CentralManager_ForwardToService(Frame& f, gref<CentralManager> self) {
  stub::Leaderboards_SubmitScores(f, self);
}

// --- Reset to defaults, level progress, score balancing ---

void CentralManager_ResetToDefaults(Frame& f, gref<CentralManager> self) {
  // Runs before playerCount drops to 1 below, so the lives of all players of the previous game are
  // reset, not just those of the first.
  ResetEverySlot(f, self);
  self->scoreUnlock = gref<UnlockEntry>();
  self->scoreTarget = 0;
  self->sceneTableIndex = 0;
  self->levelCounter = 0;
  PreparePlay(f);
  // Overwrites the whole flag word, so it must stay ahead of the flag calls below; placed later,
  // it would discard the challenge flag set for StartLevel.
  self->flags = kInitialFlags;

  fn::CentralManager_SetHumanPlayers(f, self, 1);
  fn::CentralManager_SetPlayerCount(f, self, 1);
  fn::CentralManager_SetComputerPlayers(f, self, 0);
  stub::CentralManager_SetSettingA(f, self, kResetSetUpValue);
  fn::CentralManager_SetGameState(f, self, 0);
  self->roundStage = 0;
  fn::CentralManager_ClearFlag(f, self, kFlagOneHundred);
  ResetAllInputSources(f);

  stub::SoundManager_SetMusicPitch(f, stub::SoundManager_get_Instance(f),
                                   SlotFloat(f, kCmResetMusicPitch));
  // The volumes are taken from the settings record, so the player's stored levels survive the
  // reset.
  stub::SoundManager_SetLevel(f, stub::SoundManager_get_Instance(f), kMusicChannel,
                              self->settings.channel0Level.get());
  stub::SoundManager_SetLevel(f, stub::SoundManager_get_Instance(f), kEffectsChannel,
                              self->settings.channel1Level.get());

  // previousFlag80 decides where the reset leads: clear returns to the previous scene, set goes
  // straight into a challenge level.
  if (!self->previousFlag80) {
    fn::CentralManager_SetSceneIndex(f, self, self->previousSceneIndex.get());
  } else {
    // Must precede StartLevel, which reads this flag to show the level message and to decide
    // whether roundStage is kept.
    fn::CentralManager_SetFlag(f, self, kFlagChallenge);
    stub::CentralManager_StartLevel(f, self);
  }
}

// Only the limits for later use change. Lives already held in player records stay as they are
// until something such as CentralManager_RestartGame copies startLives into them.
void CentralManager_SetDefaultTimeAndLives(Frame&, gref<CentralManager> self) {
  self->timeLimit = kDefaultTimeLimit;
  self->startLives = kDefaultStartLives;
}

// Takes the game back to its first level without touching mode, flags or player count. Lives are
// reset for each slot, but only record 0 gets the level-start value in floatValue.
void CentralManager_ResetLevelProgress(Frame& f, gref<CentralManager> self) {
  self->levelCounter = 0;
  self->roundStage = 0;
  ResetEverySlot(f, self);
  // The record array may not exist yet, in which case the step is skipped. Once it exists, slot 0
  // must be filled or Required throws.
  if (self->playerRecords) {
    Required(Record(self, 0))->floatValue = SlotFloat(f, kCmLevelStartRecordValue);
  }
}

// Sets up the level numbered by levelCounter, which is read here but not advanced, and then
// derives roundStage from it. A challenge that has reached its last level ends the game instead.
void CentralManager_PrepareNextLevel(Frame& f, gref<CentralManager> self) {
  const int32_t level = self->levelCounter;
  if (level >= kChallengeLastLevel && fn::CentralManager_HasFlag(f, self, kFlagChallenge)) {
    fn::CentralManager_EndGame(f, self);
    return;
  }
  ResetAllInputSources(f);
  // StartLevel comes first for two reasons: it marks the registered two-state triggers, whose list
  // ClearRegistries then empties, and outside a challenge or score unlock it zeroes roundStage,
  // which would wipe the stage chosen below.
  stub::CentralManager_StartLevel(f, self);
  stub::CentralManager_ClearRegistries(f, self);
  stub::CentralManager_SetUpPlayers(f, self);
  const auto clamp = [&](int32_t v, int32_t lo, int32_t hi) {
    return stub::Mathf_ClampInt(f, v, lo, hi);
  };
  switch (self->mode.get()) {
    case 4:
      // The stage rises every five levels and stops at 2: levels 0 to 4 give 0, level 7 gives 1,
      // and level 23 gives 4, clamped to 2.
      self->roundStage = clamp(level / 5, 0, 2);
      break;
    case 6:
      // The stage follows the level directly and starts over after twenty: level 19 gives 19,
      // level 20 gives 0, level 25 gives 5.
      self->roundStage = level % 20;
      break;
    default:
      // Same five-level steps as mode 4, but with a cap of 4, first reached at level 20.
      self->roundStage = clamp(level / 5, 0, 4);
      break;
  }
}

void CentralManager_RequestEndGame(Frame& f, gref<CentralManager> self) {
  fn::CentralManager_EndGame(f, self);
}

void CentralManager_SelectSceneAndSchedule(Frame& f, gref<CentralManager> self, int32_t index) {
  // Tests the scene being left, so it has to run before SetSceneIndex replaces the index.
  if (fn::CentralManager_GetSceneIndex(f, self) != kCmTitleSceneElement) {  // outside the main menu
    stub::NamedObjectCollector_Clear(f, self->objectCollector.get());
  }
  fn::CentralManager_SetSceneIndex(f, self, index);
  // A temporary game object carries the delayed call and is itself scheduled for destruction, so
  // selections do not leave holders behind. Its lifetime has to exceed the callback delay.
  const uint32_t holder = stub::GameObject_Create(f, 0u);
  const DelegateRef callback = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                                    SlotWord(f, kCmSelectCallbackMethod));
  stub::DelayedCall_Start(f, holder, callback, SlotFloat(f, kCmSelectCallbackDelay), false);
  stub::Object_DestroyAfter(f, holder, SlotFloat(f, kCmSelectHolderLifetime));
}

// The names of the scene and the mode, each index-checked against its table: a scene or mode
// without a name there (the menu scene 7 after a reset) raises the index-out-of-range exception
// at its look-up, so that a selection for it is never half made silently.
void CentralManager_SelectNamedEntries(Frame& f, gref<CentralManager> self) {
  const StringRef scene_name = TextAt(self->textNamesB, fn::CentralManager_GetSceneIndex(f, self));
  stub::NamedEntryList_LoadSlots(f, self->namedEntries.get(), scene_name);
  const StringRef mode_name = TextAt(self->textNamesA, stub::CentralManager_GetMode(f, self));
  stub::NamedEntryList_LoadEntries(f, self->namedEntries.get(), mode_name);
}

// Narrows the gap between players: scores above the average lose a fixed share of it, and scores
// at or below it gain another. The average is taken before any score changes, so the order of the
// players does not affect the result.
void CentralManager_BalanceScores(Frame& f, gref<CentralManager> self, int32_t) {
  const uint32_t players = static_cast<uint32_t>(self->playerCount.get());
  uint32_t sum = 0;
  for (uint32_t i = 0; i < players; ++i) {
    sum += Required(Record(self, static_cast<int32_t>(i)))->score.get();
  }
  // An empty player list raises the managed divide-by-zero exception here instead of reaching the
  // native division, whose behaviour would be undefined.
  if (players == 0) managed::Throw(managed::ExceptionKind::kDivideByZero);
  // Unsigned division drops the remainder: scores of 10, 25 and 60 sum to 95, and 95 / 3 gives 31.
  const uint32_t average = sum / players;
  // The share depends on the average and the factor, not on the player's own score, so everyone on
  // the same side of the average moves by the same amount before the floor at zero.
  const auto share = [&](uint32_t factor_slot) {
    const float product = static_cast<float>(static_cast<double>(static_cast<float>(average)) *
                                             static_cast<double>(SlotFloat(f, factor_slot)));
    return static_cast<uint32_t>(stub::Mathf_RoundToInt(f, product));
  };
  for (uint32_t i = 0; i < players; ++i) {
    const gref<PlayerRecord> r = Required(Record(self, static_cast<int32_t>(i)));
    uint32_t s = r->score;
    if (s > average) {
      const uint32_t d = share(kCmBalanceFactorA);
      // Raising s to d makes the subtraction end at 0 rather than wrap around: a score of 40 with
      // a share of 50 becomes 50 - 50 = 0, where 40 - 50 would give 4294967286.
      if (s < d) s = d;
      r->score = s - d;
    } else {
      r->score = s + share(kCmBalanceFactorB);
    }
  }
}

// Needs a record in every slot up to playerCount; a gap throws. CentralManager_ResetRound does the
// same per record and skips the empty ones.
void CentralManager_ResetBonusThresholds(Frame&, gref<CentralManager> self) {
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    const gref<PlayerRecord> r = Required(Record(self, i));
    r->bonusProgress = 0u;
    r->bonusThreshold = kRoundBonusThreshold;
  }
}

int32_t CentralManager_GetSceneTableIndex(Frame&, gref<CentralManager> self) {
  return self->sceneTableIndex;
}
// The challenge message made in StartLevel prints this number, so it has to be set before the
// level starts. CentralManager_ResetToDefaults puts it back to 0.
void CentralManager_SetScoreTarget(Frame&, gref<CentralManager> self, int32_t value) {
  self->scoreTarget = value;
}
// Holds kNoFinishedPlayer from the level start until CentralManager_PlayerFinished records
// someone.
int32_t CentralManager_GetLastFinishedPlayer(Frame&, gref<CentralManager> self) {
  return self->lastFinishedPlayer;
}

// --- Per-player counters and the score unlock ---

void CentralManager_AddPlayerCounter(Frame& f, gref<CentralManager> self, int32_t player,
                                     int32_t kind, int32_t amount) {
  const gref<ArrayOf<int32_t>> counters = CountersOf(Record(self, player));
  const uint32_t k = static_cast<uint32_t>(kind);
  // The sum is formed in unsigned arithmetic so that it wraps on overflow; signed overflow would
  // be undefined in C++. Negative amounts work and subtract.
  counters->set(k, static_cast<int32_t>(static_cast<uint32_t>(counters->at(k)) +
                                        static_cast<uint32_t>(amount)));
  const gref<UnlockEntry> unlock = self->scoreUnlock;
  // Runs after the counter is stored, so the check can see the new total.
  if (unlock) fn::UnlockEntry_CheckFirst(f, unlock, kind, player);
}

// The lenient reader: a player without a record or counter array counts as 0, where
// CentralManager_GetPlayerCounters throws for the same state.
int32_t CentralManager_GetPlayerCounter(Frame&, gref<CentralManager> self, int32_t kind,
                                        int32_t player) {
  const gref<PlayerRecord> r = Record(self, player);
  if (!r) return 0;
  const gref<ArrayOf<int32_t>> counters = r->counters;
  if (!counters) return 0;
  return counters->at(static_cast<uint32_t>(kind));
}

// Builds a new array with one element per player, in slot order, so a caller may change it without
// affecting the records.
Array<int32_t> CentralManager_GetPlayerCounters(Frame& f, gref<CentralManager> self, int32_t kind) {
  Array<int32_t> result =
      managed::NewArray<int32_t>(SlotClass(f, kClassInt32), self->playerCount.get());
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    result->set(static_cast<uint32_t>(i),
                CountersOf(Record(self, i))->at(static_cast<uint32_t>(kind)));
  }
  return result;
}

// Zeroes the existing arrays in place, so references to them held elsewhere see the cleared
// values.
void CentralManager_ClearPlayerCounters(Frame&, gref<CentralManager> self) {
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    const gref<ArrayOf<int32_t>> counters = CountersOf(Record(self, i));
    for (int32_t j = 0; j < static_cast<int32_t>(counters->length()); ++j) {
      counters->set(static_cast<uint32_t>(j), 0);
    }
  }
}

// The presence of scoreUnlock acts as a mode switch: StartLevel then keeps roundStage, and EndGame
// marks completion bit 0x04 instead of the mode's own bit. Switching off drops the entry together
// with its threshold.
void CentralManager_SetScoreUnlock(Frame& f, gref<CentralManager> self, bool on,
                                   int32_t unlock_index) {
  if (!on) {
    self->scoreUnlock = gref<UnlockEntry>();
    return;
  }
  // An entry that already exists is reused, so only bitIndex changes and a totalThreshold set
  // earlier is kept.
  if (!self->scoreUnlock) {
    const gref<UnlockEntry> entry = managed::New<UnlockEntry>(SlotClass(f, kClassUnlockEntry));
    fn::UnlockEntry_ctor(f, entry);
    self->scoreUnlock = entry;
  }
  self->scoreUnlock.get()->bitIndex = unlock_index;
}

// Has no effect while no score unlock is active, so CentralManager_SetScoreUnlock must be called
// first.
void CentralManager_SetScoreUnlockValue(Frame&, gref<CentralManager> self, int32_t value) {
  const gref<UnlockEntry> unlock = self->scoreUnlock;
  if (unlock) unlock->totalThreshold = static_cast<uint32_t>(value);
}

// Returns the masked bit itself, not 0 or 1: for k = 3 a set bit gives 8, and for k = 31 the
// result is negative. Callers should compare with 0. Masking k with 31 keeps the shift defined, so
// k = 32 reads bit 0 again.
int32_t CentralManager_IsUnlocked(Frame&, gref<CentralManager> self, int32_t k) {
  return static_cast<int32_t>(static_cast<uint32_t>(self->settings.unlockBits.get()) &
                              (1u << (static_cast<uint32_t>(k) & 31u)));
}

// --- Effect object, slot objects, controller order ---

void CentralManager_ShowEffectAt(Frame& f, gref<CentralManager> self, float x, float y, float z) {
  EnsureEffectObject(f, self);
  stub::MaterialFader_Begin(f, PlaceEffect(f, self, x, y, z));
}

void CentralManager_ShowEffectAtTimed(Frame& f, gref<CentralManager> self, float x, float y,
                                      float z, float t) {
  EnsureEffectObject(f, self);
  stub::MaterialFader_BeginFrom(f, PlaceEffect(f, self, x, y, z), t);
}

// Here px, py and pz are the world position, while x, y and z remain the fade values. The pose is
// set before the fade begins, so the effect does not start at its old place.
void CentralManager_ShowEffectAtPose(Frame& f, gref<CentralManager> self, float x, float y,
                                     float z, Quaternion rotation, float px, float py, float pz) {
  EnsureEffectObject(f, self);
  const uint32_t effect = self->effectObject.get().address;
  stub::Transform_set_rotation(f, stub::GameObject_get_transform(f, effect), rotation);
  stub::Transform_set_position(f, stub::GameObject_get_transform(f, effect), Vector3{px, py, pz});
  stub::MaterialFader_Begin(f, PlaceEffect(f, self, x, y, z));
}

// Fills a slot with a fresh instance of the prefab and leaves it inactive, so whoever uses the
// slot has to activate it.
void CentralManager_SetSlotObject(Frame& f, gref<CentralManager> self, uint32_t prefab,
                                  int32_t slot) {
  const uint32_t instance =
      managed::CastClass(stub::Object_Instantiate(f, prefab), SlotClass(f, kClassGameObject));
  const gref<ArrayOf<gref<Object>>> objects = self->slotObjects;
  if (!objects) managed::ThrowNullReference();
  objects->set(static_cast<uint32_t>(slot), gref<Object>(instance));
  const uint32_t object = objects->at(static_cast<uint32_t>(slot)).address;
  if (fn::CentralManager_GetSceneIndex(f, self) == kEffectSceneWithHiddenRenderers) {
    // Unity's child search skips inactive children by default, so it runs before the instance is
    // deactivated at the end.
    const gref<ArrayOf<gref<Object>>> renderers(
        stub::GameObject_GetComponentsInChildren(f, object, SlotClass(f, kClassRenderer)));
    if (!renderers) managed::ThrowNullReference();
    for (uint32_t i = 0; i < renderers->length(); ++i) {
      const uint32_t renderer = renderers->at(i).address;
      const auto name = stub::Object_get_name(f, renderer);
      if (stub::String_op_Equality(f, name, SlotWord(f, kCmHiddenRendererName))) {
        stub::Renderer_set_enabled(f, renderer, false);
      }
    }
  }
  stub::GameObject_SetActive(f, objects->at(static_cast<uint32_t>(slot)).address, false);
}

Array<gref<Object>> CentralManager_GetSlotObjects(Frame&, gref<CentralManager> self) {
  return self->slotObjects.get();
}

// Moves controller k to the front and shifts those before it back by one, keeping the rest in
// order. For k = 2 the table goes from 0, 1, 2, 3 to 2, 0, 1, 3; for k = 0 it is simply the
// natural order.
void CentralManager_MoveControllerToFirstSlot(Frame& f, gref<CentralManager> self, uint32_t k) {
  const gref<ArrayOf<int32_t>> table = ControllerTable(self);
  // A controller without a slot is refused before the table is touched, so that the table stays
  // an ordering of the four controllers.
  if (k >= table->length()) managed::Throw(managed::ExceptionKind::kIndexOutOfRange);
  // Starts from the natural order each time, so earlier moves do not add up. The table must have
  // at least four elements.
  for (uint32_t i = 0; i < 4; ++i) table->set(i, static_cast<int32_t>(i));
  table->set(0, static_cast<int32_t>(k));
  for (uint32_t i = 1; i <= k; ++i) table->set(i, static_cast<int32_t>(i - 1));
  // The input side is given the new order and the human count, so the table and the controllers
  // actually read stay in agreement.
  stub::PlayerControllers_SetControllerOrder(f, table);
  stub::PlayerControllers_SetHumanCount(f, self->humanPlayerCount.get());
}

int32_t CentralManager_GetFirstSlotController(Frame&, gref<CentralManager> self) {
  return ControllerTable(self)->at(0);
}

// The message label goes under the given game object.
void CentralManager_PassToMessageLabel(Frame& f, gref<CentralManager> self, uint32_t parent) {
  stub::MessageLabel_AttachTo(f, self->messageLabel.get(), parent);
}
