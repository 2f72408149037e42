// CentralManager: completing a round, the next round and the start of play; the time factor and
// the per-player time and lives.
#include "manager/central_manager_ops.h"

#include "services/awards.h"
#include "manager/central_manager.h"
#include "triggers/completion_counter.h"
#include "triggers/completion_layout.h"
#include "engine_stubs.h"
#include "rows/named_object_collector.h"
#include "player/managed/delegate.h"
#include "character/player_character.h"
#include "manager/player_record.h"
#include "triggers/two_state_trigger.h"
#include "save/unlock_entry.h"

using namespace cm;

namespace {

// The number of stages of the completion counter (the length of its stage array).
uint32_t StageCount(gref<CentralManager> m) {
  const gref<CompletionCounter> counter(RequiredObject(m->completionCounter.get().address));
  const gref<ArrayOf<gref<CompletionLayout>>> stages = counter->Layouts;
  if (!stages) managed::ThrowNullReference();
  return stages->length();
}

void ApplyCounterAgain(Frame& f, gref<CentralManager> m) {
  stub::CompletionCounter_ApplyManagerValueAgain(
      f, RequiredObject(m->completionCounter.get().address));
}

// A won challenge: the timed player goes back to the first slot, then the game ends.
void ChallengeWon(Frame& f, gref<CentralManager> m) {
  fn::CentralManager_SetTimedPlayer(f, m, 0);
  fn::CentralManager_EndGame(f, m);
}

}  // namespace

// --- Round completion, next round, start of play ---

void CentralManager_CompleteRound(Frame& f, gref<CentralManager> self) {
  fn::CentralManager_SetGameState(f, self, 0);
  ShowEffectAt(f, self, kCmRoundEndEffect);
  fn::CentralManager_SetTimeFactor(f, self, SlotFloat(f, kCmRoundEndTimeFactor));
  self->collectedCount = 0;
  self->roundStage = static_cast<int32_t>(static_cast<uint32_t>(self->roundStage.get()) + 1u);
  self->levelCounter = static_cast<int32_t>(static_cast<uint32_t>(self->levelCounter.get()) + 1u);

  // An unlock entry being played: the round ends the game, the stage stays where it was.
  if (const uint32_t unlock = self->scoreUnlock.get().address; unlock) {
    self->roundStage = static_cast<int32_t>(static_cast<uint32_t>(self->roundStage.get()) - 1u);
    if (self->mode.get() == 6 && stub::UnlockEntry_CheckSecond(f, unlock)) {
      return;  // the entry has marked itself and ended the game
    }
    fn::CentralManager_EndGame(f, self);
    return;
  }

  const uint32_t stage = static_cast<uint32_t>(self->roundStage.get());
  switch (self->mode.get()) {
    case 6:
      if (stub::Object_op_Implicit(f, self->completionCounter.get().address) &&
          stage >= StageCount(self)) {
        fn::CentralManager_EndGame(f, self);
        return;
      }
      break;
    case 7:
      break;
    case 4:
      if (stage >= static_cast<uint32_t>(kCmMode4RoundCycle)) self->roundStage = 0;
      break;
    default:
      if (stage >= static_cast<uint32_t>(kCmRoundCycle)) {
        if (self->mode.get() == 1 && !fn::CentralManager_HasFlag(f, self, kCmFlagChallenge)) {
          stub::Awards_Grant(f, kCmRoundCycleAward);
        }
        self->roundStage = 0;
      }
      break;
  }
  // The game goes on: the round waits for its next round.
  self->roundAwaitingNext = true;
  NotifyAll(f, ManagerStatics(f)->roundObjects, "RoundComplete");
}

