// Delegates: combination and removal, invocation in order, the event accessors' cast rule.
#include <vector>

#include "managed_fixture.h"

namespace managed_test {
namespace {

using managed::ClassDesc;
using managed::ClassKind;
using managed::DelegateRef;
using managed::ExceptionKind;
using managed::ObjectRef;
using script::Frame;

struct Heard {
  uint32_t method;
  uint32_t target;
  int32_t value;
  float factor;
};
std::vector<Heard> g_heard;

int32_t OnValue(Frame& f, ObjectRef self, int32_t v, float x) {
  g_heard.push_back({f.address(), self.address, v, x});
  return v + 100;
}
int32_t OnValueStatic(Frame& f, int32_t v, float x) {
  g_heard.push_back({f.address(), 0, v, x});
  return v + 200;
}

class DelegateTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    g_heard.clear();
    Bind<Double(0), &OnValue>();
    Bind<Double(1), &OnValue>();
    Bind<Double(2), &OnValueStatic>();
    handler_ = Delegate("Test.ValueHandler");
    other_handler_ = Delegate("Test.OtherHandler");
    target_class_ = PlainClass("Test.Listener");
    t1_ = managed::NewObject(target_class_);
    t2_ = managed::NewObject(target_class_);
  }
  ClassHandle Delegate(const char* name) {
    ClassDesc d;
    d.name = name;
    d.base_name = "System.MulticastDelegate";
    d.kind = ClassKind::kDelegate;
    d.instance_size = sizeof(managed::Delegate);
    return managed::RegisterClass(d);
  }
  DelegateRef Make(uint32_t target, uint32_t method, ClassHandle cls = 0) {
    return managed::NewDelegate(cls ? cls : handler_, target, method);
  }
  std::vector<std::pair<uint32_t, uint32_t>> Entries(DelegateRef d) {
    return managed::DelegateEntries(d);
  }
  ClassHandle handler_ = 0, other_handler_ = 0, target_class_ = 0;
  uint32_t t1_ = 0, t2_ = 0;
};

TEST_F(DelegateTest, CombineAppendsAndRemoveTakesTheLastOccurrence) {
  DelegateRef a = Make(t1_, Double(0));
  DelegateRef b = Make(t2_, Double(1));
  DelegateRef a_again = Make(t1_, Double(0));  // equal to a, another object
  using Entry = std::pair<uint32_t, uint32_t>;
  const Entry ea{t1_, Double(0)}, eb{t2_, Double(1)};

  EXPECT_EQ(managed::Combine(DelegateRef(), a), a);
  EXPECT_EQ(managed::Combine(a, DelegateRef()), a);
  DelegateRef ab = managed::Combine(a, b);
  EXPECT_EQ(managed::ClassOf(ab), handler_);
  EXPECT_EQ(Entries(ab), (std::vector<Entry>{ea, eb}));
  EXPECT_EQ(ab->target.get().address, t2_);  // a multicast delegate shows its last entry
  DelegateRef aba = managed::Combine(ab, a_again);
  EXPECT_EQ(Entries(aba), (std::vector<Entry>{ea, eb, ea}));

  struct Case {
    const char* what;
    DelegateRef source, value;
    std::vector<Entry> left;
  };
  const Case cases[] = {
      {"last occurrence", aba, a, {ea, eb}},
      {"a run of entries", aba, ab, {ea}},
      {"the only entry", a, a_again, {}},
      {"never added", ab, Make(t1_, Double(1)), {ea, eb}},
      {"nothing", ab, DelegateRef(), {ea, eb}},
      {"longer than the source", a, ab, {ea}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Entries(managed::Remove(c.source, c.value)), c.left) << c.what;
  }
  EXPECT_EQ(managed::Remove(a, a_again), DelegateRef());          // null when nothing is left
  EXPECT_EQ(managed::Remove(ab, Make(t1_, Double(1))), ab);        // unchanged: the same object
  EXPECT_EQ(managed::Remove(managed::Combine(a, b), b), a);        // one left: that delegate
  EXPECT_EQ(Entries(ab), (std::vector<Entry>{ea, eb}));            // the sources are unchanged

  // The class library's guest entries agree.
  DelegateRef via = frame().Call<DelegateRef>(MscorlibAddress("System.Delegate::Combine"), a, b);
  EXPECT_TRUE(managed::DelegateEquals(via, ab));
  EXPECT_TRUE(frame().Call<bool>(MscorlibAddress("System.Delegate::op_Equality"), via, ab));
  EXPECT_FALSE(managed::DelegateEquals(a, b));
  EXPECT_EQ(frame().Call<DelegateRef>(MscorlibAddress("System.Delegate::Remove"), via, b), a);
}

