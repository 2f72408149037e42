// Strings: layout, equality, concatenation, the texts of values, parsing and formatting.
#include <cmath>
#include <limits>

#include "managed_fixture.h"

namespace managed_test {
namespace {

using managed::ExceptionKind;
using managed::ObjectRef;
using managed::StringRef;

// The length sits at 8, after the object header, and the UTF-16 units start at 12. The emoji is
// U+1F600: less 0x10000 that is 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00. The
// length is therefore 4, and it leaves out the terminating unit at 20.
TEST_F(ManagedTest, StringsAreLengthAndBigEndianUnits) {
  StringRef s = managed::NewStringUtf8("Zé\xF0\x9F\x98\x80");  // Z, e-acute, one emoji (2 units)
  EXPECT_EQ(managed::ClassOf(s), managed::builtins().string);
  EXPECT_EQ(script::Load<int32_t>(s.address + 8), 4);
  EXPECT_EQ(script::Load<uint16_t>(s.address + 12), u'Z');
  EXPECT_EQ(script::Load<uint16_t>(s.address + 14), 0x00E9);
  EXPECT_EQ(script::Load<uint16_t>(s.address + 16), 0xD83D);
  EXPECT_EQ(script::Load<uint16_t>(s.address + 18), 0xDE00);
  EXPECT_EQ(script::Load<uint16_t>(s.address + 20), 0);  // the terminating unit
  EXPECT_EQ(managed::ToUtf8(s), "Zé\xF0\x9F\x98\x80");
  EXPECT_EQ(s->CharAt(1), u'é');
  // Index 4 is where the terminating unit lies. It exists in memory but is not part of the text,
  // so reading it is out of range.
  EXPECT_EQ(KindRaisedBy([&] { s->CharAt(4); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(KindRaisedBy([&] { StringRef()->Length(); }), ExceptionKind::kNullReference);
  // Converting a null reference gives an empty text, while asking it for its length raises a
  // null-reference exception.
  EXPECT_EQ(managed::ToUtf8(StringRef()), "");
  EXPECT_EQ(managed::ToUtf16(managed::NewString(u"ab")), u"ab");
  // References compare by identity here. Empty text yields the one shared empty string, and
  // interning the same text twice yields one object, but a newly made "lit" is a different object
  // from the interned one.
  EXPECT_EQ(managed::NewStringUtf8(""), managed::EmptyString());
  EXPECT_EQ(managed::InternString("lit"), managed::InternString("lit"));
  EXPECT_NE(managed::NewStringUtf8("lit"), managed::InternString("lit"));
}

TEST_F(ManagedTest, StringEqualityIsOrdinal) {
  StringRef a1 = managed::NewStringUtf8("abc");
  StringRef a2 = managed::NewStringUtf8("abc");
  struct Case {
    StringRef x, y;
    bool equal;
  };
  // Null equals only null and not the empty string. a1 and a2 are separate objects with equal
  // units, so their case passes only if the contents are compared. "ABC" shows that case matters,
  // and "ab" that a common prefix is not enough.
  const Case cases[] = {
      {StringRef(), StringRef(), true},
      {StringRef(), managed::EmptyString(), false},
      {a1, a2, true},
      {a1, managed::NewStringUtf8("abd"), false},
      {a1, managed::NewStringUtf8("ab"), false},
      {a1, managed::NewStringUtf8("ABC"), false},
      {managed::EmptyString(), managed::NewStringUtf8(""), true},
  };
  uint32_t op_equality = MscorlibAddress("System.String::op_Equality");
  uint32_t op_inequality = MscorlibAddress("System.String::op_Inequality");
  for (const Case& c : cases) {
    // Both orders are tried because the null and length checks could treat the two sides
    // differently. The guest operators must then agree with the host function.
    EXPECT_EQ(managed::StringEquals(c.x, c.y), c.equal);
    EXPECT_EQ(managed::StringEquals(c.y, c.x), c.equal);
    EXPECT_EQ(frame().Call<bool>(op_equality, c.x, c.y), c.equal);
    EXPECT_EQ(frame().Call<bool>(op_inequality, c.x, c.y), !c.equal);
  }
  EXPECT_TRUE(managed::IsNullOrEmpty(StringRef()));
  EXPECT_TRUE(managed::IsNullOrEmpty(managed::EmptyString()));
  EXPECT_FALSE(managed::IsNullOrEmpty(a1));
}

TEST_F(ManagedTest, ConcatenationTreatsNullAsEmpty) {
  StringRef a = managed::NewStringUtf8("a");
  StringRef bc = managed::NewStringUtf8("bc");
  StringRef none;
  EXPECT_EQ(managed::ToUtf8(managed::Concat(a, bc)), "abc");
  EXPECT_EQ(managed::ToUtf8(managed::Concat(none, bc)), "bc");
  EXPECT_EQ(managed::ToUtf8(managed::Concat(a, none, bc)), "abc");
  EXPECT_EQ(managed::ToUtf8(managed::Concat(bc, a, bc, a)), "bcabca");
  // Joining nulls gives the shared empty string, not null.
  EXPECT_EQ(managed::Concat(none, none), managed::EmptyString());
  uint32_t concat2 = MscorlibAddress("System.String::Concat(string,string)");
  uint32_t concat4 = MscorlibAddress("System.String::Concat(string,string,string,string)");
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(concat2, a, bc)), "abc");
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(concat4, a, none, bc, a)), "abca");
  // Index 1 is not set and stays null, so the array overload has to skip it: "bc", nothing, "a".
  auto parts = managed::NewArray<StringRef>(managed::builtins().string, 3);
  parts->set(0, bc);
  parts->set(2, a);
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(MscorlibAddress("System.String::Concat(string[])"),
                                                    parts)),
            "bca");
}

