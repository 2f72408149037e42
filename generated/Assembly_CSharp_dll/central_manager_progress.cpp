// CentralManager: player markers, the focus player and the small accessors; the reset to
// defaults, level progress and score balancing; the per-player counters and the score unlock;
// the effect object, the slot objects and the controller order.
#include "central_manager_ops.h"

#include "player/managed/exception.h"

using namespace cm;

namespace {

// A missing record raises, but a record without a character gives address 0, so callers that
// accept an absent character must test the result themselves.
uint32_t CharacterObjectOf(gref<CentralManager> m, int32_t player) {
  return Required(Record(m, player))->characterObject.get().address;
}

void SetBehaviourEnabled(Frame& f, uint32_t behaviour, bool enabled) {
  f.Call(entry::kBehaviourSetEnabled, behaviour, enabled);
}

uint32_t TheSoundManager(Frame& f) { return f.Call<uint32_t>(StubAddress(kStubSoundManagerInstance)); }

void ResetAllInputSources(Frame& f) {
  const uint32_t registry = f.Call<uint32_t>(StubAddress(kStubInputRegistryInstance));
  f.Call(StubAddress(kStubInputRegistryResetAll), registry);
}

// The count is read again on each pass, so the loop follows any change a slot's reset makes to it.
// With a count of 3 it resets slots 0, 1 and 2; with 0 it does nothing.
void ResetEverySlot(Frame& f, gref<CentralManager> m) {
  for (int32_t i = 0; i < m->playerCount.get(); ++i) {
    f.Call(StubAddress(kStubCmResetPlayerLives), m, i);
  }
}

// The cast turns a negative index into a huge unsigned one, so -1 fails the array's range check
// instead of reaching in front of the first element.
StringRef Element(gref<ArrayOf<StringRef>> names, int32_t index) {
  if (!names) managed::ThrowNullReference();
  return names->at(static_cast<uint32_t>(index));
}

// A missing record and a missing counter array both raise the null-reference exception here.
// GetPlayerCounter avoids this helper because it answers 0 in those two cases.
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
  if (Truth(f, m->effectObject.get().address)) return;
  const uint32_t prefab = f.Call<uint32_t>(entry::kResourcesLoad, SlotWord(f, kCmEffectPrefabName));
  const uint32_t instance = f.Call<uint32_t>(entry::kObjectInstantiate, prefab);
  // Instantiate hands back a general object reference, so the cast confirms that it is a
  // GameObject before the field keeps it for later effects.
  m->effectObject = gref<Object>(managed::CastClass(instance, SlotClass(f, kClassGameObject)));
}

// Writes the effect position into the effect component of effectObject and returns it.
uint32_t PlaceEffect(Frame& f, gref<CentralManager> m, float x, float y, float z) {
  // The component is looked up on effectObject for each effect, so EnsureEffectObject has to run
  // first. An effect object without this component raises before any coordinate is written.
  const gref<ScreenFaderView> fader(Component(f, m->effectObject.get().address, kClassScreenFader));
  if (!fader) managed::ThrowNullReference();
  fader->x = x;
  fader->y = y;
  fader->z = z;
  return fader.address;
}

// Finds the CameraFocus component through the focus owner on each call. An owner without that
// component is left alone, so the callers still update focusPlayer in that case.
void SetFocusFlag(Frame& f, bool value) {
  const uint32_t owner = f.Call<uint32_t>(StubAddress(kStubFocusOwner));
  const uint32_t focus = Component(f, owner, kClassCameraFocus);
  if (Truth(f, focus)) gref<CameraFocusView>(focus)->focused = value;
}

}  // namespace

// --- Markers, focus player and accessors ---

float CentralManager_GetPlayerFloatValue(Frame&, gref<CentralManager> self, int32_t player) {
  return Required(Record(self, player))->floatValue;
}

