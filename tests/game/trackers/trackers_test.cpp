// The three trackers on a real helper: TrackerA's walk with and without the teleport loop,
// forward and reversed, its arrival rule, turning, enabled test, carrying and pending reset;
// TrackerB's fixed target and best-aligned waypoint; TrackerC's attach, arrival and detach.
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "carriers/rotation_follower.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_b.h"
#include "trackers/tracker_c.h"
#include "trackers/i_tracker.h"
#include "trackers/tracker_helper.h"
#include "carriers/trigger_occupant_list.h"

namespace game_test {
namespace {

class TrackersTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    helper_ = gref<TrackerHelper>(AddBehaviour(MakeObject("row", false), "TrackerHelper"));
    helper_->ArrivalDistance = 0.1f;
    model_ = MakeObject("model", false);
  }
  // Waypoints at the given positions, waypoint i turned by 60 x i degrees about y.
  void Waypoints(const std::vector<engine::Vec3>& places) {
    markers_.clear();
    for (size_t i = 0; i < places.size(); ++i) {
      engine::GameObject* m = MakeObject("waypoint" + std::to_string(i));
      m->transform->local_position = places[i];
      m->transform->local_rotation = engine::Quat::Euler(0, 60.0f * static_cast<float>(i), 0);
      markers_.push_back(m->transform->wrapper);
    }
    helper_->Waypoints =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Transform", markers_));
  }
  template <typename T>
  gref<T> Tracker(const char* cls, engine::Vec3 at, bool active = false) {
    holder_ = MakeObject(cls, active);
    holder_->transform->local_position = at;
    const gref<T> t(AddBehaviour(holder_, cls));
    t->Model = gref<Object>(model_->wrapper);
    return t;
  }
  gref<TrackerA> StartedA(int32_t start_index, engine::Vec3 at) {
    const gref<TrackerA> a = Tracker<TrackerA>("TrackerA", at);
    a->Helper = helper_;
    a->StartIndex = start_index;
    script().Call(fn::TrackerA_Start, a);
    return a;
  }
  engine::Vec3 At() const { return holder_->transform->local_position; }
  std::vector<uint32_t> Active() {
    std::vector<uint32_t> out;
    const ListRef list = helper_->ActiveTrackers.get();
    for (int32_t i = 0; i < managed::ListCount(list); ++i) out.push_back(managed::ListGet(list, i));
    return out;
  }
  static float Yaw(const engine::Quat& q) { return q.EulerAngles().y; }
  static float YawOf(const Quaternion& q) {
    return Yaw(engine::Quat{q.x.get(), q.y.get(), q.z.get(), q.w.get()});
  }

  gref<TrackerHelper> helper_;
  engine::GameObject* model_ = nullptr;
  std::vector<uint32_t> markers_;
};

