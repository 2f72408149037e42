// WaypointMover over frames on a path of the engine's transforms: the first target after
// startIndex, steps only when strictly nearer than nearDistance, moves that are never shortened,
// the absolute speed in scaled time, and the model's turn in unscaled frame time.
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "motion/waypoint_mover.h"
#include "motion/waypoint_path.h"

namespace game_test {
namespace {

class WaypointMoverTest : public LevelBehaviourFixture {
 protected:
  // A path of markers at the given x, z positions, each turned by 90 degrees more about y.
  void MakePath(const std::vector<engine::Vec3>& places) {
    path_ = gref<WaypointPath>(AddBehaviour(MakeObject("path", false), "WaypointPath"));
    std::vector<uint32_t> markers;
    for (size_t i = 0; i < places.size(); ++i) {
      engine::GameObject* m = MakeObject("marker" + std::to_string(i));
      m->transform->local_position = places[i];
      m->transform->local_rotation = engine::Quat::Euler(0, 90.0f * static_cast<float>(i), 0);
      markers.push_back(m->transform->wrapper);
    }
    marker_ = markers;
    path_->Waypoints =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Transform", markers));
    path_->Speed = 4.0f;
    path_->ArrivalDistance = 0.5f;
  }
  // A mover on the path, begun (inactive: the test runs its frames itself).
  gref<WaypointMover> Begin(int32_t start_index, engine::Vec3 at) {
    mover_ = Make<WaypointMover>("WaypointMover", false, "mover");
    holder_->transform->local_position = at;
    mover_->path = path_;
    mover_->startIndex = start_index;
    script().Call(fn::WaypointMover_BeginPath, mover_);
    return mover_;
  }
  void Frame(float dt = 0.25f) {
    eng().time().delta_time = dt;
    script().Call(fn::WaypointMover_FollowPath, mover_);
  }
  engine::Vec3 At() const { return holder_->transform->local_position; }

  gref<WaypointPath> path_;
  gref<WaypointMover> mover_;
  std::vector<uint32_t> marker_;
};

TEST_F(WaypointMoverTest, ConstructorAndFirstTarget) {
  const auto fresh = Make<WaypointMover>("WaypointMover", false, "fresh");
  EXPECT_EQ(fresh->startIndex.get(), 1);
  EXPECT_EQ(fresh->speed.get(), SlotFloatValue(kWmDefaultSpeed));
  EXPECT_EQ(fresh->nearDistance.get(), SlotFloatValue(kWmDefaultNearDistance));
  // The default start index 1: waypoint 2 of three, waypoint 0 of two.
  MakePath({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
  Begin(1, {0, 0, 0});
  EXPECT_EQ(mover_->index.get(), 2);
  EXPECT_EQ(mover_->target.raw.get(), marker_[2]);
  EXPECT_EQ(mover_->speed.get(), 4.0f);
  EXPECT_EQ(mover_->nearDistance.get(), 0.5f);
  MakePath({{0, 0, 0}, {2, 0, 0}});
  Begin(1, {0, 0, 0});
  EXPECT_EQ(mover_->index.get(), 0);
  EXPECT_EQ(mover_->target.raw.get(), marker_[0]);
  // Without a path the mover fails at once.
  mover_->path = gref<WaypointPath>();
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::WaypointMover_BeginPath, mover_); }),
            managed::ExceptionKind::kNullReference);
}

TEST_F(WaypointMoverTest, CirclesThePathStepByStep) {
  MakePath({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
  Begin(0, {0, 0, 0});
  struct Expect {
    float x, z;
    int32_t index;
  };
  // 4 units a second for a quarter second: one unit a frame, toward the target after the test.
  const Expect frames[] = {{1, 0, 1}, {2, 0, 1}, {2, 1, 2}, {2, 2, 2}};
  for (const Expect& e : frames) {
    Frame();
    EXPECT_NEAR(At().x, e.x, 1e-5f);
    EXPECT_NEAR(At().z, e.z, 1e-5f);
    EXPECT_EQ(mover_->index.get(), e.index);
  }
  Frame();  // at waypoint 2: wraps to 0 and heads back diagonally
  EXPECT_EQ(mover_->index.get(), 0);
  EXPECT_NEAR(At().x, 2.0f - 0.70710678f, 1e-5f);
  EXPECT_NEAR(At().z, 2.0f - 0.70710678f, 1e-5f);
}

TEST_F(WaypointMoverTest, StepsOnlyWhenStrictlyNearer) {
  MakePath({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
  struct Case {
    float start_x;
    int32_t index_after;
    float x_after, z_after;
  };
  // Target waypoint 1 at x 2, near distance 0.5: exactly 0.5 away moves on past it (the move is
  // not shortened); nearer steps to waypoint 2 first and moves toward it.
  const Case cases[] = {{1.5f, 1, 2.5f, 0.0f}, {2.0f, 2, 2.0f, 1.0f}, {2.5f, 1, 1.5f, 0.0f}};
  for (const Case& c : cases) {
    Begin(0, {c.start_x, 0, 0});
    Frame();
    EXPECT_EQ(mover_->index.get(), c.index_after) << c.start_x;
    EXPECT_NEAR(At().x, c.x_after, 1e-5f) << c.start_x;
    EXPECT_NEAR(At().z, c.z_after, 1e-5f) << c.start_x;
  }
}

TEST_F(WaypointMoverTest, SpeedSignTimeFactorAndModelTurn) {
  MakePath({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
  engine::GameObject* model = MakeObject("model");
  Begin(0, {0, 0, 0});
  mover_->model = gref<Object>(model->wrapper);
  mover_->targetRotation = Quaternion{0, 1, 0, 0};  // half a turn about y
  mover_->speed = 2.0f;                            // turn parameter 2 x 0.25 = 0.5
  SetTimeFactor(0.0f);
  Frame();
  EXPECT_EQ(At().x, 0.0f);  // a time factor of 0 holds the mover
  EXPECT_NEAR(model->transform->local_rotation.EulerAngles().y, 90.0f, 1e-3f);  // but turns it
  SetTimeFactor(0.5f);
  mover_->speed = -8.0f;  // moves at |speed|; a negative turn parameter leaves the model
  Frame();
  EXPECT_NEAR(At().x, 1.0f, 1e-5f);
  EXPECT_NEAR(model->transform->local_rotation.EulerAngles().y, 90.0f, 1e-3f);
  // Stepping on takes the new waypoint's rotation as the model's target.
  mover_->speed = 4.0f;
  holder_->transform->local_position = {2, 0, 0};
  Frame();
  EXPECT_EQ(mover_->index.get(), 2);
  const engine::Quat want = eng().scene().FindAs<engine::Transform>(marker_[2])->local_rotation;
  EXPECT_NEAR(mover_->targetRotation.y.get(), want.y, 1e-6f);
  EXPECT_NEAR(mover_->targetRotation.w.get(), want.w, 1e-6f);
  EXPECT_NEAR(At().z, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace game_test
