// The small level triggers on engine objects: the sound switch, the three companion triggers,
// the preset point sets, the pickup trigger and the debug contact logger.
#include <functional>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "triggers/companion_first_value_trigger.h"
#include "triggers/companion_ping_trigger.h"
#include "triggers/companion_second_value_trigger.h"
#include "contact_fixture.h"
#include "triggers/debug_contact_logger.h"
#include "engine_stubs.h"
#include "triggers/pickup_receiver.h"
#include "triggers/pickup_trigger.h"
#include "character/player_companion.h"
#include "level/preset_points.h"
#include "triggers/sound_switch_trigger.h"
#include "player/scripting/stub_calls.h"

namespace game_test {
namespace {

// Runs a handler with the record of stub calls on and notes, in order, each call it made to an
// operation of the receiver class: "Operation(receiver)" or "Operation(receiver,value)". The
// receivers are the game library's own, so the operations run too.
void NoteReceiverCalls(std::vector<std::string>& notes, const std::string& receiver_class,
                       const std::function<void()>& run) {
  // Stopping the record hands over its calls, so this runs once for each start: after a normal
  // return, or on the way out of an exception.
  const auto note = [&] {
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      // Searching from position 0 makes this a prefix test, and the "::" in it keeps out a class
      // whose name merely begins with the receiver's.
      if (c.symbol.rfind(receiver_class + "::", 0) != 0) continue;
      // For "PlayerCompanion::Signal" the class name has 15 characters and the "::" two more, so
      // the text from position 17, "Signal", is kept. Argument 0 is the receiver.
      std::string line = c.symbol.substr(receiver_class.size() + 2) + "(" +
                         std::to_string(c.arguments.at(0).word());
      if (c.arguments.size() > 1) {
        // The cast makes a word that holds -3 print as "-3", the form in which the expected notes
        // are built.
        line += "," + std::to_string(static_cast<int32_t>(c.arguments[1].word()));
      }
      notes.push_back(line + ")");
    }
  };
  scripting::StartStubCallRecord();
  try {
    run();
  } catch (...) {
    // The calls made before the exception are noted and the record is stopped; then the exception
    // goes on, so RaisedKind around the caller still sees it. The pickup without a parent relies
    // on this: it notifies first and raises afterwards.
    note();
    throw;
  }
  note();
}

// --- SoundSwitchTrigger ---

class SoundSwitchTriggerTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this test the
    // set-up would go on with a broken fixture.
    if (HasFatalFailure()) return;
    trigger_ = gref<SoundSwitchTrigger>(AddBehaviour(MakeObject("zone"), "SoundSwitchTrigger"));
    ASSERT_TRUE(trigger_);
    start_ = Source("music B");
    stop_ = Source("music A");
    // Already playing, so that a stop by the trigger can be seen.
    eng().audio().Play(stop_);
  }
  engine::AudioSource* Source(const std::string& name) {
    engine::AudioSource* s = eng().audio().AddSource(MakeObject(name));
    s->clip = eng().audio().CreateClip(name, 60)->wrapper;
    return s;
  }
  // The entering object carries only the tag and no character, since the tag is what this trigger
  // goes by.
  void Enter(const std::string& tag) {
    script().Call(fn::SoundSwitchTrigger_HandleContact, trigger_, Entering(tag, false));
  }

  gref<SoundSwitchTrigger> trigger_;
  engine::AudioSource* start_ = nullptr;
  engine::AudioSource* stop_ = nullptr;
};

TEST_F(SoundSwitchTriggerTest, ATaggedEntryStartsOneSourceAndStopsTheOther) {
  // Nothing has assigned the tag yet: a new trigger starts with the player's.
  EXPECT_EQ(script().ReadString(trigger_->contactTag.get().address), PlayerTagText());
  trigger_->startSource = gref<AudioSource>(start_->wrapper);
  trigger_->stopSource = gref<AudioSource>(stop_->wrapper);
  Enter("Untagged");
  EXPECT_FALSE(start_->playing);
  EXPECT_TRUE(stop_->playing);

  Enter(PlayerTagText());
  EXPECT_TRUE(start_->playing);
  EXPECT_FALSE(stop_->playing);
  Enter(PlayerTagText());
  EXPECT_EQ(start_->play_count, 2u) << "every entry starts it again";
}

