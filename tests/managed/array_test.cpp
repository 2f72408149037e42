// Arrays: layout, bounds and type-checked stores, the class library's array operations.
#include <cstring>
#include <limits>

#include "managed_fixture.h"
#include "script/value_types.h"

namespace managed_test {
namespace {

using managed::Array;
using managed::ClassDesc;
using managed::ClassKind;
using managed::ExceptionKind;
using managed::ObjectRef;

// A 16-byte colour value, inline in arrays.
using unity::Colour;

// Holds the typed array handles and the raw guest memory beneath them to one another. Tests store
// through `set` and `at`, then read the same elements by offset from the array's address, so a
// change to the header or the strides shows up on either side. Failures are observed as exception
// kinds through KindRaisedBy. Where the class library has a guest entry for an operation, the test
// also calls it by address through the frame, with the same rules expected of it.
TEST_F(ManagedTest, ArraysHoldTheirElementsInlineAfterTheHeader) {
  ClassDesc colour;
  colour.name = "Test.Colour";
  colour.kind = ClassKind::kValueType;
  colour.value_size = 16;
  ClassHandle colour_class = managed::RegisterClass(colour);

  struct Case {
    const char* what;
    uint32_t array;
    uint32_t element_size;
  };
  // Each row is an array of three with its expected stride. A reference element is a 4-byte guest
  // address, whatever the size of a host pointer.
  const Case cases[] = {
      {"bool", managed::NewArray<bool>(3).address, 1},
      {"byte", managed::NewArray<uint8_t>(3).address, 1},
      {"char", managed::NewArray<char16_t>(3).address, 2},
      {"int", managed::NewArray<int32_t>(3).address, 4},
      {"float", managed::NewArray<float>(3).address, 4},
      {"double", managed::NewArray<double>(3).address, 8},
      {"colour", managed::NewArray<Colour>(colour_class, 3).address, 16},
      {"object", managed::NewArray(managed::builtins().object, 3), 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script::Load<uint32_t>(c.array + 8), 0u) << c.what;   // bounds
    EXPECT_EQ(script::Load<uint32_t>(c.array + 12), 3u) << c.what;  // length
    // The size is not rounded up: three bools give 16 + 3 = 19 bytes, three doubles 16 + 24 = 40.
    EXPECT_EQ(managed::ObjectSize(c.array), 16 + 3 * c.element_size) << c.what;
    EXPECT_EQ(managed::ArrayElementAddress(c.array, 2), c.array + 16 + 2 * c.element_size) << c.what;
  }

  auto ints = managed::NewArray<int32_t>(2);
  ints->set(1, 0x01020304);
  // Element 1 starts at 16 + 4 = 20. Guest memory is big-endian, so 0x01020304 has its high byte 1
  // first and its low byte 4 last.
  const uint8_t* bytes = script::Host(ints.address + 16 + 4);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
  auto colours = managed::NewArray<Colour>(colour_class, 2);
  colours->set(1, Colour{0.25f, 0.5f, 0.75f, 1.0f});
  // Offset 40: the 16-byte header, the 16 bytes of element 0, then two floats of 4 bytes to reach
  // the third component of element 1.
  EXPECT_EQ(script::Load<float>(colours.address + 16 + 16 + 8), 0.75f);
  EXPECT_EQ(colours->at(1).a.get(), 1.0f);
  auto flags = managed::NewArray<bool>(2);
  flags->set(1, true);
  // Element 1 is at 16 + 1, which shows that a bool takes one byte and that true is stored as 1.
  EXPECT_EQ(script::Load<uint8_t>(flags.address + 17), 1);
  EXPECT_TRUE(flags->at(1));
  auto doubles = managed::NewArray<double>(1);
  doubles->set(0, -1.5);
  EXPECT_EQ(doubles->at(0), -1.5);
}

TEST_F(ManagedTest, EveryIndexIsCheckedUnsignedAgainstTheLength) {
  auto a = managed::NewArray<int32_t>(4);
  for (int32_t good : {0, 1, 3}) {
    a->set(good, good + 100);
    EXPECT_EQ(a->at(good), good + 100);
  }
  // Taken as unsigned, -1 is 0xFFFFFFFF and the minimum is 0x80000000, so a single comparison with
  // the length 4 turns away negative indices too. 4 itself is the first index past the end.
  for (int32_t bad : {-1, 4, 5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(KindRaisedBy([&] { a->at(bad); }), ExceptionKind::kIndexOutOfRange) << bad;
    EXPECT_EQ(KindRaisedBy([&] { a->set(bad, 1); }), ExceptionKind::kIndexOutOfRange) << bad;
    EXPECT_EQ(KindRaisedBy([&] { managed::ArrayElementAddress(a.address, bad); }),
              ExceptionKind::kIndexOutOfRange);
  }
  // With length 0 even index 0 is outside. This is an index failure, unlike the null handle below,
  // which has no array to take a length from.
  auto empty = managed::NewArray<int32_t>(0);
  EXPECT_EQ(KindRaisedBy([&] { empty->at(0); }), ExceptionKind::kIndexOutOfRange);
  Array<int32_t> none;
  EXPECT_EQ(KindRaisedBy([&] { none->at(0); }), ExceptionKind::kNullReference);
  EXPECT_EQ(KindRaisedBy([&] { none->length(); }), ExceptionKind::kNullReference);
  EXPECT_EQ(KindRaisedBy([&] { managed::ArrayLength(0); }), ExceptionKind::kNullReference);
}

TEST_F(ManagedTest, StoresIntoReferenceArraysCheckTheElementClass) {
  ClassHandle base = PlainClass("Test.Base");
  ClassHandle derived = PlainClass("Test.Derived", "Test.Base");
  ClassHandle other = PlainClass("Test.Other");
  auto bases = managed::NewArray<ObjectRef>(base, 3);
  ObjectRef d(managed::NewObject(derived));
  ObjectRef b(managed::NewObject(base));
  ObjectRef o(managed::NewObject(other));
  bases->set(0, d);
  bases->set(1, b);
  // Null has no class to compare and is accepted. The slot is then filled with b, so that the
  // refused store has a real value it must leave alone.
  bases->set(2, ObjectRef());
  EXPECT_EQ(bases->at(0), d);
  bases->set(2, b);
  EXPECT_EQ(KindRaisedBy([&] { bases->set(2, o); }), ExceptionKind::kArrayTypeMismatch);
  EXPECT_EQ(bases->at(2), b);  // the failed store changed nothing
  // An array of Derived seen as an array of Base still refuses a Base.
  auto deriveds = Array<ObjectRef>(managed::NewArray(derived, 1));
  // What counts is the element class recorded in the array itself, Test.Derived, and not the
  // ObjectRef type of the handle.
  EXPECT_EQ(KindRaisedBy([&] { deriveds->set(0, b); }), ExceptionKind::kArrayTypeMismatch);
  // The class library's store check does the same for compiled code.
  uint32_t check = MscorlibAddress("Mono.Runtime::ArrayStoreCheck");
  // The accepted case has no expectation of its own: it passes by returning without an exception.
  frame().Call(check, deriveds.address, d);
  EXPECT_EQ(KindRaisedBy([&] { frame().Call(check, deriveds.address, o); }),
            ExceptionKind::kArrayTypeMismatch);
}

TEST_F(ManagedTest, ArrayCreationLengthsAndTheSharedEmptyArray) {
  // A negative length is an overflow, not an argument error. The guest entry must report the same
  // kind, as the call with -3 below checks.
  EXPECT_EQ(KindRaisedBy([&] { managed::NewArray<int32_t>(-1); }), ExceptionKind::kOverflow);
  uint32_t e1 = managed::EmptyArray(managed::builtins().int32);
  // The empty array is one object per element class, so its address can be compared. Different
  // element classes cannot share one, because the array's own class names its element class.
  EXPECT_EQ(e1, managed::EmptyArray(managed::builtins().int32));
  EXPECT_NE(e1, managed::EmptyArray(managed::builtins().single));
  EXPECT_EQ(managed::ArrayLength(e1), 0u);
  EXPECT_EQ(managed::ClassOf(e1), managed::ArrayClassOf(managed::builtins().int32));

  // The guest entry takes the element class, not the array class: passing string gives an array
  // whose elements are strings.
  uint32_t made = frame().Call<uint32_t>(MscorlibAddress("Mono.Runtime::NewArray"),
                                         managed::builtins().string, 5);
  EXPECT_EQ(managed::ArrayElementClass(made), managed::builtins().string);
  EXPECT_EQ(frame().Call<int32_t>(MscorlibAddress("System.Array::get_Length"), made), 5);
  EXPECT_EQ(KindRaisedBy([&] {
              frame().Call<uint32_t>(MscorlibAddress("Mono.Runtime::NewArray"),
                                     managed::builtins().string, -3);
            }),
            ExceptionKind::kOverflow);
}

TEST_F(ManagedTest, ArrayCopyMovesOverlappingRangesAndChecksThem) {
  auto a = managed::NewArray<int32_t>(6);
  for (uint32_t i = 0; i < 6; ++i) a->set(i, static_cast<int32_t>(i));
  // Elements 0 to 3 go to 2 to 5. A plain ascending loop would overwrite elements 2 and 3 before
  // reading them and end with 0, 1, 0, 1, 0, 1.
  managed::ArrayCopy(a.address, 0, a.address, 2, 4);  // overlapping, forward
  const int32_t expected[] = {0, 1, 0, 1, 2, 3};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(a->at(i), expected[i]) << i;
  auto f = managed::NewArray<float>(6);
  // Both element types are 4 bytes wide, so the refusal rests on the element class and not on the
  // size.
  EXPECT_EQ(KindRaisedBy([&] { managed::ArrayCopy(a.address, 0, f.address, 0, 1); }),
            ExceptionKind::kArrayTypeMismatch);
  // 3 + 4 = 7 runs past the six elements, which is a plain argument error. A negative start,
  // below, has its own out-of-range kind.
  EXPECT_EQ(KindRaisedBy([&] { managed::ArrayCopy(a.address, 3, a.address, 0, 4); }),
            ExceptionKind::kArgument);
  EXPECT_EQ(KindRaisedBy([&] { managed::ArrayCopy(a.address, -1, a.address, 0, 1); }),
            ExceptionKind::kArgumentOutOfRange);
  // The arguments are a start and a count, so elements 1 and 2 are cleared. The array held 0, 1,
  // 0, 1, 2, 3 before; the 1 left at index 3 shows that the clearing stops in time.
  frame().Call(MscorlibAddress("System.Array::Clear(Array,int,int)"), a.address, 1, 2);
  EXPECT_EQ(a->at(0), 0);
  EXPECT_EQ(a->at(1), 0);
  EXPECT_EQ(a->at(2), 0);
  EXPECT_EQ(a->at(3), 1);

  ClassHandle base = PlainClass("Test.Base");
  ClassHandle derived = PlainClass("Test.Derived", "Test.Base");
  auto from = Array<ObjectRef>(managed::NewArray(base, 2));
  auto to = Array<ObjectRef>(managed::NewArray(derived, 2));
  from->set(0, ObjectRef(managed::NewObject(derived)));
  from->set(1, ObjectRef(managed::NewObject(base)));
  // Copying from a Base array into a Derived array is judged by the objects. Element 0 is a
  // Derived and fits, element 1 is only a Base, so the copy of two fails and the copy of one
  // succeeds.
  EXPECT_EQ(KindRaisedBy([&] { managed::ArrayCopy(from.address, 0, to.address, 0, 2); }),
            ExceptionKind::kArrayTypeMismatch);
  managed::ArrayCopy(from.address, 0, to.address, 0, 1);
  EXPECT_EQ(to->at(0), from->at(0));
}

}  // namespace
}  // namespace managed_test