// Gives 0 for a character that is null, destroyed or inactive, whereas a missing record still
// raises. The null test comes first because the active test needs a live object.
uint32_t CentralManager_GetActiveCharacterObject(Frame& f, gref<CentralManager> self,
                                                 int32_t player) {
  const uint32_t object = CharacterObjectOf(self, player);
  if (NotNull(f, object) && IsActive(f, object)) return object;
  return 0;
}

// Adds a colour pulse in the player's own colour and switches the player's input off. Each call
// adds another component while UnmarkPlayer destroys a single one, so the two calls must be paired
// one to one.
void CentralManager_MarkPlayer(Frame& f, gref<CentralManager> self, int32_t player) {
  const uint32_t object = CharacterObjectOf(self, player);
  const gref<ColourPulseBehaviour> highlight(f.Call<uint32_t>(
      StubAddress(kStubAddComponent), object, SlotClass(f, kClassColourPulseBehaviour)));
  if (!highlight) managed::ThrowNullReference();
  highlight->propertyName = SlotString(f, kCmColourProperty);
  const gref<ArrayOf<Colour>> colours = self->playerColours;
  if (!colours) managed::ThrowNullReference();
  // The player's index also selects the colour, so playerColours needs an entry for each slot that
  // can be marked.
  highlight->colour = colours->at(static_cast<uint32_t>(player));
  highlight->pulseRed = true;
  highlight->pulseGreen = true;
  highlight->pulseBlue = true;

  const uint32_t controller = Component(f, object, kClassPlayerInputController);
  // The input is cleared while the controller is still enabled, so that a direction or button held
  // at this moment does not stay in effect once the controller is off.
  f.Call(StubAddress(kStubControllerClearInput), controller);
  SetBehaviourEnabled(f, controller, false);
}

// Undoes MarkPlayer: the colours are put back, the pulse is destroyed and input is enabled again.
// The pulse is found by its class, since MarkPlayer keeps no reference to it.
void CentralManager_UnmarkPlayer(Frame& f, gref<CentralManager> self, int32_t player) {
  const uint32_t object = CharacterObjectOf(self, player);
  const uint32_t controller = Component(f, object, kClassPlayerInputController);
  const uint32_t highlight = Component(f, object, kClassColourPulseBehaviour);
  const int32_t scene = SceneIndex(f, self);
  // Scenes 5 and 6 give the player the assigned player colour again; in other scenes the
  // character's colours are restored instead.
  if (scene == 6 || scene == 5) {
    f.Call(game_address::kCentralManagerApplyPlayerColour, self, player);
  } else {
    f.Call(game_address::kCentralManagerRestorePlayerColours, self, player);
  }
  Destroy(f, highlight);
  SetBehaviourEnabled(f, controller, true);
}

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

// Consumes the slot stored by SetFocusPlayer: the character takes the focus once and the slot is
// then emptied, so a second call does nothing until a new slot is set. The CameraFocus flag is not
// written here, unlike in ClearFocusPlayer.
void CentralManager_ApplyFocusPlayer(Frame& f, gref<CentralManager> self) {
  const int32_t slot = self->focusPlayer;
  // The unsigned comparison rejects negative values as well as those above 4: -1 becomes
  // 4294967295 and returns, while 0 to 4 go on to the record look-up, which makes its own range
  // check.
  if (static_cast<uint32_t>(slot) > 4u) return;
  const uint32_t character = CharacterOf(f, CharacterObjectOf(self, slot));
  f.Call(StubAddress(kStubCharacterTakeFocus), character);
  self->focusPlayer = kNoFocusPlayer;
}

// The count is the length of the counter's layout array, empty entries included. Without a live
// counter the answer is 0, but a counter whose array is missing raises.
int32_t CentralManager_GetCompletionTargetCount(Frame& f, gref<CentralManager> self) {
  const gref<CompletionCounter> counter = self->completionCounter;
  if (!Truth(f, counter.address)) return 0;
  const gref<ArrayOf<gref<CompletionLayout>>> layouts = counter->Layouts;
  if (!layouts) managed::ThrowNullReference();
  return static_cast<int32_t>(layouts->length());
}