TEST_F(DelegateTest, InvocationRunsEveryEntryInOrder) {
  DelegateRef d = managed::Combine(managed::Combine(Make(t1_, Double(0)), Make(0, Double(2))),
                                   Make(t2_, Double(1)));
  const uint64_t r1 = ctx().r1.u64;
  // Through the class library's Invoke, as compiled code calls it: the delegate in r3, then the
  // arguments; the last entry's result comes back.
  int32_t result = frame().Call<int32_t>(MscorlibAddress("System.MulticastDelegate::Invoke"), d, 7, 0.5f);
  EXPECT_EQ(result, 107);
  EXPECT_EQ(ctx().r1.u64, r1);
  ASSERT_EQ(g_heard.size(), 3u);
  EXPECT_EQ(g_heard[0].method, Double(0));
  EXPECT_EQ(g_heard[0].target, t1_);
  EXPECT_EQ(g_heard[1].method, Double(2));  // static: the arguments from r3
  EXPECT_EQ(g_heard[1].value, 7);
  EXPECT_EQ(g_heard[1].factor, 0.5f);
  EXPECT_EQ(g_heard[2].target, t2_);
  for (const Heard& h : g_heard) {
    EXPECT_EQ(h.value, 7);
    EXPECT_EQ(h.factor, 0.5f);
  }
  // From host code with the typed helper.
  g_heard.clear();
  EXPECT_EQ(managed::InvokeDelegate<int32_t>(frame(), d, int32_t{3}, 2.0f), 103);
  ASSERT_EQ(g_heard.size(), 3u);
  EXPECT_EQ(g_heard[1].value, 3);
  EXPECT_EQ(g_heard[1].factor, 2.0f);
  EXPECT_EQ(KindRaisedBy([&] { managed::InvokeDelegate(frame(), DelegateRef(), 1); }),
            ExceptionKind::kNullReference);
}

// The event accessors (add_ValueChanged and remove_ValueChanged of the central manager): the
// combined delegate must be of the event's class; otherwise the invalid-cast exception, and the
// field keeps its old value.
TEST_F(DelegateTest, EventAccessorsRaiseInvalidCastForAForeignDelegateClass) {
  DelegateRef field;
  auto add = [&](DelegateRef h) { field = managed::CombineChecked(field, h, handler_); };
  auto remove = [&](DelegateRef h) { field = managed::RemoveChecked(field, h, handler_); };
  DelegateRef good = Make(t1_, Double(0));
  DelegateRef foreign = Make(t2_, Double(1), other_handler_);

  EXPECT_EQ(KindRaisedBy([&] { add(foreign); }), ExceptionKind::kInvalidCast);
  EXPECT_EQ(field, DelegateRef());
  add(good);
  EXPECT_EQ(field, good);
  EXPECT_EQ(KindRaisedBy([&] { add(foreign); }), ExceptionKind::kInvalidCast);
  EXPECT_EQ(field, good);
  remove(Make(t2_, Double(0)));  // never added: unchanged
  EXPECT_EQ(field, good);
  remove(Make(t1_, Double(0)));  // the only handler: null
  EXPECT_EQ(field, DelegateRef());
  // Combining delegates of two classes is refused by the combination itself.
  EXPECT_EQ(KindRaisedBy([&] { managed::Combine(good, foreign); }), ExceptionKind::kInvalidCast);
}

TEST_F(DelegateTest, TheConstructorBindsTargetAndMethod) {
  DelegateRef d(managed::NewObject(handler_));
  frame().Call(MscorlibAddress("System.MulticastDelegate::.ctor"), d, ObjectRef(t1_), Double(0));
  EXPECT_EQ(d->target.get().address, t1_);
  EXPECT_EQ(d->method.get(), Double(0));
  EXPECT_FALSE(d->invocationList);
  EXPECT_TRUE(script::CallVirtual<bool>(frame(), d, managed::kSlotEquals, Make(t1_, Double(0))));
  EXPECT_FALSE(script::CallVirtual<bool>(frame(), d, managed::kSlotEquals, Make(t1_, Double(1))));
}

}  // namespace
}  // namespace managed_test
