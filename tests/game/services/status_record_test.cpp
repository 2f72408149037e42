// StatusRecord: the entries its constructor makes (none, or eighty distinct new rows), and its
// value and status operations, on a new record and after each setter.
#include <functional>
#include <set>
#include <vector>

#include "game_fixture.h"
#include "services/status_record.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Drives the guest-side StatusRecord code through script() and compares its answers with fields
// read straight from the record. NewRecord allocates and then constructs, so each pass of a test
// starts from a record of its own, and Tests packs the five status answers into one vector that
// can be matched against an expected row. The cases tie three things together: how the entry array
// is filled, which exact status word each test accepts, and that value, status and entries do not
// disturb one another.
class StatusRecordTest : public GameFixture {
 protected:
  // Allocation and construction are separate calls, and an exception raised by the constructor
  // leaves through this helper. The length -1 case relies on that.
  gref<StatusRecord> NewRecord(int32_t n) {
    const auto record = script().New<StatusRecord>("StatusRecord");
    script().Call(fn::StatusRecord_ctor, record, n);
    return record;
  }
  // The answers of the five status tests, in the order 0, 1, 2, 1000, 2000.
  std::vector<bool> Tests(gref<StatusRecord> r) {
    // The expected rows in the case table depend on this order, so a new status test has to be
    // added at the same position in both.
    return {script().Call<bool>(fn::StatusRecord_IsStatus0, r),
            script().Call<bool>(fn::StatusRecord_IsStatus1, r),
            script().Call<bool>(fn::StatusRecord_IsStatus2, r),
            script().Call<bool>(fn::StatusRecord_IsStatus1000, r),
            script().Call<bool>(fn::StatusRecord_IsStatus2000, r)};
  }
};

TEST_F(StatusRecordTest, TheConstructorMakesOneNewEntryPerRow) {
  for (const int32_t n : {0, 1, 80}) {
    SCOPED_TRACE(n);
    const gref<StatusRecord> r = NewRecord(n);
    const auto entries = r->entries.get();
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->length(), static_cast<uint32_t>(n));
    EXPECT_EQ(managed::ArrayElementClass(entries.address), Slot(kClassStatusEntry));
    // Collects addresses to prove that the rows are separate objects. One entry shared by 80 rows
    // would pass the checks on class, rank and name, but would leave a set of size 1.
    std::set<uint32_t> distinct;
    for (uint32_t i = 0; i < entries->length(); ++i) {
      const gref<StatusEntry> e = entries->at(i);
      ASSERT_TRUE(e) << i;
      EXPECT_EQ(managed::ClassOf(e.address), Slot(kClassStatusEntry));
      EXPECT_EQ(e->rank.get(), 0);
      EXPECT_EQ(e->name.get().address, 0u);
      distinct.insert(e.address);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(n));
    EXPECT_EQ(r->status.get(), 0);
    EXPECT_EQ(r->value.get(), 0u);
  }
  // A negative length raises an overflow exception instead of giving an empty array.
  EXPECT_EQ(RaisedKind([&] { NewRecord(-1); }), ExceptionKind::kOverflow);
}

TEST_F(StatusRecordTest, StatusTestsAndSettersOnNewAndSetRecords) {
  struct Case {
    const char* what;
    std::function<void(gref<StatusRecord>)> set;
    std::vector<bool> tests;
  };
  // Each row pairs an action with the answers expected after it. The word 0x10002 has 2 in its low
  // half yet matches nothing, so the tests compare the whole word.
  const Case cases[] = {
      {"new", [](gref<StatusRecord>) {}, {true, false, false, false, false}},
      {"SetStatus2",
       [this](gref<StatusRecord> r) { script().Call(fn::StatusRecord_SetStatus2, r); },
       {false, false, true, false, false}},
      {"SetStatus2000",
       [this](gref<StatusRecord> r) {
         script().Call(fn::StatusRecord_SetStatus2000, r);
       },
       {false, false, false, false, true}},
      {"2000 then 2",
       [this](gref<StatusRecord> r) {
         script().Call(fn::StatusRecord_SetStatus2000, r);
         script().Call(fn::StatusRecord_SetStatus2, r);
       },
       {false, false, true, false, false}},
      // The codes without a setter, and words that only share bits with a code.
      {"status 1", [](gref<StatusRecord> r) { r->status = 1; },
       {false, true, false, false, false}},
      {"status 1000", [](gref<StatusRecord> r) { r->status = 1000; },
       {false, false, false, true, false}},
      {"status 0x10002", [](gref<StatusRecord> r) { r->status = 0x10002; },
       {false, false, false, false, false}},
      {"status 3000", [](gref<StatusRecord> r) { r->status = 3000; },
       {false, false, false, false, false}},
  };
  for (const int32_t n : {0, 80}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << n << " entries, " << c.what);
      const gref<StatusRecord> r = NewRecord(n);
      // Taken before the action, so that a setter which replaced the entry array would be noticed.
      const uint32_t entries = r->entries.get().address;
      c.set(r);
      EXPECT_EQ(Tests(r), c.tests);
      EXPECT_EQ(script().Call<uint32_t>(fn::StatusRecord_GetValue, r), 0u);
      EXPECT_EQ(r->entries.get().address, entries);
    }
  }
}

TEST_F(StatusRecordTest, TheValueIsKeptWhateverTheEntries) {
  for (const int32_t n : {0, 80}) {
    const gref<StatusRecord> r = NewRecord(n);
    // The value is not limited by the entry count: 81 exceeds both lengths. It must stay last,
    // because the check after the loop expects it to survive a status change.
    for (const uint32_t v : {5u, 0xFFFFFFFFu, 0u, 81u}) {
      script().Call(fn::StatusRecord_SetValue, r, v);
      EXPECT_EQ(script().Call<uint32_t>(fn::StatusRecord_GetValue, r), v) << n;
      EXPECT_EQ(r->value.get(), v);
      EXPECT_EQ(r->status.get(), 0);
    }
    script().Call(fn::StatusRecord_SetStatus2, r);
    EXPECT_EQ(script().Call<uint32_t>(fn::StatusRecord_GetValue, r), 81u);
  }
}

}  // namespace
}  // namespace game_test