int32_t CentralManager_GetGameState(Frame&, gref<CentralManager> self) { return self->gameState; }
void CentralManager_SetGameState(Frame&, gref<CentralManager> self, int32_t value) {
  self->gameState = value;
}
int32_t CentralManager_GetRoundStage(Frame&, gref<CentralManager> self) {
  return self->roundStage;
}
void CentralManager_SetRoundStage(Frame&, gref<CentralManager> self, int32_t value) {
  self->roundStage = value;
}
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
  f.Call(StubAddress(kStubSoundPlayDefaultMusic), TheSoundManager(f));
}
void CentralManager_SoundOperationB(Frame& f, gref<CentralManager>) {
  f.Call(StubAddress(kStubSoundStopMusic), TheSoundManager(f));
}
void CentralManager_SoundOperationC(Frame& f, gref<CentralManager>, int32_t value) {
  // A negative value means no sound, and the sound manager is not even fetched for it.
  if (value >= 0) f.Call(StubAddress(kStubSoundPlayEffect), TheSoundManager(f), value);
}
void CentralManager_ForwardToService(Frame& f, gref<CentralManager> self) {
  f.Call(StubAddress(kStubCmForwardTarget), self);
}

// --- Reset to defaults, level progress, score balancing ---

void CentralManager_ResetToDefaults(Frame& f, gref<CentralManager> self) {
  // This must come before the player count is set to 1 below: after a match of four it resets
  // slots 0 to 3, while later it would reach slot 0 alone.
  ResetEverySlot(f, self);
  self->scoreUnlock = gref<UnlockEntry>();
  self->scoreTarget = 0;
  self->sceneTableIndex = 0;
  self->levelCounter = 0;
  const uint32_t menu = f.Call<uint32_t>(StubAddress(kStubPlayMenuInstance));
  f.Call(StubAddress(kStubPlayMenuResume), menu);
  // The whole flag word is replaced, so any flag that must survive the reset has to be set after
  // this line, as the challenge flag is at the end.
  self->flags = kInitialFlags;

  f.Call(game_address::kCentralManagerSetHumanPlayers, self, 1);
  f.Call(game_address::kCentralManagerSetPlayerCount, self, 1);
  f.Call(game_address::kCentralManagerSetComputerPlayers, self, 0);
  f.Call(StubAddress(kStubCmSetUpMatch), self, kResetSetUpValue);
  SetGameState(f, self, 0);
  self->roundStage = 0;
  ClearFlag(f, self, kFlagOneHundred);
  ResetAllInputSources(f);

  f.Call(StubAddress(kStubSoundSetMusicPitch), TheSoundManager(f), SlotFloat(f, kCmResetMusicPitch));
  // The two channel levels come from the settings, which this reset leaves as they are, so the
  // player's volume choices are applied again rather than lost.
  f.Call(StubAddress(kStubSoundSetChannelLevel), TheSoundManager(f), kMusicChannel,
         self->settings.channel0Level.get());
  f.Call(StubAddress(kStubSoundSetChannelLevel), TheSoundManager(f), kEffectsChannel,
         self->settings.channel1Level.get());

  // The earlier run decides where the reset leads: an ordinary one returns to its scene, while a
  // challenge gets its flag back first and then begins a level, so that the level start already
  // sees the flag.
  if (!self->previousFlag80) {
    f.Call(game_address::kCentralManagerSetSceneIndex, self, self->previousSceneIndex.get());
  } else {
    SetFlag(f, self, kFlagChallenge);
    f.Call(StubAddress(kStubCmBeginLevel), self);
  }
}

void CentralManager_SetDefaultTimeAndLives(Frame&, gref<CentralManager> self) {
  self->timeLimit = kDefaultTimeLimit;
  self->startLives = kDefaultStartLives;
}

