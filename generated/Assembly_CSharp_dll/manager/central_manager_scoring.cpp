// CentralManager: points, lives and scores; collectibles, the time limit and the value accessors.
#include "manager/central_manager_ops.h"

#include "services/awards.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/box.h"
#include "character/player_character.h"
#include "manager/player_record.h"
#include "sound/sound_manager.h"
#include "save/unlock_entry.h"
#include <algorithm>

using namespace cm;

namespace {

// The mathematical comparison of an unsigned counter with a signed target.
bool AtLeast(uint32_t value, int32_t target) {
  // Widening both sides to 64 bits keeps each value intact. A count of 3000000000 meets a target
  // of 5000, though as a signed 32-bit number it would be negative, and a target of -1 is met by
  // 0, though as an unsigned number it would be 4294967295.
  return static_cast<int64_t>(value) >= static_cast<int64_t>(target);
}

// One debug line: a text of the class followed by a count in decimal.
void LogCount(Frame& f, uint32_t text_slot, uint32_t count) {
  const auto line =
      stub::String_ConcatObjects2(f, SlotWord(f, text_slot), managed::BoxUInt32(count));
  stub::Debug_Log(f, line);
}

// The manager's operation for an item collected in mode 0: the collecting player takes the
// triggers handed to it.
void Mode0Collect(Frame& f, gref<CentralManager> m, int32_t player) {
  fn::CentralManager_AttachPlayerTriggers(f, m, player);
}

// The manager's completion of mode 5 when every item is collected: the game ends.
void Mode5Complete(Frame& f, gref<CentralManager> m) { fn::CentralManager_EndGame(f, m); }

}  // namespace

// --- Points, lives and scores ---

void CentralManager_AddPoints(Frame& f, gref<CentralManager> self, int32_t points,
                              int32_t player) {
  // In this mode the call ends before any record is touched, so extra lives, goal checks, best
  // scores and the unlock entry are all skipped as well.
  if (self->mode.get() == kCmNoPointsMode) return;
  const uint32_t add = static_cast<uint32_t>(points);
  {
    const gref<PlayerRecord> r = Required(Record(self, player));
    r->score = r->score.get() + add;
    r->bonusProgress = r->bonusProgress.get() + add;
  }

  // Extra life: every time the points since the last one reach the threshold.
  if (const gref<PlayerRecord> r = Required(Record(self, player));
      r->bonusProgress.get() >= r->bonusThreshold.get()) {
    // Progress restarts at 0 and drops the excess: with a threshold of 1000, progress of 990 plus
    // 30 points leaves 0, not 20. One call therefore gives at most one extra life per player,
    // however many points it adds.
    r->bonusProgress = 0;
    // The threshold moves on even when the lives test below gives nothing, so a player with many
    // lives still pays the next price later. The clamp works on signed values and keeps the result
    // between the two bounds.
    const int32_t next = static_cast<int32_t>(r->bonusThreshold.get() + kCmBonusStep);
    r->bonusThreshold = static_cast<uint32_t>(
        std::clamp(next, static_cast<int32_t>(kCmBonusThresholdLow),
                   static_cast<int32_t>(kCmBonusThresholdHigh)));
    // The count is tested before the gift, so a player holding exactly the limit still gains a
    // life and ends one above it. In mode 4 the scorer's count decides for both players.
    if (r->lives.get() <= kCmMaxLivesForBonus) {
      if (self->mode.get() == 4) {
        // In mode 4 the two players share: both gain a life, whoever scored.
        fn::CentralManager_AddLives(f, self, 0, 1);
        fn::CentralManager_AddLives(f, self, 1, 1);
      } else {
        fn::CentralManager_AddLives(f, self, player, 1);
      }
      // The effect is announced on the scorer's character alone, also in mode 4 where both players
      // gained a life.
      const uint32_t object = Required(Record(self, player))->characterObject.get().address;
      stub::PlayerCharacter_AnnounceEffect(f, RequiredObject(CharacterOf(f, object)));
    }
  }

  // Nothing here remembers an earlier grant: once the first player's score is high enough, each
  // later call in mode 1 asks for the award again.
  if (self->mode.get() == 1 && player == 0 &&
      Required(Record(self, player))->score.get() >= kCmHighScoreAwardScore) {
    stub::Awards_Grant(f, kCmHighScoreAward);
  }

  // The challenge flag takes precedence over the mode 7 test. In a challenge a target of 0 or less
  // means that there is no score goal, so without the sign test the first points would end the
  // game.
  if (fn::CentralManager_HasFlag(f, self, kCmFlagChallenge)) {
    const int32_t target = self->scoreTarget;
    if (target > 0 && AtLeast(Required(Record(self, player))->score.get(), target)) {
      GoalReached(f, self);
    }
  } else if (self->mode.get() == 7 &&
             AtLeast(Required(Record(self, player))->bonusProgress.get(), self->scoreTarget)) {
    // Mode 7 measures progress towards the next extra life, not the score. That progress may have
    // been set back to 0 further up in the same call, and then counting towards the target starts
    // again.
    GoalReached(f, self);
  }

  const uint32_t score = Required(Record(self, player))->score.get();
  if (score > self->bestRoundScore.get()) self->bestRoundScore = score;
  if (score > self->highScore.get()) self->highScore = score;

  // The entry is handed the target and the present score after every change that gets this far,
  // whether or not the target has been met.
  if (const uint32_t unlock = self->scoreUnlock.get().address; unlock) {
    stub::UnlockEntry_MarkAndNotify(f, unlock, self->scoreTarget.get(),
                                    Required(Record(self, player))->score.get());
  }
}

