// Awards and the platform services' award path: Grant logs its number and passes the next one on
// to the console for the first player's controller, the console records an award once per player,
// and what was granted survives a restart of the program over the same user-data folder.
#include <memory>
#include <string>
#include <vector>

#include "awards.h"
#include "central_manager.h"
#include "platform_services.h"
#include "player/awards/console_awards.h"
#include "storage_fixture.h"

namespace game_test {
namespace {

class AwardsTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    if (HasFatalFailure()) return;
    awards_ = std::make_unique<awards::ConsoleAwards>(root() / "awards");
    awards::SetCurrentAwards(awards_.get());
  }
  void TearDown() override {
    awards::SetCurrentAwards(nullptr);
    awards_.reset();
    StorageFixture::TearDown();
  }
  void Grant(int32_t n) { script().Call(fn::Awards_Grant, n); }

  std::unique_ptr<awards::ConsoleAwards> awards_;
};

TEST_F(AwardsTest, GrantLogsItsNumberAndPassesTheNextOneOn) {
  struct Case {
    int32_t award;
    int32_t granted;
    const char* line;
  };
  const Case cases[] = {
      {6, 7, "Awards: granting award 6"},
      {0, 1, "Awards: granting award 0"},
      {-1, 0, "Awards: granting award -1"},
      {2147483647, -2147483647 - 1, "Awards: granting award 2147483647"},
  };
  std::vector<int32_t> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.award);
    messages_.clear();
    Grant(c.award);
    EXPECT_EQ(messages_, (std::vector<std::string>{c.line}));
    expected.push_back(c.granted);
    EXPECT_EQ(awards_->Granted(0), expected);
  }
}

TEST_F(AwardsTest, AnAwardIsRecordedOncePerPlayerAndGoesToTheFirstPlayersController) {
  Grant(6);
  Grant(6);  // forwarded again, recorded once
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(awards_->Granted(0), (std::vector<int32_t>{7}));

  // Controller 2 in the first slot: the award is its player's.
  const gref<CentralManager> manager =
      script().Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
  const managed::Array<int32_t> order = manager->controllerOfSlot.get();
  order->set(0, 2);
  order->set(2, 0);
  ASSERT_EQ(script().Call<int32_t>(fn::CentralManager_GetFirstSlotController, manager), 2);
  Grant(6);
  Grant(9);
  EXPECT_EQ(awards_->Granted(2), (std::vector<int32_t>{7, 10}));
  EXPECT_EQ(awards_->Granted(0), (std::vector<int32_t>{7}));
}

TEST_F(AwardsTest, AGrantedAwardSurvivesARestart) {
  Grant(5);
  Grant(8);
  Reboot();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(awards_->Granted(0), (std::vector<int32_t>{6, 9}));
  Grant(8);  // held since the first run: nothing new
  Grant(9);
  EXPECT_EQ(awards_->Granted(0), (std::vector<int32_t>{6, 9, 10}));
}

TEST_F(AwardsTest, InstanceIsMadeOnceAndSubmitForwardsTheValueUnchanged) {
  const gref<Awards> first = script().Call<gref<Awards>>(fn::Awards_get_Instance);
  ASSERT_TRUE(first);
  EXPECT_EQ(managed::ClassOf(first.address), Slot(kClassAwards));
  EXPECT_EQ(script().Call<gref<Awards>>(fn::Awards_get_Instance).address, first.address);

  // The platform's presence object is not stood in: its two operations are doubled here.
  const uint32_t presence = script().Alloc(16);
  std::vector<std::vector<int32_t>> requests;
  script().BindStub(stub::ConsolePresence_get_Current, [presence] { return presence; });
  script().BindStub(stub::ConsolePresence_RequestValue,
                    [&](uint32_t self, int32_t value, int32_t extra) {
                      EXPECT_EQ(self, presence);
                      requests.push_back({value, extra});
                    });
  for (int32_t value : {0, 42, -7}) script().Call(fn::Awards_Submit, first, value);
  EXPECT_EQ(requests, (std::vector<std::vector<int32_t>>{{0, 0}, {42, 0}, {-7, 0}}));
  EXPECT_EQ(messages_, (std::vector<std::string>(3, "Awards: value submitted")));
}

TEST(ConsoleAwardsTest, RefusesWithoutARootOrAValidController) {
  awards::ConsoleAwards none("");
  EXPECT_FALSE(none.Grant(0, 1));
  EXPECT_TRUE(none.Granted(0).empty());
  const auto root = std::filesystem::temp_directory_path() /
                    ("zandrel-awards-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  awards::ConsoleAwards a(root);
  for (int32_t controller : {-1, 4}) EXPECT_FALSE(a.Grant(controller, 1));
  EXPECT_TRUE(a.Grant(3, 1));
  EXPECT_FALSE(a.Grant(3, 1));
  EXPECT_EQ(a.Granted(3), (std::vector<int32_t>{1}));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace game_test