void CentralManager_ResetLevelProgress(Frame& f, gref<CentralManager> self) {
  self->levelCounter = 0;
  self->roundStage = 0;
  ResetEverySlot(f, self);
  // The record table may not exist yet, and then this step is skipped. Once it exists, record 0
  // must be present or the call raises; the start value goes to that record alone.
  if (self->playerRecords) {
    Required(Record(self, 0))->floatValue = SlotFloat(f, kCmLevelStartRecordValue);
  }
}

// Ends the game when a challenge has reached its last level; otherwise starts the next level and
// derives the round stage from the level counter.
void CentralManager_PrepareNextLevel(Frame& f, gref<CentralManager> self) {
  // The counter is read before the level operations run, so the stage computed at the end rests on
  // the value at entry even if one of them changes the field.
  const int32_t level = self->levelCounter;
  if (level >= kChallengeLastLevel && HasFlag(f, self, kFlagChallenge)) {
    f.Call(game_address::kCentralManagerEndGame, self);
    return;
  }
  ResetAllInputSources(f);
  f.Call(StubAddress(kStubCmBeginLevel), self);
  f.Call(StubAddress(kStubCmLevelOperationA), self);
  f.Call(StubAddress(kStubCmLevelOperationB), self);
  const auto clamp = [&](int32_t v, int32_t lo, int32_t hi) {
    return f.Call<int32_t>(entry::kClampInt, v, lo, hi);
  };
  switch (self->mode.get()) {
    case 4:
      // The stage rises by one every five levels and stops at 2: level 7 gives 1, and level 23
      // gives 4, clamped to 2.
      self->roundStage = clamp(level / 5, 0, 2);
      break;
    case 6:
      // Here the stage changes with each level and starts over after twenty: level 19 gives 19,
      // level 20 gives 0 and level 47 gives 7.
      self->roundStage = level % 20;
      break;
    default:
      // The same five-level steps as in mode 4 but with a higher ceiling: level 23 gives 4, and
      // level 30 gives 6, clamped to 4.
      self->roundStage = clamp(level / 5, 0, 4);
      break;
  }
}

void CentralManager_RequestEndGame(Frame& f, gref<CentralManager> self) {
  f.Call(game_address::kCentralManagerEndGame, self);
}

void CentralManager_SelectSceneAndSchedule(Frame& f, gref<CentralManager> self, int32_t index) {
  // The test must precede the scene change below, because it is the scene being left that decides
  // whether the collector is cleared.
  if (SceneIndex(f, self) != kCmTitleSceneElement) {  // outside the main menu
    f.Call(StubAddress(kStubCollectorClear), self->objectCollector.get());
  }
  f.Call(game_address::kCentralManagerSetSceneIndex, self, index);
  // Each selection gets a temporary object of its own for the delayed call, and it is destroyed
  // after a set lifetime so that such holders do not pile up. The callback is bound to this
  // manager, not to the holder. The delay and the lifetime are separate constants and should be
  // changed together.
  const uint32_t holder = f.Call<uint32_t>(StubAddress(kStubGameObjectCreate), 0u);
  const DelegateRef callback = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                                    SlotWord(f, kCmSelectCallbackMethod));
  f.Call(StubAddress(kStubDelayedCallStart), holder, callback,
         SlotFloat(f, kCmSelectCallbackDelay), false);
  f.Call(StubAddress(kStubObjectDestroyAfter), holder, SlotFloat(f, kCmSelectHolderLifetime));
}

// A scene or mode without a name in its table (the menu scene 7 after a reset, mode 6) has no
// entry set of its own: its name operation is skipped instead of failing the whole selection.
void CentralManager_SelectNamedEntries(Frame& f, gref<CentralManager> self) {
  const auto has_name = [](gref<ArrayOf<StringRef>> names, int32_t index) {
    if (!names) managed::ThrowNullReference();
    // A negative index becomes a huge unsigned value and so counts as having no name. A missing
    // table still raises, since only a missing entry is tolerated.
    return static_cast<uint32_t>(index) < names->length();
  };
  const int32_t scene = SceneIndex(f, self);
  if (has_name(self->textNamesB, scene)) {
    f.Call(StubAddress(kStubEntryListLoadSlots), self->namedEntries.get(),
           Element(self->textNamesB, scene));
  }
  const int32_t mode = f.Call<int32_t>(StubAddress(kStubCmGetMode), self);
  if (has_name(self->textNamesA, mode)) {
    f.Call(StubAddress(kStubEntryListLoadEntries), self->namedEntries.get(),
           Element(self->textNamesA, mode));
  }
}

