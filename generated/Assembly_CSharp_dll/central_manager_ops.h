// Shared helpers of the central manager's operations: the engine and class-library operations
// they call (through the library's call stubs), the registry walk, the record look-ups, and the
// manager's own operations that they call by address.
#pragma once

#include "ZandrelRecomp_pch.h"
#include "player/managed/box.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "script/calls.h"

namespace cm {

// Engine and class-library operations, through the library's call stubs.
namespace entry {
constexpr uint32_t kObjectInequality = StubAddress(kStubObjectInequality);
constexpr uint32_t kObjectDestroy = StubAddress(kStubObjectDestroy);
constexpr uint32_t kObjectInstantiate = StubAddress(kStubInstantiate);
constexpr uint32_t kGameObjectSetActive = StubAddress(kStubGameObjectSetActive);
constexpr uint32_t kGameObjectTransform = StubAddress(kStubGameObjectTransform);
constexpr uint32_t kGameObjectActiveSelf = StubAddress(kStubGameObjectActiveSelf);
constexpr uint32_t kGameObjectGetComponent = StubAddress(kStubGetComponent);
constexpr uint32_t kComponentGameObject = StubAddress(kStubComponentGameObject);
constexpr uint32_t kTransformPosition = StubAddress(kStubTransformPosition);
constexpr uint32_t kMaterialSetColor = StubAddress(kStubMaterialSetColour);
constexpr uint32_t kMaterialGetColor = StubAddress(kStubMaterialGetColour);
constexpr uint32_t kResourcesLoad = StubAddress(kStubResourcesLoad);
constexpr uint32_t kFindWithTag = StubAddress(kStubCmGameObjectFindGameObjectsWithTag);
constexpr uint32_t kComponentsInChildren = StubAddress(kStubGetComponentsInChildren);
constexpr uint32_t kRendererMaterial = StubAddress(kStubCmRendererGetMaterial);
constexpr uint32_t kRendererMaterials = StubAddress(kStubRendererMaterials);
constexpr uint32_t kColourWhite = StubAddress(kStubCmColorGetWhite);
constexpr uint32_t kColourBlack = StubAddress(kStubCmColorGetBlack);
constexpr uint32_t kConcat3Objects = StubAddress(kStubCmStringConcat);
constexpr uint32_t kFormat1 = StubAddress(kStubCmStringFormat);
constexpr uint32_t kConcat2Objects = StubAddress(kStubConcatObjects);
constexpr uint32_t kStringEquality = StubAddress(kStubCmStringOpEquality);
constexpr uint32_t kRandomRange = StubAddress(kStubCmRandomRange);
constexpr uint32_t kLoadLevel = StubAddress(kStubCmApplicationLoadLevel);
constexpr uint32_t kLoadedLevelName = StubAddress(kStubCmApplicationGetLoadedLevelName);
constexpr uint32_t kQuaternionEuler = StubAddress(kStubCmQuaternionEuler);
constexpr uint32_t kClampInt = StubAddress(kStubCmMathfClamp);
constexpr uint32_t kObjectName = StubAddress(kStubObjectName);
constexpr uint32_t kTransformSetPosition = StubAddress(kStubCmTransformSetPosition);
constexpr uint32_t kTransformSetRotation = StubAddress(kStubCmTransformSetRotation);
constexpr uint32_t kBehaviourSetEnabled = StubAddress(kStubCmBehaviourSetEnabled);
constexpr uint32_t kRoundToInt = StubAddress(kStubCmMathfRoundToInt);
}  // namespace entry

inline bool Truth(Frame& f, uint32_t object) {
  return f.Call<bool>(StubAddress(kStubObjectTruth), object);
}
// The engine's inequality test against null.
inline bool NotNull(Frame& f, uint32_t object) {
  return f.Call<bool>(entry::kObjectInequality, object, 0u);
}
// The engine's equality test against null.
inline bool IsNull(Frame& f, uint32_t object) {
  return f.Call<bool>(StubAddress(kStubObjectEquality), object, 0u);
}
inline uint32_t Component(Frame& f, uint32_t game_object, uint32_t class_slot) {
  return f.Call<uint32_t>(entry::kGameObjectGetComponent, game_object, SlotClass(f, class_slot));
}
inline uint32_t CharacterOf(Frame& f, uint32_t game_object) {
  return Component(f, game_object, kClassPlayerCharacter);
}
inline void SetActive(Frame& f, uint32_t game_object, bool active) {
  f.Call(entry::kGameObjectSetActive, game_object, active);
}
inline bool IsActive(Frame& f, uint32_t game_object) {
  return f.Call<bool>(entry::kGameObjectActiveSelf, game_object);
}
inline void Destroy(Frame& f, uint32_t object) { f.Call(entry::kObjectDestroy, object); }
inline void Log(Frame& f, uint32_t text) { f.Call(StubAddress(kStubDebugLog), text); }

inline gref<CentralManagerStatics> Statics(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassCentralManager);
  managed::EnsureClassInitialized(f, cls);
  return gref<CentralManagerStatics>(managed::StaticFields(cls));
}

