// The generic list and its enumerator.
#include <vector>

#include "managed_fixture.h"

namespace managed_test {
namespace {

using managed::ExceptionKind;
using managed::ListEnumerator;
using managed::ListRef;
using managed::ObjectRef;

// Tests the generic list through the host functions and through the guest entries that compiled
// code calls. Each test starts with an empty list of a plain class and six objects to put in it.
// Three things are followed: the item array and its capacity, the count and order of the elements,
// and the version, which goes up with changes. The version is what ties the enumerator to the
// list, since a walk fails at its next step once the list has changed.
class ListTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    item_class_ = PlainClass("Test.Item");
    list_ = managed::NewListOf(item_class_);
    for (auto& o : items_) o = managed::NewObject(item_class_);
  }
  std::vector<uint32_t> Contents() {
    std::vector<uint32_t> out;
    // Goes by the count, so unused slots of the item array do not appear.
    for (int32_t i = 0; i < managed::ListCount(list_); ++i) out.push_back(managed::ListGet(list_, i));
    return out;
  }
  ClassHandle item_class_ = 0;
  ListRef list_;
  uint32_t items_[6] = {};
};

TEST_F(ListTest, ANewListHoldsTheSharedEmptyItemArrayOfItsElementType) {
  ListRef other = managed::NewListOf(item_class_);
  EXPECT_EQ(list_->size.get(), 0);
  // A new list allocates no items of its own. It points at the empty array for its element class,
  // the same one another new list of that class gets.
  EXPECT_EQ(list_->items.get().address, managed::EmptyArray(item_class_));
  EXPECT_EQ(other->items.get().address, list_->items.get().address);
  ListRef ints = managed::NewListOf(managed::builtins().int32);
  EXPECT_EQ(ints->items.get().address, managed::EmptyArray(managed::builtins().int32));
  EXPECT_NE(ints->items.get().address, list_->items.get().address);
  EXPECT_EQ(managed::ClassOf(list_), managed::ListClassOf(item_class_));
  // The constructor the compiled code calls does the same on an allocated list.
  ListRef made(managed::NewObject(managed::ListClassOf(item_class_)));
  // Allocation alone does not set up the item array; the constructor does.
  frame().Call(MscorlibAddress("System.Collections.Generic.List`1::.ctor"), made);
  EXPECT_EQ(made->items.get().address, managed::EmptyArray(item_class_));
  EXPECT_EQ(frame().Call<int32_t>(MscorlibAddress("System.Collections.Generic.List`1::get_Count"), made), 0);
}

TEST_F(ListTest, CapacityGrowsByDoublingFromFour) {
  // Capacity after each add: the first add makes room for 4, the fifth doubles it to 8 and the
  // ninth to 16.
  const int32_t expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
  for (int32_t i = 0; i < 9; ++i) {
    managed::ListAdd(list_, items_[i % 6]);
    EXPECT_EQ(managed::ListCapacity(list_), expected[i]) << "after " << i + 1 << " adds";
  }
  EXPECT_EQ(managed::ListCount(list_), 9);
  // The ninth add used index 8 % 6 = 2.
  EXPECT_EQ(managed::ListGet(list_, 8), items_[2]);  // elements moved on growth
  EXPECT_EQ(managed::ListGet(list_, 0), items_[0]);
  ListRef sized = managed::NewListOf(item_class_);
  // Runs the constructor again on an existing list. The requested 3 is taken exactly, not rounded
  // up to the 4 that growth starts with.
  managed::ListConstructWithCapacity(sized, 3);
  EXPECT_EQ(managed::ListCapacity(sized), 3);
  EXPECT_EQ(KindRaisedBy([&] { managed::ListConstructWithCapacity(sized, -1); }),
            ExceptionKind::kArgumentOutOfRange);
}