// Draws the scores toward their average: those above it lose a share of the average, the others
// gain one. Take scores 100, 50 and 30, average 60, and suppose factors of 0.5 for A and 0.25 for
// B: the shares are 30 and 15, and the scores become 70, 65 and 45. The total is not preserved.
void CentralManager_BalanceScores(Frame& f, gref<CentralManager> self, int32_t) {
  const uint32_t players = static_cast<uint32_t>(self->playerCount.get());
  uint32_t sum = 0;
  for (uint32_t i = 0; i < players; ++i) {
    sum += Required(Record(self, static_cast<int32_t>(i)))->score.get();
  }
  // Integer division by zero is undefined in C++, so the managed exception is raised explicitly
  // before the division.
  if (players == 0) managed::Throw(managed::ExceptionKind::kDivideByZero);
  // The division drops the remainder: a sum of 200 over 3 players gives 66. The average is fixed
  // before the second loop, so scores already changed there do not influence later ones.
  const uint32_t average = sum / players;
  const auto share = [&](uint32_t factor_slot) {
    // The average is narrowed to float, multiplied in double and narrowed again before rounding.
    // Dropping a conversion can move a product across a half and change the share by one. The
    // engine's rounding takes exact halves to the even number, so 2.5 gives 2.
    const float product = static_cast<float>(static_cast<double>(static_cast<float>(average)) *
                                             static_cast<double>(SlotFloat(f, factor_slot)));
    return static_cast<uint32_t>(f.Call<int32_t>(entry::kRoundToInt, product));
  };
  for (uint32_t i = 0; i < players; ++i) {
    const gref<PlayerRecord> r = Required(Record(self, static_cast<int32_t>(i)));
    uint32_t s = r->score;
    if (s > average) {
      const uint32_t d = share(kCmBalanceFactorA);
      // Scores are unsigned, so taking more than the score holds would wrap to a huge value.
      // Raising s to d first makes the result 0: a score of 70 with a share of 90 ends at 0.
      if (s < d) s = d;
      r->score = s - d;
    } else {
      // A score equal to the average takes this branch too and gains the share, so equal scores
      // all rise together.
      r->score = s + share(kCmBalanceFactorB);
    }
  }
}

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
void CentralManager_SetScoreTarget(Frame&, gref<CentralManager> self, int32_t value) {
  self->scoreTarget = value;
}
int32_t CentralManager_GetLastFinishedPlayer(Frame&, gref<CentralManager> self) {
  return self->lastFinishedPlayer;
}

// --- Per-player counters and the score unlock ---

void CentralManager_AddPlayerCounter(Frame& f, gref<CentralManager> self, int32_t player,
                                     int32_t kind, int32_t amount) {
  const gref<ArrayOf<int32_t>> counters = CountersOf(Record(self, player));
  const uint32_t k = static_cast<uint32_t>(kind);
  // The addition is done on unsigned values so that an overflow wraps instead of being undefined:
  // 2147483647 plus 1 becomes -2147483648. A negative amount subtracts as expected.
  counters->set(k, static_cast<int32_t>(static_cast<uint32_t>(counters->at(k)) +
                                        static_cast<uint32_t>(amount)));
  const gref<UnlockEntry> unlock = self->scoreUnlock;
  // The check runs after the counter is stored, so it can already see the new total. Its result is
  // not needed here.
  if (unlock) f.Call<bool>(game_address::kUnlockEntryCheckFirst, unlock, kind, player);
}

