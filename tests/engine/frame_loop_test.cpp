// The frame loop: message order, fixed steps, activity and enabled changes, exceptions in
// messages, coroutines, Invoke and SendMessage.
#include <algorithm>

#include "engine_fixture.h"

namespace engine_test {
namespace {

using Strings = std::vector<std::string>;

const Strings kAllMessages = {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                              "OnDisable", "OnDestroy"};

TEST_F(EngineTest, MessagesRunInFrameOrder) {
  const auto cls = RecorderClass("T.A", kAllMessages);
  engine::GameObject* go = eng().CreateGameObject("a");
  eng().AddScript(go, cls);
  EXPECT_EQ(Calls(), (Strings{"T.A.Awake", "T.A.OnEnable"}));
  Clear();
  Step(0.02f);
  EXPECT_EQ(Calls(), (Strings{"T.A.Start", "T.A.FixedUpdate", "T.A.Update", "T.A.LateUpdate"}));
  Clear();
  Step(0.02f);
  EXPECT_EQ(Calls(), (Strings{"T.A.FixedUpdate", "T.A.Update", "T.A.LateUpdate"}));
  EXPECT_EQ(eng().time().frame_count, 2u);
}

TEST_F(EngineTest, FixedStepsFollowTheAccumulatedTime) {
  struct Case {
    float dt;
    int frames;
    size_t fixed;
  };
  const Case cases[] = {
      {0.02f, 3, 3},   // one step per frame
      {0.05f, 2, 5},   // 0.1 s: five steps
      {0.005f, 3, 0},  // 0.015 s: none yet
      {0.01f, 4, 2},   // 0.04 s: two
  };
  for (const Case& c : cases) {
    eng().time().fixed_delta_time = 0.02f;
    const auto cls = RecorderClass("T.Fixed" + std::to_string(c.dt) + std::to_string(c.frames),
                                   {"FixedUpdate", "Update"});
    engine_ = std::make_unique<engine::Engine>(script().base(), kWidth, kHeight);
    engine::SetCurrentEngine(engine_.get());
    eng().AddScript(eng().CreateGameObject("f"), cls, &script().ctx());
    Clear();
    for (int i = 0; i < c.frames; ++i) Step(c.dt);
    const std::string name = managed::ClassInfoOf(cls).name;
    EXPECT_EQ(CountOf(name + ".FixedUpdate"), c.fixed) << "dt " << c.dt;
    EXPECT_EQ(CountOf(name + ".Update"), static_cast<size_t>(c.frames)) << "dt " << c.dt;
  }
}

TEST_F(EngineTest, TimeIsScaledAndCut) {
  eng().time().time_scale = 0.5f;
  Step(0.1f);
  EXPECT_FLOAT_EQ(eng().time().delta_time, 0.05f);
  EXPECT_FLOAT_EQ(eng().time().time, 0.05f);
  eng().time().time_scale = 1.0f;
  Step(5.0f);  // a long stall counts as the longest frame
  EXPECT_FLOAT_EQ(eng().time().delta_time, eng().time().maximum_delta_time);
  EXPECT_EQ(eng().time().frame_count, 2u);
}

TEST_F(EngineTest, InactiveObjectsAndDisabledBehavioursGetNoFrameMessages) {
  const auto cls = RecorderClass("T.B", kAllMessages);
  engine::GameObject* go = eng().CreateGameObject("b");
  go->active_self = false;
  engine::ScriptBehaviour* b = eng().AddScript(go, cls);
  EXPECT_TRUE(Calls().empty()) << "no Awake while inactive";
  Step();
  EXPECT_TRUE(Calls().empty());

  eng().SetActive(go, true);
  EXPECT_EQ(Calls(), (Strings{"T.B.Awake", "T.B.OnEnable"}));
  Clear();
  eng().SetEnabled(b, false);
  EXPECT_EQ(Calls(), (Strings{"T.B.OnDisable"}));
  Clear();
  Step();
  EXPECT_TRUE(Calls().empty()) << "a disabled behaviour does not start";
  eng().SetEnabled(b, true);
  Step();
  EXPECT_EQ(Calls(), (Strings{"T.B.OnEnable", "T.B.Start", "T.B.FixedUpdate", "T.B.Update",
                              "T.B.LateUpdate"}));
  Clear();

  // Deactivating a parent stops the child's behaviours.
  engine::GameObject* parent = eng().CreateGameObject("parent");
  eng().SetParent(go->transform, parent->transform);
  eng().SetActive(parent, false);
  EXPECT_EQ(Calls(), (Strings{"T.B.OnDisable"}));
  EXPECT_FALSE(eng().ActiveInHierarchy(go));
  EXPECT_TRUE(go->active_self);
}

TEST_F(EngineTest, AnExceptionInAMessageIsLoggedAndTheFrameGoesOn) {
  const auto bad = RecorderClass("T.Bad", {"Update"}, {"Update"});
  const auto good = RecorderClass("T.Good", {"Update"});
  eng().AddScript(eng().CreateGameObject("bad"), bad);
  eng().AddScript(eng().CreateGameObject("good"), good);
  const uint32_t r1 = static_cast<uint32_t>(script().ctx().r1.u64);
  Step();
  Step();
  EXPECT_EQ(Calls(), (Strings{"T.Bad.Update", "T.Good.Update", "T.Bad.Update", "T.Good.Update"}));
  EXPECT_EQ(static_cast<uint32_t>(script().ctx().r1.u64), r1) << "the stack comes back";
  EXPECT_EQ(script().logs().matching("System.InvalidOperationException in T.Bad.Update").size(), 2u);
}

TEST_F(EngineTest, MessagesReceiveTheBehaviourWrapper) {
  const auto cls = RecorderClass("T.W", {"Update"});
  engine::ScriptBehaviour* b = eng().AddScript(eng().CreateGameObject("w"), cls);
  Step();
  ASSERT_EQ(callers_.size(), 1u);
  EXPECT_EQ(callers_[0], b->wrapper);
  EXPECT_EQ(managed::ClassOf(b->wrapper), cls);
  EXPECT_EQ(script().Read<int32_t>(b->wrapper + 8), b->id) << "instance id at +8";
}

TEST_F(EngineTest, SendMessageReachesEveryBehaviourWithTheMethod) {
  const auto with = RecorderClass("T.With", {"Ping"});
  const auto without = RecorderClass("T.Without", {"Update"});
  engine::GameObject* go = eng().CreateGameObject("s");
  engine::ScriptBehaviour* first = eng().AddScript(go, with);
  eng().AddScript(go, without);
  engine::ScriptBehaviour* disabled = eng().AddScript(go, with);
  eng().SetEnabled(disabled, false);
  EXPECT_EQ(eng().SendMessage(go, "Ping", nullptr, true, 7u), 2);
  EXPECT_EQ(Calls(), (Strings{"T.With.Ping", "T.With.Ping"}));
  EXPECT_EQ(callers_, (std::vector<uint32_t>{first->wrapper, disabled->wrapper}));
  EXPECT_EQ(arguments_, (std::vector<uint32_t>{7u, 7u}));
  EXPECT_EQ(eng().SendMessage(go, "Missing"), 0);
}

TEST_F(EngineTest, InvokeRunsAfterItsDelayAndRepeats) {
  const auto cls = RecorderClass("T.I", {"Ping", "Pong"});
  engine::ScriptBehaviour* b = eng().AddScript(eng().CreateGameObject("i"), cls);
  eng().Invoke(b, "Ping", 0.05f);
  eng().Invoke(b, "Pong", 0.01f, 0.04f);  // at 0.01, 0.05, 0.09, 0.13
  EXPECT_TRUE(eng().IsInvoking(b, "Ping"));
  std::vector<size_t> pings, pongs;
  for (int i = 0; i < 7; ++i) {  // time 0.02 .. 0.14
    Step(0.02f);
    pings.push_back(CountOf("T.I.Ping"));
    pongs.push_back(CountOf("T.I.Pong"));
  }
  EXPECT_EQ(pings, (std::vector<size_t>{0, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(pongs, (std::vector<size_t>{1, 1, 2, 2, 3, 3, 4}));
  EXPECT_FALSE(eng().IsInvoking(b, "Ping"));
  eng().CancelInvoke(b);
  EXPECT_FALSE(eng().IsInvoking(b));
  Step(0.1f);
  EXPECT_EQ(CountOf("T.I.Pong"), 4u);
}

// A guest enumerator whose steps yield what the test lists: 0 (next frame) or a
// WaitForFixedUpdate object; MoveNext records the step and ends after the last.
class CoroutineTest : public EngineTest {
 protected:
  uint32_t MakeEnumerator(const std::vector<bool>& fixed_waits) {
    if (!enumerator_cls_) {
      const uint32_t move = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
        const uint32_t self = static_cast<uint32_t>(ctx.r3.u64);
        auto& state = states_[self];
        state.steps++;
        calls_.push_back("MoveNext");
        ctx.r3.u64 = state.steps <= state.waits.size() ? 1 : 0;
      });
      const uint32_t current = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
        auto& state = states_[static_cast<uint32_t>(ctx.r3.u64)];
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
    states_[e] = {fixed_waits, 0};
    return e;
  }
  struct State {
    std::vector<bool> waits;
    size_t steps;
  };
  std::map<uint32_t, State> states_;
  managed::ClassHandle enumerator_cls_ = 0;
};

TEST_F(CoroutineTest, StepsResumeOnTheNextFrameOrAfterTheNextFixedStep) {
  const auto cls = RecorderClass("T.C", {"FixedUpdate", "Update"});
  engine::ScriptBehaviour* b = eng().AddScript(eng().CreateGameObject("c"), cls);
  Step(0.02f);
  Clear();
  // Yields: null, fixed wait, null; then ends.
  const uint32_t e = MakeEnumerator({false, true, false});
  eng().StartCoroutine(b, e);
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
  Step(0.02f);  // the last MoveNext ends it
  EXPECT_EQ(Calls(), (Strings{"T.C.FixedUpdate", "T.C.Update", "MoveNext"}));
  EXPECT_EQ(eng().RunningCoroutines(), 0u);
}

TEST_F(CoroutineTest, CoroutinesEndWithTheirBehaviour) {
  const auto cls = RecorderClass("T.D", {});
  engine::GameObject* go = eng().CreateGameObject("d");
  engine::ScriptBehaviour* b = eng().AddScript(go, cls);
  eng().StartCoroutine(b, MakeEnumerator({false, false, false, false}));
  eng().StartCoroutine(b, MakeEnumerator({false, false, false, false}));
  EXPECT_EQ(eng().RunningCoroutines(), 2u);
  eng().Destroy(go->wrapper);
  Step();
  EXPECT_EQ(eng().RunningCoroutines(), 0u);
  Clear();
  Step();
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace engine_test