// Null contributes nothing, boxed values give their value's text, and an object whose class does
// not override ToString gives its class name. 4000000000 does not fit a signed 32-bit integer, so
// it comes out right only if the box's unsigned type is respected.
TEST_F(ManagedTest, ConcatenationOfObjectsUsesTheirTexts) {
  ClassHandle plain = PlainClass("Test.Plain");
  ObjectRef label = managed::NewStringUtf8("t=").as<managed::Object>();
  uint32_t concat2 = MscorlibAddress("System.String::Concat(object,object)");
  uint32_t concat3 = MscorlibAddress("System.String::Concat(object,object,object)");
  struct Case {
    uint32_t object;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {managed::BoxInt32(-5), "-5"},
      {managed::BoxUInt32(4000000000u), "4000000000"},
      {managed::BoxSingle(0.1f), "0.1"},
      {managed::BoxBoolean(false), "False"},
      {managed::NewObject(plain), "Test.Plain"},
      {managed::NewStringUtf8("x").address, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(concat2, label, ObjectRef(c.object))),
              std::string("t=") + c.text);
  }
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(concat3, ObjectRef(managed::BoxInt32(1)),
                                                    ObjectRef(), ObjectRef(managed::BoxInt32(2)))),
            "12");
}

TEST_F(ManagedTest, DecimalTextsOfIntegers) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // The smallest value has no positive counterpart in 32 bits, so its text cannot be made by
  // negating it as an int32.
  const Case ints[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {2147483647, "2147483647"},
                       {-2147483648LL, "-2147483648"}};
  for (const Case& c : ints) {
    EXPECT_EQ(managed::Int32Text(static_cast<int32_t>(c.value)), c.text);
    // An instance method of a value type receives the address of the value, not the value. It is
    // therefore placed in the frame in guest byte order and its guest address is passed.
    uint32_t value = frame().AllocValue(rex::be<int32_t>(static_cast<int32_t>(c.value)));
    EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(MscorlibAddress("System.Int32::ToString"), value)),
              c.text);
  }
  EXPECT_EQ(managed::UInt32Text(4294967295u), "4294967295");
  EXPECT_EQ(managed::ToUtf8(managed::UInt32ToString(0)), "0");
}

