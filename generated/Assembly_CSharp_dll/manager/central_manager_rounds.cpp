// CentralManager: the level start and the round reset, finishing players, the end of a game and
// the restart.
#include "manager/central_manager_ops.h"

#include "services/awards.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "triggers/completion_counter.h"
#include "utility/delayed_call.h"
#include "engine_stubs.h"
#include "manager/i_round_object.h"
#include "input/input_source_registry.h"
#include "hud/localized_text.h"
#include "rows/named_object_collector.h"
#include "player/managed/math.h"
#include "character/player_character.h"
#include "manager/player_record.h"
#include "triggers/two_state_trigger.h"
#include "save/unlock_entry.h"

using namespace cm;

namespace {

// Calls one operation of the round-object interface on every object of a round registry.
void NotifyRoundObjects(Frame& f, ListRef registry, const char* operation) {
  const ClassHandle round_object = SlotClass(f, kClassRoundObject);
  ForEachInList(f, registry, [&](uint32_t item) {
    script::CallInterface(f, gref<Object>(item), {round_object, operation});
  });
}

void ApplyCompletionCounter(Frame& f, gref<CentralManager> m) {
  const int32_t mode = m->mode;
  if ((mode == 6 || mode == 7) && stub::Object_op_Implicit(f, m->completionCounter.get().address)) {
    stub::CompletionCounter_ApplyManagerValue(f, m->completionCounter.get());
  }
}

// A callback without argument bound to a target and one of its methods.
DelegateRef Callback(Frame& f, uint32_t target, uint32_t method_slot) {
  return managed::NewDelegate(SlotClass(f, kClassCallback), target, SlotWord(f, method_slot));
}

Colour ColourOfSlot(gref<CentralManager> m, int32_t slot) {
  const gref<ArrayOf<Colour>> colours = m->playerColours;
  if (!colours) managed::ThrowNullReference();
  return colours->at(static_cast<uint32_t>(slot));
}

// The level message of a challenge game, by mode.
StringRef LevelMessage(Frame& f, gref<CentralManager> m) {
  const auto text = [&](int32_t id) { return stub::LocalizedText_GetText(f, id); };
  const auto with_target = [&](StringRef format) {
    return stub::String_Format(f, format, managed::BoxInt32(m->scoreTarget));
  };
  switch (fn::CentralManager_GetMode(f, m)) {
    case 5:
      return text(224);
    case 6:
      return text(225);
    case 2:
      return with_target(SlotString(f, kCmScoreTargetText));
    default:
      return with_target(text(226));
  }
}

}  // namespace

// --- Level start and round reset ---

void CentralManager_StartLevel(Frame& f, gref<CentralManager> self) {
  // The level's message line is made anew for the loaded scene.
  fn::CentralManager_SetUpMessageLabel(f, self);
  const float low = SlotFloat(f, kCmBonusThresholdMin);
  const float high = SlotFloat(f, kCmBonusThresholdMax);
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    r->bonusProgress = 0;
    const float threshold = static_cast<float>(r->bonusThreshold.get());
    r->bonusThreshold = static_cast<uint32_t>(
        stub::Mathf_RoundToInt(f, stub::Mathf_ClampFloat(f, threshold, low, high)));
  }
  self->lastFinishedPlayer = kNoFinishedPlayer;
  if (!fn::CentralManager_HasFlag(f, self, kFlagChallenge) && !self->scoreUnlock)
    self->roundStage = 0;
  self->finishedCount = 0;
  self->humansInPlay = static_cast<int32_t>(static_cast<uint32_t>(self->playerCount.get()) -
                                            static_cast<uint32_t>(self->computerPlayerCount.get()));
  // The level's asset component, made again after the scene load destroyed it.
  fn::CentralManager_EnsureLoadedComponent(f, self);

  if (fn::CentralManager_HasFlag(f, self, kFlagChallenge)) {
    fn::CentralManager_ShowMessage(f, self, LevelMessage(f, self));
  }
  ApplyCompletionCounter(f, self);
  fn::CentralManager_SetTimeFactor(f, self, SlotFloat(f, kCmInitialTimeFactor));
  // No player is the timed one until play assigns one.
  fn::CentralManager_SetTimedPlayer(f, self, 0);
  self->collectedCount = 0;

  const auto players = gref<ArrayOf<gref<Object>>>(
      stub::GameObject_FindGameObjectsWithTag(f, SlotWord(f, kCmPlayerTag)));
  if (!players) managed::ThrowNullReference();
  for (uint32_t i = 0; i < players->length(); ++i) {
    const uint32_t player_object = players->at(i).address;
    const uint32_t character = CharacterOf(f, player_object);
    if (!stub::Object_op_Implicit(f, character)) continue;
    stub::PlayerCharacter_StrategyTick(f, character);
    const gref<PlayerCharacter> pc(character);
    if (pc->playerIndex.get() < 0) continue;
    const int32_t slot = self->mode.get() == 4 ? pc->spawnIndex.get() : pc->playerIndex.get();
    if (fn::CentralManager_HasFlag(f, self, kFlagSeveralPlayers)) {
      fn::CentralManager_ClearFlag(f, self, kFlagOnePlayer);
    } else {
      fn::CentralManager_SetFlag(f, self, kFlagOnePlayer);
    }
    fn::CentralManager_EnsurePlayerRecord(f, self, slot, player_object);
    // Each player's model takes its colour.
    fn::CentralManager_ApplyPlayerColour(f, self, slot);
  }

  if (self->mode.get() == 0 || self->mode.get() == 7) {
    ForEachInList(f, ManagerStatics(f)->twoStateTriggers,
                  [&](uint32_t trigger) { gref<TwoStateTrigger>(trigger)->claimable = true; });
  }
  const int32_t mode = self->mode;
  if (mode != 5 && mode != 6 && fn::CentralManager_GetSceneIndex(f, self) != 7 &&
      self->objectCollector) {
    stub::NamedObjectCollector_Refresh(f, self->objectCollector.get());
  }
  // The sound manager is made ready, then the mode's cue starts.
  fn::CentralManager_RefreshSoundManager(f, self);
  fn::CentralManager_StartModeCue(f, self);
  fn::CentralManager_SetGameState(f, self, 0);
  self->roundAwaitingNext = false;
}

