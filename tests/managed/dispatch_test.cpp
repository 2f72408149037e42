// Calls through guest addresses: virtual and interface dispatch, class initialisation, and
// managed exceptions leaving methods through their frames.
#include <vector>

#include "managed_fixture.h"

namespace managed_test {
namespace {

using managed::ClassDesc;
using managed::ClassKind;
using managed::ExceptionKind;
using managed::ObjectRef;
using managed::StringRef;
using script::Frame;

// Test doubles record who ran, with what.
struct Call {
  // The guest address the double was entered at, taken from its frame. Tests compare it with
  // Double(n) to see which implementation a call reached.
  uint32_t address;
  uint32_t self;
  // The argument for the Speak doubles; for the Round doubles, which take none, a fixed mark of 0,
  // 1 or 2.
  int32_t value;
};
// The doubles are free functions without access to the fixture, so they record into a global.
std::vector<Call> g_calls;

// The two Speak doubles compute different results, so the return value also tells them apart: 4
// gives 5 here and 40 from SpeakDerived.
int32_t SpeakBase(Frame& f, ObjectRef self, int32_t v) {
  g_calls.push_back({f.address(), self.address, v});
  return v + 1;
}
int32_t SpeakDerived(Frame& f, ObjectRef self, int32_t v) {
  g_calls.push_back({f.address(), self.address, v});
  return v * 10;
}
// Records nothing; a test recognises this override by the text it returns.
StringRef NamedText(Frame&, ObjectRef) { return managed::NewStringUtf8("named thing"); }
void RoundReset(Frame& f, ObjectRef self) { g_calls.push_back({f.address(), self.address, 0}); }
void RoundTick(Frame& f, ObjectRef self) { g_calls.push_back({f.address(), self.address, 1}); }
void RoundTickDerived(Frame& f, ObjectRef self) { g_calls.push_back({f.address(), self.address, 2}); }

// Binds the common doubles to Double(0) to Double(5). Tests that need more bind higher numbers
// themselves, so a new shared double must stay clear of 10, 11, 20 and 21.
class DispatchTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    // The record outlives each fixture, so calls from an earlier test would otherwise upset the
    // counts.
    g_calls.clear();
    Bind<Double(0), &SpeakBase>();
    Bind<Double(1), &SpeakDerived>();
    Bind<Double(2), &NamedText>();
    Bind<Double(3), &RoundReset>();
    Bind<Double(4), &RoundTick>();
    Bind<Double(5), &RoundTickDerived>();
  }
};

TEST_F(DispatchTest, VirtualCallsReachTheObjectsOwnClassTable) {
  // Speak is the first virtual that Test.Speaker introduces and is reached at offset 0x38. The
  // derived entry, marked true, replaces that same slot instead of adding one, which is why both
  // calls below use one offset.
  ClassHandle base = PlainClass("Test.Speaker", "", 0x10, {{"Speak", Double(0), false, 0}});
  ClassHandle derived =
      PlainClass("Test.LoudSpeaker", "Test.Speaker", 0x10, {{"Speak", Double(1), true, 0}});
  ObjectRef b(managed::NewObject(base));
  ObjectRef d(managed::NewObject(derived));
  EXPECT_EQ(script::CallVirtual<int32_t>(frame(), b, 0x38, 4), 5);
  EXPECT_EQ(script::CallVirtual<int32_t>(frame(), d, 0x38, 4), 40);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].address, Double(0));
  EXPECT_EQ(g_calls[0].self, b.address);
  EXPECT_EQ(g_calls[1].address, Double(1));
  EXPECT_EQ(g_calls[1].self, d.address);
  // The call goes through the guest entry with LR at a return address inside the caller.
  EXPECT_GE(static_cast<uint32_t>(ctx().lr), kCaller + 4);
  // The exact return address is not fixed, so the test accepts a window of 64 four-byte steps from
  // kCaller + 4.
  EXPECT_LT(static_cast<uint32_t>(ctx().lr), kCaller + 4 + 4 * 64);
  // This form takes the return address from the caller, so LR can be compared exactly. The value 2
  // comes back as 20 from the override.
  EXPECT_EQ(script::CallVirtualAt<int32_t>(frame(), 0x89900180, d, 0x38, 2), 20);
  EXPECT_EQ(static_cast<uint32_t>(ctx().lr), 0x89900180u);
  // A null receiver has no class table to read a slot from, so the call must fail with the
  // null-reference exception.
  EXPECT_EQ(KindRaisedBy([&] { script::CallVirtual<int32_t>(frame(), ObjectRef(), 0x38, 1); }),
            ExceptionKind::kNullReference);
}

