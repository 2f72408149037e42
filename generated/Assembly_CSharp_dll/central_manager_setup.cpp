// CentralManager: the player counts and the set-up before a scene load, the controllers of all,
// the first or the human players, the timed player; the flag word with its two fields, the scene
// names and the scene loads, the scene title, the mode cue and the random match.
#include "central_manager_ops.h"

using namespace cm;

namespace {

// Logs a text constant of the class followed by a value.
void LogWith(Frame& f, uint32_t text_slot, uint32_t value) {
  // The value is the address of a managed object, so plain numbers must be boxed before they are
  // passed in.
  Log(f, f.Call<uint32_t>(entry::kConcat2Objects, SlotWord(f, text_slot), value));
}

StringRef Element(gref<ArrayOf<StringRef>> names, int32_t index) {
  if (!names) managed::ThrowNullReference();
  return names->at(static_cast<uint32_t>(index));
}

int32_t ControllerOf(gref<CentralManager> m, uint32_t slot) {
  // Players are numbered by slot and devices by controller, and this array is the link between
  // them. A null array throws before it is read.
  const gref<ArrayOf<int32_t>> controllers = m->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  return controllers->at(slot);
}

bool ControllerConnected(Frame& f, int32_t controller) {
  return f.Call<bool>(StubAddress(kStubCmPadConnected), controller);
}
void HandToController(Frame& f, int32_t controller, int32_t value) {
  f.Call(StubAddress(kStubCmControllerValue), controller, value);
}

void LoadScene(Frame& f, StringRef name) { f.Call(entry::kLoadLevel, name); }

int32_t Random(Frame& f, int32_t min, int32_t max) {
  // The engine's integer range leaves out the upper bound, so a call with 0 and 7 yields 0 to 6.
  return f.Call<int32_t>(entry::kRandomRange, min, max);
}
int32_t ClampInt(Frame& f, int32_t value, int32_t min, int32_t max) {
  // Both bounds can be returned, unlike the upper bound of Random.
  return f.Call<int32_t>(entry::kClampInt, value, min, max);
}

}  // namespace

// --- Player counts and set-up ---

void CentralManager_SetPlayerCount(Frame& f, gref<CentralManager> self, int32_t n) {
  LogWith(f, kCmPlayerCountText, managed::BoxInt32(n));
  self->playerCount = n;
  // Exactly one of the two flags is set afterwards. Counts of 0 and 1 both mean one player. The
  // comparison is unsigned, so a negative count would be taken as several.
  if (static_cast<uint32_t>(n) > 1u) {
    SetFlag(f, self, kFlagSeveralPlayers);
    ClearFlag(f, self, kFlagOnePlayer);
  } else {
    SetFlag(f, self, kFlagOnePlayer);
    ClearFlag(f, self, kFlagSeveralPlayers);
  }
}

int32_t CentralManager_GetPlayerCount(Frame&, gref<CentralManager> self) {
  return self->playerCount;
}

void CentralManager_SetHumanPlayers(Frame& f, gref<CentralManager> self, int32_t n) {
  // The unsigned test turns away negative numbers as well as those above 4. The counts then stay
  // as they were, and the call at the end passes on the old human count.
  if (static_cast<uint32_t>(n) <= 4u) {
    self->humanPlayerCount = n;
    const uint32_t humans = static_cast<uint32_t>(self->humanPlayerCount.get());
    // At most 4 players fit, and humans take precedence. Asking for 3 humans when there are 2
    // computer players cuts the latter to 1.
    if (humans + static_cast<uint32_t>(self->computerPlayerCount.get()) > 4u) {
      self->computerPlayerCount = static_cast<int32_t>(4u - humans);
    }
    const uint32_t sum = humans + static_cast<uint32_t>(self->computerPlayerCount.get());
    // The total is only ever raised here. With a total of 4, setting 1 human beside 1 computer
    // player leaves it at 4.
    if (static_cast<uint32_t>(self->playerCount.get()) < sum) {
      self->playerCount = static_cast<int32_t>(sum);
    }
  }
  f.Call(StubAddress(kStubCmHumanCount), self->humanPlayerCount.get());
}

