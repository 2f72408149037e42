// Shared helpers of the central manager's operation sources: the registry walk, the record
// look-ups, the engine's null tests, and the roles some of the manager's own operations play.
#pragma once

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "manager/i_round_object.h"
#include "input/input_source_registry.h"
#include "player/managed/box.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "character/player_character.h"
#include "manager/player_record.h"
#include "script/calls.h"

namespace cm {

// Engine and class-library operations, through the library's call stubs.

// The engine's inequality test against null.
inline bool NotNull(Frame& f, uint32_t object) { return stub::Object_op_Inequality(f, object, 0u); }
// The engine's equality test against null.
inline bool IsNull(Frame& f, uint32_t object) { return stub::Object_op_Equality(f, object, 0u); }
inline uint32_t Component(Frame& f, uint32_t game_object, uint32_t class_slot) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, class_slot));
}
inline uint32_t CharacterOf(Frame& f, uint32_t game_object) {
  return Component(f, game_object, kClassPlayerCharacter);
}
// The manager's static fields (the class initialisation runs first).
inline gref<CentralManagerStatics> ManagerStatics(Frame& f) {
  return script::Statics<CentralManagerStatics>(f, SlotClass(f, kClassCentralManager));
}

// A walk over a registry in list order through the list's enumerator, released when the walk
// ends, also when an operation on an element raises.
// The enumerator is a value type: a copy on the guest stack of the calling method.
template <typename Fn>
void ForEachInList(Frame& f, ListRef list, Fn&& fn) {
  const gref<managed::ListEnumerator> e(f.AllocValue(stub::List_GetEnumerator(f, list)));
  try {
    while (stub::ListEnumerator_MoveNext(f, e)) fn(stub::ListEnumerator_get_Current(f, e));
  } catch (...) {
    stub::ListEnumerator_Dispose(f, e);
    throw;
  }
  stub::ListEnumerator_Dispose(f, e);
}

// Calls one operation of the round-object interface on every object of a registry.
inline void NotifyAll(Frame& f, ListRef registry, const char* operation) {
  const ClassHandle round_object = SlotClass(f, kClassRoundObject);
  ForEachInList(f, registry, [&](uint32_t item) {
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
inline uint32_t RecordCount(gref<CentralManager> m) { return Records(m)->length(); }
// A present player: the record exists and its character object is not null (engine inequality).
inline bool Present(Frame& f, gref<PlayerRecord> r) {
  return r && NotNull(f, r->characterObject.get().address);
}
// A record the operation requires: used without a null test, as the game's code does.
inline gref<PlayerRecord> Required(gref<PlayerRecord> r) {
  if (!r) managed::ThrowNullReference();
  return r;
}
// An object an operation is called on without a test.
template <typename T>
T RequiredObject(T object) {
  if (!object) managed::ThrowNullReference();
  return object;
}
// Element `index` of a text array an operation requires (the index compared unsigned).
inline StringRef TextAt(gref<ArrayOf<StringRef>> texts, int32_t index) {
  return RequiredObject(texts)->at(static_cast<uint32_t>(index));
}

// The manager's time-out operation (a challenge lost: the game ends) and its goal-reached
// operation (the round is won).
inline void TimeOut(Frame& f, gref<CentralManager> m) { fn::CentralManager_RequestEndGame(f, m); }
inline void GoalReached(Frame& f, gref<CentralManager> m) {
  fn::CentralManager_CompleteRound(f, m);
}
// The prepare-play service is the input-source registry: before play starts, at a reset to
// defaults and when the in-game menu closes, it forgets every button word, so that no press made
// before (or the press that closed the menu) reaches play. Its getter never answers null.
inline void PreparePlay(Frame& f) {
  const auto registry = stub::InputSourceRegistry_get_Instance(f);
  stub::InputSourceRegistry_ClearButtons(f, RequiredObject(registry));
}

// The effect at three (or, timed, four) consecutive float constants of the class.
inline void ShowEffectAt(Frame& f, gref<CentralManager> m, uint32_t first_slot) {
  fn::CentralManager_ShowEffectAt(f, m, SlotFloat(f, first_slot), SlotFloat(f, first_slot + 1),
                                  SlotFloat(f, first_slot + 2));
}
inline void ShowEffectAtTimed(Frame& f, gref<CentralManager> m, uint32_t first_slot) {
  fn::CentralManager_ShowEffectAtTimed(f, m, SlotFloat(f, first_slot), SlotFloat(f, first_slot + 1),
                                       SlotFloat(f, first_slot + 2), SlotFloat(f, first_slot + 3));
}

// Flag masks.
constexpr int32_t kFlagSeveralPlayers = 0x1;
constexpr int32_t kFlagOnePlayer = 0x4;
constexpr int32_t kFlagOptionInverse = 0x40;
constexpr int32_t kFlagChallenge = 0x80;

}  // namespace cm
