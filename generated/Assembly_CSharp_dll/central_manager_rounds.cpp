// CentralManager: the level start and the round reset, finishing players, the end of a game and
// the restart.
#include "central_manager_ops.h"

#include "player/managed/math.h"

using namespace cm;

namespace {

// Calls one operation of the round-object interface on every object of a round registry.
void NotifyRoundObjects(Frame& f, ListRef registry, const char* operation) {
  // The class handle is resolved once before the loop. The operation name alone then decides which
  // method of the interface runs, so it must match a method of that interface exactly.
  const ClassHandle round_object = SlotClass(f, kClassRoundObject);
  ForEachInList(registry, [&](uint32_t item) {
    script::CallInterface(f, gref<Object>(item), {round_object, operation});
  });
}

void ApplyCompletionCounter(Frame& f, gref<CentralManager> m) {
  const int32_t mode = m->mode;
  // Only modes 6 and 7 use the counter. The mode test comes first, so Truth is not called for the
  // other modes.
  if ((mode == 6 || mode == 7) && Truth(f, m->completionCounter.get().address)) {
    f.Call(StubAddress(kStubCompletionApply), m->completionCounter.get());
  }
}

// A callback without argument bound to a target and one of its methods.
DelegateRef Callback(Frame& f, uint32_t target, uint32_t method_slot) {
  return managed::NewDelegate(SlotClass(f, kClassCallback), target, SlotWord(f, method_slot));
}

Colour ColourOfSlot(gref<CentralManager> m, int32_t slot) {
  // A missing colour array raises the managed null reference error here, before the array is read.
  const gref<ArrayOf<Colour>> colours = m->playerColours;
  if (!colours) managed::ThrowNullReference();
  return colours->at(static_cast<uint32_t>(slot));
}

void SetMessageColour(Frame& f, gref<CentralManager> m, Colour colour) {
  f.Call(game_address::kCentralManagerSetMessageColour, m, colour);
}

// The level message of a challenge game, by mode.
StringRef LevelMessage(Frame& f, gref<CentralManager> m) {
  const auto text = [&](int32_t id) { return f.Call<uint32_t>(StubAddress(kStubLocalizedText), id); };
  const auto with_target = [&](uint32_t format) {
    return f.Call<uint32_t>(entry::kFormat1, format, managed::BoxInt32(m->scoreTarget));
  };
  // Modes 5 and 6 have fixed texts, while the others put the score target into a format. In mode 0
  // with a target of 2500, text 226 is formatted with 2500. Mode 2 takes its format from a class
  // constant instead of the localized texts.
  switch (Mode(f, m)) {
    case 5:
      return StringRef(text(224));
    case 6:
      return StringRef(text(225));
    case 2:
      return StringRef(with_target(SlotWord(f, kCmScoreTargetText)));
    default:
      return StringRef(with_target(text(226)));
  }
}

}  // namespace

// --- Level start and round reset ---