TEST_F(ListTest, ChangesKeepOrderAndRaiseTheVersion) {
  auto* a = items_;
  int32_t version = list_->version;
  // Compares with the last version seen and then moves on to the current one, so each call covers
  // just the edits since the call before.
  auto changed = [&] {
    bool c = list_->version.get() != version;
    version = list_->version;
    return c;
  };
  managed::ListAdd(list_, a[0]);
  managed::ListAdd(list_, a[1]);
  managed::ListAdd(list_, a[2]);
  EXPECT_TRUE(changed());
  managed::ListInsert(list_, 1, a[3]);
  EXPECT_EQ(Contents(), (std::vector<uint32_t>{a[0], a[3], a[1], a[2]}));
  // An index equal to the count, 4 here, is valid for inserting and appends.
  managed::ListInsert(list_, 4, a[4]);  // at the end
  EXPECT_EQ(Contents(), (std::vector<uint32_t>{a[0], a[3], a[1], a[2], a[4]}));
  EXPECT_TRUE(changed());
  EXPECT_TRUE(managed::ListRemove(list_, a[1]));
  EXPECT_TRUE(changed());
  // Removing an element that is not there returns false and leaves the version alone, so it would
  // not disturb a walk.
  EXPECT_FALSE(managed::ListRemove(list_, a[5]));
  EXPECT_FALSE(changed());
  EXPECT_EQ(Contents(), (std::vector<uint32_t>{a[0], a[3], a[2], a[4]}));
  managed::ListRemoveAt(list_, 0);
  EXPECT_EQ(Contents(), (std::vector<uint32_t>{a[3], a[2], a[4]}));
  EXPECT_EQ(managed::ListIndexOf(list_, a[4]), 2);
  EXPECT_EQ(managed::ListIndexOf(list_, a[0]), -1);
  EXPECT_TRUE(managed::ListContains(list_, a[2]));
  managed::ListSet(list_, 0, a[5]);
  // Covers both the removal at index 0 and the replacement, as nothing asked in between.
  EXPECT_TRUE(changed());
  EXPECT_EQ(managed::ListGet(list_, 0), a[5]);
  uint32_t array = managed::ListToArray(list_);
  // The array is as long as the count, 3, and not the capacity, which is 8 by now.
  EXPECT_EQ(managed::ArrayLength(array), 3u);
  EXPECT_EQ(script::Load<uint32_t>(managed::ArrayElementAddress(array, 2)), a[4]);
  managed::ListClear(list_);
  EXPECT_TRUE(changed());
  EXPECT_EQ(managed::ListCount(list_), 0);
  // Five elements at the peak had raised the capacity from 4 to 8.
  EXPECT_EQ(managed::ListCapacity(list_), 8);  // clearing keeps the item array
  // The slots of removed elements are cleared (no stale references stay behind).
  EXPECT_EQ(script::Load<uint32_t>(list_->items.get().address + 16), 0u);
}

TEST_F(ListTest, IndicesOutsideTheListRaiseArgumentOutOfRange) {
  managed::ListAdd(list_, items_[0]);
  managed::ListAdd(list_, items_[1]);
  // With two elements, 2 is the first index that cannot be read, set or removed.
  for (int32_t bad : {-1, 2, 3}) {
    EXPECT_EQ(KindRaisedBy([&] { managed::ListGet(list_, bad); }), ExceptionKind::kArgumentOutOfRange);
    EXPECT_EQ(KindRaisedBy([&] { managed::ListSet(list_, bad, 0); }), ExceptionKind::kArgumentOutOfRange);
    EXPECT_EQ(KindRaisedBy([&] { managed::ListRemoveAt(list_, bad); }), ExceptionKind::kArgumentOutOfRange);
  }
  // Inserting at 2 would append, so 2 is left out and 3 is the first bad position.
  for (int32_t bad : {-1, 3}) {
    EXPECT_EQ(KindRaisedBy([&] { managed::ListInsert(list_, bad, 0); }), ExceptionKind::kArgumentOutOfRange);
  }
  // The refused calls must not have changed the contents.
  EXPECT_EQ(Contents(), (std::vector<uint32_t>{items_[0], items_[1]}));
  uint32_t get = MscorlibAddress("System.Collections.Generic.List`1::get_Item");
  EXPECT_EQ(frame().Call<uint32_t>(get, list_, 1), items_[1]);
  EXPECT_EQ(KindRaisedBy([&] { frame().Call<uint32_t>(get, list_, 2); }), ExceptionKind::kArgumentOutOfRange);
  EXPECT_EQ(KindRaisedBy([&] { managed::ListAdd(ListRef(), 0); }), ExceptionKind::kNullReference);
}

TEST_F(ListTest, StringElementsCompareByText) {
  ListRef names = managed::NewListOf(managed::builtins().string);
  managed::ListAdd(names, managed::NewStringUtf8("alpha").address);
  managed::ListAdd(names, managed::NewStringUtf8("beta").address);
  // The searched string is created anew, so a match by address would not find it.
  EXPECT_EQ(managed::ListIndexOf(names, managed::NewStringUtf8("beta").address), 1);
  EXPECT_FALSE(managed::ListContains(names, managed::NewStringUtf8("gamma").address));
  ListRef ints = managed::NewListOf(managed::builtins().int32);
  managed::ListAdd(ints, 7);
  // Integers are kept as plain 32-bit words, not boxed. -1 travels as 0xFFFFFFFF and is found
  // again by the same bits.
  managed::ListAdd(ints, static_cast<uint32_t>(-1));
  EXPECT_EQ(managed::ListIndexOf(ints, static_cast<uint32_t>(-1)), 1);
}

TEST_F(ListTest, TheEnumeratorVisitsInOrderAndEnds) {
  for (int i = 0; i < 3; ++i) managed::ListAdd(list_, items_[i]);
  ListEnumerator e = managed::ListGetEnumerator(list_);
  std::vector<uint32_t> seen;
  while (managed::ListEnumeratorMoveNext(e)) seen.push_back(managed::ListEnumeratorCurrent(e));
  EXPECT_EQ(seen, (std::vector<uint32_t>{items_[0], items_[1], items_[2]}));
  // Stepping again after the end is harmless and still gives false; the current element then reads
  // as 0.
  EXPECT_FALSE(managed::ListEnumeratorMoveNext(e));
  EXPECT_EQ(managed::ListEnumeratorCurrent(e), 0u);
  managed::ListEnumeratorDispose(e);
}