// Points taken off a player; the score stops at 0 rather than wrapping round to a huge value
// (which would also count as a new high score at the next points).
void CentralManager_SubtractPoints(Frame&, gref<CentralManager> self, int32_t points,
                                   int32_t player) {
  if (self->mode.get() == kCmNoPointsMode) return;
  const gref<PlayerRecord> r = Required(Record(self, player));
  const uint32_t score = r->score.get();
  const uint32_t take = static_cast<uint32_t>(points);
  // The sign test matters because a negative amount turns into a huge unsigned one. Taking 50 from
  // 30 gives 0 and from 80 gives 30, while taking -50 from 30 adds up to 80 instead of clearing
  // the score. Progress towards an extra life is not reduced.
  r->score = (points > 0 && take > score) ? 0u : score - take;
}

// Points pass between players numbered from 1 (loser 0: nobody loses any).
void CentralManager_TransferPoints(Frame& f, gref<CentralManager> self, int32_t gainer,
                                   int32_t loser) {
  const int32_t mode = self->mode;
  if (mode != 0 && mode != 6) return;
  // Player 1 is record 0. The gainer has no "nobody" case like the loser's 0, so it must be at
  // least 1. The gain runs through the whole of AddPoints, with its extra life and goal checks,
  // before the loser pays.
  fn::CentralManager_AddPoints(f, self, kCmTransferPoints, gainer - 1);
  if (loser != 0) {
    fn::CentralManager_SubtractPoints(f, self, kCmTransferPoints, loser - 1);
  }
}

// Clears the score alone: progress towards an extra life, its threshold and the two best scores
// stay. A missing record is ignored.
void CentralManager_ClearScore(Frame&, gref<CentralManager> self, int32_t player) {
  if (const gref<PlayerRecord> r = Record(self, player); r) r->score = 0;
}

uint32_t CentralManager_GetScore(Frame&, gref<CentralManager> self, int32_t player) {
  const gref<PlayerRecord> r = Record(self, player);
  return r ? r->score.get() : 0u;
}

// A negative amount leaves a player at 0 lives untouched.
void CentralManager_AddLives(Frame&, gref<CentralManager> self, int32_t player, int32_t amount) {
  const gref<PlayerRecord> r = Record(self, player);
  if (!r) return;
  // The unsigned sum handles negative amounts by wrapping: 3 lives and -1 give 3 + 4294967295,
  // which is 2. At 0 the same sum would give a huge count, which is why that case is left out.
  if (r->lives.get() != 0 || amount >= 0) {
    r->lives = r->lives.get() + static_cast<uint32_t>(amount);
  }
}

void CentralManager_SetLives(Frame&, gref<CentralManager> self, int32_t player, int32_t lives) {
  if (const gref<PlayerRecord> r = Record(self, player); r) {
    r->lives = static_cast<uint32_t>(lives);
  }
}

