// The frame loop: message order, activity and enabled changes, exceptions in messages.
#include <algorithm>

#include "engine_fixture.h"

namespace engine_test {
namespace {

using Strings = std::vector<std::string>;

// Registering the whole set lets a test compare complete call lists, so an extra or misplaced
// message fails it as surely as a lost one.
const Strings kAllMessages = {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                              "OnDisable", "OnDestroy"};

TEST_F(EngineTest, MessagesRunInFrameOrder) {
  const auto cls = RecorderClass("T.A", kAllMessages);
  engine::GameObject* go = eng().scene().CreateGameObject("a");
  // Awake and OnEnable arrive inside AddScript itself, before any Step; Start waits for the first
  // frame.
  eng().scene().AddScript(go, cls);
  EXPECT_EQ(Calls(), (Strings{"T.A.Awake", "T.A.OnEnable"}));
  Clear();
  Step(0.02f);
  EXPECT_EQ(Calls(), (Strings{"T.A.Start", "T.A.FixedUpdate", "T.A.Update", "T.A.LateUpdate"}));
  Clear();
  Step(0.02f);
  EXPECT_EQ(Calls(), (Strings{"T.A.FixedUpdate", "T.A.Update", "T.A.LateUpdate"}));
  EXPECT_EQ(eng().time().frame_count, 2u);
}

// Script code reads the fixed step as its frame time in FixedUpdate, and the frame's delta in the
// other messages of the frame.
TEST_F(EngineTest, TheFrameTimeIsTheFixedStepInFixedUpdate) {
  eng().time().fixed_delta_time = 0.02f;
  std::vector<std::pair<std::string, float>> seen;
  const uint32_t delta_time = Function("UnityEngine.Time::get_deltaTime");
  auto reader = [&](const std::string& message) {
    // `message` is captured by value because it is reader's parameter and is gone once reader
    // returns; `seen` and `delta_time` live in the test body, so references to them hold through
    // Step.
    return script().AddDouble([&, message](PPCContext&, uint8_t*) {
      seen.emplace_back(message, script().Call<float>(delta_time));
    });
  };
  managed::ClassDesc desc;
  desc.name = "T.Clock";
  desc.base_name = "UnityEngine.MonoBehaviour";
  desc.instance_size = sizeof(RecorderLayout);
  desc.messages = {{"FixedUpdate", reader("FixedUpdate")}, {"Update", reader("Update")}};
  eng().scene().AddScript(eng().scene().CreateGameObject("clock"), managed::RegisterClass(desc));
  Step(0.05f);  // two fixed steps are due
  // 0.05 / 0.02 is 2.5, so two whole fixed steps run before the single Update and half a step is
  // left over.
  const std::vector<std::pair<std::string, float>> expected = {
      {"FixedUpdate", 0.02f}, {"FixedUpdate", 0.02f}, {"Update", 0.05f}};
  EXPECT_EQ(seen, expected);
  // The fixed step stands in for the delta only during FixedUpdate; after the frame the field
  // holds the frame's own value.
  EXPECT_EQ(eng().time().delta_time, 0.05f);
}

TEST_F(EngineTest, InactiveObjectsAndDisabledBehavioursGetNoFrameMessages) {
  const auto cls = RecorderClass("T.B", kAllMessages);
  engine::GameObject* go = eng().scene().CreateGameObject("b");
  // Set before the script is added, so that AddScript already finds the object inactive and holds
  // Awake back.
  go->active_self = false;
  engine::ScriptBehaviour* b = eng().scene().AddScript(go, cls);
  EXPECT_TRUE(Calls().empty()) << "no Awake while inactive";
  Step();
  EXPECT_TRUE(Calls().empty());

  eng().scene().SetActive(go, true);
  EXPECT_EQ(Calls(), (Strings{"T.B.Awake", "T.B.OnEnable"}));
  Clear();
  // This comes before any frame has run Start, so the later steps also show that a pending Start
  // survives being disabled.
  eng().scene().SetEnabled(b, false);
  EXPECT_EQ(Calls(), (Strings{"T.B.OnDisable"}));
  Clear();
  Step();
  EXPECT_TRUE(Calls().empty()) << "a disabled behaviour does not start";
  // OnEnable is sent here, ahead of the Step; Awake does not repeat.
  eng().scene().SetEnabled(b, true);
  Step();
  EXPECT_EQ(Calls(), (Strings{"T.B.OnEnable", "T.B.Start", "T.B.FixedUpdate", "T.B.Update",
                              "T.B.LateUpdate"}));
  Clear();

  // Deactivating a parent stops the child's behaviours.
  engine::GameObject* parent = eng().scene().CreateGameObject("parent");
  eng().scene().SetParent(go->transform, parent->transform);
  // Only the parent's own flag changes: the child keeps active_self, yet counts as inactive
  // through the hierarchy.
  eng().scene().SetActive(parent, false);
  EXPECT_EQ(Calls(), (Strings{"T.B.OnDisable"}));
  EXPECT_FALSE(eng().scene().ActiveInHierarchy(go));
  EXPECT_TRUE(go->active_self);
}

TEST_F(EngineTest, AnExceptionInAMessageIsLoggedAndTheFrameGoesOn) {
  const auto bad = RecorderClass("T.Bad", {"Update"}, {"Update"});
  const auto good = RecorderClass("T.Good", {"Update"});
  // The raising script is added first, so T.Good running after it proves the frame went on.
  eng().scene().AddScript(eng().scene().CreateGameObject("bad"), bad);
  eng().scene().AddScript(eng().scene().CreateGameObject("good"), good);
  // r1 is the PowerPC stack pointer; an exception skips the callee's normal return, so the engine
  // has to restore it.
  const uint32_t r1 = static_cast<uint32_t>(script().ctx().r1.u64);
  Step();
  Step();
  EXPECT_EQ(Calls(), (Strings{"T.Bad.Update", "T.Good.Update", "T.Bad.Update", "T.Good.Update"}));
  EXPECT_EQ(static_cast<uint32_t>(script().ctx().r1.u64), r1) << "the stack comes back";
  EXPECT_EQ(script().logs().matching("System.InvalidOperationException in T.Bad.Update").size(), 2u);
}

TEST_F(EngineTest, MessagesReceiveTheBehaviourWrapper) {
  const auto cls = RecorderClass("T.W", {"Update"});
  engine::ScriptBehaviour* b = eng().scene().AddScript(eng().scene().CreateGameObject("w"), cls);
  Step();
  ASSERT_EQ(callers_.size(), 1u);
  // callers_ holds r3, the first argument register, as each message began.
  EXPECT_EQ(callers_[0], b->wrapper);
  EXPECT_EQ(managed::ClassOf(b->wrapper), cls);
  EXPECT_EQ(script().Read<int32_t>(b->wrapper + 8), b->id) << "instance id at +8";
}

}  // namespace
}  // namespace engine_test
