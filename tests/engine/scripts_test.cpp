// Script behaviours at run time: SendMessage with and without options, Invoke, and coroutines
// (by enumerator and by method name).
#include "engine_fixture.h"
#include "player/managed/box.h"

namespace engine_test {
namespace {

using Strings = std::vector<std::string>;

// Drives script behaviours through messages, timed invokes and coroutines, and checks the order of
// the recorded calls. Recorder classes log each message they receive, and guest classes built from
// host functions stand in for enumerators and for methods that return them. A coroutine takes its
// first step inside StartCoroutine; later steps happen during Step, after Update or, following a
// fixed wait, after the next FixedUpdate. The tests clear the shared call list between phases so
// that each expectation covers one phase only.
TEST_F(EngineTest, SendMessageReachesEveryBehaviourWithTheMethod) {
  const auto with = RecorderClass("T.With", {"Ping"});
  const auto without = RecorderClass("T.Without", {"Update"});
  engine::GameObject* go = eng().scene().CreateGameObject("s");
  engine::ScriptBehaviour* first = eng().scene().AddScript(go, with);
  eng().scene().AddScript(go, without);
  engine::ScriptBehaviour* disabled = eng().scene().AddScript(go, with);
  // Disabling a behaviour does not shield it from messages: it is still counted below and called
  // after the first one, in the order they were added.
  eng().scene().SetEnabled(disabled, false);
  EXPECT_EQ(eng().scripts().SendMessage(go, "Ping", nullptr, true, 7u), 2);
  EXPECT_EQ(Calls(), (Strings{"T.With.Ping", "T.With.Ping"}));
  EXPECT_EQ(callers_, (std::vector<uint32_t>{first->wrapper, disabled->wrapper}));
  EXPECT_EQ(arguments_, (std::vector<uint32_t>{7u, 7u}));
  EXPECT_EQ(eng().scripts().SendMessage(go, "Missing"), 0);
}

TEST_F(EngineTest, AMissingReceiverIsAnErrorOnlyWhenOneIsRequired) {
  const auto cls = RecorderClass("T.Receiver", {"Ping"});
  engine::GameObject* go = eng().scene().CreateGameObject("receiving");
  eng().scene().AddScript(go, cls);
  using Options = engine::SendMessageOptions;
  struct Case {
    const char* message;
    Options options;
    int received;
    bool error;
  };
  const Case cases[] = {
      {"Ping", Options::kRequireReceiver, 1, false},
      {"Ping", Options::kDontRequireReceiver, 1, false},
      {"Pong", Options::kRequireReceiver, 0, true},
      {"Pong", Options::kDontRequireReceiver, 0, false},
  };
  for (const Case& c : cases) {
    // The logs were emptied for this case, so an error left by an earlier row cannot satisfy the
    // check that follows.
    script().logs().clear();
    EXPECT_EQ(eng().scripts().SendMessage(go, c.message, c.options, nullptr), c.received)
        << c.message;
    // The text names Pong in every row. For the Ping rows it is expected to be absent, as they
    // have a receiver.
    EXPECT_EQ(script().logs().contains("SendMessage Pong has no receiver (object receiving)"),
              c.error)
        << c.message << " " << static_cast<int>(c.options);
  }
}

TEST_F(EngineTest, ScriptsSendMessagesWithOptionsThroughObjectsAndComponents) {
  const auto cls = RecorderClass("T.Sent", {"Ping"});
  engine::GameObject* go = eng().scene().CreateGameObject("sent");
  engine::ScriptBehaviour* b = eng().scene().AddScript(go, cls);
  // These helpers go through the guest functions with a managed string, as a script would, and not
  // through the host's SendMessage.
  const auto send = [&](const char* function, uint32_t self, const char* message) {
    script().Call(Function(function), self, script().NewString(message));
  };
  const auto send_options = [&](const char* function, uint32_t self, const char* message,
                                int32_t options) {
    script().Call(Function(function), self, script().NewString(message), options);
  };
  // The options travel as plain integers: 1 lets a missing receiver pass silently, 0 requires one.
  send_options("UnityEngine.GameObject::SendMessage(string,SendMessageOptions)", go->wrapper, "Ping",
               1);
  send_options("UnityEngine.Component::SendMessage(string,SendMessageOptions)", b->wrapper, "Ping",
               0);
  // A message sent to any component goes to its whole game object, so the transform reaches the
  // script beside it.
  send("UnityEngine.Component::SendMessage(string)", go->transform->wrapper, "Ping");
  EXPECT_EQ(Calls(), (Strings{"T.Sent.Ping", "T.Sent.Ping", "T.Sent.Ping"}));
  EXPECT_FALSE(script().logs().contains("has no receiver"));

  send_options("UnityEngine.Component::SendMessage(string,SendMessageOptions)", b->wrapper, "Nobody",
               1);
  EXPECT_FALSE(script().logs().contains("has no receiver"));
  send("UnityEngine.Component::SendMessage(string)", b->wrapper, "Nobody");
  EXPECT_TRUE(script().logs().contains("SendMessage Nobody has no receiver"));
  // The component call has just logged the same text; without clearing, the next check would pass
  // even if the game object version logged nothing.
  script().logs().clear();
  send("UnityEngine.GameObject::SendMessage(string)", go->wrapper, "Nobody");
  EXPECT_TRUE(script().logs().contains("SendMessage Nobody has no receiver"))
      << "without options a receiver is required";
}

TEST_F(EngineTest, InvokeRunsAfterItsDelayAndRepeats) {
  const auto cls = RecorderClass("T.I", {"Ping", "Pong"});
  engine::ScriptBehaviour* b = eng().scene().AddScript(eng().scene().CreateGameObject("i"), cls);
  // Due at 0.05, this runs in the first frame that reaches that time, the third one at 0.06.
  eng().scripts().Invoke(b, "Ping", 0.05f);
  eng().scripts().Invoke(b, "Pong", 0.01f, 0.04f);  // at 0.01, 0.05, 0.09, 0.13
  EXPECT_TRUE(eng().scripts().IsInvoking(b, "Ping"));
  std::vector<size_t> pings, pongs;
  for (int i = 0; i < 7; ++i) {  // time 0.02 .. 0.14
    Step(0.02f);
    pings.push_back(CountOf("T.I.Ping"));
    pongs.push_back(CountOf("T.I.Pong"));
  }
  EXPECT_EQ(pings, (std::vector<size_t>{0, 0, 1, 1, 1, 1, 1}));
  // The Pong times 0.01, 0.05, 0.09 and 0.13 fall into frames 1, 3, 5 and 7, so the count rises at
  // every second frame.
  EXPECT_EQ(pongs, (std::vector<size_t>{1, 1, 2, 2, 3, 3, 4}));
  // An invoke without a repeat is forgotten once it has run, while Pong is still pending until it
  // is cancelled.
  EXPECT_FALSE(eng().scripts().IsInvoking(b, "Ping"));
  eng().scripts().CancelInvoke(b);
  EXPECT_FALSE(eng().scripts().IsInvoking(b));
  // The next Pong would be due at 0.17 and this frame reaches 0.24, so an unchanged count proves
  // the cancel.
  Step(0.1f);
  EXPECT_EQ(CountOf("T.I.Pong"), 4u);
}

// A guest enumerator whose steps yield what the test lists: 0 (next frame) or a
// WaitForFixedUpdate object; MoveNext records the step and ends after the last.
class CoroutineTest : public EngineTest {
 protected:
  // Takes one entry for each yield, true for a fixed wait and false for null. The guest class is
  // registered on the first call and reused; what sets the enumerators apart is their host-side
  // state, looked up by object address.
  uint32_t MakeEnumerator(const std::vector<bool>& fixed_waits) {
    if (!enumerator_cls_) {
      // The host function acts as a guest method: the object arrives in r3 and the result goes
      // back in r3.
      const uint32_t move = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
        const uint32_t self = static_cast<uint32_t>(ctx.r3.u64);
        auto& state = states_[self];
        state.steps++;
        calls_.push_back("MoveNext");
        // The step is counted before this test, so three waits give 1 for the first three calls
        // and 0 for the fourth.
        ctx.r3.u64 = state.steps <= state.waits.size() ? 1 : 0;
      });
      const uint32_t current = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
        auto& state = states_[static_cast<uint32_t>(ctx.r3.u64)];
        // MoveNext has already advanced the count, hence the minus one. Reading Current is valid
        // only after a MoveNext that returned 1; before the first, the index would wrap around.
        const bool fixed = state.waits[state.steps - 1];
        ctx.r3.u64 = fixed ? managed::NewObject(managed::FindClass("UnityEngine.WaitForFixedUpdate")) : 0;
      });
      const uint32_t reset = script().AddDouble([](PPCContext&, uint8_t*) {});
      managed::ClassDesc desc;
      desc.name = "T.Steps";
      desc.instance_size = 0x10;
      desc.interfaces = {{"System.Collections.IEnumerator",
                          {{"MoveNext", move, 0}, {"get_Current", current, 0}, {"Reset", reset, 0}}}};
      enumerator_cls_ = managed::RegisterClass(desc);
    }
    const uint32_t e = managed::NewObject(enumerator_cls_);
    // The state has to be in place before the coroutine starts, because starting it calls MoveNext
    // at once.
    states_[e] = {fixed_waits, 0};
    return e;
  }
  struct State {
    // Entry i is what the enumerator yields after its MoveNext number i + 1.
    std::vector<bool> waits;
    size_t steps;
  };
  // Keyed by the guest address of the enumerator, so several can run side by side.
  std::map<uint32_t, State> states_;
  managed::ClassHandle enumerator_cls_ = 0;
};