TEST_F(SoundSwitchTriggerTest, TheSourcesThatAreMissing) {
  struct Case {
    bool start, stop, start_destroyed;
    bool started, stopped;
  };
  const Case cases[] = {
      {true, false, false, true, false},  // no stop source: only the start
      {false, true, false, false, false},  // no start source: not even the stop
      {true, true, true, false, false},    // a destroyed start source counts as none
  };
  for (const Case& c : cases) {
    // A new start source for each row, because the last row destroys its own.
    engine::AudioSource* start = Source("start");
    // Started again for each row, so that its state afterwards tells what this entry did and not
    // what an earlier row left.
    eng().audio().Play(stop_);
    // The field is set before the source is destroyed, so in the last row the trigger holds a
    // reference to a dead object, not a null one.
    trigger_->startSource = gref<AudioSource>(c.start ? start->wrapper : 0u);
    trigger_->stopSource = gref<AudioSource>(c.stop ? stop_->wrapper : 0u);
    if (c.start_destroyed) {
      eng().scene().Destroy(start->wrapper);
      Step();
    }
    Enter(PlayerTagText());
    // A destroyed source has no record left to read; that row is judged by the stop source alone,
    // which must keep playing.
    if (!c.start_destroyed) {
      EXPECT_EQ(start->playing, c.started);
    }
    EXPECT_EQ(!stop_->playing, c.stopped);
  }
}

TEST_F(SoundSwitchTriggerTest, OneSourceAsBothIsStartedThenStopped) {
  trigger_->startSource = gref<AudioSource>(start_->wrapper);
  trigger_->stopSource = gref<AudioSource>(start_->wrapper);
  Enter(PlayerTagText());
  EXPECT_EQ(start_->play_count, 1u);
  // One play and silence at the end prove the order: had the stop come first, the source would
  // still be playing.
  EXPECT_FALSE(start_->playing);
}

TEST_F(SoundSwitchTriggerTest, ItsOwnTagReplacesThePlayerTag) {
  trigger_->startSource = gref<AudioSource>(start_->wrapper);
  trigger_->contactTag = StringRef(script().NewString("Boat"));
  // The new tag takes the place of the player's and is not added to it, so the player's entry now
  // does nothing.
  Enter(PlayerTagText());
  EXPECT_FALSE(start_->playing);
  Enter("Boat");
  EXPECT_TRUE(start_->playing);
}

// --- The companion triggers ---

struct CompanionMember {
  const char* name;
  uint32_t handler;
  const char* call;  // the companion operation, with the value where it takes one
  bool has_value;
  std::vector<int32_t> kept;  // what the companion keeps after two entries, the second with -3
};

class CompanionTriggerTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    if (HasFatalFailure()) return;
    companion_class_ = Slot(kClassPlayerCompanion);
  }
  // The member's handler on the trigger, its companion calls noted.
  void Run(const CompanionMember& m, uint32_t trigger, uint32_t collider) {
    // Notes are appended to calls_ and not cleared here, so a test can run several entries and
    // compare the whole sequence.
    NoteReceiverCalls(calls_, "PlayerCompanion",
                      [&] { script().Call(m.handler, trigger, collider); });
  }
  // What the companion keeps: its signals, its first value and its second value.
  std::vector<int32_t> Kept(uint32_t companion) {
    const gref<PlayerCompanion> c(companion);
    return {c->signals.get(), c->firstValue.get(), c->secondValue.get()};
  }
  // The kept values follow from two entries with 7 and then -3. The ping counts both, giving 2
  // signals; a value trigger overwrites, so only -3 remains, in the field that belongs to its
  // operation.
  static std::vector<CompanionMember> Members() {
    return {{"CompanionPingTrigger", fn::CompanionPingTrigger_HandleContact.address, "Signal",
             false, {2, 0, 0}},
            {"CompanionFirstValueTrigger", fn::CompanionFirstValueTrigger_HandleContact.address,
             "TakeFirst", true, {0, -3, 0}},
            {"CompanionSecondValueTrigger",
             fn::CompanionSecondValueTrigger_HandleContact.address, "TakeSecond", true,
             {0, 0, -3}}};
  }
  // A tagged object with a companion (companion_); returns its collider.
  uint32_t WithCompanion(const std::string& tag) {
    const uint32_t collider = EnteringWith(tag, companion_class_);
    // Copied for the later checks; a further call of this helper replaces it, so companion_ is the
    // one that entered last.
    companion_ = last_component_;
    return collider;
  }
  // Must give the same text as NoteReceiverCalls: for a companion at address 4096 and the value
  // -3, "TakeFirst(4096,-3)", or "Signal(4096)" for the member without a value.
  std::string CallOf(const CompanionMember& m, int32_t value) {
    return m.has_value ? fmt::format("{}({},{})", m.call, companion_, value)
                       : fmt::format("{}({})", m.call, companion_);
  }

  ClassHandle companion_class_ = 0;
  uint32_t companion_ = 0;
};

// Every entry repeats the call, with the value of its moment; the value triggers reach
// different operations with the same value.
TEST_F(CompanionTriggerTest, EveryTaggedEntryReachesTheMembersOperation) {
  for (const CompanionMember& m : Members()) {
    calls_.clear();
    const uint32_t trigger = AddBehaviour(MakeObject(m.name), m.name);
    const uint32_t collider = WithCompanion(PlayerTagText());
    // Both value triggers hold their value as an int32 at offset 0x10. Writing by offset lets one
    // loop serve both, but ties this test to their field layout.
    if (m.has_value) script().Write<int32_t>(trigger + 0x10, 7);
    Run(m, trigger, collider);
    if (m.has_value) script().Write<int32_t>(trigger + 0x10, -3);
    Run(m, trigger, collider);
    EXPECT_EQ(calls_, (std::vector<std::string>{CallOf(m, 7), CallOf(m, -3)})) << m.name;
    EXPECT_EQ(Kept(companion_), m.kept) << m.name;
  }
}

TEST_F(CompanionTriggerTest, NoTagNoCompanionOrADeadOneCallsNothing) {
  for (const CompanionMember& m : Members()) {
    calls_.clear();
    const uint32_t trigger = AddBehaviour(MakeObject(m.name), m.name);
    Run(m, trigger, WithCompanion("Untagged"));
    // Checked here because the next WithCompanion replaces companion_.
    EXPECT_EQ(Kept(companion_), (std::vector<int32_t>{0, 0, 0})) << m.name;
    Run(m, trigger, EnteringCharacter());  // a character, no companion
    const uint32_t collider = WithCompanion(PlayerTagText());
    // Only the companion component is destroyed; its object stays with the tag and the collider,
    // so the contact gets past the tag and finds a dead companion.
    eng().scene().Destroy(companion_);
    Step();
    Run(m, trigger, collider);
    EXPECT_TRUE(calls_.empty()) << m.name;
  }
}

TEST_F(CompanionTriggerTest, AnotherClassUnderTheCompanionNameRaisesInvalidCast) {
  // The class bears the companion's type name without being that class, so the lookup by name
  // finds it and the cast is what fails.
  const ClassHandle lookalike = LookalikeClass(SlotText(kCompanionTypeName));
  for (const CompanionMember& m : Members()) {
    const uint32_t trigger = AddBehaviour(MakeObject(m.name), m.name);
    const uint32_t collider = EnteringWith(PlayerTagText(), lookalike);
    EXPECT_EQ(RaisedKind([&] { Run(m, trigger, collider); }),
              managed::ExceptionKind::kInvalidCast)
        << m.name;
  }
  // Tested once after the loop: none of the three reached a companion operation before raising.
  EXPECT_TRUE(calls_.empty());
}

