// CentralManager's construction, instance and event accessors, and the constructors of the
// objects it makes, all reached through their guest addresses.
#include <set>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "game_fixture.h"
#include "manager/i_round_object.h"
#include "hud/message_label.h"
#include "manager/named_entry_list.h"
#include "rows/named_object_collector.h"
#include "player/managed/delegate.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "manager/player_record.h"
#include "rex/runtime/function_dispatcher.h"
#include "rows/row_layout_set.h"
#include "trackers/tracker_helper.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Adds nothing to the game fixture; the tests obtain the manager through its instance accessor and
// read its memory, its arrays and the class statics.
class CentralManagerTest : public GameFixture {};

// The first call of the accessor runs the class's static constructor, which makes the instance and
// the four lists. Later calls must return the same object and leave the lists alone.
TEST_F(CentralManagerTest, InstanceIsMadeOnceWithItsFourEmptyLists) {
  const managed::ClassHandle cls = Slot(kClassCentralManager);
  ASSERT_NE(cls, 0u);
  // Has to come before the first Manager() call, which initializes the class.
  EXPECT_FALSE(managed::IsClassInitialized(cls));

  const gref<CentralManager> first = Manager();
  ASSERT_TRUE(first);
  EXPECT_TRUE(managed::IsClassInitialized(cls));
  EXPECT_EQ(managed::ClassOf(first), cls);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Manager(), first);

  const gref<CentralManagerStatics> statics = ManagerStatics();
  EXPECT_EQ(statics->instance.get(), first);
  struct Registry {
    const char* name;
    ListRef list;
    uint32_t element_slot;
  };
  const Registry registries[] = {
      {"roundObjects", statics->roundObjects, kClassRoundObject},
      {"countedRoundObjects", statics->countedRoundObjects, kClassRoundObject},
      {"twoStateTriggers", statics->twoStateTriggers, kClassTwoStateTrigger},
      {"sceneObjects", statics->sceneObjects, kClassTrackerHelper},
  };
  std::set<uint32_t> distinct;
  for (const Registry& r : registries) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.list);
    distinct.insert(r.list.address);
    // The list class depends on the element class, so a list made for the wrong element type fails
    // here even though it is empty too.
    EXPECT_EQ(managed::ClassOf(r.list), managed::ListClassOf(Slot(r.element_slot)));
    EXPECT_EQ(managed::ListCount(r.list), 0);
    // A new list points to the shared empty array of its element class instead of having a buffer
    // of its own.
    EXPECT_EQ(r.list->items.get().address, managed::EmptyArray(Slot(r.element_slot)));
  }
  // Two of the lists have the same element class, so the class checks could not tell if one list
  // had been stored in both fields. Four different addresses can.
  EXPECT_EQ(distinct.size(), 4u);
  // Later calls change nothing of the lists either.
  Manager();
  EXPECT_EQ(ManagerStatics()->roundObjects.get(), registries[0].list);
}

// The static constructor makes the two round lists before the instance and the other two after
// it: seen from inside the constructor of the instance.
TEST_F(CentralManagerTest, StaticConstructorOrder) {
  using rex::runtime::active_dispatcher;
  // The replacement function is a lambda converted to a plain function pointer, which cannot
  // capture; everything it uses has to be static.
  static PPCFunc* constructor = nullptr;
  // Each flag starts with the opposite of the expected value, so the test also fails if the
  // replacement is never called.
  static bool round_lists_before = false, later_lists_before = true, instance_before = true;
  constructor = active_dispatcher()->GetFunction(fn::CentralManager_ctor);
  ASSERT_NE(constructor, nullptr);
  static gref<CentralManagerStatics> statics;
  // Fetched before the replacement is installed, because the replacement reads the fields while
  // Manager() is still running.
  statics = ManagerStatics();
  ASSERT_TRUE(statics);
  ASSERT_TRUE(
      active_dispatcher()->SetFunction(fn::CentralManager_ctor, [](PPCContext& ctx, uint8_t* base) {
        // Both round lists must exist for true here, while on the next line a single later list is
        // enough for true. Each check is thus as strict as its expectation needs.
        round_lists_before = statics->roundObjects && statics->countedRoundObjects;
        later_lists_before = statics->twoStateTriggers || statics->sceneObjects;
        instance_before = static_cast<bool>(statics->instance);
        // Passes on to the real constructor, so the instance is fully built and the player count
        // can be checked at the end.
        constructor(ctx, base);
      }));
  const gref<CentralManager> manager = Manager();
  // The dispatcher entry is put back at once, so that managers made later do not run through the
  // replacement.
  active_dispatcher()->SetFunction(fn::CentralManager_ctor, constructor);
  EXPECT_TRUE(round_lists_before);
  EXPECT_FALSE(later_lists_before);
  EXPECT_FALSE(instance_before);
  EXPECT_TRUE(statics->twoStateTriggers && statics->sceneObjects);
  EXPECT_EQ(manager->playerCount.get(), 4);  // the constructor ran on the instance
}