TEST_F(CoroutineTest, StepsResumeOnTheNextFrameOrAfterTheNextFixedStep) {
  const auto cls = RecorderClass("T.C", {"FixedUpdate", "Update"});
  engine::ScriptBehaviour* b = eng().scene().AddScript(eng().scene().CreateGameObject("c"), cls);
  // One frame passes before the coroutine starts and its calls are thrown away, so the lists below
  // hold only what the coroutine's frames add.
  Step(0.02f);
  Clear();
  // Yields: null, fixed wait, null; then ends.
  const uint32_t e = MakeEnumerator({false, true, false});
  eng().scripts().StartCoroutine(b, e);
  EXPECT_EQ(Calls(), (Strings{"MoveNext"})) << "the first step runs at once";
  Clear();
  Step(0.02f);  // resumes after Update, yields the fixed wait
  EXPECT_EQ(Calls(), (Strings{"T.C.FixedUpdate", "T.C.Update", "MoveNext"}));
  Clear();
  Step(0.005f);  // no fixed step this frame: the fixed wait goes on
  EXPECT_EQ(Calls(), (Strings{"T.C.Update"}));
  Clear();
  Step(0.02f);  // a fixed step: resumes right after it, yields null
  EXPECT_EQ(Calls(), (Strings{"T.C.FixedUpdate", "MoveNext", "T.C.Update"}));
  Clear();
  // Three yields need four MoveNext calls: one at the start and one in each of three later frames,
  // with the short frame adding none.
  Step(0.02f);  // the last MoveNext ends it
  EXPECT_EQ(Calls(), (Strings{"T.C.FixedUpdate", "T.C.Update", "MoveNext"}));
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 0u);
}

