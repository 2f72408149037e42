// LevelStartSetup: the level's start. The central manager is fetched anew through its instance
// getter before each of its calls.
#include "match/level_start_setup.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "rows/named_lookup_table.h"
#include "player/managed/exception.h"
#include "three_float_filter.h"

namespace {

// The manager, checked as the compiled calls on it check their object.
gref<CentralManager> CheckedManager(Frame& f) {
  const gref<CentralManager> m = Manager(f);
  if (!m) managed::ThrowNullReference();
  return m;
}

// The camera's picture adjustment from the manager's settings (their fourth to sixth fields).
// With the level's named camera the adjustment is switched on or off by the setting; the main
// camera's is only given the values.
void AdjustCamera(Frame& f) {
  const uint32_t camera_object = stub::GameObject_Find(f, SlotWord(f, kLssCameraName));
  if (stub::Object_op_Implicit(f, camera_object)) {
    const uint32_t camera =
        stub::GameObject_GetComponent(f, camera_object, SlotClass(f, kLssClassCamera));
    if (!stub::Object_op_Implicit(f, camera)) return;
    const gref<ThreeFloatFilter> effect(
        stub::Component_GetComponent(f, camera, SlotClass(f, kClassThreeFloatFilter)));
    if (!stub::Object_op_Inequality(f, effect.address, 0u)) return;
    const SettingsRecord& s = CheckedManager(f)->settings;
    // NaN differs from the off value, so it switches the adjustment on.
    if (s.valueX.get() != SlotFloat(f, kLssAdjustmentOff)) {
      effect->applyMaterial = true;
      effect->firstValue = s.valueX.get();
      effect->secondValue = s.valueY.get();
      effect->thirdValue = s.valueZ.get();
    } else {
      effect->applyMaterial = false;
    }
    return;
  }
  if (!stub::Object_op_Inequality(f, stub::Camera_get_main(f), 0u)) return;
  const gref<ThreeFloatFilter> effect(stub::Component_GetComponent(
      f, stub::Camera_get_main(f), SlotClass(f, kClassThreeFloatFilter)));
  if (!stub::Object_op_Inequality(f, effect.address, 0u)) return;
  const SettingsRecord& s = CheckedManager(f)->settings;
  effect->firstValue = s.valueX.get();
  effect->secondValue = s.valueY.get();
  effect->thirdValue = s.valueZ.get();
}

}  // namespace

void LevelStartSetup_ctor(Frame&, gref<LevelStartSetup> self) { self->deferPlay = true; }

void LevelStartSetup_Begin(Frame& f, gref<LevelStartSetup> self) {
  // Nothing may still be scheduled on the behaviour from an earlier life of its object.
  stub::MonoBehaviour_CancelInvoke(f, self.address);
  stub::CentralManager_SetTimeFactor(f, CheckedManager(f), SlotFloat(f, kLssTimeFactor));
  fn::CentralManager_ShowEffectAtTimed(
      f, CheckedManager(f), SlotFloat(f, kLssStartEffect), SlotFloat(f, kLssStartEffect + 1),
      SlotFloat(f, kLssStartEffect + 2), SlotFloat(f, kLssStartEffect + 3));
  stub::CentralManager_SetGameState(f, CheckedManager(f), 0);
  if (!self->deferPlay) stub::CentralManager_SetGameState(f, CheckedManager(f), 1);

  // The manager's level-start operations, each harmless when it has run before: the settings'
  // defaults (made once; the camera below reads the settings), the level's asset component and the
  // sound manager; then the scene title (not in modes 5 and 6, nor on the title scene or scene 9)
  // and the mode's cue (not in mode 6, nor on scenes 7 and 8).
  fn::CentralManager_EnsureSettingsDefaults(f, CheckedManager(f));
  fn::CentralManager_EnsureLoadedComponent(f, CheckedManager(f));
  fn::CentralManager_RefreshSoundManager(f, CheckedManager(f));
  const auto mode = [&] { return stub::CentralManager_GetMode(f, CheckedManager(f)); };
  const auto scene = [&] { return fn::CentralManager_GetSceneIndex(f, CheckedManager(f)); };
  if (mode() != 5 && mode() != 6 && scene() != kLssTitleScene && scene() != 9) {
    fn::CentralManager_ShowSceneTitle(f, CheckedManager(f));
  }
  if (mode() != 6 && scene() != kLssTitleScene && scene() != 8) {
    fn::CentralManager_StartModeCue(f, CheckedManager(f));
  }

  AdjustCamera(f);

  // The level's extra object: whatever the store answers is cloned, and the clone not kept.
  stub::Object_Instantiate(f, stub::Resources_Load(f, SlotWord(f, kLssExtraResource)));
  const auto table = stub::NamedLookupTable_get_Instance(f);
  if (!table) managed::ThrowNullReference();
  fn::NamedLookupTable_Preload(f, table);
}
