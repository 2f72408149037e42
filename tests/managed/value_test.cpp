// Boxing, exceptions by kind and type token, checked arithmetic, math and the random source.
#include <cmath>
#include <limits>
#include <set>

#include "managed_fixture.h"

namespace managed_test {
namespace {

using managed::ExceptionKind;
using managed::ObjectRef;

// Checks the managed runtime through two entries: the native helpers in the managed namespace, and
// functions looked up by name with MscorlibAddress and run by frame().Call. Calls that must raise
// mostly go through KindRaisedBy, which yields the kind for comparison; the exception tests catch
// ManagedException themselves because they also read the object behind it. The RandomSource tests
// need no frame, so they use plain TEST and build their own generators from fixed seeds.
TEST_F(ManagedTest, BoxingKeepsTheValueAtOffset8AndUnboxingChecksTheClass) {
  const managed::Builtins& b = managed::builtins();
  uint32_t i = managed::BoxInt32(-3);
  uint32_t u = managed::BoxUInt32(0xFFFFFFF0u);
  uint32_t f = managed::BoxSingle(1.25f);
  uint32_t t = managed::BoxBoolean(true);
  EXPECT_EQ(managed::ClassOf(i), b.int32);
  EXPECT_EQ(script::Load<int32_t>(i + 8), -3);
  EXPECT_EQ(script::Load<uint32_t>(u + 8), 0xFFFFFFF0u);
  EXPECT_EQ(script::Load<float>(f + 8), 1.25f);
  // A boxed boolean is read as one byte, unlike the four-byte values above.
  EXPECT_EQ(script::Load<uint8_t>(t + 8), 1);
  EXPECT_EQ(managed::UnboxInt32(i), -3);
  EXPECT_EQ(managed::UnboxUInt32(u), 0xFFFFFFF0u);
  EXPECT_EQ(managed::UnboxSingle(f), 1.25f);
  EXPECT_TRUE(managed::UnboxBoolean(t));
  // Int32 and UInt32 boxes both hold four bytes at the same offset, so only the class tells them
  // apart. Unboxing must compare classes, not reinterpret the bits.
  EXPECT_EQ(KindRaisedBy([&] { managed::UnboxInt32(u); }), ExceptionKind::kInvalidCast);
  // Address 0 is the null reference; it has no class to compare, so the result is a null reference
  // error and not an invalid cast.
  EXPECT_EQ(KindRaisedBy([&] { managed::UnboxSingle(0); }), ExceptionKind::kNullReference);
  // Compiled code's box and unbox helpers.
  uint32_t value = frame().AllocValue(rex::be<int32_t>(41));
  ObjectRef boxed = frame().Call<ObjectRef>(MscorlibAddress("Mono.Runtime::Box"), b.int32, value);
  EXPECT_EQ(managed::UnboxInt32(boxed.address), 41);
  // Unlike UnboxInt32, this helper returns where the value lies inside the box, not the value
  // itself, so its caller has to load from that address.
  uint32_t inside = frame().Call<uint32_t>(MscorlibAddress("Mono.Runtime::Unbox"), boxed, b.int32);
  EXPECT_EQ(inside, boxed.address + 8);
  EXPECT_EQ(KindRaisedBy([&] { frame().Call<uint32_t>(MscorlibAddress("Mono.Runtime::Unbox"), boxed, b.single); }),
            ExceptionKind::kInvalidCast);
}

TEST_F(ManagedTest, EachExceptionKindHasItsClassAndToken) {
  struct Case {
    ExceptionKind kind;
    uint32_t token;
    const char* name;
  };
  const Case cases[] = {
      {ExceptionKind::kIndexOutOfRange, 0x02000144, "System.IndexOutOfRangeException"},
      {ExceptionKind::kDivideByZero, 0x02000128, "System.DivideByZeroException"},
      {ExceptionKind::kArithmetic, 0x02000103, "System.ArithmeticException"},
      {ExceptionKind::kOverflow, 0x0200016A, "System.OverflowException"},
      {ExceptionKind::kInvalidCast, 0x02000146, "System.InvalidCastException"},
      {ExceptionKind::kNullReference, 0x02000158, "System.NullReferenceException"},
      {ExceptionKind::kArrayTypeMismatch, 0x02000104, "System.ArrayTypeMismatchException"},
      {ExceptionKind::kInvalidOperation, 0x02000147, "System.InvalidOperationException"},
      {ExceptionKind::kArgumentOutOfRange, 0x020000FE, "System.ArgumentOutOfRangeException"},
      {ExceptionKind::kFormat, 0x02000134, "System.FormatException"},
  };
  // Looked up once, since each case calls the same function with a different token.
  uint32_t throw_by_token = MscorlibAddress("Mono.Runtime::ThrowByToken");
  for (const Case& c : cases) {
    // The enumerators carry the type tokens as their numeric values, so a kind converts to its
    // token by a plain cast.
    EXPECT_EQ(static_cast<uint32_t>(c.kind), c.token);
    try {
      // The second argument stands for the address of the raising code; the object must hand the
      // same number back in raiseAddress.
      frame().Call(throw_by_token, c.token, 0x89900444u);
      // Reached only when the call returns. ADD_FAILURE does not leave the test, so the remaining
      // kinds are still tried.
      ADD_FAILURE() << "no exception for " << c.name;
    } catch (const managed::ManagedException& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.class_name(), c.name);
      // Without a message, what() is the bare class name. Once a message is set, it becomes
      // "class: message", as the next test shows.
      EXPECT_STREQ(e.what(), c.name);
      EXPECT_EQ(e.object()->token.get(), c.token);
      EXPECT_EQ(e.object()->raiseAddress.get(), 0x89900444u);
      EXPECT_TRUE(managed::IsInstanceOf(e.address(), managed::builtins().exception));
    }
  }
  // Divide-by-zero and overflow are arithmetic exceptions.
  EXPECT_TRUE(managed::DerivesFrom(managed::builtins().divide_by_zero, managed::builtins().arithmetic));
  // This matters to handlers: a catch of ArithmeticException has to take overflows as well.
  EXPECT_TRUE(managed::DerivesFrom(managed::builtins().overflow, managed::builtins().arithmetic));
  // An unknown token raises System.Exception and keeps the token.
  try {
    managed::ThrowByToken(0x02000999);
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), ExceptionKind::kException);
    EXPECT_EQ(e.class_name(), "System.Exception");
    EXPECT_EQ(e.object()->token.get(), 0x02000999u);
  }
}