// Every kind of change during a walk fails the next step with the invalid-operation exception.
TEST_F(ListTest, TheEnumeratorFailsWhenTheListChanged) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; the list and a value to use come in
    // as arguments.
    void (*change)(ListRef, uint32_t);
  };
  const Case cases[] = {
      {"add", [](ListRef l, uint32_t v) { managed::ListAdd(l, v); }},
      {"insert", [](ListRef l, uint32_t v) { managed::ListInsert(l, 0, v); }},
      {"remove", [](ListRef l, uint32_t) { managed::ListRemoveAt(l, 0); }},
      {"set", [](ListRef l, uint32_t v) { managed::ListSet(l, 0, v); }},
      {"clear", [](ListRef l, uint32_t) { managed::ListClear(l); }},
  };
  for (const Case& c : cases) {
    managed::ListClear(list_);
    // Filled before the enumerator is made, because these adds raise the version as well.
    for (int i = 0; i < 3; ++i) managed::ListAdd(list_, items_[i]);
    ListEnumerator e = managed::ListGetEnumerator(list_);
    ASSERT_TRUE(managed::ListEnumeratorMoveNext(e));
    // Replacing an element leaves the count as it was, so only the version can give that change
    // away.
    c.change(list_, items_[4]);
    EXPECT_EQ(KindRaisedBy([&] { managed::ListEnumeratorMoveNext(e); }), ExceptionKind::kInvalidOperation)
        << c.what;
  }
  // A removal that goes unnoticed is not possible even at the last element.
  managed::ListClear(list_);
  managed::ListAdd(list_, items_[0]);
  ListEnumerator e = managed::ListGetEnumerator(list_);
  ASSERT_TRUE(managed::ListEnumeratorMoveNext(e));
  // The walk stood on the only element, and now the list is empty. A step that looked at the
  // position first would simply report the end, so the version has to be checked before it.
  managed::ListRemoveAt(list_, 0);
  EXPECT_EQ(KindRaisedBy([&] { managed::ListEnumeratorMoveNext(e); }), ExceptionKind::kInvalidOperation);
}

// A walk as compiled code does it: the enumerator is a value the caller keeps on its stack,
// returned through a buffer, stepped by address.
TEST_F(ListTest, GuestWalkThroughTheClassLibrary) {
  for (int i = 0; i < 4; ++i) managed::ListAdd(list_, items_[i]);
  const std::string list = "System.Collections.Generic.List`1";
  auto e = frame().Call<ListEnumerator>(MscorlibAddress(list + "::GetEnumerator"), list_);
  EXPECT_EQ(e.list.get(), list_);
  // MoveNext has to update the enumerator in place, so the value is put into the frame's stack and
  // every later call gets its address. The host variable e is not the one being stepped.
  uint32_t at = frame().AllocValue(e);
  // A nested class is joined to its outer class with a plus sign in the entry's name.
  uint32_t move_next = MscorlibAddress(list + "+Enumerator::MoveNext");
  uint32_t current = MscorlibAddress(list + "+Enumerator::get_Current");
  uint32_t dispose = MscorlibAddress(list + "+Enumerator::Dispose");
  std::vector<uint32_t> seen;
  while (frame().Call<bool>(move_next, gref<ListEnumerator>(at))) {
    seen.push_back(frame().Call<uint32_t>(current, gref<ListEnumerator>(at)));
  }
  frame().Call(dispose, gref<ListEnumerator>(at));
  EXPECT_EQ(seen, (std::vector<uint32_t>{items_[0], items_[1], items_[2], items_[3]}));

  // A walk whose body changes the list fails at its next step, after the elements before.
  e = frame().Call<ListEnumerator>(MscorlibAddress(list + "::GetEnumerator"), list_);
  // A new walk needs its own stack value; the one at the old address has already reached its end.
  at = frame().AllocValue(e);
  seen.clear();
  EXPECT_EQ(KindRaisedBy([&] {
              while (frame().Call<bool>(move_next, gref<ListEnumerator>(at))) {
                seen.push_back(frame().Call<uint32_t>(current, gref<ListEnumerator>(at)));
                // Added after the second element is read, so the third step raises and just two
                // elements were seen.
                if (seen.size() == 2) frame().Call(MscorlibAddress(list + "::Add"), list_, items_[5]);
              }
            }),
            ExceptionKind::kInvalidOperation);
  EXPECT_EQ(seen.size(), 2u);
  frame().Call(dispose, gref<ListEnumerator>(at));
  // The failed walk does not undo the add: 4 + 1 = 5.
  EXPECT_EQ(managed::ListCount(list_), 5);
}

}  // namespace
}  // namespace managed_test
