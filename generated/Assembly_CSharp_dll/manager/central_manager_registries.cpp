// CentralManager: the registries of scene objects, the level-asset component, the progress values
// of the settings record and the message line.
#include "manager/central_manager_ops.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "manager/level_assets.h"
#include "hud/message_label.h"
#include "manager/named_entry_list.h"
#include "save/settings_record.h"
#include "sound/sound_manager.h"

using namespace cm;

// --- Settings record ---

void CentralManager_EnsureSettingsDefaults(Frame& f, gref<CentralManager> self) {
  if (self->settingsInitialised) return;
  SettingsRecord& s = self->settings;
  s.offset = 0;
  s.optionFlag = true;
  s.channel0Level = SlotFloat(f, kCmDefaultChannel0Level);
  s.channel1Level = SlotFloat(f, kCmDefaultChannel1Level);
  s.valueX = SlotFloat(f, kCmDefaultValueX);
  s.unlockBits = 0;
  s.offset = 0;
  s.counterA = 0;
  s.completionBits = 0;
  s.unlockA = false;
  s.unlockB = false;
  s.counterB = 0;
  s.unlockC = false;
  self->settingsInitialised = true;
}

// counterA rises by one; a result of 16 or more, taken unsigned, becomes 15 (so every negative
// value but -1 ends at 15).
void CentralManager_AdvanceCounterA(Frame& f, gref<CentralManager> self) {
  stub::Debug_Log(f, SlotWord(f, kCmCounterAText));
  const uint32_t next = static_cast<uint32_t>(self->settings.counterA.get()) + 1u;
  self->settings.counterA = static_cast<int32_t>(next);
  if (next >= static_cast<uint32_t>(kCounterACap) + 1u) self->settings.counterA = kCounterACap;
}

// counterB is a byte: it wraps before the cap of 12 is applied.
void CentralManager_AdvanceCounterB(Frame& f, gref<CentralManager> self) {
  stub::Debug_Log(f, SlotWord(f, kCmCounterBText));
  const uint8_t next = static_cast<uint8_t>(self->settings.counterB + 1u);
  self->settings.counterB = next > kCounterBCap ? kCounterBCap : next;
}

bool CentralManager_AllUnlocked(Frame& f, gref<CentralManager> self) {
  const uint32_t bits = static_cast<uint32_t>(self->settings.unlockBits.get());
  bool all = true;
  for (int32_t bit = 0; bit < kUnlockBitsTested; ++bit) {
    if ((bits & (1u << bit)) == 0) all = false;
  }
  return all;
}

// The notice of a new unlock, which an unlock entry gives before it sets a bit that was not set
// yet. The unlock itself is that bit of the settings record; the manager keeps nothing more of
// it, and in particular no flag of the match.
void CentralManager_OnNewUnlock(Frame&, gref<CentralManager>) {}

// A completion marks unlockA while flag 0x40 is clear and unlockB while it is set; a mark stays.
void CentralManager_MarkCompleted(Frame& f, gref<CentralManager> self) {
  if (self->settings.unlockA && self->settings.unlockB) return;
  if (!self->settings.unlockA && !fn::CentralManager_HasFlag(f, self, kFlagOptionInverse)) {
    self->settings.unlockA = true;
  }
  if (!self->settings.unlockB && fn::CentralManager_HasFlag(f, self, kFlagOptionInverse)) {
    self->settings.unlockB = true;
  }
}

bool CentralManager_HasFlag1(Frame& f, gref<CentralManager> self) {
  return (self->flags.get() & kFlagSeveralPlayers) != 0;
}

// The sound manager's set-up and its hook to the platform's music state: both run their work
// once per process and are harmless again.
void CentralManager_RefreshSoundManager(Frame& f, gref<CentralManager> self) {
  const auto sound = stub::SoundManager_get_Instance(f);
  stub::SoundManager_SetUp(f, sound);
  const auto again = stub::SoundManager_get_Instance(f);
  stub::SoundManager_RegisterMusicStateHandler(f, again);
}

// --- Registries ---

void CentralManager_RegisterRoundObject(Frame& f, gref<CentralManager> self, gref<Object> item) {
  stub::List_Add(f, ManagerStatics(f)->roundObjects, item.address);
}