TEST_F(ManagedTest, ThrownExceptionObjectsCarryTheirMessage) {
  auto e = managed::NewException(ExceptionKind::kInvalidOperation);
  // NewException picks the class from the kind; the base class constructor is then run on that
  // object to store the message. The object must still report kInvalidOperation afterwards.
  frame().Call(MscorlibAddress("System.Exception::.ctor(string)"), e, managed::NewStringUtf8("list changed"));
  try {
    frame().Call(MscorlibAddress("Mono.Runtime::Throw"), e);
    FAIL();
  } catch (const managed::ManagedException& x) {
    EXPECT_EQ(x.kind(), ExceptionKind::kInvalidOperation);
    EXPECT_STREQ(x.what(), "System.InvalidOperationException: list changed");
    // The virtual call goes through the object's own ToString slot, so managed code and what()
    // must agree on the text.
    EXPECT_EQ(managed::ToUtf8(script::CallVirtual<managed::StringRef>(frame(), x.object(),
                                                                      managed::kSlotToString)),
              "System.InvalidOperationException: list changed");
  }
}

TEST_F(ManagedTest, CheckedIntegerArithmetic) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(managed::CheckedAdd(kMax - 1, 1), kMax);
  EXPECT_EQ(managed::CheckedSub(kMin + 1, 1), kMin);
  // The product lies just inside the range: 46341 * 46340 = 2147441940, below 2147483648.
  // Multiplying 46341 by itself would give 2147488281 and no longer fit.
  EXPECT_EQ(managed::CheckedMul(-46341, 46340), -2147441940);
  EXPECT_EQ(KindRaisedBy([] { managed::CheckedAdd(kMax, 1); }), ExceptionKind::kOverflow);
  EXPECT_EQ(KindRaisedBy([] { managed::CheckedSub(kMin, 1); }), ExceptionKind::kOverflow);
  // 65536 * 32768 is exactly 2147483648, one more than kMax.
  EXPECT_EQ(KindRaisedBy([] { managed::CheckedMul(65536, 32768); }), ExceptionKind::kOverflow);
  // Division truncates toward zero, and the remainder takes the sign of the dividend: -3 * 2 + -1
  // = -7. Flooring would give -4 and 1 instead.
  EXPECT_EQ(managed::CheckedDiv(-7, 2), -3);
  EXPECT_EQ(managed::CheckedRem(-7, 2), -1);
  EXPECT_EQ(KindRaisedBy([] { managed::CheckedDiv(1, 0); }), ExceptionKind::kDivideByZero);
  // The quotient 2147483648 does not fit, yet the kind is kArithmetic and not kOverflow, unlike
  // the additions and products above.
  EXPECT_EQ(KindRaisedBy([] { managed::CheckedDiv(kMin, -1); }), ExceptionKind::kArithmetic);
  EXPECT_EQ(KindRaisedBy([] { managed::CheckedRem(5, 0); }), ExceptionKind::kDivideByZero);
}