void CentralManager_StartLevel(Frame& f, gref<CentralManager> self) {
  // The level's message line is made anew for the loaded scene.
  f.Call(game_address::kCentralManagerSetUpMessageLabel, self);
  // Both limits are read once here and serve for every record in the loop.
  const float low = SlotFloat(f, kCmBonusThresholdMin);
  const float high = SlotFloat(f, kCmBonusThresholdMax);
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    // Progress starts again from zero, but the threshold carries over from before and is only
    // pulled into the allowed range. Clamping is done in float, so the result is rounded back to a
    // whole number.
    r->bonusProgress = 0;
    const float threshold = static_cast<float>(r->bonusThreshold.get());
    r->bonusThreshold =
        static_cast<uint32_t>(managed::RoundToInt(managed::Clamp(threshold, low, high)));
  }
  self->lastFinishedPlayer = kNoFinishedPlayer;
  // The stage survives a level change in a challenge game or while a score unlock is set.
  // Otherwise each level begins at stage 0.
  if (!HasFlag(f, self, kFlagChallenge) && !self->scoreUnlock) self->roundStage = 0;
  self->finishedCount = 0;
  // With 4 players of whom 3 are computer players, this gives 1. PlayerFinished counts it down and
  // ends the game when it reaches 0. The unsigned subtraction avoids signed overflow.
  self->humansInPlay = static_cast<int32_t>(static_cast<uint32_t>(self->playerCount.get()) -
                                            static_cast<uint32_t>(self->computerPlayerCount.get()));
  // The level's asset component, made again after the scene load destroyed it.
  f.Call(game_address::kCentralManagerEnsureLoadedComponent, self);

  if (HasFlag(f, self, kFlagChallenge)) {
    // This has to follow the set-up of the message label at the top, since the text is meant for
    // the new label.
    f.Call(game_address::kCentralManagerShowMessage, self, LevelMessage(f, self));
  }
  ApplyCompletionCounter(f, self);
  SetTimeFactor(f, self, SlotFloat(f, kCmInitialTimeFactor));
  // No player is the timed one until play assigns one.
  f.Call(game_address::kCentralManagerSetTimedPlayer, self, 0);
  self->collectedCount = 0;

  const auto players = gref<ArrayOf<gref<Object>>>(
      f.Call<uint32_t>(entry::kFindWithTag, SlotWord(f, kCmPlayerTag)));
  // A null result throws, whereas an empty array just skips the loop and leaves the level without
  // player set-up.
  if (!players) managed::ThrowNullReference();
  for (uint32_t i = 0; i < players->length(); ++i) {
    const uint32_t player_object = players->at(i).address;
    const uint32_t character = CharacterOf(f, player_object);
    if (!Truth(f, character)) continue;
    // This call comes before the index test, so it also reaches characters whose index is negative
    // and which get no record.
    f.Call(StubAddress(kStubCharacterStrategyTick), character);
    const gref<PlayerCharacterView> pc(character);
    if (pc->playerIndex.get() < 0) continue;
    // Mode 4 files the player under its second index. The record and the colour below both use the
    // slot chosen here.
    const int32_t slot = self->mode.get() == 4 ? pc->secondPlayerIndex.get() : pc->playerIndex.get();
    // The one-player flag is kept as the opposite of the several-players flag. Repeating this for
    // each player gives the same result.
    if (HasFlag(f, self, kFlagSeveralPlayers)) {
      ClearFlag(f, self, kFlagOnePlayer);
    } else {
      SetFlag(f, self, kFlagOnePlayer);
    }
    // The record for the slot is ensured first, because the colour step that follows works on the
    // same slot.
    f.Call(game_address::kCentralManagerEnsurePlayerRecord, self, slot, player_object);
    // Each player's model takes its colour.
    f.Call(game_address::kCentralManagerApplyPlayerColour, self, slot);
  }

  if (self->mode.get() == 0 || self->mode.get() == 7) {
    ForEachInList(Statics(f)->twoStateTriggers, [&](uint32_t trigger) {
      gref<TwoStateTrigger>(trigger)->claimable = true;
    });
  }
  const int32_t mode = self->mode;
  // Modes 5 and 6 and scene 7 go without the refresh. A null collector also skips it rather than
  // throwing.
  if (mode != 5 && mode != 6 && SceneIndex(f, self) != 7 && self->objectCollector) {
    f.Call(StubAddress(kStubCollectorRefresh), self->objectCollector.get());
  }
  // The sound manager is made ready, then the mode's cue starts.
  f.Call(game_address::kCentralManagerRefreshSoundManager, self);
  f.Call(game_address::kCentralManagerStartModeCue, self);
  // State 0 counts as out of play in IsOutOfPlay, so a freshly started level is not yet in play
  // when this function returns.
  SetGameState(f, self, 0);
}

void CentralManager_ResetRound(Frame& f, gref<CentralManager> self) {
  // The score unlock is optional. When there is one, its entry is put back to locked and unmarked
  // so that the round can earn it again.
  if (const gref<UnlockEntryView> unlock(self->scoreUnlock.get().address); unlock) {
    unlock->unlocked = false;
    unlock->marked = false;
  }
  ApplyCompletionCounter(f, self);
  const gref<CentralManagerStatics> statics = Statics(f);
  // Both registries are told about a round reset, while the game over and restart notices go to
  // the first one only.
  NotifyRoundObjects(f, statics->roundObjects, "RoundReset");
  NotifyRoundObjects(f, statics->countedRoundObjects, "RoundReset");
  // Only mode 0 resets the triggers here. StartLevel makes them claimable in mode 7 as well.
  if (self->mode.get() == 0) {
    ForEachInList(statics->twoStateTriggers,
                  [&](uint32_t trigger) { f.Call(StubAddress(kStubTriggerReset), trigger); });
  }
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    r->bonusProgress = 0;
    // A round reset puts the threshold back to the fixed round value, unlike StartLevel, which
    // keeps the old one within limits.
    r->bonusThreshold = kRoundBonusThreshold;
    // A challenge round gives every player its starting lives again.
    if (HasFlag(f, self, kFlagChallenge)) {
      f.Call(game_address::kCentralManagerResetPlayerLives, self, static_cast<int32_t>(i));
    }
  }
  if (!HasFlag(f, self, kFlagChallenge) && !self->scoreUnlock) self->roundStage = 0;
  self->bestRoundScore = 0;
  self->mostCollected = 0;
  self->collectedCount = 0;
}

