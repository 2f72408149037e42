// CentralManager: the player counts and the set-up before a scene load, the controllers of all,
// the first or the human players, the timed player; the flag word with its two fields, the scene
// names and the scene loads, the scene title, the mode cue and the random match.
#include "manager/central_manager_ops.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "utility/delayed_call.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "manager/mode_cues.h"
#include "rows/named_object_collector.h"
#include "input/player_controllers.h"
#include "manager/scene_events.h"

using namespace cm;

namespace {

// Logs a text constant of the class followed by a value.
void LogWith(Frame& f, uint32_t text_slot, uint32_t value) {
  // The value is the address of a managed object, such as a boxed number or a string. A plain
  // number has to be boxed first, or it would be taken for an address.
  stub::Debug_Log(f, stub::String_ConcatObjects2(f, SlotWord(f, text_slot), value));
}

int32_t ControllerOf(gref<CentralManager> m, uint32_t slot) {
  const gref<ArrayOf<int32_t>> controllers = m->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  return controllers->at(slot);
}

}  // namespace

// --- Player counts and set-up ---

void CentralManager_SetPlayerCount(Frame& f, gref<CentralManager> self, int32_t n) {
  LogWith(f, kCmPlayerCountText, managed::BoxInt32(n));
  self->playerCount = n;
  // One of the two flags is set and the other cleared, so they stay opposites. A count of 0 is
  // treated as one player, and a negative count as several because the comparison is unsigned.
  // SetHumanPlayers and SetComputerPlayers also write playerCount but leave these flags alone.
  if (static_cast<uint32_t>(n) > 1u) {
    fn::CentralManager_SetFlag(f, self, kFlagSeveralPlayers);
    fn::CentralManager_ClearFlag(f, self, kFlagOnePlayer);
  } else {
    fn::CentralManager_SetFlag(f, self, kFlagOnePlayer);
    fn::CentralManager_ClearFlag(f, self, kFlagSeveralPlayers);
  }
}

int32_t CentralManager_GetPlayerCount(Frame&, gref<CentralManager> self) {
  return self->playerCount;
}

void CentralManager_SetHumanPlayers(Frame& f, gref<CentralManager> self, int32_t n) {
  // The unsigned comparison rejects negative numbers along with those above 4. A rejected number
  // changes no count, and the stored human count is still passed on at the end.
  if (static_cast<uint32_t>(n) <= 4u) {
    self->humanPlayerCount = n;
    const uint32_t humans = static_cast<uint32_t>(self->humanPlayerCount.get());
    // Humans take precedence within the four places: with 2 computer players present, setting 3
    // humans leaves 1 computer player.
    if (humans + static_cast<uint32_t>(self->computerPlayerCount.get()) > 4u) {
      self->computerPlayerCount = static_cast<int32_t>(4u - humans);
    }
    const uint32_t sum = humans + static_cast<uint32_t>(self->computerPlayerCount.get());
    // The player count is raised to fit but not lowered: a count of 4 stays 4 with 1 human and 1
    // computer player. SetComputerPlayers, by contrast, sets it to the exact sum.
    if (static_cast<uint32_t>(self->playerCount.get()) < sum) {
      self->playerCount = static_cast<int32_t>(sum);
    }
  }
  stub::PlayerControllers_SetHumanCount(f, self->humanPlayerCount.get());
}

int32_t CentralManager_GetHumanPlayers(Frame&, gref<CentralManager> self) {
  return self->humanPlayerCount;
}

void CentralManager_SetComputerPlayers(Frame& f, gref<CentralManager> self, int32_t n) {
  const uint32_t humans = static_cast<uint32_t>(self->humanPlayerCount.get());
  int32_t count = n;
  // Computer players get what the humans leave free: with 2 humans, a request for 3 becomes 2.
  if (humans + static_cast<uint32_t>(n) > 4u) count = static_cast<int32_t>(4u - humans);
  const int32_t old = self->computerPlayerCount;
  if (static_cast<uint32_t>(count) < static_cast<uint32_t>(old)) {
    // The controllers of the slots that stop being computer players get plain input sources.
    for (int32_t i = static_cast<int32_t>(RecordCount(self)) - 1; i >= 0; --i) {
      if (i < old) continue;
      const auto registry = stub::InputSourceRegistry_get_Instance(f);
      stub::InputSourceRegistry_ResetSource(f, registry,
                                            ControllerOf(self, static_cast<uint32_t>(i)));
    }
  }
  self->computerPlayerCount = count;
  self->playerCount = static_cast<int32_t>(humans + static_cast<uint32_t>(count));
}