TEST_F(ManagedTest, FloatConversionsSaturateOrRaise) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const double nan = std::nan("");
  // When checked_ok is true, saturated is also the result expected of the checked conversion;
  // otherwise the checked one must raise kOverflow.
  struct Case {
    double in;
    int32_t saturated;
    bool checked_ok;
  };
  // Inputs are doubles because a float cannot hold 2147483647 exactly. Both limits themselves
  // convert, one step beyond them fails, and NaN saturates to kMin, not to 0.
  const Case cases[] = {
      {2.9, 2, true},        {-2.9, -2, true},        {2147483647.0, kMax, true},
      {2147483648.0, kMax, false}, {-2147483648.0, kMin, true}, {-2147483649.0, kMin, false},
      {1e30, kMax, false},   {-1e30, kMin, false},    {nan, kMin, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(managed::SaturatingToInt32(c.in), c.saturated) << c.in;
    if (c.checked_ok) {
      EXPECT_EQ(managed::CheckedToInt32(c.in), c.saturated) << c.in;
    } else {
      EXPECT_EQ(KindRaisedBy([&] { managed::CheckedToInt32(c.in); }), ExceptionKind::kOverflow) << c.in;
    }
  }
  EXPECT_EQ(managed::SaturatingToUInt32(-1.0), 0u);
  EXPECT_EQ(managed::SaturatingToUInt32(5e9), 0xFFFFFFFFu);
  // The 64-bit conversion follows the same rules: truncate, clamp at the limits, NaN to the
  // minimum. The last input is 2^32 + 0.5, so a result cut to 32 bits would come out as 0.
  uint32_t to_long = MscorlibAddress("Mono.Runtime::FloatToLong");
  EXPECT_EQ(frame().Call<int64_t>(to_long, -3.75), -3);
  EXPECT_EQ(frame().Call<int64_t>(to_long, 1e19), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(frame().Call<int64_t>(to_long, nan), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(frame().Call<int64_t>(to_long, 4294967296.5), 4294967296LL);
}

TEST_F(ManagedTest, MathAsTheEngineComputesIt) {
  struct Round {
    float in, round, floor;
    int32_t round_int;
  };
  // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The -0.0f entry
  // compares equal to 0.0f, so the sign of a zero result is not tested.
  const Round rounds[] = {{0.5f, 0.0f, 0.0f, 0},   {1.5f, 2.0f, 1.0f, 2},   {2.5f, 2.0f, 2.0f, 2},
                          {-0.5f, -0.0f, -1.0f, 0}, {-1.5f, -2.0f, -2.0f, -2}, {2.4f, 2.0f, 2.0f, 2},
                          {-2.6f, -3.0f, -3.0f, -3}};
  for (const Round& r : rounds) {
    EXPECT_EQ(managed::Round(r.in), r.round) << r.in;
    EXPECT_EQ(managed::Floor(r.in), r.floor) << r.in;
    EXPECT_EQ(managed::RoundToInt(r.in), r.round_int) << r.in;
  }
  EXPECT_EQ(managed::FloorToInt(-0.5f), -1);
  EXPECT_EQ(managed::FloorToInt(3e9f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(managed::Clamp(5, 0, 3), 3);
  EXPECT_EQ(managed::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(managed::Clamp(2.5f, 0.0f, 1.0f), 1.0f);
  // NaN must pass through and not turn into one of the bounds.
  EXPECT_TRUE(std::isnan(managed::Clamp(std::nanf(""), 0.0f, 1.0f)));
  EXPECT_EQ(managed::Clamp01(-0.25f), 0.0f);
  EXPECT_EQ(managed::Min(2.0f, 1.0f), 1.0f);
  EXPECT_EQ(managed::Max(-1, -2), -1);
  EXPECT_EQ(managed::Abs(-3), 3);
  // The positive counterpart of the minimum, 2147483648, has no int32_t value, so Abs raises.
  EXPECT_EQ(KindRaisedBy([] { managed::Abs(std::numeric_limits<int32_t>::min()); }), ExceptionKind::kOverflow);
  EXPECT_EQ(frame().Call<double>(MscorlibAddress("System.Math::Round(double)"), 3.5), 4.0);
  // The quotient -3.75 is truncated to -3, leaving -7.5 + 6 = -1.5. A remainder from the nearest
  // quotient, -4, would be 0.5.
  EXPECT_EQ(frame().Call<double>(MscorlibAddress("Mono.Runtime::DoubleRemainder"), -7.5, 2.0), -1.5);
  // NaN wins over a number here, unlike std::fmin, which would return 1.0.
  EXPECT_TRUE(std::isnan(frame().Call<float>(MscorlibAddress("System.Math::Min(float,float)"),
                                             std::nanf(""), 1.0f)));
}

TEST(RandomSource, IsDeterministicPerSeed) {
  managed::RandomSource a(1234), b(1234), c(1235);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    uint32_t x = a.NextUInt32();
    EXPECT_EQ(x, b.NextUInt32());
    // One difference in 50 draws is enough. After the first, the short circuit stops drawing from
    // c, which no longer matters.
    differs = differs || x != c.NextUInt32();
  }
  EXPECT_TRUE(differs);
  a.Seed(7);
  // Restoring a saved state must rewind the generator, so the draw after set_state repeats the one
  // made after the save.
  auto state = a.state();
  float first = a.Value();
  a.set_state(state);
  EXPECT_EQ(a.Value(), first);
}

TEST(RandomSource, RangesFollowTheEngine) {
  managed::RandomSource r(99);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    int32_t v = r.Range(1, 6);
    EXPECT_GE(v, 1);
    EXPECT_LT(v, 6);
    seen.insert(v);
    // The first argument is included and the second is not, even when reversed: Range(6, 1) gives
    // 2 to 6. Float ranges may return both ends.
    int32_t reversed = r.Range(6, 1);
    EXPECT_GT(reversed, 1);
    EXPECT_LE(reversed, 6);
    float f = r.Range(-2.0f, 3.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 3.0f);
    float u = r.Value();
    EXPECT_GE(u, 0.0f);
    EXPECT_LE(u, 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u);  // every value of [1, 6) comes up
  // An empty range has no value below its upper end, so equal bounds return the bound itself.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
  // The full int range does not overflow.
  int32_t wide = r.Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // The width here is 2^32 - 1, more than int32_t can hold; the upper end must still be left out.
  EXPECT_LT(wide, std::numeric_limits<int32_t>::max());
}

TEST(RandomSource, ScriptedDrawsAnswerInOrderThenTheGenerator) {
  // The twin shares the seed but gets no script, so it shows what the generator would draw next.
  managed::RandomSource r(5), twin(5);
  r.ScriptInts({3, 0});
  r.ScriptFloats({0.25f, 1.0f});
  EXPECT_EQ(r.Range(1, 6), 3);
  EXPECT_EQ(r.Range(0, 13), 0);
  // A scripted float is the result itself, not a fraction of the range: scaling 0.25 over -1 to 1
  // would give -0.5.
  EXPECT_EQ(r.Range(-1.0f, 1.0f), 0.25f);
  EXPECT_EQ(r.Value(), 1.0f);
  EXPECT_EQ(r.scripted_left(), 0u);
  // The scripted draws left the generator where it was.
  EXPECT_EQ(r.Range(0, 1000), twin.Range(0, 1000));
  EXPECT_EQ(r.Value(), twin.Value());
  // Integer ranges are logged from the script's start, including (0, 1000), which the generator
  // answered. Float ranges do not appear.
  const std::vector<std::pair<int32_t, int32_t>> asked = {{1, 6}, {0, 13}, {0, 1000}};
  EXPECT_EQ(r.int_ranges(), asked);
  // A value the range cannot give fails loudly, for either bound and either kind.
  struct Case {
    int32_t draw, lo, hi;
  };
  // In turn: the excluded upper end, a value below the range, the excluded end of a reversed
  // range, and a value other than the single one that equal bounds allow.
  for (const Case& c : {Case{6, 1, 6}, Case{0, 1, 6}, Case{1, 6, 1}, Case{5, 4, 4}}) {
    r.ScriptInts({c.draw});
    EXPECT_THROW(r.Range(c.lo, c.hi), std::logic_error) << c.draw;
  }
  r.ScriptFloats({2.0f});
  EXPECT_THROW(r.Range(-1.0f, 1.0f), std::logic_error);
  // Two draws are left unused on purpose, so that ClearScript has something to discard.
  r.ScriptInts({2, 2});
  r.ClearScript();
  EXPECT_EQ(r.scripted_left(), 0u);
  EXPECT_TRUE(r.int_ranges().empty());
  r.Range(0, 5);
  EXPECT_TRUE(r.int_ranges().empty());  // nothing is recorded outside a script
}

}  // namespace
}  // namespace managed_test
