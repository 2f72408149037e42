// What every class of the late library shares: each behaviour's constructor runs the engine's
// base constructor before anything else, the class tables hold their methods in their slots, and
// each coroutine pair's generator makes independent enumerators of its owner.
#include "flash_coroutine.h"
#include "flicker_coroutine.h"
#include "late_fixture.h"
#include "quad_draw_coroutine.h"

namespace late_test {
namespace {

class ClassListsTest : public LateFixture {};

TEST_F(ClassListsTest, EveryConstructorRunsTheBaseConstructorFirst) {
  for (const char* cls :
       {"FlashToggle", "FlickerToggle", "WaveformSource", "PeriodicMoverA", "PeriodicMoverB",
        "RandomScaleA", "RandomScaleB", "ConstantTransformZ", "ConstantTransformY",
        "StringFieldSwitch", "TwoStateSender", "ConditionalObjectCall", "PassQuadOverlay"}) {
    engine::GameObject* go = MakeObject(cls);
    scripting::StartStubCallRecord();
    const uint32_t b = AddBehaviour(go, cls);
    const auto calls = scripting::StopStubCallRecord();
    ASSERT_FALSE(calls.empty()) << cls;
    EXPECT_EQ(calls[0].symbol, "UnityEngine.MonoBehaviour::.ctor") << cls;
    EXPECT_EQ(calls[0].arguments[0].word(), b) << cls;
    EXPECT_EQ(CallsTo(calls, "UnityEngine.MonoBehaviour::.ctor"), 1u) << cls;
  }
}

TEST_F(ClassListsTest, EachGeneratorMakesIndependentEnumeratorsOfItsOwner) {
  struct Case {
    const char* generator;
    const char* enumerator;
    const char* owner_class;
    uint32_t create_slot;
  };
  const Case cases[] = {
      {"FlashCoroutine", "FlashCoroutine/Enumerator", "FlashToggle",
       kSlotFlashCoroutineCreateEnumerator},
      {"FlickerCoroutine", "FlickerCoroutine/Enumerator", "FlickerToggle",
       kSlotFlickerCoroutineCreateEnumerator},
      {"QuadDrawCoroutine", "QuadDrawCoroutine/Enumerator", "PassQuadOverlay",
       kSlotQuadDrawCoroutineCreateEnumerator},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generator);
    const uint32_t owner = AddBehaviour(MakeObject(c.owner_class), c.owner_class);
    const auto generator = script().New<FlashCoroutine>(c.generator);  // owner at 0x08 in each
    script().Call(scripting::FindFunction(std::string(c.generator) + "::.ctor"), generator, owner);
    EXPECT_EQ(generator->owner.get().address, owner);
    const uint32_t create = managed::VirtualTarget(generator.address, c.create_slot);
    const auto a = gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(create, generator));
    const auto b = gref<FlashCoroutineEnumerator>(script().Call<uint32_t>(create, generator));
    ASSERT_NE(a.address, b.address);
    for (const auto e : {a, b}) {
      EXPECT_EQ(managed::ClassOf(e), managed::FindClass(c.enumerator));
      EXPECT_EQ(e->owner.get().address, owner);  // owner at 0x10 in each
      EXPECT_EQ(e->state.get(), 0);
    }
    a->state = 2;
    EXPECT_EQ(b->state.get(), 0);
  }
}

}  // namespace
}  // namespace late_test