// --- Finishing players, game over, restart ---

void CentralManager_PlayerFinished(Frame& f, gref<CentralManager> self, int32_t player) {
  self->lastFinishedPlayer = player;
  // In a challenge game the number is used only to choose the outcome: 0 means time ran out, and
  // any other value means the goal was reached. The return keeps the finish counters below
  // untouched.
  if (HasFlag(f, self, kFlagChallenge)) {
    if (player == 0) {
      TimeOut(f, self);
    } else {
      GoalReached(f, self);
    }
    return;
  }
  if (Mode(f, self) == 5) {
    SetMessageColour(f, self, ColourOfSlot(self, player));
    // In mode 5 everyone but the finisher scores a point. If player 1 of 3 finishes, players 0 and
    // 2 get one each.
    for (uint32_t i = 0; i < static_cast<uint32_t>(self->playerCount.get()); ++i) {
      if (i == static_cast<uint32_t>(player)) continue;
      f.Call(game_address::kCentralManagerAddPoints, self, 1, static_cast<int32_t>(i));
    }
  }

  const uint32_t registry = f.Call<uint32_t>(StubAddress(kStubInputRegistryInstance));
  const gref<ArrayOf<int32_t>> controllers = self->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  // The registry is asked by controller, not by player slot, so the slot is translated first.
  const int32_t controller = controllers->at(static_cast<uint32_t>(player));
  // Computer players never lower the human count. When the last human finishes, the game ends at
  // once, even if computer players are still going, and the finish count and the delayed call
  // below are skipped.
  if (!f.Call<bool>(StubAddress(kStubInputRegistryIsComputer), registry, controller)) {
    self->humansInPlay = self->humansInPlay.get() - 1;
    if (self->humansInPlay.get() == 0) {
      f.Call(game_address::kCentralManagerEndGame, self);
      return;
    }
  }
  self->finishedCount = self->finishedCount.get() + 1;

  const uint32_t player_object = Required(Record(self, player))->characterObject.get().address;
  const uint32_t character = CharacterOf(f, player_object);
  if (Truth(f, character)) {
    f.Call(StubAddress(kStubCharacterFinishReset), character);
    // The delayed call is started on the player's object, but the method it later runs belongs to
    // the character component.
    f.Call(StubAddress(kStubDelayedCallStart), player_object,
           Callback(f, character, kCmDelayedFinishMethod), SlotFloat(f, kCmFinishDelay), false);
  }

  const uint32_t finished = static_cast<uint32_t>(self->finishedCount.get());
  const uint32_t players = static_cast<uint32_t>(self->playerCount.get());
  // Mode 5 ends when one player is left: with 4 players, 3 finishes are enough, while other modes
  // need all 4. With 0 players the first test already holds, so the wrapped value of players - 1
  // has no effect.
  const bool over = finished >= players || (self->mode.get() == 5 && finished >= players - 1u);
  if (!over) {
    if (Mode(f, self) == 5) GoalReached(f, self);
    return;
  }
  // The message line takes the colour of the last player still standing.
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    const uint32_t object = r->characterObject.get().address;
    // Inactive objects and objects without a character are passed over. The loop does not stop at
    // the first match, so if several players are still active, the one in the highest slot sets
    // the colour.
    if (!Truth(f, object) || !IsActive(f, object)) continue;
    const uint32_t pc = CharacterOf(f, object);
    if (!Truth(f, pc)) continue;
    SetMessageColour(f, self, ColourOfSlot(self, gref<PlayerCharacterView>(pc)->playerIndex));
  }
  f.Call(game_address::kCentralManagerEndGame, self);
}