int32_t CentralManager_GetHumanPlayers(Frame&, gref<CentralManager> self) {
  return self->humanPlayerCount;
}

void CentralManager_SetComputerPlayers(Frame& f, gref<CentralManager> self, int32_t n) {
  const uint32_t humans = static_cast<uint32_t>(self->humanPlayerCount.get());
  int32_t count = n;
  // Computer players get only the places that the humans leave: with 3 humans, a request for 2
  // becomes 1.
  if (humans + static_cast<uint32_t>(n) > 4u) count = static_cast<int32_t>(4u - humans);
  const int32_t old = self->computerPlayerCount;
  if (static_cast<uint32_t>(count) < static_cast<uint32_t>(old)) {
    // The controllers of the slots that stop being computer players get plain input sources.
    for (int32_t i = static_cast<int32_t>(RecordCount(self)) - 1; i >= 0; --i) {
      if (i < old) continue;
      const uint32_t registry = f.Call<uint32_t>(StubAddress(kStubInputRegistryInstance));
      f.Call(StubAddress(kStubInputRegistryResetSource), registry,
             ControllerOf(self, static_cast<uint32_t>(i)));
    }
  }
  self->computerPlayerCount = count;
  // The total becomes the exact sum and so can fall, unlike in SetHumanPlayers. The one-player and
  // several-players flags are not updated here; SetPlayerCount does that.
  self->playerCount = static_cast<int32_t>(humans + static_cast<uint32_t>(count));
}

int32_t CentralManager_GetComputerPlayers(Frame&, gref<CentralManager> self) {
  return self->computerPlayerCount;
}

void CentralManager_SetUpPlayers(Frame& f, gref<CentralManager> self) {
  SetGameState(f, self, 0);
  // Table 0 is the main list of scene names. A challenge game keeps the table it already had.
  if (!HasFlag(f, self, kFlagChallenge)) self->sceneTableIndex = 0;

  const uint32_t loaded = f.Call<uint32_t>(entry::kLoadedLevelName);
  // The loaded scene is recognised by comparing names, not by the scene index in the flag word,
  // which need not describe the scene now on screen.
  const bool title = f.Call<bool>(entry::kStringEquality, loaded,
                                  SlotWord(f, kCmSceneNames + kCmTitleSceneElement));
  // Both branches must set these two values, because the delayed call at the end uses them in
  // either case.
  float delay, duration;
  if (title) {
    f.Call(StubAddress(kStubCmPrepareTitleScene), self);
    const Vector3 angles{kCmTitleAnglesX, kCmTitleAnglesY, kCmTitleAnglesZ};
    // The engine takes Euler angles in degrees and turns them into the rotation for the effect's
    // pose.
    const Quaternion rotation = f.Call<Quaternion>(entry::kQuaternionEuler, angles);
    f.Call(game_address::kCentralManagerShowEffectAtPose, self, kCmTitleEffectX, kCmTitleEffectY,
           kCmTitleEffectZ, rotation, kCmTitlePositionX, kCmTitlePositionY, kCmTitlePositionZ);
    delay = kCmTitleDelay;
    duration = kCmTitleDuration;
  } else {
    f.Call(game_address::kCentralManagerShowEffectAt, self, kCmSceneEffectX, kCmSceneEffectY,
           kCmSceneEffectZ);
    f.Call(StubAddress(kStubCmCueA), kCmSetUpCue);
    delay = kCmSceneDelay;
    duration = kCmSceneDuration;
  }
  const DelegateRef callback = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                                    SlotWord(f, kCmSetUpCallbackMethod));
  // The effect object carries the delayed call, while the callback itself is bound to this
  // manager.
  f.Call(StubAddress(kStubDelayedCallStartAtRate), self->effectObject.get(), callback, delay, true,
         duration);
}

