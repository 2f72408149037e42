// CentralManager: construction, the static constructor, the instance getter and the ValueChanged
// event's accessors.
#include "manager/central_manager.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "manager/i_round_object.h"
#include "hud/message_label.h"
#include "manager/named_entry_list.h"
#include "rows/named_object_collector.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "manager/player_record.h"
#include "trackers/tracker_helper.h"
#include "triggers/two_state_trigger.h"

namespace {

// A new string array filled from `count` consecutive string constants of the class.
Array<StringRef> StringTable(Frame& f, uint32_t first_slot, int32_t count) {
  // The table relies on the constants lying in consecutive slots in element order: with a first
  // slot of 40 and a count of 6, slots 40 to 45 fill elements 0 to 5. A constant put in between
  // would shift the later names.
  Array<StringRef> table = managed::NewArray<StringRef>(SlotClass(f, kClassString), count);
  for (int32_t i = 0; i < count; ++i) {
    table->set(static_cast<uint32_t>(i), SlotString(f, first_slot + static_cast<uint32_t>(i)));
  }
  return table;
}

// A new object of a plain class of the library, made with its constructor.
template <typename T>
gref<T> Construct(Frame& f, uint32_t class_slot, const script::Fn<void(gref<T>)>& constructor) {
  // Allocation and construction are separate steps, so the class slot, the type T and the
  // constructor passed in have to belong to the same class.
  gref<T> object = managed::New<T>(SlotClass(f, class_slot));
  constructor(f, object);
  return object;
}

}  // namespace

void CentralManager_ctor(Frame& f, gref<CentralManager> self) {
  CentralManager& m = *self;
  m.sceneNames = StringTable(f, kCmSceneNames, kSceneNameCount);
  m.sceneNamesB = StringTable(f, kCmSceneNamesB, kAltSceneNameCount);
  m.sceneNamesC = StringTable(f, kCmSceneNamesC, kAltSceneNameCount);

  // Slots start out mapped to the controller of the same number, 0 to 3.
  Array<int32_t> controllers = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), kPlayerSlots);
  for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
    controllers->set(static_cast<uint32_t>(slot), slot);
  }
  m.controllerOfSlot = controllers;

  // This array and slotObjects get their length only; no element is filled here, so a reader of
  // slotObjects has to expect empty entries.
  m.playerColours = managed::NewArray<Colour>(SlotClass(f, kClassColour), kPlayerSlots);
  m.slotObjects = managed::NewArray<gref<Object>>(SlotClass(f, kClassGameObject), kPlayerSlots);
  m.textNamesA = StringTable(f, kCmTextNamesA, kModeNameCount);
  m.textNamesB = StringTable(f, kCmTextNamesB, kTitleTextCount);
  m.textNamesC = StringTable(f, kCmTextNamesC, kHeadingTextCount);
  m.objectCollector =
      Construct<NamedObjectCollector>(f, kClassNamedObjectCollector, fn::NamedObjectCollector_ctor);
  m.messageLabel = Construct<MessageLabel>(f, kClassMessageLabel, fn::MessageLabel_ctor);
  // Only the array is made; no PlayerRecord is constructed here, so the four entries have to be
  // filled before use.
  m.playerRecords =
      managed::NewArray<gref<PlayerRecord>>(SlotClass(f, kClassPlayerRecord), kPlayerSlots);
  m.namedEntries = Construct<NamedEntryList>(f, kClassNamedEntryList, fn::NamedEntryList_ctor);
  m.startScreenName = SlotString(f, kCmStartScreenName);

  // The scene index sits in bits 12 to 15: 0x7000 masked with 0xF000 and shifted right by 12 is 7,
  // the same value previousSceneIndex gets below.
  m.flags = kInitialFlags;
  m.playerCount = kInitialPlayerCount;
  m.mode = kInitialMode;
  m.timeLimit = kInitialTimeLimit;
  m.timeRemaining = SlotFloat(f, kCmInitialTimeRemaining);
  // Stored directly, without raising ValueChanged.
  m.timeFactor = SlotFloat(f, kCmInitialTimeFactor);
  m.highScore = kInitialHighScore;
  // The value 5 lies outside the player slots 0 to 3, so it cannot be mistaken for a player.
  m.focusPlayer = kNoFocusPlayer;
  m.scoreTarget = kInitialScoreTarget;
  m.previousSceneIndex = kInitialPreviousSceneIndex;
}

// Fills the static block in a fixed order: the round lists, the manager, then the remaining lists.
// While the manager's constructor runs, instance, twoStateTriggers and sceneObjects are not yet
// assigned here, so it and the constructors it calls must not depend on them.
void CentralManager_cctor(Frame& f) {
  const gref<CentralManagerStatics> statics =
      script::Statics<CentralManagerStatics>(f, SlotClass(f, kClassCentralManager));
  const ClassHandle round_object = SlotClass(f, kClassRoundObject);
  // The two round lists share an element type but are separate objects, so adding to one leaves
  // the other unchanged.
  statics->roundObjects = managed::NewListOf(round_object);
  statics->countedRoundObjects = managed::NewListOf(round_object);
  statics->instance = Construct<CentralManager>(f, kClassCentralManager, fn::CentralManager_ctor);
  statics->twoStateTriggers = managed::NewListOf(SlotClass(f, kClassTwoStateTrigger));
  statics->sceneObjects = managed::NewListOf(SlotClass(f, kClassTrackerHelper));
}

// Reads the static field and creates nothing; the object is the one the static constructor stored.
gref<CentralManager> CentralManager_get_Instance(Frame& f) {
  return script::Statics<CentralManagerStatics>(f, SlotClass(f, kClassCentralManager))->instance;
}

// The event's accessors: the combined (or reduced) delegate must be null or of the event's
// delegate class, else the invalid-cast exception leaves ValueChanged as it was.
void CentralManager_add_ValueChanged(Frame& f, gref<CentralManager> self, DelegateRef handler) {
  // Combining yields a delegate with the handler at the end of the list, or the handler itself
  // when the event was empty. Nothing filters duplicates: a handler added twice is called twice
  // and needs two removals.
  const DelegateRef combined = stub::Delegate_Combine(f, self->ValueChanged, handler);
  self->ValueChanged =
      DelegateRef(managed::CastClass(combined.address, SlotClass(f, kClassValueChangedHandler)));
}

void CentralManager_remove_ValueChanged(Frame& f, gref<CentralManager> self,
                                        DelegateRef handler) {
  // Removal takes out the last entry with an equal target and method, so a freshly made delegate
  // serves. Without a match the list stays as it is; taking out the only handler gives null, which
  // the cast lets through.
  const DelegateRef reduced = stub::Delegate_Remove(f, self->ValueChanged, handler);
  self->ValueChanged =
      DelegateRef(managed::CastClass(reduced.address, SlotClass(f, kClassValueChangedHandler)));
}