// The float text: shortest round trip, fixed notation for decimal exponents above -5 and below
// 15, scientific notation otherwise.
TEST_F(ManagedTest, FloatTextsAreShortestRoundTrip) {
  struct Case {
    float value;
    const char* text;
  };
  // The pairs around the limits matter most: 0.0001 has exponent -4 and stays fixed while 0.00001
  // with -5 does not, and 1e14 stays fixed while 1e15 does not. Exponents have at least two
  // digits. A third needs eight digits to be told from its neighbours, whereas the smallest
  // denormal, about 1.4E-45, is already unique as 1E-45.
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {123456.789f, "123456.79"},
      {100.0f, "100"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1.5e-7f, "1.5E-07"},
      {1e14f, "100000000000000"},
      {1e15f, "1E+15"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::nanf(""), "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(managed::FloatText(c.value), c.text);
    // NaN is unequal even to itself, so it is left out of the comparison. Negative zero compares
    // equal to zero, so its sign is checked by the text alone.
    if (!std::isnan(c.value)) {
      // Round trip: the text reads back to the same float.
      std::string t = managed::FloatText(c.value);
      if (t != "Infinity" && t != "-Infinity") {
        EXPECT_EQ(std::strtof(t.c_str(), nullptr), c.value) << t;
      }
    }
  }
  EXPECT_EQ(managed::DoubleText(0.1), "0.1");
  EXPECT_EQ(managed::DoubleText(1e100), "1E+100");
  // Single's ToString also takes the address of its value, so the float goes into the frame in
  // guest byte order.
  uint32_t value = frame().AllocValue(rex::be<float>(2.75f));
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(MscorlibAddress("System.Single::ToString"), value)),
            "2.75");
}

TEST_F(ManagedTest, IntegerParsing) {
  struct Good {
    const char* text;
    int32_t value;
  };
  // Spaces around the number, a sign of either kind and leading zeros are accepted, as are both
  // ends of the int32 range.
  const Good good[] = {{"0", 0},       {"42", 42},   {" -7 ", -7}, {"+3", 3},
                       {"007", 7},     {"2147483647", 2147483647},
                       {"-2147483648", std::numeric_limits<int32_t>::min()}};
  for (const Good& g : good) {
    EXPECT_EQ(managed::ParseInt32(managed::NewStringUtf8(g.text)), g.value) << g.text;
  }
  struct Bad {
    const char* text;
    ExceptionKind kind;
  };
  // Malformed text and numbers out of range raise different kinds. A sign without digits or a
  // space between digits is a format error. 2147483648 and -2147483649 are each one past the
  // range, and the twenty nines exceed 64 bits too, so a wider accumulator would also have to
  // notice them.
  const Bad bad[] = {{"", ExceptionKind::kFormat},           {"-", ExceptionKind::kFormat},
                     {"1a", ExceptionKind::kFormat},         {"a", ExceptionKind::kFormat},
                     {"1 2", ExceptionKind::kFormat},        {"2147483648", ExceptionKind::kOverflow},
                     {"-2147483649", ExceptionKind::kOverflow},
                     {"99999999999999999999", ExceptionKind::kOverflow}};
  uint32_t parse = MscorlibAddress("System.Int32::Parse");
  for (const Bad& b : bad) {
    StringRef s = managed::NewStringUtf8(b.text);
    EXPECT_EQ(KindRaisedBy([&] { frame().Call<int32_t>(parse, s); }), b.kind) << b.text;
  }
  // Null is an argument error, unlike the empty string, which is a format error.
  EXPECT_EQ(KindRaisedBy([&] { managed::ParseInt32(StringRef()); }), ExceptionKind::kArgument);
}

TEST_F(ManagedTest, FormattingWithObjectArguments) {
  uint32_t format1 = MscorlibAddress("System.String::Format(string,object)");
  uint32_t format2 = MscorlibAddress("System.String::Format(string,object,object)");
  // Sends the pattern through the guest function, with the argument given as an object address
  // where 0 stands for null.
  auto fmt = [&](const char* f, uint32_t a) {
    return managed::ToUtf8(frame().Call<StringRef>(format1, managed::NewStringUtf8(f), ObjectRef(a)));
  };
  EXPECT_EQ(fmt("Round {0}", managed::BoxInt32(3)), "Round 3");
  EXPECT_EQ(fmt("{0:D3}", managed::BoxInt32(7)), "007");
  // D3 counts digits only, so the minus sign comes on top of the three.
  EXPECT_EQ(fmt("{0:D3}", managed::BoxInt32(-7)), "-007");
  // The number after the comma is the total width: positive aligns to the right, negative to the
  // left. 12 in a width of 4 gets two spaces.
  EXPECT_EQ(fmt("[{0,4}]", managed::BoxInt32(12)), "[  12]");
  EXPECT_EQ(fmt("[{0,-4}]", managed::BoxInt32(12)), "[12  ]");
  EXPECT_EQ(fmt("{0:F2}", managed::BoxSingle(1.5f)), "1.50");
  // Doubled braces stand for literal ones, so the outer pairs print as braces and the inner pair
  // is the placeholder.
  EXPECT_EQ(fmt("{{{0}}}", managed::BoxInt32(1)), "{1}");
  EXPECT_EQ(fmt("none: {0}.", 0), "none: .");
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(format2, managed::NewStringUtf8("{1}-{0}"),
                                                    ObjectRef(managed::BoxInt32(1)),
                                                    ObjectRef(managed::BoxInt32(2)))),
            "2-1");
  // The faults are an index beyond the single argument, an unclosed placeholder, a lone closing
  // brace, an index that is no number, and an unknown format letter.
  for (const char* bad : {"{1}", "{0", "}", "{x}", "{0:Q}"}) {
    EXPECT_EQ(KindRaisedBy([&] { fmt(bad, managed::BoxInt32(1)); }), ExceptionKind::kFormat) << bad;
  }
  EXPECT_EQ(KindRaisedBy([&] { frame().Call<StringRef>(format1, StringRef(), ObjectRef()); }),
            ExceptionKind::kArgument);
}