TEST_F(DispatchTest, TheTextFormSlotReachesTheClassLibraryOrTheOverride) {
  ClassHandle plain = PlainClass("Test.Plain");
  ClassHandle named = PlainClass("Test.Named", "", 0x10, {{"ToString", Double(2), true, 0}});
  // Takes a bare address, so that strings, boxed values and exceptions can all go through the same
  // virtual slot.
  auto text = [&](uint32_t o) {
    return managed::ToUtf8(
        script::CallVirtual<StringRef>(frame(), ObjectRef(o), managed::kSlotToString));
  };
  // Test.Plain has no ToString of its own. The slot then leads to the class library's version,
  // which answers with the class name.
  EXPECT_EQ(text(managed::NewObject(plain)), "Test.Plain");
  EXPECT_EQ(text(managed::NewObject(named)), "named thing");
  EXPECT_EQ(text(managed::NewStringUtf8("itself").address), "itself");
  EXPECT_EQ(text(managed::BoxInt32(-12)), "-12");
  EXPECT_EQ(text(managed::BoxSingle(2.5f)), "2.5");
  EXPECT_EQ(text(managed::BoxBoolean(true)), "True");
  // An exception created without a message gives just its class name.
  EXPECT_EQ(text(managed::NewException(ExceptionKind::kOverflow).address), "System.OverflowException");
}

TEST_F(DispatchTest, RootEqualityAndHashThroughTheTable) {
  ClassHandle plain = PlainClass("Test.Plain");
  ObjectRef a(managed::NewObject(plain));
  ObjectRef b(managed::NewObject(plain));
  EXPECT_TRUE(script::CallVirtual<bool>(frame(), a, managed::kSlotEquals, a));
  // Root equality is identity: a and b have the same class and nothing to tell them apart, yet
  // they are not equal.
  EXPECT_FALSE(script::CallVirtual<bool>(frame(), a, managed::kSlotEquals, b));
  StringRef s1 = managed::NewStringUtf8("same");
  StringRef s2 = managed::NewStringUtf8("same");
  EXPECT_TRUE(script::CallVirtual<bool>(frame(), s1, managed::kSlotEquals, s2));
  EXPECT_TRUE(script::CallVirtual<bool>(frame(), ObjectRef(managed::BoxInt32(3)), managed::kSlotEquals,
                                        ObjectRef(managed::BoxInt32(3))));
  // The boxed class counts as well as the bits: a signed 3 and an unsigned 3 differ.
  EXPECT_FALSE(script::CallVirtual<bool>(frame(), ObjectRef(managed::BoxInt32(3)),
                                         managed::kSlotEquals, ObjectRef(managed::BoxUInt32(3))));
  int32_t h1 = script::CallVirtual<int32_t>(frame(), a, managed::kSlotGetHashCode);
  EXPECT_EQ(h1, script::CallVirtual<int32_t>(frame(), a, managed::kSlotGetHashCode));
  // Strings that compare equal must hash equal, or a lookup with a second string of the same text
  // could miss its entry.
  EXPECT_EQ(script::CallVirtual<int32_t>(frame(), s1, managed::kSlotGetHashCode),
            script::CallVirtual<int32_t>(frame(), s2, managed::kSlotGetHashCode));
  // Object.Equals(a, b) goes through a's table.
  uint32_t equals = MscorlibAddress("System.Object::Equals(object,object)");
  EXPECT_TRUE(frame().Call<bool>(equals, s1.as<managed::Object>(), s2.as<managed::Object>()));
  EXPECT_FALSE(frame().Call<bool>(equals, s1.as<managed::Object>(), ObjectRef()));
  // With two nulls there is no first object whose table could be used, so the answer must come
  // before any virtual call.
  EXPECT_TRUE(frame().Call<bool>(equals, ObjectRef(), ObjectRef()));
}

// Adds an interface, a class that implements it and a derived class. RoundReset is mapped to a
// fixed address and RoundTick to a virtual slot, so both ways of mapping an operation are covered.
class InterfaceTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    ClassDesc i;
    i.name = "Test.IRoundObject";
    i.kind = ClassKind::kInterface;
    i.operations = {"RoundReset", "RoundTick"};
    iface_ = managed::RegisterClass(i);
    ClassDesc c;
    c.name = "Test.Collectible";
    c.instance_size = 0x10;
    // As the first virtual of the class, RoundTick lands at 0x38. The interface map below names
    // that offset, so another virtual placed before it would break the mapping.
    c.virtuals = {{"RoundTick", Double(4), false, 0}};
    // An entry gives either a guest address or, with address 0, a slot to look up in the object's
    // class. Only the slot form lets a derived override take effect.
    c.interfaces = {{"Test.IRoundObject", {{"RoundReset", Double(3), 0}, {"RoundTick", 0, 0x38}}}};
    collectible_ = managed::RegisterClass(c);
    // Declares no interface itself: it inherits the map from Test.Collectible and overrides the
    // slot that RoundTick goes through.
    derived_ = PlainClass("Test.SpecialCollectible", "Test.Collectible", 0x10,
                          {{"RoundTick", Double(5), true, 0}});
  }
  ClassHandle iface_ = 0, collectible_ = 0, derived_ = 0;
};

