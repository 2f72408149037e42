// The flash and flicker toggles and their coroutine pairs: the defaults, the coroutine method,
// the steps of each resume state with the engine calls they make in order, and the owner's
// fields read afresh at every draw.
#include "flash_toggle.h"

#include "engine_stubs.h"
#include "flash_coroutine.h"
#include "flicker_coroutine.h"
#include "flicker_toggle.h"
#include "late_fixture.h"
#include "player/managed/class.h"

namespace late_test {
namespace {

using Symbols = std::vector<std::string>;

constexpr const char* kGetLight = "UnityEngine.Component::get_light";
constexpr const char* kSetEnabled = "UnityEngine.Behaviour::set_enabled";
constexpr const char* kRange = "UnityEngine.Random::Range(float,float)";
constexpr const char* kSetIntensity = "UnityEngine.Light::set_intensity";
constexpr const char* kNewWait = "UnityEngine.WaitForSeconds::.ctor(float)";

// The light is fetched twice, once to enable it and once to set its intensity. The first draw is
// the level and the second the wait, so an on step uses two draws.
const Symbols kOnStep = {kGetLight,     kSetEnabled, kGetLight, kRange,
                         kSetIntensity, kRange,      kNewWait};
// An off step makes a single draw, for the wait, and does not touch the intensity.
const Symbols kOffStep = {kGetLight, kSetEnabled, kRange, kNewWait};

class FlashToggleTest : public LateFixture {
 protected:
  void SetUp() override {
    LateFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lines below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    object_ = MakeObject("lamp");
    light_ = AddLight(object_);
    // Each draw gives the next of 0.25, 0.5, 0.75, ... and records its two ends.
    script().BindStub(stub::Random_RangeFloat, [this](float lo, float hi) {
      // The pair is stored before the size is read, so the first draw gives 0.25 and the third
      // 0.75. The result ignores the range asked for and may lie outside it, which makes each
      // value identify its place in the draw order.
      ranges_.push_back({lo, hi});
      return 0.25f * static_cast<float>(ranges_.size());
    });
  }
  // One Step of the enumerator through the enumerator interface, as the engine's runner makes it,
  // with the stub calls it made.
  template <typename E>
  bool StepOnce(gref<E> e, std::vector<scripting::StubCall>* calls = nullptr) {
    return StepOnce(e.address, calls);
  }
  // Working on a plain address lets the tests step both kinds of enumerator through the same code.
  // The record is always stopped, even when the caller passes no vector to receive it.
  bool StepOnce(uint32_t enumerator, std::vector<scripting::StubCall>* calls = nullptr) {
    const uint32_t move_next = managed::InterfaceTarget(
        enumerator, managed::FindClass("System.Collections.IEnumerator"), "MoveNext");
    scripting::StartStubCallRecord();
    const bool more = script().Call<bool>(move_next, enumerator);
    const auto record = scripting::StopStubCallRecord();
    if (calls) *calls = record;
    return more;
  }
  float WaitSeconds(uint32_t wait) {
    // The read below takes a float at a fixed offset, which means something only in an object of
    // this class.
    EXPECT_EQ(managed::ClassOf(wait), managed::FindClass("UnityEngine.WaitForSeconds"));
    return script().Read<float>(wait + engine::kWaitForSecondsDurationOffset);
  }

