// What the late script library's level behaviours need of the engine: a Start that returns an
// enumerator runs it as a coroutine, the timed wait, a message with one object argument, the
// light, a colour scaled by a number, the floor, and the language runtime's generator base and
// its conversion of a boxed value to a float; and for its screen effects a vector of three as a
// vector of four.
#include <cmath>
#include <limits>

#include "engine_fixture.h"
#include "player/engine/component_kinds.h"
#include "player/engine/lights.h"
#include "player/managed/box.h"
#include "player/managed/exception.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using Strings = std::vector<std::string>;

// A guest enumerator whose steps each yield what `yield` makes (a timed wait of the listed
// seconds, or null); MoveNext records the frame's time of every step.
class LevelSupportTest : public EngineTest {
 protected:
  // Built the way script code does it: the object is allocated, then its guest constructor stores
  // the duration. NewObject alone is not relied on to do that.
  uint32_t TimedWait(float seconds) {
    const uint32_t wait = managed::NewObject(managed::FindClass("UnityEngine.WaitForSeconds"));
    script().Call(Function("UnityEngine.WaitForSeconds::.ctor(float)"), wait, seconds);
    return wait;
  }
  // The class is registered on the first call and reused. Its two methods are shared by every
  // enumerator, so they find their own data in states_ by the object's address, which arrives in
  // r3. A negative entry in waits stands for a yielded null.
  uint32_t MakeEnumerator(std::vector<float> waits) {
    if (!enumerator_cls_) {
      // MoveNext notes the frame time on every call, including the last one, which returns false.
      // A list of one wait therefore leaves two times: the start and the moment the wait was over.
      const uint32_t move = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
        auto& s = states_[static_cast<uint32_t>(ctx.r3.u64)];
        step_times_.push_back(eng().time().time);
        // The count goes up even when the list is finished. With one wait, the first call sees 0 <
        // 1 and returns 1, the second sees 1 < 1 and returns 0.
        ctx.r3.u64 = s.steps++ < s.waits.size() ? 1 : 0;
      });
      const uint32_t current = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
        auto& s = states_[static_cast<uint32_t>(ctx.r3.u64)];
        // MoveNext has already counted this step, hence the minus one. The index is valid only
        // after a MoveNext that returned 1.
        const float seconds = s.waits[s.steps - 1];
        // Zero seconds still makes a wait object; only a negative number yields null.
        ctx.r3.u64 = seconds < 0 ? 0 : TimedWait(seconds);
      });
      managed::ClassDesc desc;
      desc.name = "T.TimedSteps";
      desc.instance_size = 0x10;
      desc.interfaces = {
          {"System.Collections.IEnumerator", {{"MoveNext", move, 0}, {"get_Current", current, 0}}}};
      // Kept in the fixture and not in a static: the methods capture this fixture, so the class
      // must not be used with another one.
      enumerator_cls_ = managed::RegisterClass(desc);
    }
    const uint32_t e = managed::NewObject(enumerator_cls_);
    states_[e] = {std::move(waits), 0};
    return e;
  }
  struct State {
    std::vector<float> waits;
    size_t steps;
  };
  // Keyed by the guest address of the enumerator object.
  std::map<uint32_t, State> states_;
  // Shared by all enumerators of a test, so a test clears it before each case.
  std::vector<float> step_times_;
  managed::ClassHandle enumerator_cls_ = 0;
};

