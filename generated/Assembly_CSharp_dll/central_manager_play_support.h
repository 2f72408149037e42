// Shared helpers of the central manager's round, play and scoring operations: the engine tests
// they make, the registry walk, the record look-up with its index check, and the manager's
// operations of other topics that they call by address.
#pragma once

#include "ZandrelRecomp_pch.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "script/calls.h"

namespace cm_play {

// --- Engine tests ---

inline bool Truth(Frame& f, uint32_t object) {
  return f.Call<bool>(StubAddress(kStubObjectTruth), object);
}
// The engine's inequality test against null.
inline bool NotNull(Frame& f, uint32_t object) {
  return f.Call<bool>(StubAddress(kStubObjectInequality), object, 0u);
}
// The engine's equality test against null.
inline bool IsNull(Frame& f, uint32_t object) {
  return f.Call<bool>(StubAddress(kStubObjectEquality), object, 0u);
}
inline bool IsActive(Frame& f, uint32_t game_object) {
  return f.Call<bool>(StubAddress(kStubGameObjectActiveSelf), game_object);
}
// The PlayerCharacter behaviour of a player's game object (the typed component look-up).
inline uint32_t CharacterOf(Frame& f, uint32_t game_object) {
  return f.Call<uint32_t>(StubAddress(kStubGetComponent), game_object,
                          SlotClass(f, kClassPlayerCharacter));
}

// --- The manager's statics, registries and records ---

inline gref<CentralManagerStatics> Statics(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassCentralManager);
  managed::EnsureClassInitialized(f, cls);
  return gref<CentralManagerStatics>(managed::StaticFields(cls));
}

// Visits a registry in list order through the list's enumerator and releases the enumerator
// when the walk ends, also when an operation on an element raises.
template <typename Fn>
void ForEachIn(ListRef list, Fn&& fn) {
  managed::ListEnumerator e = managed::ListGetEnumerator(list);
  try {
    while (managed::ListEnumeratorMoveNext(e)) fn(managed::ListEnumeratorCurrent(e));
  } catch (...) {
    managed::ListEnumeratorDispose(e);
    throw;
  }
  managed::ListEnumeratorDispose(e);
}

// Calls one operation of the round-object interface on every object of a registry.
inline void NotifyAll(Frame& f, ListRef registry, const char* operation) {
  const ClassHandle round_object = SlotClass(f, kClassRoundObject);
  ForEachIn(registry, [&](uint32_t item) {
    script::CallInterface(f, gref<Object>(item), {round_object, operation});
  });
}

inline gref<ArrayOf<gref<PlayerRecord>>> Records(gref<CentralManager> m) {
  const gref<ArrayOf<gref<PlayerRecord>>> records = m->playerRecords;
  if (!records) managed::ThrowNullReference();
  return records;
}
// The record of a slot; the index is compared with the array length as an unsigned value.
inline gref<PlayerRecord> Record(gref<CentralManager> m, int32_t slot) {
  return Records(m)->at(static_cast<uint32_t>(slot));
}
// A record the operation requires: a missing one raises the null-reference exception.
inline gref<PlayerRecord> Required(gref<PlayerRecord> r) {
  if (!r) managed::ThrowNullReference();
  return r;
}
// An object an operation is called on without a test.
inline uint32_t RequiredObject(uint32_t object) {
  if (!object) managed::ThrowNullReference();
  return object;
}

// --- The manager's operations of other topics ---

inline bool HasFlag(Frame& f, gref<CentralManager> m, int32_t mask) {
  return f.Call<bool>(game_address::kCentralManagerHasFlag, m, mask);
}
inline void SetGameState(Frame& f, gref<CentralManager> m, int32_t state) {
  f.Call(game_address::kCentralManagerSetGameState, m, state);
}
inline int32_t SceneIndex(Frame& f, gref<CentralManager> m) {
  return f.Call<int32_t>(game_address::kCentralManagerGetSceneIndex, m);
}
inline void ShowEffectAt(Frame& f, gref<CentralManager> m, uint32_t first_slot) {
  f.Call(game_address::kCentralManagerShowEffectAt, m, SlotFloat(f, first_slot),
         SlotFloat(f, first_slot + 1), SlotFloat(f, first_slot + 2));
}
inline void ShowEffectAtTimed(Frame& f, gref<CentralManager> m, uint32_t first_slot) {
  f.Call(game_address::kCentralManagerShowEffectAtTimed, m, SlotFloat(f, first_slot),
         SlotFloat(f, first_slot + 1), SlotFloat(f, first_slot + 2),
         SlotFloat(f, first_slot + 3));
}

// The manager's roles that several of these operations share:
// - time-out (the round is lost: the game ends through the manager's end-game request);
inline void TimeOut(Frame& f, gref<CentralManager> m) {
  f.Call(game_address::kCentralManagerRequestEndGame, m);
}
// - goal reached (the round is won: it is completed);
inline void GoalReached(Frame& f, gref<CentralManager> m) {
  f.Call(game_address::kCentralManagerCompleteRound, m);
}
// - end of game.
inline void EndGame(Frame& f, gref<CentralManager> m) {
  f.Call(game_address::kCentralManagerEndGame, m);
}

}  // namespace cm_play