// A player without a record or counters reads as 0, but a player or kind outside its array still
// raises.
int32_t CentralManager_GetPlayerCounter(Frame&, gref<CentralManager> self, int32_t kind,
                                        int32_t player) {
  const gref<PlayerRecord> r = Record(self, player);
  if (!r) return 0;
  const gref<ArrayOf<int32_t>> counters = r->counters;
  if (!counters) return 0;
  return counters->at(static_cast<uint32_t>(kind));
}

// Entry i holds player i's counter of this kind. Unlike GetPlayerCounter, one missing record or
// counter array makes the whole call raise.
Array<int32_t> CentralManager_GetPlayerCounters(Frame& f, gref<CentralManager> self, int32_t kind) {
  Array<int32_t> result =
      managed::NewArray<int32_t>(SlotClass(f, kClassInt32), self->playerCount.get());
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    result->set(static_cast<uint32_t>(i),
                CountersOf(Record(self, i))->at(static_cast<uint32_t>(kind)));
  }
  return result;
}

// The counters are zeroed in place, so each record keeps its array. A missing array raises at that
// player, after the players before it have been cleared.
void CentralManager_ClearPlayerCounters(Frame&, gref<CentralManager> self) {
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    const gref<ArrayOf<int32_t>> counters = CountersOf(Record(self, i));
    for (int32_t j = 0; j < static_cast<int32_t>(counters->length()); ++j) {
      counters->set(static_cast<uint32_t>(j), 0);
    }
  }
}

// Turning the unlock off drops the entry with its threshold. Turning it on again while an entry
// exists reuses it, so only the bit index changes and a threshold set earlier remains.
void CentralManager_SetScoreUnlock(Frame& f, gref<CentralManager> self, bool on,
                                   int32_t unlock_index) {
  if (!on) {
    self->scoreUnlock = gref<UnlockEntry>();
    return;
  }
  if (!self->scoreUnlock) {
    const gref<UnlockEntry> entry = managed::New<UnlockEntry>(SlotClass(f, kClassUnlockEntry));
    // The constructor runs before the entry is stored in the manager, so scoreUnlock does not
    // refer to an entry that is still being set up.
    f.Call(game_address::kUnlockEntryCtor, entry);
    self->scoreUnlock = entry;
  }
  self->scoreUnlock.get()->bitIndex = unlock_index;
}

// Without an active unlock the value is discarded, so SetScoreUnlock has to switch one on before
// this call.
void CentralManager_SetScoreUnlockValue(Frame&, gref<CentralManager> self, int32_t value) {
  const gref<UnlockEntry> unlock = self->scoreUnlock;
  if (unlock) unlock->totalThreshold = static_cast<uint32_t>(value);
}

// Returns the masked bit itself rather than 0 or 1, so compare the result with zero: k of 3 gives
// 8 when set, and k of 31 gives a negative number. The shift uses the low five bits of k, so 32
// tests the same bit as 0.
int32_t CentralManager_IsUnlocked(Frame&, gref<CentralManager> self, int32_t k) {
  return static_cast<int32_t>(static_cast<uint32_t>(self->settings.unlockBits.get()) &
                              (1u << (static_cast<uint32_t>(k) & 31u)));
}

// --- Effect object, slot objects, controller order ---

void CentralManager_ShowEffectAt(Frame& f, gref<CentralManager> self, float x, float y, float z) {
  // PlaceEffect raises when the effect object is missing, so the object is made or remade first.
  EnsureEffectObject(f, self);
  f.Call(StubAddress(kStubFaderStart), PlaceEffect(f, self, x, y, z));
}

void CentralManager_ShowEffectAtTimed(Frame& f, gref<CentralManager> self, float x, float y,
                                      float z, float t) {
  EnsureEffectObject(f, self);
  f.Call(StubAddress(kStubFaderStartTimed), PlaceEffect(f, self, x, y, z), t);
}

