// The class library's untyped growable list, through its guest functions: items added in order
// with their indices, and the copy into a new array of a value class (each item unboxed) or of a
// reference class (each item type-checked), with the failures of items that do not fit.
#include <vector>

#include "managed_fixture.h"
#include "player/managed/array.h"
#include "player/managed/box.h"
#include "player/managed/list.h"

namespace managed_test {
namespace {

using managed::ExceptionKind;
using managed::ListRef;

// Drives the list through its guest functions, looked up by name. Only a few checks and the
// clearing of the list use the host's own list and array helpers.
class ArrayListTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    // Two unrelated classes: an instance of one must not pass the type check for an array of the
    // other.
    item_class_ = PlainClass("Test.Item");
    other_class_ = PlainClass("Test.Other");
    list_ = ListRef(managed::NewObject(managed::FindClass("System.Collections.ArrayList")));
    // NewObject only allocates, so the guest constructor has to run before the first Add.
    frame().Call(Op("::.ctor"), list_);
  }
  uint32_t Op(const std::string& name) {
    return MscorlibAddress("System.Collections.ArrayList" + name);
  }
  // Returns the index the item was given, which is the count before the call.
  int32_t Add(uint32_t item) { return frame().Call<int32_t>(Op("::Add"), list_, item); }
  uint32_t ToArray(ClassHandle type) {
    return frame().Call<uint32_t>(Op("::ToArray(Type)"), list_, type);
  }
  ClassHandle item_class_ = 0, other_class_ = 0;
  ListRef list_;
};

TEST_F(ArrayListTest, ItemsKeepTheirOrderAndCopyIntoATypedArray) {
  EXPECT_EQ(Add(managed::BoxInt32(7)), 0);
  EXPECT_EQ(Add(managed::BoxInt32(-2)), 1);
  EXPECT_EQ(Add(managed::BoxInt32(40)), 2);
  const managed::Array<int32_t> values(ToArray(managed::PrimitiveClass<int32_t>()));
  ASSERT_EQ(values->length(), 3u);
  EXPECT_EQ((std::vector<int32_t>{values->at(0), values->at(1), values->at(2)}),
            (std::vector<int32_t>{7, -2, 40}));
  EXPECT_EQ(managed::ListCount(list_), 3);  // the list keeps its items

  // A second list, because the boxed integers in the first would fail the check against
  // item_class_.
  const ListRef refs(managed::NewObject(managed::FindClass("System.Collections.ArrayList")));
  frame().Call(Op("::.ctor"), refs);
  const uint32_t a = managed::NewObject(item_class_), b = managed::NewObject(item_class_);
  // The null in the middle is an item like the others: it takes index 1 and is copied as null,
  // since an array of references can hold it.
  for (uint32_t item : {a, 0u, b}) frame().Call<int32_t>(Op("::Add"), refs, item);
  const managed::Array<gref<managed::Object>> items(
      frame().Call<uint32_t>(Op("::ToArray(Type)"), refs, item_class_));
  ASSERT_EQ(items->length(), 3u);
  EXPECT_EQ(items->at(0).address, a);
  EXPECT_EQ(items->at(1).address, 0u);
  EXPECT_EQ(items->at(2).address, b);
  // The element class is the one asked for.
  EXPECT_EQ(managed::ArrayElementClass(items.address), item_class_);
}

// There is no item to take a class from, so the array's class can only come from the argument.
TEST_F(ArrayListTest, AnEmptyListGivesAnEmptyArrayOfTheClass) {
  const uint32_t array = ToArray(item_class_);
  EXPECT_EQ(managed::ArrayLength(array), 0u);
  EXPECT_EQ(managed::ArrayElementClass(array), item_class_);
}

TEST_F(ArrayListTest, ItemsThatDoNotFitTheClassRaise) {
  struct Case {
    const char* what;
    uint32_t item;
    ClassHandle type;
    ExceptionKind raised;
  };
  // The target class decides the kind of failure. Into a value class each item is unboxed, so a
  // boxed float and a null both raise kInvalidCast. Into a reference class the item is
  // type-checked, which raises kArrayTypeMismatch. Without a class the argument itself is refused,
  // though the item is a valid object.
  for (const Case& c :
       {Case{"a box of another value", managed::BoxSingle(1.5f), managed::PrimitiveClass<int32_t>(),
             ExceptionKind::kInvalidCast},
        Case{"null into values", 0u, managed::PrimitiveClass<int32_t>(), ExceptionKind::kInvalidCast},
        Case{"an object of another class", managed::NewObject(other_class_), item_class_,
             ExceptionKind::kArrayTypeMismatch},
        Case{"no class", managed::NewObject(item_class_), 0u, ExceptionKind::kArgument}}) {
    SCOPED_TRACE(c.what);
    // Each case must hold only its own item, or one left from the case before could raise first.
    managed::ListClear(list_);
    Add(c.item);
    EXPECT_EQ(KindRaisedBy([&] { ToArray(c.type); }), c.raised);
  }
}

}  // namespace
}  // namespace managed_test