TEST_F(CoroutineTest, CoroutinesEndWithTheirBehaviour) {
  const auto cls = RecorderClass("T.D", {});
  engine::GameObject* go = eng().scene().CreateGameObject("d");
  engine::ScriptBehaviour* b = eng().scene().AddScript(go, cls);
  // Four yields keep both coroutines busy well past the next frame, so the count can drop to zero
  // only because their object is destroyed.
  eng().scripts().StartCoroutine(b, MakeEnumerator({false, false, false, false}));
  eng().scripts().StartCoroutine(b, MakeEnumerator({false, false, false, false}));
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 2u);
  eng().scene().Destroy(go->wrapper);
  Step();
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 0u);
  Clear();
  // A further frame shows that neither enumerator is resumed late.
  Step();
  EXPECT_TRUE(Calls().empty());
}

// A behaviour class whose coroutine method "Run" records its registers and returns a new
// enumerator of two steps; "Nothing" returns null and "Fails" raises.
class CoroutineByNameTest : public CoroutineTest {
 protected:
  // A snapshot of the registers as the method was entered: the object, the integer or reference
  // argument, and the floating-point argument.
  struct Seen {
    uint32_t self;
    uint64_t r4;
    double f1;
  };
  engine::ScriptBehaviour* MakeOwner() {
    managed::ClassDesc desc;
    desc.name = "T.Runner";
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = sizeof(RecorderLayout);
    desc.messages = {
        {"Run", script().AddDouble([this](PPCContext& ctx, uint8_t*) {
           // The registers are saved first, because the next statement replaces r3 with the
           // returned enumerator.
           seen_.push_back({static_cast<uint32_t>(ctx.r3.u64), ctx.r4.u64, ctx.f1.f64});
           // A single yield means two MoveNext calls in all: one at the start and one that ends it
           // in the next frame.
           ctx.r3.u64 = MakeEnumerator({false});
         })},
        {"Nothing", script().AddDouble([](PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0; })},
        {"Fails", script().AddDouble([](PPCContext&, uint8_t*) {
           // The exception is raised inside the method; the caller of StartCoroutine sees only a
           // log entry and a result of 0.
           managed::Throw(managed::ExceptionKind::kInvalidOperation);
         })}};
    const managed::ClassHandle cls = managed::RegisterClass(desc);
    return eng().scene().AddScript(eng().scene().CreateGameObject("runner"), cls);
  }
  std::vector<Seen> seen_;
};