TEST_F(ManagedTest, SubstringsAndCharacters) {
  StringRef s = managed::NewStringUtf8("hello");
  EXPECT_EQ(managed::ToUtf8(managed::Substring(s, 1, 3)), "ell");
  // Taking the whole text returns the same object, not a copy.
  EXPECT_EQ(managed::Substring(s, 0, 5), s);
  // A start equal to the length is allowed when nothing is taken, and gives the shared empty
  // string.
  EXPECT_EQ(managed::Substring(s, 5, 0), managed::EmptyString());
  // Each pair breaks one rule on the five-unit text: a negative start, 0 + 6 and 4 + 2 both past
  // 5, and a negative length.
  for (auto [start, length] : {std::pair{-1, 1}, {0, 6}, {4, 2}, {2, -1}}) {
    EXPECT_EQ(KindRaisedBy([&] { managed::Substring(s, start, length); }),
              ExceptionKind::kArgumentOutOfRange);
  }
  EXPECT_EQ(frame().Call<char16_t>(MscorlibAddress("System.String::get_Chars"), s, 4), u'o');
  EXPECT_EQ(frame().Call<int32_t>(MscorlibAddress("System.String::get_Length"), s), 5);
  // This overload takes the character itself, so no frame slot is needed, unlike Int32's ToString
  // above.
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(MscorlibAddress("System.Char::ToString(char)"),
                                                    char16_t{u'7'})),
            "7");
}

TEST_F(ManagedTest, PaddingToATotalWidth) {
  const uint32_t left = MscorlibAddress("System.String::PadLeft(int)");
  const uint32_t right = MscorlibAddress("System.String::PadRight(int)");
  StringRef ab = managed::NewStringUtf8("ab");
  struct Case {
    int32_t width;
    const char *left, *right;
  };
  // The width is the total and not the number of spaces added: 5 adds three to "ab". Widths of 2
  // and 0 add nothing, and the text is not cut.
  const Case cases[] = {{5, "   ab", "ab   "}, {3, " ab", "ab "}, {2, "ab", "ab"}, {0, "ab", "ab"}};
  for (const Case& c : cases) {
    EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(left, ab, c.width)), c.left) << c.width;
    EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(right, ab, c.width)), c.right) << c.width;
  }
  for (const int32_t width : {1, 2}) {  // a text as long or longer is returned itself
    EXPECT_EQ(frame().Call<StringRef>(left, ab, width), ab);
    EXPECT_EQ(frame().Call<StringRef>(right, ab, width), ab);
  }
  EXPECT_EQ(managed::ToUtf8(frame().Call<StringRef>(right, managed::EmptyString(), 2)), "  ");
  // A negative width is an error although it is also below the text's length, so it must not be
  // taken as nothing to pad. A null string is a null-reference error, because it is the object the
  // method is called on.
  for (const uint32_t pad : {left, right}) {
    EXPECT_EQ(KindRaisedBy([&] { frame().Call<StringRef>(pad, ab, -1); }),
              ExceptionKind::kArgumentOutOfRange);
    EXPECT_EQ(KindRaisedBy([&] { frame().Call<StringRef>(pad, StringRef(), 4); }),
              ExceptionKind::kNullReference);
  }
}

}  // namespace
}  // namespace managed_test