// A class whose Start returns an enumerator: as a coroutine message it starts; as a plain
// message its result is not looked at.
TEST_F(LevelSupportTest, AStartThatReturnsAnEnumeratorRunsItAsACoroutine) {
  for (const bool coroutine : {false, true}) {  // the plain one first: nothing runs yet
    SCOPED_TRACE(coroutine);
    step_times_.clear();
    // Two null yields let the coroutine stay alive through both frames below; a third MoveNext
    // would end it.
    const uint32_t e = MakeEnumerator({-1.0f, -1.0f});
    managed::ClassDesc desc;
    desc.name = coroutine ? "T.StartsCoroutine" : "T.StartsNothing";
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = sizeof(RecorderLayout);
    // The last field marks the message as a coroutine. The method is the same in both rounds and
    // returns the enumerator either way, so this flag alone decides whether it runs.
    desc.messages = {{"Start",
                      script().AddDouble([e](PPCContext& ctx, uint8_t*) { ctx.r3.u64 = e; }),
                      coroutine}};
    const managed::ClassHandle cls = managed::RegisterClass(desc);
    EXPECT_EQ(managed::IsCoroutineMessage(cls, "Start"), coroutine);
    EXPECT_FALSE(managed::IsCoroutineMessage(cls, "Update")) << "a message the class lacks";
    // The derived class lists no messages of its own; the flag has to be found through its base.
    managed::ClassDesc derived;
    derived.name = std::string(desc.name) + ".Derived";
    derived.base_name = desc.name;
    derived.instance_size = desc.instance_size;
    EXPECT_EQ(managed::IsCoroutineMessage(managed::RegisterClass(derived), "Start"), coroutine)
        << "inherited with the method";
    eng().scene().AddScript(eng().scene().CreateGameObject("starter"), cls);
    // This frame calls Start, and the coroutine takes its first step within the same frame. The
    // next Step resumes it after the null yield, giving the second recorded time.
    Step(0.02f);
    EXPECT_EQ(step_times_.size(), coroutine ? 1u : 0u) << "the first step runs at once";
    Step(0.02f);
    EXPECT_EQ(step_times_.size(), coroutine ? 2u : 0u);
    EXPECT_EQ(eng().scripts().RunningCoroutines(), coroutine ? 1u : 0u);
  }
}

TEST_F(LevelSupportTest, ATimedWaitResumesAtTheFirstFrameItsTimeHasPassed) {
  const auto cls = RecorderClass("T.Waiter", {});
  engine::ScriptBehaviour* b = eng().scene().AddScript(eng().scene().CreateGameObject("w"), cls);
  Step(0.25f);  // frames of a quarter second: their times are exact
  struct Case {
    float seconds;
    float resumed_after;  // the start's time to the resuming frame's
  };
  // With frames of 0.25, a wait of 0.6 is not over at 0.25 or 0.5 and resumes at 0.75. A wait of
  // 0.5 resumes exactly at 0.5, so reaching the time is enough. Waits of 0 and 0.1 both take one
  // whole frame: even an empty wait doesn't resume in the frame that yielded it.
  const Case cases[] = {{0.5f, 0.5f}, {0.6f, 0.75f}, {0.0f, 0.25f}, {0.1f, 0.25f}};
  for (const Case& c : cases) {
    step_times_.clear();
    const float start = eng().time().time;
    // The first recorded time is the start, the second the step after the wait. The loop below
    // gives up after two seconds of engine time, so a coroutine that never resumes can't hang the
    // test.
    eng().scripts().StartCoroutine(b, MakeEnumerator({c.seconds}));
    while (step_times_.size() < 2 && eng().time().time < start + 2.0f) Step(0.25f);
    // Stops here if the loop gave up, since step_times_[1] would not exist.
    ASSERT_EQ(step_times_.size(), 2u) << c.seconds;
    EXPECT_EQ(step_times_[1] - start, c.resumed_after) << c.seconds;
  }
  // The constructor must store the seconds at the offset the engine names for them.
  const uint32_t wait = TimedWait(1.5f);
  EXPECT_EQ(script().Read<float>(wait + engine::kWaitForSecondsDurationOffset), 1.5f);
}

TEST_F(LevelSupportTest, TheWaitsAreObjectsOfTheEngine) {
  for (const char* name : {"UnityEngine.WaitForSeconds", "UnityEngine.WaitForEndOfFrame"}) {
    EXPECT_NE(managed::FindClass(name), 0u) << name;
  }
}