// --- Controllers ---

void CentralManager_ApplyToAllControllers(Frame& f, gref<CentralManager>, int32_t value) {
  for (int32_t c = 0; c < 4; ++c) {
    // Controllers that are not connected are skipped, so a device plugged in later does not
    // receive the value from this call.
    if (ControllerConnected(f, c)) HandToController(f, c, value);
  }
}

void CentralManager_ApplyToFirstPlayerController(Frame& f, gref<CentralManager> self,
                                                 int32_t value) {
  for (int32_t c = 0; c < 4; ++c) {
    if (!ControllerConnected(f, c)) continue;
    // The other connected controllers are sent 0 rather than left alone. If slot 0 uses controller
    // 2 and the value is 5, controller 2 gets 5 and the rest get 0.
    HandToController(f, c, c == ControllerOf(self, 0) ? value : 0);
  }
}

void CentralManager_ApplyToHumanControllers(Frame& f, gref<CentralManager> self, int32_t value) {
  for (uint32_t s = 0; s < 4; ++s) {
    // This loop runs over slots, not controllers, so the slot array needs at least four entries.
    const int32_t c = ControllerOf(self, s);
    if (!ControllerConnected(f, c)) continue;
    // Humans hold the lowest slots. With 2 humans, the controllers of slots 0 and 1 get the value
    // and those of slots 2 and 3 get 0.
    HandToController(f, c, s < static_cast<uint32_t>(self->humanPlayerCount.get()) ? value : 0);
  }
}

void CentralManager_SetTimedPlayer(Frame&, gref<CentralManager> self, int32_t slot) {
  // A slot outside the player count falls back to 0: with 2 players, slot 2 gives 0. Negative
  // slots do the same through the unsigned comparison.
  self->timedPlayer =
      static_cast<uint32_t>(slot) < static_cast<uint32_t>(self->playerCount.get()) ? slot : 0;
}

int32_t CentralManager_GetTimedPlayer(Frame&, gref<CentralManager> self) {
  return self->timedPlayer;
}

// --- The flag word ---

void CentralManager_SetFlag(Frame&, gref<CentralManager> self, int32_t mask) {
  self->flags = self->flags.get() | mask;
}

void CentralManager_ClearFlag(Frame&, gref<CentralManager> self, int32_t mask) {
  // Setting the bits first makes the exclusive or clear them whatever they were. Flags 1010 with
  // mask 0110 become 1110 and then 1000 in binary.
  self->flags = (self->flags.get() | mask) ^ mask;
}

bool CentralManager_HasFlag(Frame&, gref<CentralManager> self, int32_t mask) {
  // One matching bit is enough, so a mask with several bits asks whether any of them is set.
  return (self->flags.get() & mask) != 0;
}

void CentralManager_SetFlagField(Frame&, gref<CentralManager> self, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(self->flags.get());
  // The field is emptied first and the new value is then shifted in, leaving the other flags
  // alone. The value is not masked, so it must fit the width of the field.
  self->flags = static_cast<int32_t>(((bits | kFlagField) & ~static_cast<uint32_t>(kFlagField)) |
                                     (static_cast<uint32_t>(value) << kFlagFieldShift));
}

int32_t CentralManager_GetFlagField(Frame&, gref<CentralManager> self) {
  return (self->flags.get() & kFlagField) >> kFlagFieldShift;
}

void CentralManager_SetSceneIndex(Frame& f, gref<CentralManager> self, int32_t index) {
  // The old challenge flag and scene index are saved before the word is rewritten, since the index
  // lives in that same word and would be lost.
  self->previousFlag80 = HasFlag(f, self, kFlagChallenge);
  self->previousSceneIndex = SceneIndex(f, self);
  const uint32_t bits = static_cast<uint32_t>(self->flags.get());
  // The index must fit its field, because the shifted value is merged without a mask and would
  // otherwise change neighbouring flags.
  self->flags = static_cast<int32_t>(
      ((bits | kSceneIndexMask) & ~static_cast<uint32_t>(kSceneIndexMask)) |
      (static_cast<uint32_t>(index) << kSceneIndexShift));
}