uint32_t CentralManager_GetLives(Frame&, gref<CentralManager> self, int32_t player) {
  const gref<PlayerRecord> r = Record(self, player);
  return r ? r->lives.get() : 0u;
}

void CentralManager_SetPlayerFloatValue(Frame&, gref<CentralManager> self, int32_t player,
                                        float value) {
  // The record has to exist here, whereas SetLives and AddLives quietly skip a missing one.
  Required(Record(self, player))->floatValue = value;
}

uint32_t CentralManager_GetHighScore(Frame&, gref<CentralManager> self) {
  return self->highScore;
}

uint32_t CentralManager_GetBestScore(Frame&, gref<CentralManager> self) {
  return self->bestRoundScore;
}

// --- Collectibles ---

void CentralManager_RegisterCollectible(Frame& f, gref<CentralManager> self, gref<Object> item) {
  // The list belongs to the class and the count to this manager, so both must grow together.
  // Duplicates are not filtered: an item registered twice raises the total by two.
  stub::List_Add(f, ManagerStatics(f)->countedRoundObjects, item.address);
  self->collectibleCount = self->collectibleCount.get() + 1u;
}

void CentralManager_ResetCollectibles(Frame& f, gref<CentralManager> self) {
  // The registered items and their total stay as they are, so that the same set can be collected
  // again. Just the running count returns to 0.
  NotifyAll(f, ManagerStatics(f)->countedRoundObjects, "RoundReset");
  self->collectedCount = 0;
}

void CentralManager_CollectItem(Frame& f, gref<CentralManager> self, int32_t player) {
  LogCount(f, kCmCollectText, self->collectibleCount);
  if (self->mode.get() == 0) Mode0Collect(f, self, player);
  // Points come before the item is counted, so a score goal reached through AddPoints is reported
  // while collectedCount still has its old value.
  if (self->mode.get() != 5 && self->mode.get() != 2) {
    fn::CentralManager_AddPoints(f, self, kCmItemPoints, player);
  }
  self->collectedCount = self->collectedCount.get() + 1u;
  // In a challenge scoreTarget is compared with the number of items too, besides the score
  // comparison in AddPoints. One item can thus reach GoalReached from AddPoints, from here and
  // from the completion test at the end.
  if (fn::CentralManager_HasFlag(f, self, kCmFlagChallenge) &&
      AtLeast(self->collectedCount, self->scoreTarget)) {
    GoalReached(f, self);
  }

  // The most items one character holds.
  const uint32_t object =
      RequiredObject(Required(Record(self, player))->characterObject.get().address);
  const uint32_t character = CharacterOf(f, object);
  // The engine's conversion to bool is false for a destroyed object as well as for a null one, so
  // a character that is gone is not asked for its count.
  if (stub::Object_op_Implicit(f, character)) {
    const auto count = [&] {
      return static_cast<uint32_t>(stub::PlayerCharacter_GetCollectedCount(f, character));
    };
    if (count() > self->mostCollected.get()) self->mostCollected = count();
  }

  LogCount(f, kCmCollectedText, self->collectedCount);
  const uint32_t collected = self->collectedCount;
  const uint32_t total = self->collectibleCount;
  // Mode 4 completes with one item left: of 10 items, the 9th completes it and the 10th does so
  // again. The test is for equality, so a count beyond the total no longer triggers it.
  if (collected == total || (self->mode.get() == 4 && collected == total - 1u)) {
    if (self->mode.get() == 5) {
      Mode5Complete(f, self);
    } else {
      GoalReached(f, self);
    }
  }
}

// Counts an item without points, goal or completion checks, and without updating mostCollected.
void CentralManager_CountCollected(Frame& f, gref<CentralManager> self, int32_t player) {
  if (self->mode.get() == 0) Mode0Collect(f, self, player);
  self->collectedCount = self->collectedCount.get() + 1u;
}

// The number comes from the player's own character, not from the manager's shared collectedCount.
// A missing record, a missing object and a missing character all give 0.
int32_t CentralManager_GetCollectedCount(Frame& f, gref<CentralManager> self, int32_t player) {
  const gref<PlayerRecord> r = Record(self, player);
  if (!r) return 0;
  const uint32_t object = r->characterObject.get().address;
  if (IsNull(f, object)) return 0;
  const uint32_t character = CharacterOf(f, object);
  if (!stub::Object_op_Implicit(f, character)) return 0;
  return stub::PlayerCharacter_GetCollectedCount(f, character);
}