// A message's argument is unpacked before the call: an object goes in r4 as its address, a boxed
// integer in r4 as its value, and a boxed float in f1. The double records both registers whatever
// it was sent.
TEST_F(LevelSupportTest, AMessageWithAnObjectPassesItWhereItsTypeTravels) {
  struct Seen {
    uint32_t r4;
    double f1;
  };
  std::vector<Seen> seen;
  managed::ClassDesc desc;
  desc.name = "T.Hearer";
  desc.base_name = "UnityEngine.MonoBehaviour";
  desc.instance_size = sizeof(RecorderLayout);
  desc.messages = {{"Hear", script().AddDouble([&seen](PPCContext& ctx, uint8_t*) {
                      seen.push_back({static_cast<uint32_t>(ctx.r4.u64), ctx.f1.f64});
                    })}};
  const managed::ClassHandle cls = managed::RegisterClass(desc);
  engine::GameObject* go = eng().scene().CreateGameObject("hearing");
  eng().scene().AddScript(go, cls);
  // The same script is added twice on purpose, so that one message has two receivers.
  eng().scene().AddScript(go, cls);
  const uint32_t object = managed::NewObject(managed::FindClass("System.Object"));
  const uint32_t send =
      Function("UnityEngine.GameObject::SendMessage(string,object,SendMessageOptions)");
  // Marks a case that doesn't check r4. The boxed integer below is -2 and not -1, because -1 would
  // equal this marker and its check would be skipped.
  constexpr uint32_t kAnyWord = 0xFFFFFFFFu;  // r4 carries nothing of the argument
  struct Case {
    const char* what;
    uint32_t argument;
    uint32_t r4;
    double f1;
  };
  const Case cases[] = {
      {"an object as it is", object, object, -1.0},
      {"null", 0, 0, -1.0},
      {"a boxed float in f1", managed::BoxSingle(0.5f), kAnyWord, 0.5},
      {"a boxed integer in r4", managed::BoxInt32(-2), 0xFFFFFFFEu, -1.0},
  };
  for (const Case& c : cases) {
    seen.clear();
    // Fills f1 with a known number before the call. The cases that expect -1.0 show that an
    // argument without a float leaves the register alone.
    script().ctx().f1.f64 = -1.0;
    script().Call(send, go->wrapper, script().NewString("Hear"), c.argument, 1);
    ASSERT_EQ(seen.size(), 2u) << c.what << ": every behaviour with the method";
    if (c.r4 != kAnyWord) {
      EXPECT_EQ(seen[0].r4, c.r4) << c.what;
    }
    EXPECT_EQ(seen[0].f1, c.f1) << c.what;
  }
  // Option 1 asks for no receiver and 0 requires one. The silent call has to come first, as the
  // log keeps its lines and the second call writes the very text that the first must not.
  script().Call(send, go->wrapper, script().NewString("Nobody"), object, 1);
  EXPECT_FALSE(script().logs().contains("has no receiver"));
  script().Call(send, go->wrapper, script().NewString("Nobody"), object, 0);
  EXPECT_TRUE(script().logs().contains("SendMessage Nobody has no receiver (object hearing)"));
}

TEST_F(LevelSupportTest, ALightHasItsSwitchLevelColourAndRangeForScriptsAndSceneData) {
  engine::GameObject* go = eng().scene().CreateGameObject("lamp");
  // Without a light the property gives null, not an exception.
  EXPECT_EQ(
      script().Call<uint32_t>(Function("UnityEngine.Component::get_light"), go->transform->wrapper),
      0u);
  const engine::ComponentKind* kind = engine::FindComponentKind("Light");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->class_name, "UnityEngine.Light");
  // The names by which scene data reaches the light's fields.
  for (const char* p : {"enabled", "intensity", "color", "range"}) {
    EXPECT_NE(kind->FindProperty(p), nullptr) << p;
  }
  engine::Light* light = engine::AddLight(eng(), go);
  ASSERT_NE(light, nullptr);
  const uint32_t w =
      script().Call<uint32_t>(Function("UnityEngine.Component::get_light"), go->transform->wrapper);
  EXPECT_EQ(w, light->wrapper);
  // Written through the script setters, then read from the engine's own struct and again through
  // the getters: both sides must work on one set of values. The switch is set through Behaviour,
  // the base that holds it.
  script().Call(Function("UnityEngine.Light::set_intensity"), w, 0.75f);
  script().Call(Function("UnityEngine.Light::set_range"), w, 12.0f);
  script().Call(Function("UnityEngine.Behaviour::set_enabled"), w, false);
  EXPECT_EQ(light->intensity, 0.75f);
  EXPECT_EQ(light->range, 12.0f);
  EXPECT_FALSE(light->enabled);
  EXPECT_EQ(script().Call<float>(Function("UnityEngine.Light::get_intensity"), w), 0.75f);
  EXPECT_EQ(script().Call<float>(Function("UnityEngine.Light::get_range"), w), 12.0f);
}