// A walk over a registry in list order through the list's enumerator, released when the walk
// ends, also when an operation on an element raises.
template <typename Fn>
void ForEachInList(ListRef list, Fn&& fn) {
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
  ForEachInList(registry, [&](uint32_t item) {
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
inline uint32_t RequiredObject(uint32_t object) {
  if (!object) managed::ThrowNullReference();
  return object;
}

// The manager's operations of other topics, by their guest addresses.
inline bool HasFlag(Frame& f, gref<CentralManager> m, int32_t mask) {
  return f.Call<bool>(game_address::kCentralManagerHasFlag, m, mask);
}
inline void SetFlag(Frame& f, gref<CentralManager> m, int32_t mask) {
  f.Call(game_address::kCentralManagerSetFlag, m, mask);
}
inline void ClearFlag(Frame& f, gref<CentralManager> m, int32_t mask) {
  f.Call(game_address::kCentralManagerClearFlag, m, mask);
}
inline int32_t SceneIndex(Frame& f, gref<CentralManager> m) {
  return f.Call<int32_t>(game_address::kCentralManagerGetSceneIndex, m);
}
inline int32_t Mode(Frame& f, gref<CentralManager> m) {
  return f.Call<int32_t>(game_address::kCentralManagerGetMode, m);
}
inline void SetGameState(Frame& f, gref<CentralManager> m, int32_t state) {
  f.Call(game_address::kCentralManagerSetGameState, m, state);
}
inline int32_t GameState(Frame& f, gref<CentralManager> m) {
  return f.Call<int32_t>(game_address::kCentralManagerGetGameState, m);
}
inline void SetTimeFactor(Frame& f, gref<CentralManager> m, float factor) {
  f.Call(game_address::kCentralManagerSetTimeFactor, m, factor);
}

// The manager's time-out operation (a challenge lost: the game ends) and its goal-reached
// operation (the round is won).
inline void TimeOut(Frame& f, gref<CentralManager> m) {
  f.Call(game_address::kCentralManagerRequestEndGame, m);
}
inline void GoalReached(Frame& f, gref<CentralManager> m) {
  f.Call(game_address::kCentralManagerCompleteRound, m);
}
inline void EndGame(Frame& f, gref<CentralManager> m) {
  f.Call(game_address::kCentralManagerEndGame, m);
}
// The effect at three (or, timed, four) consecutive float constants of the class.
inline void ShowEffectAt(Frame& f, gref<CentralManager> m, uint32_t first_slot) {
  f.Call(game_address::kCentralManagerShowEffectAt, m, SlotFloat(f, first_slot),
         SlotFloat(f, first_slot + 1), SlotFloat(f, first_slot + 2));
}
inline void ShowEffectAtTimed(Frame& f, gref<CentralManager> m, uint32_t first_slot) {
  f.Call(game_address::kCentralManagerShowEffectAtTimed, m, SlotFloat(f, first_slot),
         SlotFloat(f, first_slot + 1), SlotFloat(f, first_slot + 2),
         SlotFloat(f, first_slot + 3));
}

// Flag masks.
constexpr int32_t kFlagSeveralPlayers = 0x1;
constexpr int32_t kFlagOnePlayer = 0x4;
constexpr int32_t kFlagOptionInverse = 0x40;
constexpr int32_t kFlagChallenge = 0x80;

}  // namespace cm
