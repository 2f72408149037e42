// Awards and the platform services' award path: Grant logs its number and passes the next one on
// to the console for the first player's controller, the console records an award once per player,
// what was granted survives a restart of the program over the same user-data folder, and a
// submitted value reaches the console's presence object.
#include <memory>
#include <string>
#include <vector>

#include "services/awards.h"
#include "manager/central_manager.h"
#include "console_presence.h"
#include "services/platform_services.h"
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

  // Each value reaches the console's one presence object as the request (value, 0).
  const uint32_t current = scripting::FindFunction("UnityEngine.ConsolePresence::get_Current");
  ASSERT_NE(current, 0u);
  const gref<unity::ConsolePresence> presence(script().Call<uint32_t>(current));
  ASSERT_TRUE(presence);
  for (int32_t value : {42, -7, 0}) {
    script().Call(fn::Awards_Submit, first, value);
    EXPECT_EQ(presence->value.get(), value);
    EXPECT_EQ(presence->extra.get(), 0);
  }
  EXPECT_EQ(presence->requests.get(), 3);
  EXPECT_EQ(script().Call<uint32_t>(current), presence.address);
  EXPECT_EQ(messages_, (std::vector<std::string>(3, "Awards: value submitted")));
}

TEST_F(AwardsTest, AValueRequestWithoutThePresenceObjectRaises) {
  const uint32_t request = scripting::FindFunction("UnityEngine.ConsolePresence::RequestValue");
  ASSERT_NE(request, 0u);
  EXPECT_EQ(RaisedKind([&] { script().Call(request, 0u, 5, 0); }),
            managed::ExceptionKind::kNullReference);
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