int32_t CentralManager_GetSceneIndex(Frame&, gref<CentralManager> self) {
  return (self->flags.get() & kSceneIndexMask) >> kSceneIndexShift;
}

// --- Scenes ---

StringRef CentralManager_GetSceneName(Frame& f, gref<CentralManager> self) {
  return Element(self->sceneNames, SceneIndex(f, self));
}

void CentralManager_SetSceneName(Frame&, gref<CentralManager> self, int32_t i, StringRef name) {
  const gref<ArrayOf<StringRef>> names = self->sceneNames;
  if (!names) managed::ThrowNullReference();
  names->set(static_cast<uint32_t>(i), name);
}

void CentralManager_LoadCurrentScene(Frame& f, gref<CentralManager> self) {
  const uint32_t manager = f.Call<uint32_t>(game_address::kCentralManagerInstance);
  // The time factor is set through the shared instance, before any scene is loaded.
  f.Call(StubAddress(kStubCmSetTimeFactor), manager, SlotFloat(f, kCmLoadTimeFactor));
  int32_t index = SceneIndex(f, self);
  const int32_t mode = f.Call<int32_t>(StubAddress(kStubCmGetMode), self);
  // Mode 5 has its own entries further along the name list. Scenes 7 and 8 are exempt and keep
  // their plain index.
  if (mode == 5 && index != 7 && index != 8) index += kMode5SceneOffset;

  const int32_t table = self->sceneTableIndex;
  const gref<ArrayOf<StringRef>> alternative = self->sceneNamesB;
  if (!alternative) managed::ThrowNullReference();
  // The length of the first alternative list decides for both alternatives. If it holds 6 names,
  // index 6 falls back to the main list even with table 2. That list must exist even when table 0
  // is chosen, or the check above throws.
  if (table != 0 && index < static_cast<int32_t>(alternative->length())) {
    if (table == 1) {
      LoadScene(f, Element(self->sceneNamesB, index));
    } else if (table == 2) {
      LoadScene(f, Element(self->sceneNamesC, index));
    }
  } else {
    const StringRef name = Element(self->sceneNames, index);
    LogWith(f, kCmSceneLoadText, name.address);
    LoadScene(f, name);
  }
  f.Call(StubAddress(kStubCmSceneEvent), SlotWord(f, kCmSceneEventName), 1);
}

void CentralManager_ReloadScene(Frame& f, gref<CentralManager> self) {
  // The name comes from the main list by the plain scene index, without the mode 5 offset or the
  // alternative tables.
  const StringRef name = Element(self->sceneNames, SceneIndex(f, self));
  LogWith(f, kCmSceneLoadText, name.address);
  LoadScene(f, name);
}

void CentralManager_LoadFixedScene(Frame& f, gref<CentralManager>) {
  LoadScene(f, SlotString(f, kCmFixedSceneName));
}

void CentralManager_ShowSceneTitle(Frame& f, gref<CentralManager> self) {
  const int32_t index = SceneIndex(f, self);
  // Mode 4 has its own heading at position 1, and all other modes share the one at position 0.
  const int32_t heading = self->mode.get() == 4 ? 1 : 0;
  const gref<ArrayOf<StringRef>> titles = self->textNamesB;
  if (!titles) managed::ThrowNullReference();
  // A scene beyond the end of the title list has no title, and the collector is then left
  // untouched.
  if (index >= static_cast<int32_t>(titles->length())) return;
  const uint32_t collector = self->objectCollector.get().address;
  f.Call(StubAddress(kStubCollectorLoadTheme), collector, Element(self->textNamesC, heading));
  f.Call(StubAddress(kStubCollectorLoadLayouts), collector, Element(titles, index));
  // Collecting comes last, after both the theme and the layouts have been handed to the collector.
  f.Call(StubAddress(kStubCollectorCollect), collector);
}

