// WaypointPath through its guest entries: the step rules forward and backward with their wrap
// cases, the index written before the marker is fetched, and the failure of an index outside
// the markers (the output then left as it was).
#include <vector>

#include "behaviour_fixture.h"
#include "motion/waypoint_path.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

class WaypointPathTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    path_ = gref<WaypointPath>(AddBehaviour(MakeObject("path", false), "WaypointPath"));
  }
  void Markers(int n) {
    markers_.clear();
    for (int i = 0; i < n; ++i)
      markers_.push_back(MakeObject("marker" + std::to_string(i))->transform->wrapper);
    path_->Waypoints =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Transform", markers_));
  }
  // One step from `index` through `method`; the index after it and the output (kNone when the
  // step raised, with the kind in *raised).
  using Result = IndexStep;
  template <typename M>
  Result Step(const M& method, int32_t index) {
    return CallIndexStep(method, path_, index);
  }
  static constexpr uint32_t kUntouched = kUntouchedOutput;
  gref<WaypointPath> path_;
  std::vector<uint32_t> markers_;
};

TEST_F(WaypointPathTest, ConstructorGivesTheFloatDefaults) {
  EXPECT_EQ(path_->Speed.get(), SlotFloatValue(kWpDefaultSpeed));
  EXPECT_EQ(path_->ArrivalDistance.get(), SlotFloatValue(kWpDefaultArrivalDistance));
  EXPECT_FALSE(path_->Reverse);
  EXPECT_FALSE(path_->Waypoints);
}

TEST_F(WaypointPathTest, StepTable) {
  struct Case {
    int markers;
    bool reverse;
    int32_t from;
    int32_t to;
    int output;  // marker index, or -1 for the index-out-of-range failure
  };
  const Case cases[] = {
      {3, false, 0, 1, 1},  {3, false, 1, 2, 2},  {3, false, 2, 0, 0},   {3, false, -1, 0, 0},
      {3, false, -2, 0, 0}, {3, false, 7, 0, 0},  {1, false, 0, 0, 0},   {3, true, 0, 2, 2},
      {3, true, 2, 1, 1},   {3, true, 1, 0, 0},   {3, true, 5, 4, -1},   {3, true, 3, 2, 2},
      {3, true, -1, -2, -1}, {0, false, 0, 0, -1}, {0, true, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.markers << " markers, reverse " << c.reverse << ", from "
                                    << c.from);
    Markers(c.markers);
    path_->Reverse = c.reverse;
    const Result r = Step(fn::WaypointPath_StepIndex, c.from);
    EXPECT_EQ(r.index, c.to);
    if (c.output < 0) {
      EXPECT_EQ(r.raised, ExceptionKind::kIndexOutOfRange);
      EXPECT_EQ(r.output, kUntouched);
    } else {
      EXPECT_EQ(r.raised, ExceptionKind::kException);
      EXPECT_EQ(r.output, markers_[c.output]);
    }
  }
}

TEST_F(WaypointPathTest, ExplicitDirectionsIgnoreReverse) {
  Markers(3);
  path_->Reverse = true;
  EXPECT_EQ(Step(fn::WaypointPath_StepForward, 2).output, markers_[0]);
  path_->Reverse = false;
  const Result back = Step(fn::WaypointPath_StepBackward, 0);
  EXPECT_EQ(back.index, 2);
  EXPECT_EQ(back.output, markers_[2]);
}

TEST_F(WaypointPathTest, SettingsThroughTheirGetters) {
  path_->Speed = 3.5f;
  path_->ArrivalDistance = 0.75f;
  path_->Reverse = true;
  const uint32_t out = script().Alloc(4);
  script().Call(fn::WaypointPath_GetSpeed, path_, out);
  EXPECT_EQ(script().Read<float>(out), 3.5f);
  script().Call(fn::WaypointPath_GetArrivalDistance, path_, out);
  EXPECT_EQ(script().Read<float>(out), 0.75f);
  EXPECT_TRUE(script().Call<bool>(fn::WaypointPath_IsReversed, path_));
}

TEST_F(WaypointPathTest, UnassignedMarkersFailBeforeTheIndexChanges) {
  const Result r = Step(fn::WaypointPath_StepIndex, 1);
  EXPECT_EQ(r.raised, ExceptionKind::kNullReference);
  EXPECT_EQ(r.index, 1);
}

}  // namespace
}  // namespace game_test