  engine::GameObject* object_ = nullptr;
  engine::Light* light_ = nullptr;
  // This also drives the drawn values, since the stub derives each one from its size. Clearing it
  // in mid-test would restart the sequence at 0.25.
  std::vector<std::pair<float, float>> ranges_;
};

TEST_F(FlashToggleTest, TheConstructorsStoreTheWaitsOfTheirClassAndALevelRangeOfZeroToOne) {
  const auto flash = AddBehaviourOf<FlashToggle>(object_, "FlashToggle");
  const auto flicker = AddBehaviourOf<FlickerToggle>(object_, "FlickerToggle");
  EXPECT_EQ(flash->minWait.get(), SlotFloatValue(kFlashToggleMinWait));
  EXPECT_EQ(flash->maxWait.get(), SlotFloatValue(kFlashToggleMaxWait));
  EXPECT_EQ(flicker->minWait.get(), SlotFloatValue(kFlickerToggleMinWait));
  EXPECT_EQ(flicker->maxWait.get(), SlotFloatValue(kFlickerToggleMaxWait));
  // The comparisons above would hold for any slot contents. These two lines also require a proper
  // flash range and a different upper wait for each class, so a constructor reading the other
  // class's maximum would be noticed.
  EXPECT_LT(flash->minWait.get(), flash->maxWait.get());
  EXPECT_NE(flash->maxWait.get(), flicker->maxWait.get());
  for (const float min_level : {flash->minLevel.get(), flicker->minLevel.get()}) {
    EXPECT_EQ(min_level, 0.0f);
  }
  EXPECT_EQ(flash->maxLevel.get(), 1.0f);
  EXPECT_EQ(flicker->maxLevel.get(), 1.0f);
}

TEST_F(FlashToggleTest, TheCoroutineMethodsReturnANewEnumeratorOfTheirPairInStateZero) {
  const auto flash = AddBehaviourOf<FlashToggle>(object_, "FlashToggle");
  const auto flicker = AddBehaviourOf<FlickerToggle>(object_, "FlickerToggle");
  const auto a =
      gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(fn::FlashToggle_Flash, flash));
  const auto b =
      gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(fn::FlashToggle_Flash, flash));
  const auto c =
      gref<FlickerCoroutineEnumerator>(script().Call<uint32_t>(fn::FlickerToggle_Flicker, flicker));
  EXPECT_NE(a.address, b.address);
  EXPECT_EQ(managed::ClassOf(a), managed::FindClass("FlashCoroutine/Enumerator"));
  EXPECT_EQ(managed::ClassOf(c), managed::FindClass("FlickerCoroutine/Enumerator"));
  EXPECT_EQ(a->owner.get().address, flash.address);
  EXPECT_EQ(c->owner.get().address, flicker.address);
  EXPECT_EQ(a->state.get(), 0);
  // Nothing has been yielded before the first step, so there is no wait object yet.
  EXPECT_EQ(a->current.get().address, 0u);
  // The enumerators derive from the first-pass library's base, the generators from the language
  // runtime's.
  EXPECT_TRUE(managed::DerivesFrom(managed::ClassOf(a), managed::FindClass("ScriptEnumerator")));
  EXPECT_TRUE(managed::DerivesFrom(managed::FindClass("FlashCoroutine"),
                                   managed::FindClass("Boo.Lang.GenericGenerator`1")));
}

TEST_F(FlashToggleTest, CreateEnumeratorGivesIndependentEnumeratorsOfTheSameOwner) {
  const auto flash = AddBehaviourOf<FlashToggle>(object_, "FlashToggle");
  const auto generator = script().New<FlashCoroutine>("FlashCoroutine");
  script().Call(fn::FlashCoroutine_ctor, generator, flash);
  EXPECT_EQ(generator->owner.get().address, flash.address);
  const uint32_t create =
      managed::VirtualTarget(generator.address, kSlotFlashCoroutineCreateEnumerator);
  const auto a = gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(create, generator));
  const auto b = gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(create, generator));
  ASSERT_NE(a.address, b.address);
  EXPECT_EQ(a->owner.get().address, flash.address);
  EXPECT_EQ(b->owner.get().address, flash.address);
  // Only the first enumerator is stepped. The second must stay in state zero, which shows that
  // progress is kept in the enumerator and not in the generator or the owner.
  EXPECT_TRUE(StepOnce(a));
  EXPECT_EQ(a->state.get(), kFlashAfterOn);
  EXPECT_EQ(b->state.get(), 0);
}