// --- PresetPoints ---

class PresetPointsTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    if (HasFatalFailure()) return;
    points_ = gref<PresetPoints>(AddBehaviour(MakeObject("points"), "PresetPoints"));
    ASSERT_TRUE(points_);
  }
  // Copies the guest array into engine vectors, so that a whole set can be compared with one ==.
  std::vector<engine::Vec3> Points(Array<Vector3> array) {
    std::vector<engine::Vec3> out;
    for (uint32_t i = 0; i < array->length(); ++i) {
      const Vector3 v = array->at(i);
      out.push_back({v.x, v.y, v.z});
    }
    return out;
  }
  // A set is five points stored as 15 consecutive float slots in the order x, y, z; point 2, for
  // example, is read from first + 6, first + 7 and first + 8.
  std::vector<engine::Vec3> Set(uint32_t first) {
    std::vector<engine::Vec3> out;
    for (uint32_t i = 0; i < 5; ++i) {
      out.push_back({SlotFloatValue(first + 3 * i), SlotFloatValue(first + 3 * i + 1),
                     SlotFloatValue(first + 3 * i + 2)});
    }
    return out;
  }
  // Counts over the whole log since it was last cleared, which is why the first message stands at
  // 2 after the second use of the first set.
  size_t Lines(uint32_t message) { return script().logs().matching(SlotText(message)).size(); }

  gref<PresetPoints> points_;
};

TEST_F(PresetPointsTest, EachSetIsAFreshArrayAfterItsOwnLogLine) {
  EXPECT_FALSE(points_->points);
  script().Call(fn::PresetPoints_UseFirstSet, points_);
  // This handle is kept across the later calls to show that they replace the component's array and
  // do not write into it.
  const Array<Vector3> first = points_->points.get();
  ASSERT_TRUE(first);
  EXPECT_EQ(Points(first), Set(kPpFirstSet));
  EXPECT_EQ(Lines(kPpFirstMessage), 1u);
  EXPECT_EQ(Lines(kPpSecondMessage), 0u);

  script().Call(fn::PresetPoints_UseFirstSet, points_);
  EXPECT_NE(points_->points.get().address, first.address) << "a second, distinct array";
  EXPECT_EQ(Points(points_->points.get()), Set(kPpFirstSet));

  script().Call(fn::PresetPoints_UseSecondSet, points_);
  EXPECT_EQ(Points(points_->points.get()), Set(kPpSecondSet));
  EXPECT_EQ(Points(first), Set(kPpFirstSet)) << "the first array is untouched";
  // If the two sets were equal, the comparisons above could not tell which one had been used.
  EXPECT_NE(Set(kPpFirstSet), Set(kPpSecondSet));
  EXPECT_EQ(Lines(kPpFirstMessage), 2u);
  EXPECT_EQ(Lines(kPpSecondMessage), 1u);

  // Emptied first, so that a count of zero speaks for ClearPoints alone.
  script().logs().clear();
  script().Call(fn::PresetPoints_ClearPoints, points_);
  EXPECT_FALSE(points_->points);
  EXPECT_EQ(Lines(kPpFirstMessage) + Lines(kPpSecondMessage), 0u) << "clearing logs nothing";
}

// --- PickupTrigger ---

class PickupTriggerTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    if (HasFatalFailure()) return;
    receiver_class_ = Slot(kClassPickupReceiver);
    pickup_ = MakeObject("pickup");
    sibling_ = MakeObject("pickup model");
    engine::GameObject* volume = MakeObject("pickup volume");
    // The model and the trigger volume are both children of the pickup. The trigger therefore has
    // to remove its parent, and the model shows whether the whole pickup went or only the volume.
    eng().scene().SetParent(sibling_->transform, pickup_->transform);
    eng().scene().SetParent(volume->transform, pickup_->transform);
    trigger_ = AddBehaviour(volume, "PickupTrigger");
    pickup_wrapper_ = pickup_->wrapper;
    sibling_wrapper_ = sibling_->wrapper;
  }
  // A tagged collector with a receiver (receiver_); returns its collider.
  uint32_t Collector(const std::string& tag = {}) {
    const uint32_t collider = EnteringWith(tag.empty() ? PlayerTagText() : tag, receiver_class_);
    receiver_ = last_component_;
    return collider;
  }
  void Contact(uint32_t trigger, uint32_t collider) {
    NoteReceiverCalls(calls_, "PickupReceiver",
                      [&] { script().Call(fn::PickupTrigger_HandleContact, trigger, collider); });
  }
  // Reads the receiver of the latest Collector call, not a total over all collectors.
  int32_t Pickups() { return gref<PickupReceiver>(receiver_)->pickups; }
  // By the wrapper: the engine frees a destroyed object's record.
  bool Alive(uint32_t wrapper) { return eng().scene().IsAlive(wrapper); }

  ClassHandle receiver_class_ = 0;
  uint32_t receiver_ = 0, trigger_ = 0, pickup_wrapper_ = 0, sibling_wrapper_ = 0;
  engine::GameObject* pickup_ = nullptr;
  engine::GameObject* sibling_ = nullptr;
};

TEST_F(PickupTriggerTest, ATaggedEntryNotifiesOnceAndRemovesThePickup) {
  Contact(trigger_, Collector("Untagged"));
  // Destruction takes effect at the end of a frame, so without this step the pickup would count as
  // alive even if the entry had removed it.
  Step();
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(Alive(pickup_wrapper_));

  Contact(trigger_, Collector());
  EXPECT_EQ(calls_, std::vector<std::string>{fmt::format("Notify({})", receiver_)});
  EXPECT_EQ(Pickups(), 1);
  Step();
  EXPECT_FALSE(Alive(pickup_wrapper_));
  EXPECT_FALSE(Alive(sibling_wrapper_)) << "the pickup's other children go with it";
}

TEST_F(PickupTriggerTest, TheEnginesTriggerMessageTakesThePickup) {
  // The volume has a collider only in this test; the others call the handler directly.
  eng().physics().AddBoxCollider(eng().scene().FindGameObject(trigger_))->is_trigger = true;
  engine::GameObject* collector = eng().scene().FindGameObject(Collector());
  // Far from the volume at first, so the first frame must pass without a call and the later one
  // can only come from moving in.
  collector->transform->local_position = {20, 0, 0};
  NoteReceiverCalls(calls_, "PickupReceiver", [&] { Step(); });
  EXPECT_TRUE(calls_.empty());
  collector->transform->local_position = {0, 0, 0.5f};
  // Both frames are recorded together: the pickup has to be gone after them, and the receiver told
  // just once.
  NoteReceiverCalls(calls_, "PickupReceiver", [&] {
    Step();
    Step();
  });
  EXPECT_EQ(calls_, std::vector<std::string>{fmt::format("Notify({})", receiver_)});
  EXPECT_EQ(Pickups(), 1);
  EXPECT_FALSE(Alive(pickup_wrapper_));
}

// The destruction waits for the frame's end: a second collector in the same frame finds the
// pickup taken.
TEST_F(PickupTriggerTest, ASecondEntryBeforeTheRemovalTakesNothing) {
  Contact(trigger_, Collector());
  // Built before the second collector is made, since that call replaces receiver_.
  const std::string first = fmt::format("Notify({})", receiver_);
  Contact(trigger_, Collector());
  EXPECT_EQ(calls_, std::vector<std::string>{first});
}