void CentralManager_RegisterTwoStateTrigger(Frame& f, gref<CentralManager> self,
                                            gref<Object> trigger) {
  stub::List_Add(f, ManagerStatics(f)->twoStateTriggers, trigger.address);
}

void CentralManager_RegisterSceneObject(Frame& f, gref<CentralManager> self, gref<Object> item) {
  stub::List_Add(f, ManagerStatics(f)->sceneObjects, item.address);
}

// Empties three registries (the collectibles stay registered; only their count goes to 0),
// drops every ValueChanged handler and releases the named entries.
void CentralManager_ClearRegistries(Frame& f, gref<CentralManager> self) {
  const gref<CentralManagerStatics> statics = ManagerStatics(f);
  stub::List_Clear(f, statics->roundObjects);
  stub::List_Clear(f, statics->twoStateTriggers);
  stub::List_Clear(f, statics->sceneObjects);
  self->collectibleCount = 0;
  self->ValueChanged = DelegateRef(nullptr);
  stub::NamedEntryList_ReleaseAll(f, self->namedEntries.get());
}

// --- Level-asset component ---

void CentralManager_EnsureLoadedComponent(Frame& f, gref<CentralManager> self) {
  if (stub::Object_op_Implicit(f, self->loadedComponent.get().address)) return;
  const uint32_t resource = stub::Resources_Load(f, SlotWord(f, kCmLevelAssetsResource));
  // Game data without the level assets: the component stays missing and its getters answer
  // null, so that a level can start without it.
  if (!stub::Object_op_Implicit(f, resource)) return;
  const uint32_t instance = stub::Object_Instantiate(f, resource);
  const uint32_t game_object = managed::CastClass(instance, SlotClass(f, kClassGameObject));
  self->loadedComponent = gref<Object>(Component(f, game_object, kClassLevelAssets));
}

namespace {

// Element index of one of the component's arrays, or null while the component is missing.
gref<Object> LoadedEntry(Frame& f, gref<CentralManager> self,
                         bref<ArrayOf<gref<Object>>> LevelAssets::*array, int32_t index) {
  const uint32_t component = self->loadedComponent.get().address;
  if (!stub::Object_op_Implicit(f, component)) return gref<Object>(nullptr);
  const gref<ArrayOf<gref<Object>>> entries = (*gref<LevelAssets>(component)).*array;
  if (!entries) managed::ThrowNullReference();
  return entries->at(static_cast<uint32_t>(index));
}

}  // namespace

gref<Object> CentralManager_GetLoadedEntryA(Frame& f, gref<CentralManager> self, int32_t index) {
  return LoadedEntry(f, self, &LevelAssets::entriesA, index);
}
gref<Object> CentralManager_GetLoadedEntryB(Frame& f, gref<CentralManager> self, int32_t index) {
  return LoadedEntry(f, self, &LevelAssets::entriesB, index);
}
gref<Object> CentralManager_GetLoadedEntryC(Frame& f, gref<CentralManager> self, int32_t index) {
  return LoadedEntry(f, self, &LevelAssets::entriesC, index);
}

gref<Object> CentralManager_GetLoadedSceneObject(Frame& f, gref<CentralManager> self) {
  const uint32_t component = self->loadedComponent.get().address;
  if (!stub::Object_op_Implicit(f, component)) return gref<Object>(nullptr);
  const gref<LevelAssets> assets(component);
  if (fn::CentralManager_GetSceneIndex(f, self) == kSceneWithOwnObject) return assets->scene5Object;
  return assets->sceneObject;
}

// --- Message line ---

void CentralManager_ShowMessage(Frame& f, gref<CentralManager> self, StringRef text) {
  stub::MessageLabel_Show(f, self->messageLabel.get(), text);
}

void CentralManager_HideMessage(Frame& f, gref<CentralManager> self) {
  stub::MessageLabel_Hide(f, self->messageLabel.get());
}

void CentralManager_SetMessageColour(Frame& f, gref<CentralManager> self, Colour colour) {
  stub::MessageLabel_SetColour(f, self->messageLabel.get(), colour);
}

void CentralManager_SetUpMessageLabel(Frame& f, gref<CentralManager> self) {
  stub::MessageLabel_SetUp(f, self->messageLabel.get());
}
