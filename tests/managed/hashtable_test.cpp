// The class library's hash table of object references.
#include <utility>
#include <vector>

#include "managed_fixture.h"

namespace managed_test {
namespace {

using managed::ExceptionKind;
using managed::HashtableEnumeratorRef;
using managed::HashtableRef;
using managed::ObjectRef;

// Checks lookup, key comparison and enumeration of the class library's hash table, through the
// host functions and through the guest entries and interfaces. Each test gets an empty table and
// five objects of one plain class, which differ only by identity and serve as keys and values.
// Walk collects the entries in enumeration order, so a test can check both the contents and their
// order. An enumerator belongs to the state of the table it was made from: once the table changes,
// its next step fails.
class HashtableTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    camera_ = PlainClass("Test.Camera");
    for (auto& c : cameras_) c = managed::NewObject(camera_);
    table_ = managed::NewHashtable();
  }
  std::vector<std::pair<uint32_t, uint32_t>> Walk(HashtableRef t) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    HashtableEnumeratorRef e = managed::HashtableGetEnumerator(t);
    // The enumerator starts before the first entry, so it must be stepped once before a key or
    // value is read.
    while (managed::HashtableEnumeratorMoveNext(e)) {
      out.emplace_back(managed::HashtableEnumeratorKey(e), managed::HashtableEnumeratorValue(e));
    }
    return out;
  }
  ClassHandle camera_ = 0;
  uint32_t cameras_[5] = {};
  HashtableRef table_;
};

TEST_F(HashtableTest, LooksUpStoresReplacesAndRemoves) {
  const uint32_t* c = cameras_;
  EXPECT_EQ(managed::HashtableGet(table_, c[0]), 0u);  // absent: none
  // Set inserts an absent key or replaces the value of a present one; Add only inserts and refuses
  // a key that is there.
  managed::HashtableSet(table_, c[0], c[1]);
  managed::HashtableAdd(table_, c[2], c[3]);
  managed::HashtableSet(table_, c[4], managed::BoxBoolean(true));
  EXPECT_EQ(managed::HashtableCount(table_), 3);
  EXPECT_EQ(managed::HashtableGet(table_, c[0]), c[1]);
  EXPECT_TRUE(managed::UnboxBoolean(managed::HashtableGet(table_, c[4])));
  managed::HashtableSet(table_, c[0], c[3]);  // replaced in place
  // c[0] keeps its first place with the new value. The boxed true was never kept in a variable, so
  // its address is read back from the table.
  EXPECT_EQ(Walk(table_), (std::vector<std::pair<uint32_t, uint32_t>>{
                              {c[0], c[3]}, {c[2], c[3]}, {c[4], managed::HashtableGet(table_, c[4])}}));
  EXPECT_EQ(KindRaisedBy([&] { managed::HashtableAdd(table_, c[2], c[0]); }), ExceptionKind::kArgument);
  // Address 0 is null, which is refused as a key.
  EXPECT_EQ(KindRaisedBy([&] { managed::HashtableSet(table_, 0, c[0]); }), ExceptionKind::kArgument);
  managed::HashtableRemove(table_, c[0]);
  managed::HashtableRemove(table_, c[1]);  // absent: nothing
  EXPECT_FALSE(managed::HashtableContainsKey(table_, c[0]));
  EXPECT_EQ(Walk(table_).size(), 2u);
  // The first entry is gone and the others keep their order, so c[2] is now first.
  EXPECT_EQ(Walk(table_)[0].first, c[2]);
  managed::HashtableClear(table_);
  EXPECT_EQ(managed::HashtableCount(table_), 0);
  EXPECT_TRUE(Walk(table_).empty());
}

TEST_F(HashtableTest, KeysCompareByIdentityTextAndBoxedValue) {
  managed::HashtableSet(table_, managed::NewStringUtf8("water").address, cameras_[0]);
  managed::HashtableSet(table_, managed::BoxInt32(7), cameras_[1]);
  // The lookup uses a newly made string, so it can only succeed if keys are compared by text; the
  // boxed 7 works the same way by value.
  EXPECT_EQ(managed::HashtableGet(table_, managed::NewStringUtf8("water").address), cameras_[0]);
  EXPECT_EQ(managed::HashtableGet(table_, managed::BoxInt32(7)), cameras_[1]);
  // The class of the box is part of the key, so an unsigned 7 does not find the signed one.
  EXPECT_EQ(managed::HashtableGet(table_, managed::BoxUInt32(7)), 0u);
  EXPECT_EQ(managed::HashtableGet(table_, managed::NewObject(camera_)), 0u);
  for (int i = 0; i < 20; ++i) managed::HashtableSet(table_, managed::BoxInt32(100 + i), cameras_[2]);
  // The keys 100 to 119 are all new: 20 on top of the 2 already there.
  EXPECT_EQ(managed::HashtableCount(table_), 22);
  EXPECT_EQ(managed::HashtableGet(table_, managed::BoxInt32(119)), cameras_[2]);
}

TEST_F(HashtableTest, AWalkFailsAfterAChangeAndThroughTheInterfaces) {
  managed::HashtableSet(table_, cameras_[0], cameras_[1]);
  managed::HashtableSet(table_, cameras_[2], cameras_[3]);
  HashtableEnumeratorRef e = managed::HashtableGetEnumerator(table_);
  // No step has been taken yet, so there is no current entry to read a key from.
  EXPECT_EQ(KindRaisedBy([&] { managed::HashtableEnumeratorKey(e); }), ExceptionKind::kInvalidOperation);
  // Compiled code walks through the enumerator's interfaces.
  ClassHandle ienum = managed::builtins().ienumerator;
  ClassHandle idict = managed::builtins().idictionary_enumerator;
  ASSERT_TRUE(script::CallInterface<bool>(frame(), e, {ienum, "MoveNext"}));
  // The key comes from the dictionary enumerator interface, while stepping and the current entry
  // come from the general one.
  EXPECT_EQ(script::CallInterface<ObjectRef>(frame(), e, {idict, "get_Key"}).address, cameras_[0]);
  ObjectRef entry = script::CallInterface<ObjectRef>(frame(), e, {ienum, "get_Current"});
  EXPECT_EQ(managed::ClassOf(entry), managed::builtins().dictionary_entry);
  // The entry arrives as an object: its key follows the 8-byte object header and its value comes 4
  // bytes later.
  EXPECT_EQ(script::Load<uint32_t>(entry.address + 8), cameras_[0]);
  EXPECT_EQ(script::Load<uint32_t>(entry.address + 12), cameras_[1]);
  // A new key is added while the enumerator stands on the first entry; the next step has to notice
  // it.
  frame().Call(MscorlibAddress("System.Collections.Hashtable::set_Item"), table_,
               ObjectRef(cameras_[4]), ObjectRef(cameras_[4]));
  EXPECT_EQ(KindRaisedBy([&] { script::CallInterface<bool>(frame(), e, {ienum, "MoveNext"}); }),
            ExceptionKind::kInvalidOperation);
  EXPECT_TRUE(managed::Implements(managed::ClassOf(e), ienum));
  EXPECT_EQ(frame().Call<int32_t>(MscorlibAddress("System.Collections.Hashtable::get_Count"), table_), 3);
  EXPECT_EQ(frame().Call<ObjectRef>(MscorlibAddress("System.Collections.Hashtable::get_Item"), table_,
                                    ObjectRef(cameras_[2])).address,
            cameras_[3]);
}

}  // namespace
}  // namespace managed_test