TEST_F(FlashToggleTest, AFlashCyclesOnOffOnWithStatesTwoThreeTwo) {
  const auto flash = AddBehaviourOf<FlashToggle>(object_, "FlashToggle");
  flash->minLevel = 0.1f;
  flash->maxLevel = 0.9f;
  flash->minWait = 0.2f;
  flash->maxWait = 0.6f;
  const auto e =
      gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(fn::FlashToggle_Flash, flash));
  struct Expected {
    Symbols calls;
    int32_t state;
    bool enabled;
    float intensity;
    float wait;
  };
  // The draws run across the steps: 0.25 and 0.5 for the first on step, 0.75 for the off step's
  // wait, then 1.0 and 1.25. The off step expects intensity 0.25 because it leaves the earlier
  // level in place.
  const Expected steps[] = {
      {kOnStep, kFlashAfterOn, true, 0.25f, 0.5f},  // level drawn first, then the duration
      {kOffStep, kFlashAfterOff, false, 0.25f, 0.75f},
      {kOnStep, kFlashAfterOn, true, 1.0f, 1.25f},
  };
  // The starting intensity is a value no draw here gives, so the first step passes only if it
  // really writes the level.
  light_->intensity = 7.0f;
  int n = 0;
  for (const Expected& s : steps) {
    SCOPED_TRACE(n++);
    std::vector<scripting::StubCall> calls;
    ASSERT_TRUE(StepOnce(e, &calls));
    EXPECT_EQ(SymbolsOf(calls), s.calls);
    EXPECT_EQ(e->state.get(), s.state);
    EXPECT_EQ(light_->enabled, s.enabled);
    EXPECT_EQ(light_->intensity, s.intensity);
    EXPECT_EQ(WaitSeconds(e->current.get().address), s.wait);
  }
  // Five pairs for three steps: level and wait, wait alone, then level and wait again.
  const std::vector<std::pair<float, float>> drawn = {
      {0.1f, 0.9f}, {0.2f, 0.6f}, {0.2f, 0.6f}, {0.1f, 0.9f}, {0.2f, 0.6f}};
  EXPECT_EQ(ranges_, drawn) << "levels from the level range, waits from the wait range";
}

TEST_F(FlashToggleTest, EveryStateButTheFinishedOneAndTheResumeStatesRunsTheBodyFromItsStart) {
  const auto flash = AddBehaviourOf<FlashToggle>(object_, "FlashToggle");
  const auto flicker = AddBehaviourOf<FlickerToggle>(object_, "FlickerToggle");
  struct Case {
    bool flicker;
    int32_t state;
    bool more;
    Symbols calls;
    int32_t state_after;
  };
  // State 1 is the finished state: the step returns false, makes no calls and stays at 1. For the
  // flash only state 2 leads to the off step, while 0, 3 and unknown values such as 1000 or -1 run
  // the on step. The flicker runs the on step from state 2 as well.
  const Case cases[] = {
      {false, 0, true, kOnStep, 2}, {false, 2, true, kOffStep, 3},   {false, 3, true, kOnStep, 2},
      {false, 4, true, kOnStep, 2}, {false, 1000, true, kOnStep, 2}, {false, -1, true, kOnStep, 2},
      {false, 1, false, {}, 1},     {true, 0, true, kOnStep, 2},     {true, 2, true, kOnStep, 2},
      {true, 3, true, kOnStep, 2},  {true, -7, true, kOnStep, 2},    {true, 1, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.flicker ? "flicker " : "flash ") << c.state);
    // Each case gets a new enumerator, so the state forced below and the empty current reference
    // do not carry over from the case before.
    const uint32_t e = c.flicker ? script().Call<uint32_t>(fn::FlickerToggle_Flicker, flicker)
                                 : script().Call<uint32_t>(fn::FlashToggle_Flash, flash);
    const auto en = gref<FlashCoroutineEnumerator>(e);  // both pairs keep state at 0x0C
    en->state = c.state;
    std::vector<scripting::StubCall> calls;
    EXPECT_EQ(StepOnce(e, &calls), c.more);
    EXPECT_EQ(SymbolsOf(calls), c.calls);
    EXPECT_EQ(en->state.get(), c.state_after);
    if (!c.more) {
      // The current field is read through the flash type for the flicker too, so the two layouts
      // must agree on that field as well as on the state.
      EXPECT_EQ(en->current.get().address, 0u) << "nothing yielded";
    }
  }
}