TEST_F(TrackersTest, ConstructorsAndStart) {
  const gref<TrackerA> a = Tracker<TrackerA>("TrackerA", {});
  EXPECT_EQ(a->StartIndex.get(), 1);
  EXPECT_EQ(a->TurnFactor.get(), SlotFloatValue(kTaDefaultTurnFactor));
  const gref<TrackerB> b = Tracker<TrackerB>("TrackerB", {});
  EXPECT_EQ(b->StartIndex.get(), 1);
  EXPECT_EQ(b->SpeedFactor.get(), SlotFloatValue(kTbDefaultSpeedFactor));
  EXPECT_EQ(Tracker<TrackerC>("TrackerC", {})->StartIndex.get(), 1);
  // Start: registered, home recorded, the first target the waypoint after the start index.
  Waypoints({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
  model_->transform->local_rotation = engine::Quat::Euler(0, 30, 0);
  const gref<TrackerA> started = StartedA(1, {});
  EXPECT_EQ(started->Index.get(), 2);
  EXPECT_EQ(started->Target.raw.get(), markers_[2]);
  EXPECT_EQ(started->Home.raw.get(), holder_->transform->wrapper);
  EXPECT_NEAR(YawOf(started->StoredRotation), 30.0f, 1e-3f);
  EXPECT_EQ(Active(), (std::vector<uint32_t>{started.address}));
}

// Forward over three waypoints without the loop: arrivals take 1, 2, 0, 1 in turn, each time
// storing the new target's rotation; exactly at the arrival distance counts as arrived.
TEST_F(TrackersTest, TrackerAWalksThePathAndTurns) {
  Waypoints({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
  const gref<TrackerA> a = StartedA(0, {0, 0, 0});
  a->TurnFactor = 0.5f;
  ASSERT_EQ(a->Index.get(), 1);
  script().Call(fn::TrackerA_Advance, a, 1.0f, 0.1f);  // travels one unit along +x
  EXPECT_NEAR(At().x, 1.0f, 1e-5f);
  EXPECT_EQ(a->Index.get(), 1);
  holder_->transform->local_position = {3.5f, 0, 0};  // exactly 0.5 from waypoint 1: arrived
  script().Call(fn::TrackerA_Advance, a, 1.0f, 0.5f);
  EXPECT_NEAR(At().x, 3.5f, 1e-5f);
  EXPECT_EQ(a->Index.get(), 2);
  EXPECT_NEAR(YawOf(a->StoredRotation), 120.0f, 1e-3f);
  // The model turned halfway (step 1 x TurnFactor 0.5) toward the stored rotation in the frame.
  EXPECT_NEAR(Yaw(model_->transform->local_rotation), 60.0f, 1e-2f);
  const int32_t order[] = {0, 1, 2};
  for (int32_t next : order) {
    holder_->transform->local_position =
        engine::Vec3{next == 0 ? 4.0f : (next == 1 ? 0.0f : 4.0f), 0, next == 0 ? 4.0f : 0.0f};
    script().Call(fn::TrackerA_Advance, a, 1.0f, 0.1f);
    EXPECT_EQ(a->Index.get(), next);
  }
}

TEST_F(TrackersTest, TrackerATeleportLoopForwardAndReversed) {
  Waypoints({{0, 0, 0}, {4, 0, 0}});
  const gref<TrackerA> a = StartedA(0, {4, 0, 0});  // at waypoint 1, its target
  a->TeleportLoop = true;
  script().Call(fn::TrackerA_Advance, a, 1.0f, 0.1f);  // jumps to waypoint 0 in the same frame
  EXPECT_EQ(a->Index.get(), 0);
  EXPECT_EQ(a->Target.raw.get(), markers_[0]);
  EXPECT_NEAR(At().x, 0.0f, 1e-5f);
  EXPECT_NEAR(Yaw(holder_->transform->local_rotation), 0.0f, 1e-3f);
  script().Call(fn::TrackerA_Advance, a, 1.0f, 0.1f);  // at its target: steps on without moving
  EXPECT_EQ(a->Index.get(), 1);
  EXPECT_NEAR(At().x, 0.0f, 1e-5f);
  script().Call(fn::TrackerA_Advance, a, 1.0f, 0.1f);
  EXPECT_NEAR(At().x, 1.0f, 1e-5f);
  // Reversed: a row's start index 1, first target waypoint 0; reaching it jumps to waypoint 1.
  helper_->Reverse = true;
  const gref<TrackerA> r = StartedA(1, {4, 0, 0});
  r->TeleportLoop = true;
  ASSERT_EQ(r->Index.get(), 0);
  script().Call(fn::TrackerA_Advance, r, 1.0f, 0.1f);
  EXPECT_NEAR(At().x, 3.0f, 1e-5f);
  holder_->transform->local_position = {0.05f, 0, 0};
  script().Call(fn::TrackerA_Advance, r, 1.0f, 0.1f);
  EXPECT_EQ(r->Index.get(), 1);
  EXPECT_NEAR(At().x, 4.0f, 1e-5f);
  EXPECT_NEAR(Yaw(holder_->transform->local_rotation), 60.0f, 1e-3f);
  // Turned by the jump, it still walks along the world offset to its next target.
  script().Call(fn::TrackerA_Advance, r, 1.0f, 0.1f);  // at waypoint 1: on to waypoint 0
  EXPECT_EQ(r->Index.get(), 0);
  script().Call(fn::TrackerA_Advance, r, 1.0f, 0.1f);
  EXPECT_NEAR(At().x, 3.0f, 1e-5f);
  EXPECT_NEAR(At().z, 0.0f, 1e-5f);
}

// The companion's occupants are carried with the normalised offset while travelling and the raw
// remaining offset on arrival; a disabled tracker neither moves, turns nor carries.
TEST_F(TrackersTest, TrackerACarriesItsCompanionUnlessDisabled) {
  Waypoints({{0, 0, 0}, {4, 0, 0}});
  engine::GameObject* carrier = MakeObject("carrier", false);
  engine::GameObject* trigger = MakeObject("trigger", false);
  eng().scene().SetParent(trigger->transform, carrier->transform);
  const gref<TriggerOccupantList> list(AddBehaviour(trigger, "TriggerOccupantList"));
  engine::GameObject* rider = MakeObject("rider", false);
  const gref<RotationFollower> follower(AddBehaviour(rider, "RotationFollower"));
  follower->MovedObject = gref<Object>(rider->wrapper);
  follower->TurnedObject = gref<Object>(rider->wrapper);
  managed::ListAdd(list->Occupants.get(), follower.address);
  const gref<TrackerA> a = StartedA(0, {0, 0, 0});
  a->Companion = list;
  script().Call(fn::TrackerA_Advance, a, 2.0f, 0.1f);
  EXPECT_NEAR(rider->transform->local_position.x, 2.0f, 1e-5f);  // (1,0,0) x 2
  holder_->transform->local_position = {3.95f, 0, 0};
  script().Call(fn::TrackerA_Advance, a, 2.0f, 0.1f);               // arrives
  EXPECT_NEAR(rider->transform->local_position.x, 2.1f, 1e-5f);  // (0.05,0,0) x 2
  // Disabled: the helper may still call it; nothing happens.
  eng().scene().FindAs<engine::ScriptBehaviour>(a.address)->enabled = false;
  const engine::Quat model_before = model_->transform->local_rotation;
  script().Call(fn::TrackerA_Advance, a, 2.0f, 0.1f);
  EXPECT_NEAR(At().x, 3.95f, 1e-5f);
  EXPECT_NEAR(rider->transform->local_position.x, 2.1f, 1e-5f);
  EXPECT_EQ(a->Index.get(), 0);
  EXPECT_NEAR(Yaw(model_->transform->local_rotation), Yaw(model_before), 1e-4f);
}

TEST_F(TrackersTest, TrackerAPendingResetAppliesOnce) {
  Waypoints({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
  const gref<TrackerA> a = StartedA(1, {0, 0, 0});
  a->Index = 0;
  a->Target = gref<Object>(markers_[0]);
  script().Call(fn::TrackerA_ApplyPendingReset, a);  // nothing asked
  EXPECT_EQ(a->Index.get(), 0);
  script().Call(fn::TrackerA_RequestReset, a);
  script().Call(fn::TrackerA_ApplyPendingReset, a);
  EXPECT_EQ(a->Index.get(), 2);  // back to the start index 1, then one step
  EXPECT_EQ(a->Target.raw.get(), markers_[2]);
  EXPECT_FALSE(a->ResetPending);
  script().Call(fn::TrackerA_ApplyPendingReset, a);
  EXPECT_EQ(a->Index.get(), 2);
  // Show and hide switch its own object.
  script().Call(fn::TrackerA_Show, a);
  EXPECT_TRUE(holder_->active_self);
  script().Call(fn::TrackerA_Hide, a);
  EXPECT_FALSE(holder_->active_self);
}

TEST_F(TrackersTest, TrackerBFollowsItsFixedTargetThenTheBestWaypoint) {
  Waypoints({{-4, 0, 0}, {4, 0, 0}});
  engine::GameObject* subject = MakeObject("subject");
  engine::GameObject* reference = MakeObject("reference");
  reference->transform->local_position = {1, 0, 0};  // reference to subject points along -x
  engine::GameObject* fixed = MakeObject("fixed");
  fixed->transform->local_position = {0, 0, 5};
  const gref<TrackerB> b = Tracker<TrackerB>("TrackerB", {0, 0, 0});
  b->Helper = helper_;
  b->Subject = gref<Object>(subject->transform->wrapper);
  b->Reference = gref<Object>(reference->transform->wrapper);
  b->FixedTarget = gref<Object>(fixed->transform->wrapper);
  b->SpeedFactor = 2.0f;
  holder_->transform->local_rotation = engine::Quat::Euler(0, 90.0f, 0);  // moves in world axes
  script().Call(fn::TrackerB_Start, b);
  EXPECT_EQ(Active(), (std::vector<uint32_t>{b.address}));  // registered at start
  eng().scene().FindAs<engine::ScriptBehaviour>(b.address)->enabled = false;  // no enabled test
  script().Call(fn::TrackerB_Advance, b, 1.0f, 0.1f);
  EXPECT_EQ(b->Target.raw.get(), fixed->transform->wrapper);
  EXPECT_NEAR(At().z, 2.0f, 1e-5f);  // offset x step x SpeedFactor
  EXPECT_NEAR(At().x, 0.0f, 1e-5f);
  // Exactly at the arrival distance it stays put (and still turns).
  holder_->transform->local_position = {0, 0, 4.5f};
  script().Call(fn::TrackerB_Advance, b, 1.0f, 0.5f);
  EXPECT_NEAR(At().z, 4.5f, 1e-5f);
  script().Call(fn::TrackerB_RequestReset, b);
  script().Call(fn::TrackerB_Hide, b);
  EXPECT_FALSE(holder_->active_self);  // was inactive already: Hide does nothing to it
  eng().scene().Destroy(fixed->wrapper);
  Step();
  script().Call(fn::TrackerB_Advance, b, 1.0f, 0.1f);
  EXPECT_EQ(b->Index.get(), 1);  // waypoint 1 lies at +x, subject - waypoint 1 points along -x
  EXPECT_EQ(b->Target.raw.get(), markers_[1]);
}

TEST_F(TrackersTest, TrackerCAttachesArrivesAndDetaches) {
  Waypoints({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
  struct Case {
    bool reverse;
    int32_t index;
  };
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    helper_->Reverse = c.reverse;
    const gref<TrackerC> t = Tracker<TrackerC>("TrackerC", {});
    script().Call(fn::TrackerC_AttachHelper, t, helper_);
    EXPECT_EQ(t->Index.get(), c.index);
    EXPECT_EQ(t->Target.raw.get(), markers_[c.index]);
    EXPECT_EQ(t->Helper.get().address, helper_.address);
  }
  helper_->Reverse = false;
  // A dead helper: nothing happens.
  const gref<TrackerC> lone = Tracker<TrackerC>("TrackerC", {});
  script().Call(fn::TrackerC_AttachHelper, lone, gref<TrackerHelper>());
  EXPECT_FALSE(lone->Helper);
  script().Call(fn::TrackerC_Detach, lone);
  // Travel, then arrival: queued and destroyed, no turn in that frame.
  helper_->ActiveTrackers = managed::NewListOf(Slot(kClassITracker));
  // Active, so that the engine tells it of its destruction.
  const gref<TrackerC> t = Tracker<TrackerC>("TrackerC", {0, 0, 0}, true);
  engine::GameObject* own = holder_;
  const uint32_t own_wrapper = own->wrapper;
  script().Call(fn::TrackerC_AttachHelper, t, helper_);
  script().Call(fn::TrackerC_Start, t);
  t->StoredRotation = Quaternion{0, 1, 0, 0};
  own->transform->local_rotation = engine::Quat::Euler(0, 90.0f, 0);  // moves in world axes
  script().Call(fn::TrackerC_Advance, t, 1.0f, 0.1f);
  EXPECT_NEAR(At().x, 1.0f, 1e-5f);
  EXPECT_NEAR(At().z, 0.0f, 1e-5f);
  const engine::Quat turned = model_->transform->local_rotation;
  EXPECT_GT(std::abs(Yaw(turned)), 1.0f);
  own->transform->local_position = {3.5f, 0, 0};  // exactly at the arrival distance
  script().Call(fn::TrackerC_Advance, t, 1.0f, 0.5f);
  EXPECT_NEAR(Yaw(model_->transform->local_rotation), Yaw(turned), 1e-4f);
  ASSERT_EQ(managed::ListCount(helper_->PendingRemovals.get()), 1);
  EXPECT_EQ(Active(), (std::vector<uint32_t>{t.address}));
  Step();  // destroyed: its detach removes it from the helper
  EXPECT_EQ(Active(), (std::vector<uint32_t>{}));
  EXPECT_EQ(eng().scene().FindGameObject(own_wrapper), nullptr);
}

}  // namespace
}  // namespace game_test
