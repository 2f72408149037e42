// The two function-reference types' late-bound call: the first argument converted by the language
// runtime, the result boxed (FloatFunction); the reference run and null returned (VoidFunction).
#include "float_function.h"
#include "late_fixture.h"
#include "player/managed/box.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "void_function.h"

namespace late_test {
namespace {

// Each test wraps a native double in a delegate, calls the type's late-bound entry with an object
// array, and judges the call by its result or exception together with the double's own record of
// having run.
class FunctionReferenceTest : public LateFixture {
 protected:
  // A FloatFunction whose method doubles its argument and counts its calls.
  gref<managed::Delegate> Doubler() {
    // The double captures this, so the delegate must not be called after the fixture is gone.
    const uint32_t method =
        script().AddTypedDouble<float(uint32_t, float)>([this](uint32_t, float x) {
          seen_.push_back(x);
          return x * 2.0f;
        });
    return managed::NewDelegate(managed::FindClass("FloatFunction"),
                                script().NewObject("System.Object"), method);
  }
  uint32_t Objects(const std::vector<uint32_t>& items) {
    return script().NewReferenceArray("System.Object", items);
  }
  // One entry per run, in order, so its size is the call count.
  std::vector<float> seen_;
};

TEST_F(FunctionReferenceTest, AFloatFunctionTakesTheFirstArgumentAsAFloatAndBoxesItsResult) {
  struct Case {
    const char* what;
    std::vector<uint32_t> args;
    float passed;
  };
  const Case cases[] = {
      {"a boxed float", {managed::BoxSingle(1.5f)}, 1.5f},
      {"a boxed integer", {managed::BoxInt32(-3)}, -3.0f},
      {"only the first of two", {managed::BoxSingle(0.25f), managed::BoxSingle(9.0f)}, 0.25f},
  };
  const auto f = Doubler();
  for (const Case& c : cases) {
    // The cases share one delegate; without this the second would compare {1.5, -3} with {-3}.
    seen_.clear();
    const uint32_t result =
        script().Call<uint32_t>(fn::FloatFunction_CallWithArguments, f, Objects(c.args));
    // Comparing the whole vector checks value and count together: with 0.25 and 9 passed, only
    // {0.25} is accepted.
    ASSERT_EQ(seen_, std::vector<float>{c.passed}) << c.what;
    ASSERT_EQ(managed::ClassOf(result), managed::FindClass("System.Single")) << c.what;
    // Exact equality holds because these values double without rounding: 1.5 to 3, -3 to -6, 0.25
    // to 0.5.
    EXPECT_EQ(managed::UnboxSingle(result), c.passed * 2.0f) << c.what;
  }
}

TEST_F(FunctionReferenceTest, AFloatFunctionFailsBeforeItsCallWithoutANumberFirst) {
  struct Case {
    const char* what;
    // Needed because an empty args list already stands for an empty array; when set, 0 is passed
    // instead.
    bool null_array;
    std::vector<uint32_t> args;
    managed::ExceptionKind kind;
  };
  const Case cases[] = {
      {"an empty array", false, {}, managed::ExceptionKind::kIndexOutOfRange},
      {"no array", true, {}, managed::ExceptionKind::kNullReference},
      {"a null first element", false, {0u}, managed::ExceptionKind::kNullReference},
      {"a text first", false, {0u}, managed::ExceptionKind::kInvalidCast},
  };
  const auto f = Doubler();
  for (const Case& c : cases) {
    std::vector<uint32_t> args = c.args;
    // The table's 0 is a placeholder here, replaced by a string. A row expecting kInvalidCast
    // therefore needs at least one element.
    if (c.kind == managed::ExceptionKind::kInvalidCast) args[0] = script().NewString("1.5");
    try {
      script().Call<uint32_t>(fn::FloatFunction_CallWithArguments, f,
                              c.null_array ? 0u : Objects(args));
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const managed::ManagedException& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.what;
    }
    // Nothing clears seen_ between cases, so a run in one case fails the later ones too.
    EXPECT_TRUE(seen_.empty()) << c.what;
  }
}

TEST_F(FunctionReferenceTest, AVoidFunctionRunsOnceAndGivesNullWhateverItsArguments) {
  int runs = 0;
  const uint32_t method = script().AddTypedDouble<void(uint32_t)>([&runs](uint32_t) { ++runs; });
  const auto v = managed::NewDelegate(managed::FindClass("VoidFunction"),
                                      script().NewObject("System.Object"), method);
  for (const uint32_t args : {0u, Objects({}), Objects({managed::BoxSingle(1.0f)})}) {
    // Reset for each argument, so a missed run cannot be hidden by a double one.
    runs = 0;
    EXPECT_EQ(script().Call<uint32_t>(fn::VoidFunction_CallWithArguments, v, args), 0u);
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(FunctionReferenceTest, BothTypesAreDelegatesWithTheLateBoundCallInTheirClassTable) {
  for (const char* name : {"FloatFunction", "VoidFunction"}) {
    const managed::ClassHandle cls = managed::FindClass(name);
    // A zero handle ends the test before the class is queried.
    ASSERT_NE(cls, 0u) << name;
    EXPECT_TRUE(managed::DerivesFrom(cls, managed::FindClass("System.MulticastDelegate"))) << name;
    EXPECT_NE(managed::SlotOffsetOf(cls, "CallWithArguments"), 0u) << name;
  }
}

}  // namespace
}  // namespace late_test