TEST_F(FlashToggleTest, AFlickerSwitchesTheLightOnAtEveryStepAndNeverOff) {
  const auto flicker = AddBehaviourOf<FlickerToggle>(object_, "FlickerToggle");
  const uint32_t e = script().Call<uint32_t>(fn::FlickerToggle_Flicker, flicker);
  for (int i = 0; i < 4; ++i) {
    std::vector<scripting::StubCall> calls;
    // Switching the light off before each step means it can be on afterwards only if that step
    // enabled it.
    light_->enabled = false;
    ASSERT_TRUE(StepOnce(e, &calls));
    EXPECT_TRUE(light_->enabled) << i;
    // Each step draws a level and then a wait, so the levels are the odd-numbered draws: 0.25 for
    // step 0, 0.75 for step 1 and 1.75 for step 3.
    EXPECT_EQ(light_->intensity, 0.25f * static_cast<float>(2 * i + 1)) << i;
    EXPECT_EQ(gref<FlickerCoroutineEnumerator>(e)->state.get(), 2);
    ASSERT_EQ(CallsTo(calls, kSetEnabled), 1u);
    // Enabling is the second call of the step, and its argument 1 is the new value, after the
    // receiver.
    EXPECT_EQ(calls[1].arguments[1].word(), 1u);
  }
}

TEST_F(FlashToggleTest, TheWaitRangeIsReadAtEachDrawSoAChangeCountsFromTheNextDraw) {
  const auto flash = AddBehaviourOf<FlashToggle>(object_, "FlashToggle");
  flash->minWait = 0.3f;
  flash->maxWait = 0.4f;
  const auto e =
      gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(fn::FlashToggle_Flash, flash));
  ASSERT_TRUE(StepOnce(e));
  const uint32_t first_wait = e->current.get().address;
  // The change falls between two steps. The first wait was the second draw, 0.5, and must still
  // read so after the second step, whose only draw must ask for 0.3 to 2.0.
  flash->maxWait = 2.0f;
  ASSERT_TRUE(StepOnce(e));
  EXPECT_EQ(WaitSeconds(first_wait), 0.5f) << "the wait already made keeps its duration";
  EXPECT_EQ(ranges_.back(), (std::pair<float, float>{0.3f, 2.0f}));
}

// On the engine's own random source: equal ends give that value, the default level range stays
// within 0 and 1.
TEST_F(FlashToggleTest, OnTheEnginesRandomSourceTheDrawsStayInTheirRanges) {
  // This replaces the fixture's counting stub for the library's slot, so the values below come
  // from the engine and no longer follow the 0.25 sequence.
  script().BindSlot(kModule, "UnityEngine.Random::Range(float,float)",
                    scripting::FindFunction("UnityEngine.Random::Range(float,float)"));
  const auto flash = AddBehaviourOf<FlashToggle>(object_, "FlashToggle");
  // With equal ends the wait is known exactly even though the source is random, so it can be
  // compared for equality.
  flash->minWait = 0.35f;
  flash->maxWait = 0.35f;
  const auto e =
      gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(fn::FlashToggle_Flash, flash));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(StepOnce(e));
    EXPECT_EQ(WaitSeconds(e->current.get().address), 0.35f);
    // A level is drawn only by on steps, so the intensity is checked on those, which are every
    // other one of the twenty.
    if (e->state.get() == kFlashAfterOn) {
      EXPECT_GE(light_->intensity, 0.0f);
      EXPECT_LE(light_->intensity, 1.0f);
    }
  }
}

}  // namespace
}  // namespace late_test