// Reads by byte offset instead of by field name, so the test covers the memory layout together
// with the values. Moving a field breaks it even if its value is still right.
TEST_F(CentralManagerTest, ConstructorSetsTheInitialWords) {
  const gref<CentralManager> m = Manager();
  ASSERT_TRUE(m);
  struct Word {
    uint32_t offset;
    uint32_t value;
  };
  const Word words[] = {
      {0x98, 0x7000},   // flags: scene index 7, no flag
      {0x9C, 4},        // playerCount
      {0xA4, 1},        // mode
      {0xAC, 0},        // computerPlayerCount
      {0xB0, 0},        // humanPlayerCount
      {0xB4, 10},       // timeLimit
      {0xCC, 1000000},  // highScore
      {0xF4, 5},        // focusPlayer: none
      {0xF8, 1200},     // scoreTarget
      {0x108, 7},       // previousSceneIndex
      {0xC4, Slot(kCmInitialTimeRemaining)},
      {0xC8, Slot(kCmInitialTimeFactor)},
  };
  for (const Word& w : words) {
    // Compared as raw 32-bit words. The two time values from the constant slots are therefore
    // matched bit for bit, with no rounding involved.
    EXPECT_EQ(script().Read<uint32_t>(m.address + w.offset), w.value) << "offset " << w.offset;
  }
  // The counts the player set-up patch reads, at their decimal offsets.
  EXPECT_EQ(script().Read<int32_t>(m.address + 156), 4);
  EXPECT_EQ(script().Read<int32_t>(m.address + 164), 1);
  EXPECT_EQ(script().Read<int32_t>(m.address + 172), 0);
  EXPECT_EQ(script().Read<int32_t>(m.address + 176), 0);
}

// Works by exclusion: the offsets the constructor fills are marked and every other byte of the
// object must be 0. A field that gains an initial value other than zero has to be added to the
// marks.
TEST_F(CentralManagerTest, FieldsWithoutAnInitialValueStayZero) {
  const gref<CentralManager> m = Manager();
  ASSERT_TRUE(m);
  // Every byte the constructor does not write: the references it leaves null, the settings
  // record, the counters and flags, the padding.
  std::set<uint32_t> written;
  auto mark = [&](uint32_t offset, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) written.insert(offset + i);
  };
  mark(0x00, 8);  // object header
  // References to the strings, arrays and objects that the constructor makes or assigns, four
  // bytes each.
  for (uint32_t offset : {0x08u, 0x0Cu, 0x10u, 0x14u, 0x1Cu, 0x20u, 0x2Cu, 0x30u, 0x34u, 0x38u,
                          0x3Cu, 0x40u, 0x50u, 0x58u}) {
    mark(offset, 4);
  }
  // The words with an initial value other than zero. The computer and human counts at 0xAC and
  // 0xB0 are left out because they start at 0 and pass the check as they are.
  for (uint32_t offset : {0x98u, 0x9Cu, 0xA4u, 0xB4u, 0xC4u, 0xC8u, 0xCCu, 0xF4u, 0xF8u, 0x108u}) {
    mark(offset, 4);
  }
  for (uint32_t offset = 0; offset < sizeof(CentralManager); ++offset) {
    // Goes byte by byte, so padding between fields is covered and a partly written word is
    // noticed.
    if (written.count(offset)) continue;
    EXPECT_EQ(script().Read<uint8_t>(m.address + offset), 0) << "offset " << offset;
  }
}