TEST_F(PickupTriggerTest, ACollectorWithoutAReceiverRaisesAndLeavesThePickup) {
  const uint32_t bare = Entering(PlayerTagText(), false);
  // The missing receiver raises before the pickup is marked as taken or removed, so a proper
  // collector can still have it afterwards.
  EXPECT_EQ(RaisedKind([&] { Contact(trigger_, bare); }),
            managed::ExceptionKind::kNullReference);
  Step();
  EXPECT_TRUE(Alive(pickup_wrapper_));
  Contact(trigger_, Collector());
  EXPECT_EQ(calls_.size(), 1u) << "it can still be taken";
}

// Without a parent the receiver is told, then the removal raises; the pickup stays but is taken.
TEST_F(PickupTriggerTest, AVolumeWithoutParentRaisesAfterTheNotifyAndStaysTaken) {
  const uint32_t orphan = AddBehaviour(MakeObject("loose volume"), "PickupTrigger");
  EXPECT_EQ(RaisedKind([&] { Contact(orphan, Collector()); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_EQ(calls_.size(), 1u);
  // Called without RaisedKind: the volume already counts as taken, so this contact ends before the
  // notify and before the missing parent could raise again.
  Contact(orphan, Collector());
  EXPECT_EQ(calls_.size(), 1u);
}

// --- DebugContactLogger ---

class DebugContactLoggerTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    if (HasFatalFailure()) return;
    // Each stub notes its call before it answers, so calls_ shows which questions were asked and
    // in what order, not only whether a line was logged.
    script().BindStub(stub::CentralManager_GetSwitchA, [this](uint32_t) {
      Note("GetSwitchA");
      return blocks_;
    });
    script().BindStub(stub::Debug_get_isDebugBuild, [this] {
      Note("isDebugBuild");
      return debug_;
    });
    script().BindStub(stub::Debug_LogWithContext, [this](uint32_t message, uint32_t context) {
      // The message is noted as text and the context as an address, which must be that of the
      // logger itself.
      Note(fmt::format("Log({},{})", script().ReadString(message), context));
    });
    logger_ = AddBehaviour(MakeObject("logger"), "DebugContactLogger");
  }
  void Enter(const std::string& tag) {
    script().Call(fn::DebugContactLogger_HandleContact, logger_, Entering(tag, false));
  }

  bool blocks_ = true, debug_ = true;
  uint32_t logger_ = 0;
};

TEST_F(DebugContactLoggerTest, LogsOnlyWhileBlockingForTaggedEntriesInDebug) {
  const std::string line = fmt::format("Log({},{})", SlotText(kDclMessage), logger_);
  struct Case {
    bool blocks, tagged, debug;
    std::vector<std::string> calls;
  };
  // The rows trace the order of the tests: first the switch, then the tag, then the debug build. A
  // row that fails one stops there, so the untagged entry never asks for the debug build.
  const std::vector<Case> cases = {
      {true, true, true, {"GetSwitchA", "isDebugBuild", line}},
      {true, true, false, {"GetSwitchA", "isDebugBuild"}},  // tested first, then nothing
      {true, false, true, {"GetSwitchA"}},
      {false, true, true, {"GetSwitchA"}},
  };
  for (const Case& c : cases) {
    calls_.clear();
    blocks_ = c.blocks;
    debug_ = c.debug;
    Enter(c.tagged ? PlayerTagText() : "Untagged");
    EXPECT_EQ(calls_, c.calls) << c.blocks << c.tagged << c.debug;
  }
  calls_.clear();
  // The last row left blocks_ false; both answers must be true again before the repeated entries
  // can log.
  blocks_ = debug_ = true;
  Enter(PlayerTagText());
  Enter(PlayerTagText());
  EXPECT_EQ(CallsOf("Log(").size(), 2u) << "no limit";
}

}  // namespace
}  // namespace game_test