void CentralManager_EndGame(Frame& f, gref<CentralManager> self) {
  uint32_t bits = static_cast<uint32_t>(self->settings.completionBits.get());
  // The score unlock takes precedence over the challenge flag, and both over the mode. Mode 5 sets
  // bit 0x20. The two fixed values equal the bits of modes 2 and 7, so those share a mark. The
  // mask of 31 keeps the shift within the width of the word.
  if (self->scoreUnlock) {
    bits |= 0x04u;
  } else if (HasFlag(f, self, kFlagChallenge)) {
    bits |= 0x80u;
  } else {
    bits |= 1u << (static_cast<uint32_t>(self->mode.get()) & 31u);
  }
  self->settings.completionBits = static_cast<int32_t>(bits);
  // Every bit of the mask must be set. The test runs at each game end, so once the set is complete
  // the grant is called again after later games.
  if ((bits & kCompletionAwardMask) == kCompletionAwardMask) {
    f.Call(StubAddress(kStubAwardsGrant), kCompletionAward);
  }
  SetGameState(f, self, 0);

  SetTimeFactor(f, self, kCmEndTimeFactor);
  f.Call(game_address::kCentralManagerShowEffectAt, self, kCmEndEffectX, kCmEndEffectY,
         kCmEndEffectZ);
  // The completion marks just made are read over.
  f.Call(game_address::kCentralManagerScanPlayedModes, self);

  const uint32_t results = self->resultsSequence.get().address;
  if (Truth(f, results)) {
    // The delayed call is started on a game object, so the object that carries the results
    // component is fetched first.
    const uint32_t results_object = f.Call<uint32_t>(entry::kComponentGameObject, results);
    f.Call(StubAddress(kStubDelayedCallStartAtRate), results_object,
           Callback(f, results, kCmResultsShowMethod), kCmResultsDelay, false, kCmResultsDuration);
  }
  NotifyRoundObjects(f, Statics(f)->roundObjects, "GameOver");

  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    const gref<ArrayOf<gref<PlayerRecord>>> records = self->playerRecords;
    // The array is read again on each turn, and a null array or a null record is skipped without
    // an error.
    if (!records) continue;
    const gref<PlayerRecord> r = records->at(static_cast<uint32_t>(i));
    if (r) r->floatValue = SlotFloat(f, kCmRecordTimeValue);
  }
}

void CentralManager_RestartGame(Frame& f, gref<CentralManager> self) {
  SetTimeFactor(f, self, SlotFloat(f, kCmInitialTimeFactor));
  f.Call(game_address::kCentralManagerShowEffectAtTimed, self, kCmRestartEffectX,
         kCmRestartEffectY, kCmRestartEffectZ, kCmRestartEffectStart);
  // The message line of the finished game goes away.
  f.Call(game_address::kCentralManagerHideMessage, self);
  NotifyRoundObjects(f, Statics(f)->roundObjects, "Restart");
  // The bonus steps start again from the first one.
  f.Call(game_address::kCentralManagerResetBonusThresholds, self);

  self->finishedCount = 0;
  // Unlike StartLevel, a restart puts the stage back to 0 in challenge games too; only a score
  // unlock keeps it.
  if (!self->scoreUnlock) self->roundStage = 0;
  // ChooseRandomMatch raises its score targets with this counter, so after a restart they begin at
  // their lowest values again.
  self->levelCounter = 0;
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    const uint32_t object = r->characterObject.get().address;
    if (!Truth(f, object)) continue;
    // The object is made active before its character is looked up and enabled again. Lives are
    // restored even if no character is found.
    if (!IsActive(f, object)) SetActive(f, object, true);
    const uint32_t character = CharacterOf(f, object);
    if (Truth(f, character)) f.Call(StubAddress(kStubCharacterReEnable), character);
    r->lives = self->startLives.get();
  }
}

bool CentralManager_IsOutOfPlay(Frame& f, gref<CentralManager> self) {
  // StartLevel, EndGame and SetUpPlayers all set state 0, so this answers true after each of them
  // until the state changes.
  const int32_t state = GameState(f, self);
  return state == 0 || state == 3;
}

// Reads the completion bits of the nine modes one after the other; nothing is changed.
void CentralManager_ScanPlayedModes(Frame& f, gref<CentralManager> self) {
  const uint32_t bits = static_cast<uint32_t>(self->settings.completionBits.get());
  uint32_t played = 0;
  for (uint32_t mode = 0; mode <= 8; ++mode) played += (bits >> mode) & 1u;
  static_cast<void>(played);
}