// --- Time limit ---

void CentralManager_SetTimeRemaining(Frame& f, gref<CentralManager> self, float t) {
  // Above the threshold the time is simply stored. At or below it, the one path that stores t is
  // the reached goal at the end, so after the other endings GetTimeRemaining still returns the
  // last value above the threshold.
  if (t > SlotFloat(f, kCmTimeOutThreshold)) {
    self->timeRemaining = t;
    return;
  }
  // The time has run out (again on every later call at or below the threshold).
  const auto sound = stub::SoundManager_get_Instance(f);
  stub::SoundManager_PlayEffectAt(f, sound, kCmTimeOutSound,
                                  script::SlotVector3(f, kCmTimeOutSoundPosition));

  // Outside a challenge, running out of time is the business of the timed player's character, and
  // the manager itself reports neither a goal nor a time-out.
  if (!fn::CentralManager_HasFlag(f, self, kCmFlagChallenge)) {
    const gref<PlayerRecord> r = Required(Record(self, self->timedPlayer));
    const uint32_t character = CharacterOf(f, RequiredObject(r->characterObject.get().address));
    stub::PlayerCharacter_NotifyManager(f, RequiredObject(character));
    return;
  }
  // In a challenge in mode 6 the end of the time is a time-out whatever the score.
  if (self->mode.get() == 6) {
    TimeOut(f, self);
    return;
  }
  const uint32_t first_score = Required(Record(self, 0))->score.get();
  // The first player's score decides, not the timed player's. Mode 5 is exempt: there, reaching
  // the end of the time counts as reaching the goal even with a score below the target.
  if (!AtLeast(first_score, self->scoreTarget) && fn::CentralManager_GetMode(f, self) != 5) {
    TimeOut(f, self);
    return;
  }
  GoalReached(f, self);
  self->timeRemaining = t;
}

// --- Value accessors ---

int32_t CentralManager_GetMode(Frame&, gref<CentralManager> self) { return self->mode; }
void CentralManager_SetMode(Frame&, gref<CentralManager> self, int32_t mode) {
  self->mode = mode;
}

uint32_t CentralManager_GetTimeLimit(Frame&, gref<CentralManager> self) {
  return self->timeLimit;
}
// A challenge game keeps its own time limit and start lives.
void CentralManager_SetTimeLimit(Frame& f, gref<CentralManager> self, uint32_t limit) {
  if (!fn::CentralManager_HasFlag(f, self, kCmFlagChallenge)) self->timeLimit = limit;
}

uint32_t CentralManager_GetSettingA(Frame&, gref<CentralManager> self) {
  return self->settingA;
}
void CentralManager_SetSettingA(Frame&, gref<CentralManager> self, uint32_t value) {
  self->settingA = value;
}

uint32_t CentralManager_GetStartLives(Frame&, gref<CentralManager> self) {
  return self->startLives;
}
void CentralManager_SetStartLives(Frame& f, gref<CentralManager> self, uint32_t lives) {
  if (!fn::CentralManager_HasFlag(f, self, kCmFlagChallenge)) self->startLives = lives;
}

bool CentralManager_GetSwitchA(Frame&, gref<CentralManager> self) { return self->switchA; }
void CentralManager_SetSwitchA(Frame&, gref<CentralManager> self, bool value) {
  self->switchA = value;
}

int32_t CentralManager_GetLevelCounter(Frame&, gref<CentralManager> self) {
  return self->levelCounter;
}

void CentralManager_SetVectorA(Frame&, gref<CentralManager> self, float x, float y) {
  self->vectorAX = x;
  self->vectorAY = y;
}

float CentralManager_GetTimeRemaining(Frame&, gref<CentralManager> self) {
  return self->timeRemaining;
}
uint32_t CentralManager_GetCollectibleCount(Frame&, gref<CentralManager> self) {
  return self->collectibleCount;
}
uint32_t CentralManager_GetCollectedTotal(Frame&, gref<CentralManager> self) {
  return self->collectedCount;
}
uint32_t CentralManager_GetMostCollected(Frame&, gref<CentralManager> self) {
  return self->mostCollected;
}
