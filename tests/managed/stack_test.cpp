// The class library's generic stack, through its guest functions: newest on top, the count, peek
// without removing, and the invalid-operation error of an empty stack's pop and peek.
#include <vector>

#include "managed_fixture.h"
#include "player/managed/list.h"

namespace managed_test {
namespace {

using managed::ExceptionKind;
using managed::ListRef;

class StackTest : public ManagedTest {
 protected:
  // The base SetUp must come first, since registering classes and allocating objects need the
  // running managed runtime.
  void SetUp() override {
    ManagedTest::SetUp();
    item_class_ = PlainClass("Test.Item");
    stack_ = ListRef(managed::NewObject(
        managed::FindClass("System.Collections.Generic.Stack`1<Test.Item>")));
    // NewObject only allocates zeroed memory, so the guest constructor is called before the stack
    // is used.
    frame().Call(Op("::.ctor"), stack_);
    for (auto& o : items_) o = managed::NewObject(item_class_);
  }
  // The module lists these methods under the open generic name, without the item type, so the name
  // is built without <Test.Item>.
  uint32_t Op(const std::string& name) {
    return MscorlibAddress("System.Collections.Generic.Stack`1" + name);
  }
  void Push(uint32_t item) { frame().Call(Op("::Push"), stack_, item); }
  uint32_t Pop() { return frame().Call<uint32_t>(Op("::Pop"), stack_); }
  uint32_t Peek() { return frame().Call<uint32_t>(Op("::Peek"), stack_); }
  int32_t Count() { return frame().Call<int32_t>(Op("::get_Count"), stack_); }
  ClassHandle item_class_ = 0;
  ListRef stack_;
  uint32_t items_[3] = {};
};

TEST_F(StackTest, NewestOnTop) {
  EXPECT_EQ(Count(), 0);
  for (uint32_t item : items_) Push(item);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Peek(), items_[2]);
  // Counted again to show that Peek removed nothing.
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Pop(), items_[2]);
  EXPECT_EQ(Pop(), items_[1]);
  // Only items_[0] is left at this point. The push must go right above it, which the next two pops
  // confirm.
  Push(items_[2]);
  EXPECT_EQ(Peek(), items_[2]);
  EXPECT_EQ(Pop(), items_[2]);
  EXPECT_EQ(Pop(), items_[0]);
  EXPECT_EQ(Count(), 0);
}

TEST_F(StackTest, AnEmptyStackRaisesInvalidOperation) {
  EXPECT_EQ(KindRaisedBy([&] { Pop(); }), ExceptionKind::kInvalidOperation);
  EXPECT_EQ(KindRaisedBy([&] { Peek(); }), ExceptionKind::kInvalidOperation);
  // A stack that was filled and emptied must fail like a new one, and the failed pops must leave
  // the count at 0, not below.
  Push(items_[0]);
  Pop();
  EXPECT_EQ(KindRaisedBy([&] { Pop(); }), ExceptionKind::kInvalidOperation);
  EXPECT_EQ(Count(), 0);
}

}  // namespace
}  // namespace managed_test