int32_t CentralManager_GetComputerPlayers(Frame&, gref<CentralManager> self) {
  return self->computerPlayerCount;
}

void CentralManager_SetUpPlayers(Frame& f, gref<CentralManager> self) {
  fn::CentralManager_SetGameState(f, self, 0);
  // A challenge keeps the scene table chosen for it; any other game goes back to the main names.
  if (!fn::CentralManager_HasFlag(f, self, kFlagChallenge)) self->sceneTableIndex = 0;

  const auto loaded = stub::Application_get_loadedLevelName(f);
  // The title scene is recognised by comparing the loaded scene's name with an entry of the scene
  // name constants. It decides which effect is shown and supplies the delay and duration for the
  // callback at the end.
  const bool title =
      stub::String_op_Equality(f, loaded, SlotWord(f, kCmSceneNames + kCmTitleSceneElement));
  float delay, duration;
  if (title) {
    stub::CentralManager_ClearRegistries(f, self);
    const Quaternion rotation = stub::Quaternion_Euler(f, script::SlotVector3(f, kCmTitleAngles));
    fn::CentralManager_ShowEffectAtPose(
        f, self, SlotFloat(f, kCmTitleEffect), SlotFloat(f, kCmTitleEffect + 1),
        SlotFloat(f, kCmTitleEffect + 2), rotation, SlotFloat(f, kCmTitlePosition),
        SlotFloat(f, kCmTitlePosition + 1), SlotFloat(f, kCmTitlePosition + 2));
    // The constants lie in one block: the first three slots shape the effect above, and the next
    // two are the timing of the callback.
    delay = SlotFloat(f, kCmTitleEffect + 3);
    duration = SlotFloat(f, kCmTitleEffect + 4);
  } else {
    ShowEffectAt(f, self, kCmSceneEffect);
    stub::ModeCues_PlayCueA(f, kCmSetUpCue);
    delay = SlotFloat(f, kCmSceneEffect + 3);
    duration = SlotFloat(f, kCmSceneEffect + 4);
  }
  // The callback is bound to this manager and started on effectObject, which is read after the
  // effect has been shown in either branch.
  const DelegateRef callback = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                                    SlotWord(f, kCmSetUpCallbackMethod));
  stub::DelayedCall_StartAtRate(f, self->effectObject.get(), callback, delay, true, duration);
}

// --- Controllers ---

void CentralManager_ApplyToAllControllers(Frame& f, gref<CentralManager>, int32_t value) {
  for (int32_t c = 0; c < 4; ++c) {
    if (stub::Input_IsPadConnected(f, c)) stub::PlayerControllers_SetControllerValue(f, c, value);
  }
}

void CentralManager_ApplyToFirstPlayerController(Frame& f, gref<CentralManager> self,
                                                 int32_t value) {
  for (int32_t c = 0; c < 4; ++c) {
    if (!stub::Input_IsPadConnected(f, c)) continue;
    // Connected pads other than the first player's are set to 0, so a value given to them earlier
    // does not linger. If slot 0 uses controller 2, pad 2 gets the value and pads 0, 1 and 3 get
    // 0.
    stub::PlayerControllers_SetControllerValue(f, c, c == ControllerOf(self, 0) ? value : 0);
  }
}

void CentralManager_ApplyToHumanControllers(Frame& f, gref<CentralManager> self, int32_t value) {
  // This loop runs over player slots, not over controllers, so controllerOfSlot needs four entries
  // and a pad that no slot names is left alone. Humans hold the first slots: with 2 humans, slots
  // 0 and 1 pass on the value and slots 2 and 3 pass on 0.
  for (uint32_t s = 0; s < 4; ++s) {
    const int32_t c = ControllerOf(self, s);
    if (!stub::Input_IsPadConnected(f, c)) continue;
    stub::PlayerControllers_SetControllerValue(
        f, c, s < static_cast<uint32_t>(self->humanPlayerCount.get()) ? value : 0);
  }
}

void CentralManager_SetTimedPlayer(Frame&, gref<CentralManager> self, int32_t slot) {
  // The unsigned comparison sends negative slots to 0 together with those past the last player:
  // with 2 players, both -1 and 2 become 0. The check uses the present playerCount, so that has to
  // be set first.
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
  // Setting the bits first makes the exclusive-or clear them whatever they were: flags 0101 with
  // mask 0110 become 0111 and then 0001. Without the first step, a bit that was off would be
  // switched on.
  self->flags = (self->flags.get() | mask) ^ mask;
}

bool CentralManager_HasFlag(Frame&, gref<CentralManager> self, int32_t mask) {
  // With a mask of several bits, one of them being set is enough.
  return (self->flags.get() & mask) != 0;
}