void CentralManager_StartModeCue(Frame& f, gref<CentralManager> self) {
  const auto cue_a = [&](int32_t code) { f.Call(StubAddress(kStubCmCueA), code); };
  const auto cue_b = [&](int32_t code) { f.Call(StubAddress(kStubCmCueB), code); };
  // The challenge flag is tested before the score unlock, the reverse of the order in EndGame, so
  // with both set the challenge cue plays.
  if (HasFlag(f, self, kFlagChallenge)) return cue_a(7);
  if (self->scoreUnlock) return cue_a(8);
  switch (static_cast<uint32_t>(self->mode.get())) {
    case 0: return cue_b(2);
    case 1: return cue_a(5);
    case 2: return cue_b(1);
    case 3: return cue_b(3);
    case 4: return cue_b(6);
    case 5: return cue_b(9);
    case 6: return cue_a(4);
    // Mode 7 and higher values share the cue of mode 2. Negative modes also land here because of
    // the unsigned cast.
    default: return cue_b(1);
  }
}

void CentralManager_ChooseRandomMatch(Frame& f, gref<CentralManager> self) {
  f.Call(StubAddress(kStubCmPrepareMatch), self);
  int32_t mode = Random(f, 0, 7);
  // The draw gives scenes 0 to 5, but modes 0 and 6 replace it with a fixed scene below.
  int32_t scene = Random(f, 0, 6);
  while (mode == f.Call<int32_t>(StubAddress(kStubCmGetMode), self)) mode = Random(f, 0, 7);
  // The order matters: this call sets the total to the number of humans, and the next one then
  // forces it to 1 and updates the player flags.
  f.Call(game_address::kCentralManagerSetComputerPlayers, self, 0);
  f.Call(game_address::kCentralManagerSetPlayerCount, self, 1);
  // Modes 5 and 2 are turned into mode 1 only after the redraw loop, so mode 1 comes up more often
  // and can follow itself.
  if (mode == 5 || mode == 2) mode = 1;

  const int32_t level = self->levelCounter;
  // The level counter times 500 wraps as the game's 32-bit arithmetic does.
  const auto target_from = [&](int32_t base) {
    return static_cast<int32_t>(static_cast<uint32_t>(level) * 500u + static_cast<uint32_t>(base));
  };
  switch (mode) {
    case 0:
      scene = 5;
      // At level 3 the target is 3 * 500 + 2000 = 3500. At level 20 it would be 12000 and is held
      // at 10000.
      self->scoreTarget = ClampInt(f, target_from(2000), 2000, 10000);
      // The draw gives 0, 1 or 2, which are the three name tables that LoadCurrentScene knows.
      self->sceneTableIndex = Random(f, 0, 3);
      break;
    case 3:
      // The base is higher here: level 3 gives 6500, and the limit of 15000 is reached at level
      // 20.
      self->scoreTarget = ClampInt(f, target_from(5000), 5000, 15000);
      self->sceneTableIndex = Random(f, 0, 3);
      break;
    case 6:
      // Mode 6 is played against a time limit with no score target, which fits its level message,
      // a text without a number.
      self->scoreTarget = 0;
      self->sceneTableIndex = 0;
      scene = 6;
      self->timeLimit = 120u;
      break;
    default:  // 1 and 4
      // This range is the narrowest: level 12 gives 8000, and higher levels add nothing more.
      self->scoreTarget = ClampInt(f, target_from(2000), 2000, 8000);
      self->sceneTableIndex = Random(f, 0, 3);
      break;
  }
  // The scene is stored only after the switch, since some cases override the drawn one.
  f.Call(game_address::kCentralManagerSetSceneIndex, self, scene);
  // The new mode is set last because the redraw loop above compares against the old one.
  f.Call(StubAddress(kStubCmSetMode), self, mode);
}