// Two positions are involved: x, y and z go to the effect component as in ShowEffectAt, while px,
// py and pz move the object itself. The pose is set before the effect starts, so that it does not
// begin at the previous place.
void CentralManager_ShowEffectAtPose(Frame& f, gref<CentralManager> self, float x, float y,
                                     float z, Quaternion rotation, float px, float py, float pz) {
  EnsureEffectObject(f, self);
  const uint32_t effect = self->effectObject.get().address;
  f.Call(entry::kTransformSetRotation, f.Call<uint32_t>(entry::kGameObjectTransform, effect),
         rotation);
  f.Call(entry::kTransformSetPosition, f.Call<uint32_t>(entry::kGameObjectTransform, effect),
         Vector3{px, py, pz});
  f.Call(StubAddress(kStubFaderStart), PlaceEffect(f, self, x, y, z));
}

void CentralManager_SetSlotObject(Frame& f, gref<CentralManager> self, uint32_t prefab,
                                  int32_t slot) {
  const uint32_t instance = managed::CastClass(f.Call<uint32_t>(entry::kObjectInstantiate, prefab),
                                               SlotClass(f, kClassGameObject));
  const gref<ArrayOf<gref<Object>>> objects = self->slotObjects;
  if (!objects) managed::ThrowNullReference();
  objects->set(static_cast<uint32_t>(slot), gref<Object>(instance));
  const uint32_t object = objects->at(static_cast<uint32_t>(slot)).address;
  // In this one scene the renderers with the given name are switched off. They are collected while
  // the instance has not yet been deactivated, because the engine's search through children skips
  // inactive objects by default.
  if (SceneIndex(f, self) == kEffectSceneWithHiddenRenderers) {
    const gref<ArrayOf<gref<Object>>> renderers(f.Call<uint32_t>(
        entry::kComponentsInChildren, object, SlotClass(f, kClassRenderer)));
    if (!renderers) managed::ThrowNullReference();
    for (uint32_t i = 0; i < renderers->length(); ++i) {
      const uint32_t renderer = renderers->at(i).address;
      const uint32_t name = f.Call<uint32_t>(entry::kObjectName, renderer);
      if (f.Call<bool>(entry::kStringEquality, name, SlotWord(f, kCmHiddenRendererName))) {
        f.Call(kRendererSetEnabledStub, renderer, false);
      }
    }
  }
  // The object is left inactive in its slot, so whoever uses it must activate it.
  SetActive(f, objects->at(static_cast<uint32_t>(slot)).address, false);
}

Array<gref<Object>> CentralManager_GetSlotObjects(Frame&, gref<CentralManager> self) {
  return self->slotObjects.get();
}

// Controller k moves to slot 0 and those that stood before it shift back by one, counted from the
// natural order and not from the table's previous content. With k of 2 the table becomes 2, 0, 1,
// 3; with k of 0 it is 0, 1, 2, 3.
void CentralManager_MoveControllerToFirstSlot(Frame& f, gref<CentralManager> self, uint32_t k) {
  const gref<ArrayOf<int32_t>> table = ControllerTable(self);
  // A controller without a slot is refused before the table is touched, so that the table stays
  // an ordering of the four controllers.
  if (k >= table->length()) managed::Throw(managed::ExceptionKind::kIndexOutOfRange);
  for (uint32_t i = 0; i < 4; ++i) table->set(i, static_cast<int32_t>(i));
  table->set(0, static_cast<int32_t>(k));
  // The loop stops at k because the controllers after it already stand in their own slots from the
  // refill above.
  for (uint32_t i = 1; i <= k; ++i) table->set(i, static_cast<int32_t>(i - 1));
  f.Call(StubAddress(kStubCmControllerOrder), table);
  f.Call(StubAddress(kStubCmHumanCount), self->humanPlayerCount.get());
}

int32_t CentralManager_GetFirstSlotController(Frame&, gref<CentralManager> self) {
  return ControllerTable(self)->at(0);
}

void CentralManager_PassToMessageLabel(Frame& f, gref<CentralManager> self, StringRef value) {
  f.Call(StubAddress(kStubMessageLabelShow), self->messageLabel.get(), value);
}