void CentralManager_SetFlagField(Frame&, gref<CentralManager> self, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(self->flags.get());
  // The old field is emptied before the new value is merged in, since a plain "or" would mix the
  // two. The value is not masked, so it must fit the field or it would spill into neighbouring
  // flags.
  self->flags = static_cast<int32_t>(((bits | kFlagField) & ~static_cast<uint32_t>(kFlagField)) |
                                     (static_cast<uint32_t>(value) << kFlagFieldShift));
}

int32_t CentralManager_GetFlagField(Frame&, gref<CentralManager> self) {
  // Masking comes before the shift, so that flags above the field do not show up in the value.
  return (self->flags.get() & kFlagField) >> kFlagFieldShift;
}

void CentralManager_SetSceneIndex(Frame& f, gref<CentralManager> self, int32_t index) {
  // The challenge flag and the scene index are saved before the index is overwritten, because both
  // live in the same word. The flag is recorded as it stands now, so a change made to it before
  // this call is what gets saved as the previous state.
  self->previousFlag80 = fn::CentralManager_HasFlag(f, self, kFlagChallenge);
  self->previousSceneIndex = fn::CentralManager_GetSceneIndex(f, self);
  const uint32_t bits = static_cast<uint32_t>(self->flags.get());
  self->flags = static_cast<int32_t>(
      ((bits | kSceneIndexMask) & ~static_cast<uint32_t>(kSceneIndexMask)) |
      (static_cast<uint32_t>(index) << kSceneIndexShift));
}

int32_t CentralManager_GetSceneIndex(Frame&, gref<CentralManager> self) {
  return (self->flags.get() & kSceneIndexMask) >> kSceneIndexShift;
}

// --- Scenes ---

StringRef CentralManager_GetSceneName(Frame& f, gref<CentralManager> self) {
  // The name is taken from the main table, even when sceneTableIndex makes LoadCurrentScene use
  // another one.
  return TextAt(self->sceneNames, fn::CentralManager_GetSceneIndex(f, self));
}

void CentralManager_SetSceneName(Frame&, gref<CentralManager> self, int32_t i, StringRef name) {
  const gref<ArrayOf<StringRef>> names = self->sceneNames;
  if (!names) managed::ThrowNullReference();
  names->set(static_cast<uint32_t>(i), name);
}

void CentralManager_LoadCurrentScene(Frame& f, gref<CentralManager> self) {
  const auto manager = fn::CentralManager_get_Instance(f);
  stub::CentralManager_SetTimeFactor(f, manager, SlotFloat(f, kCmLoadTimeFactor));
  int32_t index = fn::CentralManager_GetSceneIndex(f, self);
  const int32_t mode = stub::CentralManager_GetMode(f, self);
  // Mode 5 has its own entries further along in the name tables, apart from scenes 7 and 8, which
  // it shares with the other modes. The shift affects the local index alone; the stored scene
  // index stays.
  if (mode == 5 && index != 7 && index != 8) index += kMode5SceneOffset;

  const int32_t table = self->sceneTableIndex;
  const gref<ArrayOf<StringRef>> alternative = self->sceneNamesB;
  if (!alternative) managed::ThrowNullReference();
  // The length of sceneNamesB is the limit for table 2 as well, so sceneNamesC must be at least as
  // long. An index beyond that limit falls back to the main names.
  if (table != 0 && index < static_cast<int32_t>(alternative->length())) {
    if (table == 1) {
      stub::Application_LoadLevel(f, TextAt(self->sceneNamesB, index));
    } else if (table == 2) {
      stub::Application_LoadLevel(f, TextAt(self->sceneNamesC, index));
    }
  } else {
    const StringRef name = TextAt(self->sceneNames, index);
    LogWith(f, kCmSceneLoadText, name.address);
    stub::Application_LoadLevel(f, name);
  }
  stub::SceneEvents_Notify(f, SlotWord(f, kCmSceneEventName), 1);
}

// Uses the main table with the plain index: the mode 5 shift and the alternative tables play no
// part, and neither the time factor nor the scene event is touched.
void CentralManager_ReloadScene(Frame& f, gref<CentralManager> self) {
  const StringRef name = TextAt(self->sceneNames, fn::CentralManager_GetSceneIndex(f, self));
  LogWith(f, kCmSceneLoadText, name.address);
  stub::Application_LoadLevel(f, name);
}

void CentralManager_LoadFixedScene(Frame& f, gref<CentralManager>) {
  stub::Application_LoadLevel(f, SlotString(f, kCmFixedSceneName));
}