void CentralManager_ResetRound(Frame& f, gref<CentralManager> self) {
  if (const gref<UnlockEntry> unlock(self->scoreUnlock.get().address); unlock) {
    unlock->newlyUnlocked = false;
    unlock->achieved = false;
  }
  ApplyCompletionCounter(f, self);
  const gref<CentralManagerStatics> statics = ManagerStatics(f);
  NotifyRoundObjects(f, statics->roundObjects, "RoundReset");
  NotifyRoundObjects(f, statics->countedRoundObjects, "RoundReset");
  if (self->mode.get() == 0) {
    ForEachInList(f, statics->twoStateTriggers,
                  [&](uint32_t trigger) { stub::TwoStateTrigger_Reset(f, trigger); });
  }
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    r->bonusProgress = 0;
    r->bonusThreshold = kRoundBonusThreshold;
    // A challenge round gives every player its starting lives again.
    if (fn::CentralManager_HasFlag(f, self, kFlagChallenge)) {
      fn::CentralManager_ResetPlayerLives(f, self, static_cast<int32_t>(i));
    }
  }
  if (!fn::CentralManager_HasFlag(f, self, kFlagChallenge) && !self->scoreUnlock)
    self->roundStage = 0;
  self->bestRoundScore = 0;
  self->mostCollected = 0;
  self->collectedCount = 0;
}

// --- Finishing players, game over, restart ---

void CentralManager_PlayerFinished(Frame& f, gref<CentralManager> self, int32_t player) {
  self->lastFinishedPlayer = player;
  if (fn::CentralManager_HasFlag(f, self, kFlagChallenge)) {
    if (player == 0) {
      TimeOut(f, self);
    } else {
      GoalReached(f, self);
    }
    return;
  }
  if (fn::CentralManager_GetMode(f, self) == 5) {
    fn::CentralManager_SetMessageColour(f, self, ColourOfSlot(self, player));
    for (uint32_t i = 0; i < static_cast<uint32_t>(self->playerCount.get()); ++i) {
      if (i == static_cast<uint32_t>(player)) continue;
      fn::CentralManager_AddPoints(f, self, 1, static_cast<int32_t>(i));
    }
  }

  const auto registry = stub::InputSourceRegistry_get_Instance(f);
  const gref<ArrayOf<int32_t>> controllers = self->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  const int32_t controller = controllers->at(static_cast<uint32_t>(player));
  if (!stub::InputSourceRegistry_IsComputerSource(f, registry, controller)) {
    self->humansInPlay = self->humansInPlay.get() - 1;
    if (self->humansInPlay.get() == 0) {
      fn::CentralManager_EndGame(f, self);
      return;
    }
  }
  self->finishedCount = self->finishedCount.get() + 1;

  const uint32_t player_object = Required(Record(self, player))->characterObject.get().address;
  const uint32_t character = CharacterOf(f, player_object);
  if (stub::Object_op_Implicit(f, character)) {
    stub::PlayerCharacter_RespawnAnim(f, character);
    stub::DelayedCall_Start(f, player_object, Callback(f, character, kCmDelayedFinishMethod),
                            SlotFloat(f, kCmFinishDelay), false);
  }

  const uint32_t finished = static_cast<uint32_t>(self->finishedCount.get());
  const uint32_t players = static_cast<uint32_t>(self->playerCount.get());
  const bool over = finished >= players || (self->mode.get() == 5 && finished >= players - 1u);
  if (!over) {
    // A finish completes the round only while it is in play: a second player out in the frame
    // that already completed the round (both hit at once) counts as finished, but must not
    // count the round again.
    if (fn::CentralManager_GetMode(f, self) == 5 && fn::CentralManager_GetGameState(f, self) == 1) {
      GoalReached(f, self);
    }
    return;
  }
  // The message line takes the colour of the last player still standing.
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    const uint32_t object = r->characterObject.get().address;
    if (!stub::Object_op_Implicit(f, object) || !stub::GameObject_get_activeSelf(f, object))
      continue;
    const uint32_t pc = CharacterOf(f, object);
    if (!stub::Object_op_Implicit(f, pc)) continue;
    fn::CentralManager_SetMessageColour(f, self,
                                        ColourOfSlot(self, gref<PlayerCharacter>(pc)->playerIndex));
  }
  fn::CentralManager_EndGame(f, self);
}