void CentralManager_NextRound(Frame& f, gref<CentralManager> self) {
  self->roundAwaitingNext = false;
  fn::CentralManager_SetTimeFactor(f, self, SlotFloat(f, kCmNextRoundTimeFactor));
  ShowEffectAtTimed(f, self, kCmNextRoundEffect);

  if (fn::CentralManager_HasFlag(f, self, kCmFlagChallenge)) {
    bool won = self->mode.get() == 5;
    if (!won) {
      // The first player's record must exist in a challenge game.
      const gref<PlayerRecord> first = Required(Record(self, 0));
      won = static_cast<int32_t>(first->score.get()) >= self->scoreTarget.get();
    }
    if (!won) won = self->mode.get() == 6;
    if (won) {
      ChallengeWon(f, self);
    } else {
      TimeOut(f, self);
    }
    return;
  }

  if (self->playerCount.get() == 1 || fn::CentralManager_HasFlag(f, self, kCmFlagRoundTimer)) {
    fn::CentralManager_SetTimeRemaining(f, self, static_cast<float>(self->timeLimit.get()));
  }

  if (self->mode.get() == 6) {
    ApplyCounterAgain(f, self);
  } else if (self->mode.get() == 7 &&
             stub::Object_op_Implicit(f, self->completionCounter.get().address)) {
    if (static_cast<uint32_t>(self->roundStage.get()) >= StageCount(self)) {
      fn::CentralManager_EndGame(f, self);
      return;
    }
    ApplyCounterAgain(f, self);
  }

  const gref<CentralManagerStatics> statics = ManagerStatics(f);
  if (self->mode.get() == 0) {
    ForEachInList(f, statics->twoStateTriggers,
                  [&](uint32_t trigger) { stub::TwoStateTrigger_Reset(f, trigger); });
  }

  if (self->mode.get() != 5 && self->mode.get() != 6 &&
      fn::CentralManager_GetSceneIndex(f, self) != 7) {
    stub::NamedObjectCollector_Refresh(f, RequiredObject(self->objectCollector.get().address));
  }

  for (int32_t i = 0; i < static_cast<int32_t>(Records(self)->length()); ++i) {
    const gref<PlayerRecord> r = Record(self, i);
    if (!r || !stub::Object_op_Implicit(f, r->characterObject.get().address)) continue;
    const uint32_t character = CharacterOf(f, r->characterObject.get().address);
    stub::PlayerCharacter_ResetAndRewind(f, RequiredObject(character));
  }

  NotifyAll(f, statics->roundObjects, "NextRound");
  NotifyAll(f, statics->countedRoundObjects, "NextRound");

  if (self->mode.get() == 5) {
    for (int32_t i = 0; i < self->playerCount.get(); ++i) {
      const gref<PlayerRecord> r = Record(self, i);
      if (!r) continue;
      const uint32_t object = r->characterObject.get().address;
      if (NotNull(f, object) && stub::GameObject_get_activeSelf(f, object))
        r->lives = self->startLives.get();
    }
  }
}

void CentralManager_StartPlay(Frame& f, gref<CentralManager> self) {
  PreparePlay(f);
  ShowEffectAt(f, self, kCmPlayStartEffect);
  // The unlock entry is played anew: its marked flag is cleared.
  if (const gref<UnlockEntry> unlock = self->scoreUnlock; unlock) unlock->achieved = false;
  const auto manager = fn::CentralManager_get_Instance(f);
  // The play-start operation: the same one the level start calls second (the level's asset
  // component is made again if the scene lost it).
  fn::CentralManager_EnsureLoadedComponent(f, RequiredObject(manager));
  const auto statics = ManagerStatics(f);
  NotifyAll(f, statics->roundObjects, "PlayStart");
  fn::CentralManager_SetGameState(f, RequiredObject(manager), 1);
}

// CentralManager::Proceed: what the panel between two rounds and the count-in's end ask of the
// manager. A round completed while the game goes on is followed by its next round; the next
// round's count-in (told of it) then ends in this call again, which starts play, so that a
// round's end runs CompleteRound, NextRound and StartPlay once each, as a level's start runs its
// round reset and StartPlay. A next round that ends the game tells no count-in, and play stays
// off. In a challenge the in-game menu has already scheduled the next round, which settles the
// challenge and ends the game: a completed challenge round is neither prepared a second time nor
// put back in play. With no completed round waiting (the count-in at a level's start or after a
// restart, or after the next round), play starts.
void CentralManager_Proceed(Frame& f, gref<CentralManager> self) {
  if (!self->roundAwaitingNext) {
    fn::CentralManager_StartPlay(f, self);
    return;
  }
  if (!fn::CentralManager_HasFlag(f, self, kCmFlagChallenge)) fn::CentralManager_NextRound(f, self);
}

// --- Time factor, per-player time and lives ---

void CentralManager_SetTimeFactor(Frame& f, gref<CentralManager> self, float value) {
  self->timeFactor = value;
  const DelegateRef handlers = self->ValueChanged;
  if (handlers) managed::InvokeDelegate<void>(f, handlers, value);
}

float CentralManager_GetTimeFactor(Frame&, gref<CentralManager> self) {
  return self->timeFactor;
}

// The per-slot operations skip a slot whose record has not been made yet (no player character
// was bound there): the reset to defaults and the level progress run over every slot of the
// player count, also before a level has bound them all.
void CentralManager_AddTimeRemainingToPlayer(Frame& f, gref<CentralManager> self, int32_t slot) {
  if (!self->playerRecords) return;
  const gref<PlayerRecord> r = Record(self, slot);
  if (!r) return;
  const double total = static_cast<double>(r->floatValue.get());
  const float remaining = fn::CentralManager_GetTimeRemaining(f, self);
  r->floatValue = static_cast<float>(total + static_cast<double>(remaining));
}

void CentralManager_ResetPlayerLives(Frame&, gref<CentralManager> self, int32_t slot) {
  if (const gref<PlayerRecord> r = Record(self, slot); r) r->lives = self->startLives.get();
}