TEST_F(CoroutineByNameTest, TheMethodOfThatNameRunsAndItsEnumeratorIsStarted) {
  engine::ScriptBehaviour* b = MakeOwner();
  const uint32_t e = eng().scripts().StartCoroutine(b, "Run", nullptr);
  // The result is the started enumerator, so a nonzero value means that something was started.
  ASSERT_NE(e, 0u);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].self, b->wrapper);
  EXPECT_EQ(Calls(), (Strings{"MoveNext"})) << "the first step runs at once";
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 1u);
  Step();
  EXPECT_EQ(Calls(), (Strings{"MoveNext", "MoveNext"})) << "resumed on the next frame";
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 0u);
}

TEST_F(CoroutineByNameTest, ABoxedArgumentIsPassedWhereItsTypeTravels) {
  engine::ScriptBehaviour* b = MakeOwner();
  const uint32_t object = managed::NewObject(managed::FindClass("UnityEngine.WaitForFixedUpdate"));
  struct Case {
    const char* what;
    uint32_t argument;
    uint32_t r4;  // the low word, where integers and references live
    double f1;
  };
  // Each row lists both registers after the call. The one its argument does not use must keep its
  // preset: 0x1234 in r4 for the float, -1.0 in f1 for the others. The int -7 arrives as
  // 0xFFFFFFF9.
  const Case cases[] = {
      {"a float in f1", managed::BoxSingle(2.5f), 0x1234, 2.5},
      {"a negative int", managed::BoxInt32(-7), 0xFFFFFFF9u, -1.0},
      {"an unsigned int", managed::BoxUInt32(0x80000000u), 0x80000000u, -1.0},
      {"a bool", managed::BoxBoolean(true), 1, -1.0},
      {"an object as it is", object, object, -1.0},
      {"null", 0, 0, -1.0},
  };
  for (const Case& c : cases) {
    seen_.clear();
    // These presets differ from the values the arguments should put there, so an untouched
    // register can be told from a written one.
    script().ctx().r4.u64 = 0x1234;
    script().ctx().f1.f64 = -1.0;
    EXPECT_NE(eng().scripts().StartCoroutine(b, "Run", nullptr, true, c.argument), 0u) << c.what;
    ASSERT_EQ(seen_.size(), 1u) << c.what;
    // Just the low 32 bits are compared, which leaves open how a negative int fills the upper
    // half.
    EXPECT_EQ(static_cast<uint32_t>(seen_[0].r4), c.r4) << c.what;
    EXPECT_EQ(seen_[0].f1, c.f1) << c.what;
  }
}

TEST_F(CoroutineByNameTest, NothingStartsWithoutAnEnumerator) {
  engine::ScriptBehaviour* b = MakeOwner();
  // A missing method, a null result and an exception all give 0 and leave no coroutine behind. The
  // missing method and the exception are also logged with the class name.
  EXPECT_EQ(eng().scripts().StartCoroutine(b, "Missing", nullptr), 0u);
  EXPECT_TRUE(script().logs().contains("Coroutine Missing not found in T.Runner"));
  EXPECT_EQ(eng().scripts().StartCoroutine(b, "Nothing", nullptr), 0u);
  EXPECT_EQ(eng().scripts().StartCoroutine(b, "Fails", nullptr), 0u);
  EXPECT_TRUE(script().logs().contains("System.InvalidOperationException in T.Runner.Fails"));
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 0u);
  // No enumerator was made, so MoveNext never ran.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(CoroutineByNameTest, ScriptsStartCoroutinesByNameThroughTheModule) {
  engine::ScriptBehaviour* b = MakeOwner();
  const uint32_t by_name = Function("UnityEngine.MonoBehaviour::StartCoroutine(string)");
  const uint32_t with_argument =
      Function("UnityEngine.MonoBehaviour::StartCoroutine(string,object)");
  EXPECT_NE(script().Call<uint32_t>(by_name, b->wrapper, script().NewString("Run")), 0u);
  EXPECT_NE(script().Call<uint32_t>(with_argument, b->wrapper, script().NewString("Run"),
                                    managed::BoxSingle(0.75f)),
            0u);
  ASSERT_EQ(seen_.size(), 2u);
  // 0.75 has an exact float form, so it can be compared for equality after widening to double.
  EXPECT_EQ(seen_[1].f1, 0.75);
  // Both enumerators have yielded once and no frame has passed, so both are still waiting.
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 2u);
  EXPECT_EQ(script().Call<uint32_t>(by_name, b->wrapper, script().NewString("Missing")), 0u);
}

}  // namespace
}  // namespace engine_test