TEST_F(LevelSupportTest, AColourScaledByANumberScalesAllFourAndTheFloorRoundsDown) {
  // Green goes from 1 to 2, so the product is not cut off at 1. Doubling a float is exact, which
  // allows plain equality even for 0.8.
  const unity::Colour c =
      script().Call<unity::Colour>(Function("UnityEngine.Color::op_Multiply(Color,float)"),
                                   unity::Colour{0.5f, 1.0f, 0.25f, 0.8f}, 2.0f);
  EXPECT_EQ(c.r.get(), 1.0f);
  EXPECT_EQ(c.g.get(), 2.0f);
  EXPECT_EQ(c.b.get(), 0.5f);
  EXPECT_EQ(c.a.get(), 1.6f);
  const uint32_t floor = Function("UnityEngine.Mathf::Floor(float)");
  struct Case {
    float value, floor;
  };
  // -0.25 tells a floor from a truncation: it must give -1, where cutting off the fraction would
  // give 0.
  for (const Case k :
       {Case{1.75f, 1.0f}, Case{-0.25f, -1.0f}, Case{3.0f, 3.0f}, Case{0.0f, 0.0f}}) {
    EXPECT_EQ(script().Call<float>(floor, k.value), k.floor) << k.value;
  }
}

TEST_F(LevelSupportTest, TheLanguageRuntimeConvertsBoxedNumbersToFloats) {
  const uint32_t unbox = Function("Boo.Lang.Runtime.RuntimeServices::UnboxSingle(object)");
  struct Case {
    const char* what;
    uint32_t value;
    float expected;
  };
  // 3000000000 lies above the largest int32, so the box's type has to be respected: the same bits
  // read as signed would give -1294967296.
  const Case cases[] = {
      {"a float", managed::BoxSingle(2.5f), 2.5f},
      {"an integer", managed::BoxInt32(-7), -7.0f},
      {"an unsigned integer", managed::BoxUInt32(3000000000u), 3.0e9f},
      {"a bool", managed::BoxBoolean(true), 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script().Call<float>(unbox, c.value), c.expected) << c.what;
  }
  struct Failure {
    const char* what;
    uint32_t value;
    managed::ExceptionKind kind;
  };
  // Null and a wrong type raise different exceptions, and a text is not parsed even when it spells
  // a number.
  const Failure failures[] = {
      {"null", 0, managed::ExceptionKind::kNullReference},
      {"a text", script().NewString("2.5"), managed::ExceptionKind::kInvalidCast},
  };
  for (const Failure& c : failures) {
    try {
      script().Call<float>(unbox, c.value);
      ADD_FAILURE() << c.what;
    } catch (const managed::ManagedException& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.what;
    }
  }
  // Generator classes of scripts derive from this one, so it has to be registered under the name
  // with its count of type parameters.
  EXPECT_NE(managed::FindClass("Boo.Lang.GenericGenerator`1"), 0u);
}

// What the late library's screen effects need beyond the other effects: a vector of three as a
// vector of four keeps the three and adds 0.
TEST_F(LevelSupportTest, AVectorOfThreeBecomesAVectorOfFourWithZeroLast) {
  const unity::Vector4 v = script().Call<unity::Vector4>(
      Function("UnityEngine.Vector4::op_Implicit(Vector3)"), unity::Vector3{0.25f, -2.0f, 7.5f});
  // Three different values, one of them negative, show a swapped or dropped component. The last is
  // 0 and not 1.
  EXPECT_EQ(v.x.get(), 0.25f);
  EXPECT_EQ(v.y.get(), -2.0f);
  EXPECT_EQ(v.z.get(), 7.5f);
  EXPECT_EQ(v.w.get(), 0.0f);
}

}  // namespace
}  // namespace engine_test
