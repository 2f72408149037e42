// TimedSelfHide in the engine's frame loop: hidden at once while the console's storage is not
// available, kept on while the play exit is busy, hidden on the first frame its time passes the
// limit (not at equality), and counting again from its restart value when switched on again.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "behaviour_fixture.h"
#include "match/play_exit.h"
#include "match/play_exit_watcher.h"
#include "player/storage/console_storage.h"
#include "level/timed_self_hide.h"

namespace game_test {
namespace {

class TimedSelfHideTest : public BehaviourFixture {
 protected:
  // A frame time the engine passes on unchanged and that sums exactly.
  static constexpr float kFrame = 0.25f;

  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    // The play exit is another issue's: its busy query is answered by the test.
    script().BindStub(stub::PlayExit_IsBusy, [this] { return exit_busy_; });
    // Distinct values, so that each way of hiding is told apart.
    SetFloatSlot(kTshHideLimit, 1.0f);
    SetFloatSlot(kTshRestartUnavailable, 0.75f);
    SetFloatSlot(kTshRestartAfterLimit, 0.25f);
  }
  void TearDown() override {
    storage::SetCurrentStorage(nullptr);
    storage_.reset();
    if (!root_.empty()) std::filesystem::remove_all(root_);
    BehaviourFixture::TearDown();
  }
  // The console's storage, available or missing (no storage device at all).
  void SetStorageAvailable(bool available) {
    if (!available) {
      storage::SetCurrentStorage(nullptr);
      return;
    }
    root_ = std::filesystem::temp_directory_path() /
            ("zandrel-self-hide-" + std::to_string(::getpid()));
    storage_ = std::make_unique<storage::ConsoleStorage>(root_);
    storage::SetCurrentStorage(storage_.get());
    ASSERT_TRUE(storage_->available());
  }
  gref<TimedSelfHide> Place(float elapsed = 0.0f) {
    object_ = MakeObject("Notice");
    const gref<TimedSelfHide> h(AddBehaviour(object_, "TimedSelfHide"));
    h->elapsed = elapsed;
    return h;
  }
  bool On() const { return object_->active_self; }

  bool exit_busy_ = false;
  engine::GameObject* object_ = nullptr;
  std::filesystem::path root_;
  std::unique_ptr<storage::ConsoleStorage> storage_;
};

TEST_F(TimedSelfHideTest, WithoutStorageTheObjectHidesOnTheFirstFrameWhateverItsTime) {
  SetStorageAvailable(false);
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy);
    exit_busy_ = busy;
    const gref<TimedSelfHide> h = Place(0.0f);
    Step(kFrame);
    EXPECT_FALSE(On());
    EXPECT_EQ(h->elapsed.get(), 0.75f);
  }
}

TEST_F(TimedSelfHideTest, WhileThePlayExitIsBusyTheObjectStaysOnAndCounts) {
  SetStorageAvailable(true);
  exit_busy_ = true;
  const gref<TimedSelfHide> h = Place();
  for (int i = 0; i < 6; ++i) Step(kFrame);
  EXPECT_TRUE(On());
  EXPECT_EQ(h->elapsed.get(), 1.5f);
}

TEST_F(TimedSelfHideTest, TheObjectHidesOnTheFirstFramePastTheLimitAndCountsOnFromTheRestartValue) {
  SetStorageAvailable(true);
  const gref<TimedSelfHide> h = Place();
  for (int i = 0; i < 4; ++i) Step(kFrame);  // up to the limit: still on
  EXPECT_TRUE(On());
  EXPECT_EQ(h->elapsed.get(), 1.0f);
  Step(kFrame);
  EXPECT_FALSE(On());
  EXPECT_EQ(h->elapsed.get(), 0.25f);
  // Off, it counts no more; switched on again it counts on from the restart value.
  Step(kFrame);
  EXPECT_EQ(h->elapsed.get(), 0.25f);
  eng().scene().SetActive(object_, true);
  for (int i = 0; i < 3; ++i) Step(kFrame);
  EXPECT_TRUE(On());
  EXPECT_EQ(h->elapsed.get(), 1.0f);
  Step(kFrame);
  EXPECT_FALSE(On());
  EXPECT_EQ(h->elapsed.get(), 0.25f);
}

}  // namespace
}  // namespace game_test