// The constants of a table lie in consecutive slots, so element i must be the string in first_slot
// + i. For sceneNamesB, element 2 is the string in slot kCmSceneNamesB + 2.
TEST_F(CentralManagerTest, StringTablesHoldTheClassConstants) {
  const gref<CentralManager> m = Manager();
  ASSERT_TRUE(m);
  struct Table {
    const char* name;
    gref<ArrayOf<StringRef>> array;
    uint32_t first_slot;
    uint32_t length;
  };
  const Table tables[] = {
      {"sceneNames", m->sceneNames, kCmSceneNames, 15},
      {"sceneNamesB", m->sceneNamesB, kCmSceneNamesB, 6},
      {"sceneNamesC", m->sceneNamesC, kCmSceneNamesC, 6},
      {"textNamesA", m->textNamesA, kCmTextNamesA, 6},
      {"textNamesB", m->textNamesB, kCmTextNamesB, 6},
      {"textNamesC", m->textNamesC, kCmTextNamesC, 2},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(t.array);
    EXPECT_EQ(managed::ArrayElementClass(t.array.address), Slot(kClassString));
    // Fatal, because the loop below reads up to the expected length and a shorter array would
    // raise an index exception in the middle of the test.
    ASSERT_EQ(t.array->length(), t.length);
    for (uint32_t i = 0; i < t.length; ++i) {
      const uint32_t literal = Slot(t.first_slot + i);
      EXPECT_NE(literal, 0u) << "element " << i;
      // Compares addresses, not text: the array must refer to the literal itself, not to an equal
      // copy.
      EXPECT_EQ(t.array->at(i).address, literal) << "element " << i;
      EXPECT_FALSE(script().ReadString(literal).empty()) << "element " << i;
    }
  }
  EXPECT_EQ(m->startScreenName.get().address, Slot(kCmStartScreenName));
}