TEST_F(InterfaceTest, InterfaceCallsFindTheImplementationByOperationName) {
  ObjectRef c(managed::NewObject(collectible_));
  ObjectRef d(managed::NewObject(derived_));
  script::CallInterface(frame(), c, {iface_, "RoundReset"});
  script::CallInterface(frame(), c, {iface_, "RoundTick"});
  script::CallInterface(frame(), d, {iface_, "RoundReset"});  // inherited implementation
  script::CallInterface(frame(), d, {iface_, "RoundTick"});   // the derived override, by slot
  ASSERT_EQ(g_calls.size(), 4u);
  EXPECT_EQ(g_calls[0].address, Double(3));
  EXPECT_EQ(g_calls[1].address, Double(4));
  EXPECT_EQ(g_calls[2].address, Double(3));
  EXPECT_EQ(g_calls[2].self, d.address);
  EXPECT_EQ(g_calls[3].address, Double(5));
  // An operation the interface does not have gives address 0 here, not an exception.
  EXPECT_EQ(managed::InterfaceMethodOf(derived_, iface_, "Missing"), 0u);
}

TEST_F(InterfaceTest, InterfaceCallsOnNullOrForeignObjectsFail) {
  ObjectRef other(managed::NewObject(PlainClass("Test.Other")));
  EXPECT_EQ(KindRaisedBy([&] { script::CallInterface(frame(), other, {iface_, "RoundReset"}); }),
            ExceptionKind::kInvalidCast);
  EXPECT_EQ(KindRaisedBy([&] { script::CallInterface(frame(), ObjectRef(), {iface_, "RoundReset"}); }),
            ExceptionKind::kNullReference);
  // Both failures come before any implementation runs.
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(InterfaceTest, AnUnmappedOperationFallsBackToTheVirtualOfThatName) {
  ClassDesc c;
  c.name = "Test.ByName";
  c.instance_size = 0x10;
  c.virtuals = {{"RoundReset", Double(3), false, 0}, {"RoundTick", Double(4), false, 0}};
  // The interface is listed with an empty map, so each operation is found by its name among the
  // virtuals: RoundTick resolves to Double(4).
  c.interfaces = {{"Test.IRoundObject", {}}};
  ClassHandle by_name = managed::RegisterClass(c);
  EXPECT_EQ(managed::InterfaceMethodOf(by_name, iface_, "RoundTick"), Double(4));
  // The description is reused with a map entry the interface does not know. Registration refuses
  // it with a host exception, not a managed one, so KindRaisedBy is not used.
  c.name = "Test.BadMap";
  c.interfaces = {{"Test.IRoundObject", {{"NotAnOperation", Double(3), 0}}}};
  EXPECT_THROW(managed::RegisterClass(c), std::invalid_argument);
}

// Class initialisation: a static constructor that counts its runs and uses its own class.
int g_cctor_runs = 0;
// The constructor doubles get no usable class argument, so the test must store the handle here
// before the first use runs CountingCctor.
ClassHandle g_cctor_class = 0;
bool g_reentrant_saw_done = false;
void CountingCctor(Frame& f, ObjectRef) {
  ++g_cctor_runs;
  // Re-entrant use during the constructor sees the class as initialised and does not recurse.
  managed::EnsureClassInitialized(f, g_cctor_class);
  // Written after the nested call: true means that call returned and that the class already counts
  // as initialised while its constructor is still running.
  g_reentrant_saw_done = managed::IsClassInitialized(g_cctor_class);
  script::Store<int32_t>(managed::StaticFields(g_cctor_class), 77);
}
// Counts before it throws, so a second attempt would show as 2.
void FailingCctor(Frame&, ObjectRef) {
  ++g_cctor_runs;
  managed::Throw(ExceptionKind::kDivideByZero);
}

TEST_F(DispatchTest, StaticConstructorRunsOnceOnFirstUse) {
  Bind<Double(10), &CountingCctor>();
  // The counter is shared by both static-constructor tests and SetUp does not clear it.
  g_cctor_runs = 0;
  ClassDesc d;
  d.name = "Test.Singleton";
  d.instance_size = 0x10;
  d.static_size = 8;
  d.static_ctor = Double(10);
  g_cctor_class = managed::RegisterClass(d);
  // Registering a class does not run its constructor; only a use does.
  EXPECT_FALSE(managed::IsClassInitialized(g_cctor_class));
  EXPECT_EQ(g_cctor_runs, 0);

  // First use through the class library's guest helper, then from host code: one run.
  frame().Call(MscorlibAddress("Mono.Runtime::ClassInit"), g_cctor_class);
  EXPECT_EQ(g_cctor_runs, 1);
  EXPECT_TRUE(g_reentrant_saw_done);
  // The class is already initialised, so neither this call nor the static-field access after it
  // may run the constructor again.
  managed::EnsureClassInitialized(ctx(), g_cctor_class);
  uint32_t statics = frame().Call<uint32_t>(MscorlibAddress("Mono.Runtime::StaticFields"), g_cctor_class);
  EXPECT_EQ(g_cctor_runs, 1);
  EXPECT_EQ(script::Load<int32_t>(statics), 77);
  EXPECT_EQ(script::Load<uint32_t>(g_cctor_class + managed::kClassInitStateOffset),
            managed::kClassInitDone);
}

TEST_F(DispatchTest, AFailingStaticConstructorPropagatesAndIsNotRetried) {
  Bind<Double(11), &FailingCctor>();
  g_cctor_runs = 0;
  ClassDesc d;
  d.name = "Test.Broken";
  d.instance_size = 0x10;
  d.static_ctor = Double(11);
  ClassHandle cls = managed::RegisterClass(d);
  // The exception leaves through the frame of the constructor, so r1 is noted to check that the
  // stack comes back.
  const uint64_t r1 = ctx().r1.u64;
  EXPECT_EQ(KindRaisedBy([&] { managed::EnsureClassInitialized(frame(), cls); }),
            ExceptionKind::kDivideByZero);
  EXPECT_EQ(ctx().r1.u64, r1);
  // The second use returns quietly: a failed constructor counts as run, and the exception is
  // raised only at the first use.
  managed::EnsureClassInitialized(frame(), cls);
  EXPECT_EQ(g_cctor_runs, 1);
}

// Exceptions leave methods through their frames: r1 and r30 come back at every level, and what
// a method changed before the failure stays changed.
uint32_t g_r1_inside = 0;
void Inner(Frame& f, gref<managed::ArrayOf<int32_t>> array, int32_t index) {
  // Noted at the deepest point, to prove later that the stack really had moved before the
  // exception.
  g_r1_inside = static_cast<uint32_t>(f.ctx().r1.u64);
  array->set(0, 5);      // done before the failure: stays
  array->set(index, 9);  // fails for an index outside the array
  array->set(1, 6);      // never reached
}
void Outer(Frame& f, gref<managed::ArrayOf<int32_t>> array, int32_t index) {
  f.Alloc(0x40);  // some stack of its own
  // Going through the guest address gives Inner a frame of its own, so the exception has two
  // frames to leave.
  f.Call(Double(21), array, index);
}

TEST_F(DispatchTest, ExceptionsUnwindThroughFramesAndRestoreTheStack) {
  Bind<Double(20), &Outer>();
  Bind<Double(21), &Inner>();
  auto array = managed::NewArray<int32_t>(2);
  const uint64_t r1 = ctx().r1.u64;
  const uint64_t r30 = ctx().r30.u64;
  ctx().r30.u64 = 0x12345678;  // the caller's own r30 must come back too
  try {
    // Index 2 is one past the end of the two-element array, so Inner fails at its second store.
    frame().Call(Double(20), array, 2);
    FAIL() << "no exception";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(e.class_name(), "System.IndexOutOfRangeException");
    EXPECT_EQ(managed::ClassOf(e.object()), managed::builtins().index_out_of_range);
    EXPECT_EQ(e.object()->token.get(), 0x02000144u);
  }
  // The stack grows downwards. Two frames lie between the caller and Inner, and Outer's own
  // allocation of 0x40 pushes r1 further down, hence strictly less.
  EXPECT_LT(g_r1_inside, static_cast<uint32_t>(r1) - 2 * Frame::kFrameSize);
  EXPECT_EQ(ctx().r1.u64, r1);
  EXPECT_EQ(ctx().r30.u64, 0x12345678u);
  EXPECT_EQ(array->at(0), 5);
  EXPECT_EQ(array->at(1), 0);
  ctx().r30.u64 = r30;
  // The same call with a good index runs to the end.
  frame().Call(Double(20), array, 1);
  // Inner first stores 9 at index 1 and then 6, so 6 shows that it ran past the store that failed
  // before.
  EXPECT_EQ(array->at(1), 6);
  EXPECT_EQ(ctx().r1.u64, r1);
}

}  // namespace
}  // namespace managed_test