void CentralManager_EndGame(Frame& f, gref<CentralManager> self) {
  uint32_t bits = static_cast<uint32_t>(self->settings.completionBits.get());
  if (self->scoreUnlock) {
    bits |= 0x04u;
  } else if (fn::CentralManager_HasFlag(f, self, kFlagChallenge)) {
    bits |= 0x80u;
  } else {
    bits |= 1u << (static_cast<uint32_t>(self->mode.get()) & 31u);
  }
  self->settings.completionBits = static_cast<int32_t>(bits);
  if ((bits & kCompletionAwardMask) == kCompletionAwardMask) {
    stub::Awards_Grant(f, kCompletionAward);
  }
  fn::CentralManager_SetGameState(f, self, 0);

  fn::CentralManager_SetTimeFactor(f, self, SlotFloat(f, kCmEndTimeFactor));
  ShowEffectAt(f, self, kCmEndEffect);
  // The completion marks just made are read over.
  fn::CentralManager_ScanPlayedModes(f, self);

  const uint32_t results = self->resultsSequence.get().address;
  if (stub::Object_op_Implicit(f, results)) {
    const uint32_t results_object = stub::Component_get_gameObject(f, results);
    stub::DelayedCall_StartAtRate(f, results_object, Callback(f, results, kCmResultsShowMethod),
                                  SlotFloat(f, kCmResultsDelay), false,
                                  SlotFloat(f, kCmResultsDuration));
  }
  NotifyRoundObjects(f, ManagerStatics(f)->roundObjects, "GameOver");
  // The players' times stay as the match ended with them: the delayed results read them. The
  // restart of the next game resets them.
}

namespace {

// Every record of the player count back to the game's starting time.
void ResetRecordTimes(Frame& f, gref<CentralManager> self) {
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    const gref<ArrayOf<gref<PlayerRecord>>> records = self->playerRecords;
    if (!records) continue;
    const gref<PlayerRecord> r = records->at(static_cast<uint32_t>(i));
    if (r) r->floatValue = SlotFloat(f, kCmRecordTimeValue);
  }
}

}  // namespace

void CentralManager_RestartGame(Frame& f, gref<CentralManager> self) {
  fn::CentralManager_SetTimeFactor(f, self, SlotFloat(f, kCmInitialTimeFactor));
  ShowEffectAtTimed(f, self, kCmRestartEffect);
  // The message line of the finished game goes away.
  fn::CentralManager_HideMessage(f, self);
  NotifyRoundObjects(f, ManagerStatics(f)->roundObjects, "Restart");
  // The level's collectibles come back for the new game. (A restart runs whatever players the
  // level has bound; the bonus thresholds, which need a record in every slot of the player count,
  // are reset per record by the next round reset.)
  fn::CentralManager_ResetCollectibles(f, self);

  self->finishedCount = 0;
  if (!self->scoreUnlock) self->roundStage = 0;
  self->levelCounter = 0;
  // The new game starts with its count-in, not with the finished game's next round.
  self->roundAwaitingNext = false;
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!r) continue;
    const uint32_t object = r->characterObject.get().address;
    if (!stub::Object_op_Implicit(f, object)) continue;
    if (!stub::GameObject_get_activeSelf(f, object)) stub::GameObject_SetActive(f, object, true);
    const uint32_t character = CharacterOf(f, object);
    if (stub::Object_op_Implicit(f, character)) stub::PlayerCharacter_ReEnable(f, character);
    r->lives = self->startLives.get();
  }
  ResetRecordTimes(f, self);
}

bool CentralManager_IsOutOfPlay(Frame& f, gref<CentralManager> self) {
  const int32_t state = fn::CentralManager_GetGameState(f, self);
  return state == 0 || state == 3;
}

// A scene change is under way (the states set before a scene load): what a player sets up as it
// enters play (the controller's callback and the character's readiness) is left out.
bool CentralManager_IsSetupSuppressed(Frame& f, gref<CentralManager> self) {
  const int32_t state = fn::CentralManager_GetGameState(f, self);
  return state == kStateSceneLoad || state == kStateSceneLoadB;
}

// Reads the completion bits of the nine modes one after the other; nothing is changed.
void CentralManager_ScanPlayedModes(Frame& f, gref<CentralManager> self) {
  const uint32_t bits = static_cast<uint32_t>(self->settings.completionBits.get());
  uint32_t played = 0;
  for (uint32_t mode = 0; mode <= 8; ++mode) played += (bits >> mode) & 1u;
  static_cast<void>(played);
}