void CentralManager_ShowSceneTitle(Frame& f, gref<CentralManager> self) {
  const int32_t index = fn::CentralManager_GetSceneIndex(f, self);
  const int32_t heading = self->mode.get() == 4 ? 1 : 0;
  const gref<ArrayOf<StringRef>> titles = self->textNamesB;
  if (!titles) managed::ThrowNullReference();
  // A scene without an entry in the titles shows nothing, and the collector keeps what it had.
  if (index >= static_cast<int32_t>(titles->length())) return;
  const uint32_t collector = self->objectCollector.get().address;
  stub::NamedObjectCollector_LoadTheme(f, collector, TextAt(self->textNamesC, heading));
  stub::NamedObjectCollector_LoadLayouts(f, collector, TextAt(titles, index));
  stub::NamedObjectCollector_Collect(f, collector);
}

void CentralManager_StartModeCue(Frame& f, gref<CentralManager> self) {
  const auto cue_a = [&](int32_t code) { stub::ModeCues_PlayCueA(f, code); };
  const auto cue_b = [&](int32_t code) { stub::ModeCues_PlayCueB(f, code); };
  // The order sets the precedence: a challenge first, then a pending score unlock, and the mode
  // last.
  if (fn::CentralManager_HasFlag(f, self, kFlagChallenge)) return cue_a(7);
  if (self->scoreUnlock) return cue_a(8);
  // As an unsigned number a negative mode lands in the default case, together with mode 7, and
  // gets the same cue as mode 2.
  switch (static_cast<uint32_t>(self->mode.get())) {
    case 0: return cue_b(2);
    case 1: return cue_a(5);
    case 2: return cue_b(1);
    case 3: return cue_b(3);
    case 4: return cue_b(6);
    case 5: return cue_b(9);
    case 6: return cue_a(4);
    default: return cue_b(1);
  }
}

void CentralManager_ChooseRandomMatch(Frame& f, gref<CentralManager> self) {
  stub::CentralManager_ResetLevelProgress(f, self);
  // The upper bound of the engine's integer range is excluded, so modes 0 to 6 and scenes 0 to 5
  // can be drawn.
  int32_t mode = stub::Random_Range(f, 0, 7);
  int32_t scene = stub::Random_Range(f, 0, 6);
  while (mode == stub::CentralManager_GetMode(f, self)) mode = stub::Random_Range(f, 0, 7);
  // The order matters: this call sets playerCount to the number of humans, and the next one then
  // fixes it at 1 and updates the player flags.
  fn::CentralManager_SetComputerPlayers(f, self, 0);
  fn::CentralManager_SetPlayerCount(f, self, 1);
  // Modes 2 and 5 are played as mode 1, so a draw of 1, 2 or 5 ends in the default case of the
  // switch below.
  if (mode == 5 || mode == 2) mode = 1;

  const int32_t level = self->levelCounter;
  // The level counter times 500 wraps as the game's 32-bit arithmetic does.
  const auto target_from = [&](int32_t base) {
    return static_cast<int32_t>(static_cast<uint32_t>(level) * 500u + static_cast<uint32_t>(base));
  };
  switch (mode) {
    case 0:
      scene = 5;
      // The target grows by 500 a level: level 3 gives 3500, and from level 16 on it stays at
      // 10000. Mode 0 also replaces the drawn scene with 5.
      self->scoreTarget = stub::Mathf_ClampInt(f, target_from(2000), 2000, 10000);
      // The values 0 to 2 match the three name tables that LoadCurrentScene chooses from.
      self->sceneTableIndex = stub::Random_Range(f, 0, 3);
      break;
    case 3:
      self->scoreTarget = stub::Mathf_ClampInt(f, target_from(5000), 5000, 15000);
      self->sceneTableIndex = stub::Random_Range(f, 0, 3);
      break;
    case 6:
      // Mode 6 is played against the clock, so it needs no target. Its scene 6 lies outside the
      // drawn range, and the limit is written directly, without the challenge test of
      // SetTimeLimit.
      self->scoreTarget = 0;
      self->sceneTableIndex = 0;
      scene = 6;
      self->timeLimit = 120u;
      break;
    default:  // 1 and 4
      self->scoreTarget = stub::Mathf_ClampInt(f, target_from(2000), 2000, 8000);
      self->sceneTableIndex = stub::Random_Range(f, 0, 3);
      break;
  }
  // Storing the index also saves the scene and challenge flag that were current until now. No
  // scene load is requested here.
  fn::CentralManager_SetSceneIndex(f, self, scene);
  stub::CentralManager_SetMode(f, self, mode);
}