// Covers what the constructor allocates: arrays with their element class, length and contents, and
// three helper objects whose own constructors must have run as well.
TEST_F(CentralManagerTest, ArraysAndObjectsOfTheConstructor) {
  const gref<CentralManager> m = Manager();
  ASSERT_TRUE(m);

  const gref<ArrayOf<int32_t>> controllers = m->controllerOfSlot;
  ASSERT_TRUE(controllers);
  EXPECT_EQ(managed::ArrayElementClass(controllers.address), Slot(kClassInt32));
  ASSERT_EQ(controllers->length(), 4u);
  // Each slot starts with the controller of the same number, slot 0 with controller 0 up to slot 3
  // with controller 3.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(controllers->at(i), static_cast<int32_t>(i));

  const gref<ArrayOf<Colour>> colours = m->playerColours;
  ASSERT_TRUE(colours);
  EXPECT_EQ(managed::ArrayElementClass(colours.address), Slot(kClassColour));
  ASSERT_EQ(colours->length(), 4u);
  // All four components start at zero, alpha included, so the colours are transparent black until
  // something sets them.
  for (uint32_t i = 0; i < 4; ++i) {
    const Colour c = colours->at(i);
    EXPECT_EQ(c.r.get(), 0.0f);
    EXPECT_EQ(c.g.get(), 0.0f);
    EXPECT_EQ(c.b.get(), 0.0f);
    EXPECT_EQ(c.a.get(), 0.0f);
  }

  struct NullArray {
    const char* name;
    gref<ArrayOf<gref<Object>>> array;
    uint32_t element_slot;
  };
  // Both arrays hold references, so the record array is viewed as an array of plain objects and
  // shares the check. The element class is still compared separately for each.
  const NullArray null_arrays[] = {
      {"slotObjects", m->slotObjects, kClassGameObject},
      {"playerRecords", m->playerRecords.get().as<ArrayOf<gref<Object>>>(), kClassPlayerRecord},
  };
  for (const NullArray& a : null_arrays) {
    SCOPED_TRACE(a.name);
    ASSERT_TRUE(a.array);
    EXPECT_EQ(managed::ArrayElementClass(a.array.address), Slot(a.element_slot));
    // Four elements, one for each player slot; the entries themselves stay null after
    // construction.
    ASSERT_EQ(a.array->length(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(a.array->at(i));
  }

  const gref<NamedObjectCollector> collector = m->objectCollector;
  ASSERT_TRUE(collector);
  EXPECT_EQ(managed::ClassOf(collector), Slot(kClassNamedObjectCollector));
  ASSERT_TRUE(collector->Rows.get());
  // A length of 11 shows that the collector's own constructor ran and not only its allocation.
  EXPECT_EQ(collector->Rows.get()->length(), 11u);
  ASSERT_TRUE(collector->LayoutSets.get());
  EXPECT_EQ(collector->LayoutSets.get()->length(), 5u);

  const gref<MessageLabel> label = m->messageLabel;
  ASSERT_TRUE(label);
  EXPECT_EQ(managed::ClassOf(label), Slot(kClassMessageLabel));

  const gref<NamedEntryList> entries = m->namedEntries;
  ASSERT_TRUE(entries);
  EXPECT_EQ(managed::ClassOf(entries), Slot(kClassNamedEntryList));
  ASSERT_TRUE(entries->Entries.get());
  EXPECT_EQ(managed::ListCount(entries->Entries), 0);
}

// The small constructors, each run through its guest address on a fresh object.
TEST_F(CentralManagerTest, ConstructorsOfTheManagersObjects) {
  {
    SCOPED_TRACE("NamedObjectCollector");
    auto c = script().New<NamedObjectCollector>("NamedObjectCollector");
    script().Call(fn::NamedObjectCollector_ctor, c);
    ASSERT_TRUE(c->Rows.get() && c->LayoutSets.get());
    EXPECT_EQ(managed::ArrayElementClass(c->Rows.get().address), Slot(kClassTrackerHelper));
    EXPECT_EQ(managed::ArrayElementClass(c->LayoutSets.get().address), Slot(kClassRowLayoutSet));
    EXPECT_EQ(c->Rows.get()->length(), 11u);
    EXPECT_EQ(c->LayoutSets.get()->length(), 5u);
    // The arrays are allocated but their elements stay null; the constructor makes no rows and no
    // layout sets.
    for (uint32_t i = 0; i < 11; ++i) EXPECT_FALSE(c->Rows.get()->at(i));
    for (uint32_t i = 0; i < 5; ++i) EXPECT_FALSE(c->LayoutSets.get()->at(i));
    EXPECT_FALSE(c->MarkedSlotPrefab.get());
    EXPECT_FALSE(c->ExtraPrefab.get());
    EXPECT_FALSE(c->Theme.get());
    EXPECT_EQ(c->StageIndex.get(), 0);
  }
  {
    SCOPED_TRACE("NamedEntryList");
    auto e = script().New<NamedEntryList>("NamedEntryList");
    script().Call(fn::NamedEntryList_ctor, e);
    ASSERT_TRUE(e->Entries.get() && e->Slots.get());
    // The entries are a growing list and the slots a fixed array of five, both with game objects
    // as their element class.
    EXPECT_EQ(managed::ClassOf(e->Entries.get()), managed::ListClassOf(Slot(kClassGameObject)));
    EXPECT_EQ(managed::ListCount(e->Entries), 0);
    EXPECT_EQ(managed::ArrayElementClass(e->Slots.get().address), Slot(kClassGameObject));
    ASSERT_EQ(e->Slots.get()->length(), 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_FALSE(e->Slots.get()->at(i));
    EXPECT_FALSE(e->SpecialEntry.get());
  }
  {
    SCOPED_TRACE("MessageLabel");
    auto l = script().New<MessageLabel>("MessageLabel");
    script().Call(fn::MessageLabel_ctor, l);
    // Starts at 8, after the object header, whose bytes are not all zero. Everything behind it
    // must still be zero once the constructor has run.
    for (uint32_t offset = 8; offset < sizeof(MessageLabel); ++offset) {
      EXPECT_EQ(script().Read<uint8_t>(l.address + offset), 0) << "offset " << offset;
    }
  }
}

// The constructor allocates one array of nine zeroed counters and leaves the rest of the record
// zero.
TEST_F(CentralManagerTest, PlayerRecordHasNineCountersAndNothingElse) {
  auto r = script().New<PlayerRecord>("PlayerRecord");
  script().Call(fn::PlayerRecord_ctor, r);
  const gref<ArrayOf<int32_t>> counters = r->counters;
  ASSERT_TRUE(counters);
  EXPECT_EQ(managed::ArrayElementClass(counters.address), Slot(kClassInt32));
  ASSERT_EQ(counters->length(), 9u);
  for (uint32_t kind = 0; kind < 9; ++kind) EXPECT_EQ(counters->at(kind), 0) << "kind " << kind;
  // The bytes below 0x10 are skipped because they hold the object header and the reference to the
  // counters, which is not null.
  for (uint32_t offset = 0x10; offset < sizeof(PlayerRecord); ++offset) {
    EXPECT_EQ(script().Read<uint8_t>(r.address + offset), 0) << "offset " << offset;
  }
  EXPECT_FALSE(r->characterObject.get());
  // A counter kind outside 0..8 (negative ones too, taken unsigned) is out of range.
  for (int32_t kind : {9, 10, -1, -9, INT32_MIN}) {
    SCOPED_TRACE(kind);
    // The cast turns -1 into 4294967295 and INT32_MIN into 2147483648, so the single upper bound
    // check refuses negative kinds as well. Kind 9 is the first one past the end.
    EXPECT_EQ(RaisedKind([&] { counters->at(static_cast<uint32_t>(kind)); }),
              ExceptionKind::kIndexOutOfRange);
    // Writing goes through the same check as reading, so a wrong kind raises the exception instead
    // of changing memory behind the array.
    EXPECT_EQ(RaisedKind([&] { counters->set(static_cast<uint32_t>(kind), 1); }),
              ExceptionKind::kIndexOutOfRange);
  }
}

// ValueChanged: combination and removal through the class library, and the invalid-cast rule.
class ValueChangedTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // If the base set-up failed fatally, control still returns here, and asking for the manager
    // would run on a game that is not ready.
    if (HasFatalFailure()) return;
    manager_ = Manager();
    ASSERT_TRUE(manager_);
    handler_class_ = Slot(kClassValueChangedHandler);
    ASSERT_NE(handler_class_, 0u);
    // A second delegate class with the same base and instance size as any plain delegate. It
    // differs from the event's handler class by its identity, which is what the cast tests depend
    // on.
    managed::ClassDesc other;
    other.name = "Tests.OtherHandler";
    other.kind = managed::ClassKind::kDelegate;
    other.base_name = "System.MulticastDelegate";
    other.instance_size = sizeof(managed::Delegate);
    other_class_ = managed::RegisterClass(other);
  }
  // Makes a delegate without a target. Nothing in these tests invokes it, so the method values
  // need only differ from each other; a class of 0 selects the event's own handler class.
  DelegateRef Handler(uint32_t method, managed::ClassHandle cls = 0) {
    return managed::NewDelegate(cls ? cls : handler_class_, 0, method);
  }
  // Add and Remove go through the guest accessors, whereas Field reads the stored reference
  // directly, so a test sees exactly what an accessor left behind.
  void Add(DelegateRef d) { script().Call(fn::CentralManager_add_ValueChanged, manager_, d); }
  void Remove(DelegateRef d) { script().Call(fn::CentralManager_remove_ValueChanged, manager_, d); }
  DelegateRef Field() { return manager_->ValueChanged.get(); }
  // Lists the method addresses of the stored delegate in invocation order, which lets the tests
  // compare both contents and order.
  std::vector<uint32_t> Methods() {
    std::vector<uint32_t> methods;
    for (const auto& entry : managed::DelegateEntries(Field())) methods.push_back(entry.second);
    return methods;
  }

  gref<CentralManager> manager_;
  managed::ClassHandle handler_class_ = 0;
  managed::ClassHandle other_class_ = 0;
};

TEST_F(ValueChangedTest, CombineAndRemoveInOrder) {
  EXPECT_FALSE(Field());
  const DelegateRef a = Handler(0x88000100), b = Handler(0x88000200);
  Add(a);
  // Combining with a null field gives back the added delegate itself, so the reference is the same
  // and no new object is expected.
  EXPECT_EQ(Field(), a);
  Add(b);
  // The combined delegate must again be of the handler class, or the cast before the store would
  // fail.
  EXPECT_EQ(managed::ClassOf(Field()), handler_class_);
  EXPECT_EQ(Methods(), (std::vector<uint32_t>{0x88000100, 0x88000200}));
  Remove(a);
  EXPECT_EQ(Methods(), (std::vector<uint32_t>{0x88000200}));
  Remove(b);
  // Removing the last handler stores null, not a delegate with an empty list.
  EXPECT_FALSE(Field());
}

TEST_F(ValueChangedTest, RemovingTheOnlyHandlerLeavesNull) {
  const DelegateRef a = Handler(0x88000100);
  Add(a);
  Remove(a);
  EXPECT_FALSE(Field());
  // The field is already null here; removing from null must give null and raise nothing.
  Remove(a);  // nothing left to remove
  EXPECT_FALSE(Field());
}

TEST_F(ValueChangedTest, RemovingAHandlerNeverAddedChangesNothing) {
  const DelegateRef a = Handler(0x88000100);
  Add(a);
  Add(Handler(0x88000200));
  const DelegateRef before = Field();
  Remove(Handler(0x88000300));
  // Compares the reference, so the removal must hand back the stored delegate itself and not a
  // rebuilt one with equal entries.
  EXPECT_EQ(Field(), before);
  EXPECT_EQ(Methods(), (std::vector<uint32_t>{0x88000100, 0x88000200}));
}

// A result that is not of the event's delegate class raises the invalid-cast exception and the
// field keeps its value.
TEST_F(ValueChangedTest, ResultOfAnotherClassIsAnInvalidCast) {
  const DelegateRef stranger = Handler(0x88000400, other_class_);
  // The field is null, so the combination is the stranger itself. It is of the wrong class, and
  // the exception comes before the store, leaving the field null.
  EXPECT_EQ(RaisedKind([&] { Add(stranger); }), ExceptionKind::kInvalidCast);
  EXPECT_FALSE(Field());

  const DelegateRef a = Handler(0x88000100);
  Add(a);
  EXPECT_EQ(RaisedKind([&] { Add(stranger); }), ExceptionKind::kInvalidCast);
  // With a handler already present, the failed add must leave exactly that delegate in place,
  // neither cleared nor combined.
  EXPECT_EQ(Field(), a);

  // A field that holds a delegate of another class: removing what is not there gives that
  // delegate back, which fails the cast; the field stays.
  manager_->ValueChanged = stranger;
  // Handler a is not in the stranger, so the result is the unchanged stranger. The cast is applied
  // to the result of a removal too, and fails although nothing was removed.
  EXPECT_EQ(RaisedKind([&] { Remove(a); }), ExceptionKind::kInvalidCast);
  EXPECT_EQ(Field(), stranger);
  // Removing it entirely gives null, which is stored.
  Remove(stranger);
  // Null has no class to compare, so it passes the cast, and the event can be emptied even from
  // this state.
  EXPECT_FALSE(Field());
}

}  // namespace
}  // namespace game_test
