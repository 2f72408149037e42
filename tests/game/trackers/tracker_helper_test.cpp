// TrackerHelper: the step rules and the waypoint look-ups with their failures, the best-aligned
// waypoint, the stage settings (share of shown trackers and speed), and the frame's walk over
// real trackers with removals queued during it and applied at the flush, called by hand and in
// the engine's own frame.
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_c.h"
#include "trackers/i_tracker.h"
#include "trackers/tracker_helper.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

class TrackerHelperTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    helper_ = gref<TrackerHelper>(AddBehaviour(MakeObject("row", false), "TrackerHelper"));
  }
  // Waypoints (transforms) at the given positions.
  void Waypoints(const std::vector<engine::Vec3>& places) {
    markers_.clear();
    for (size_t i = 0; i < places.size(); ++i) {
      engine::GameObject* m = MakeObject("waypoint" + std::to_string(i));
      m->transform->local_position = places[i];
      markers_.push_back(m->transform->wrapper);
    }
    helper_->Waypoints =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Transform", markers_));
  }
  using Result = IndexStep;
  template <typename M>
  Result Look(const M& method, int32_t index) {
    return CallIndexStep(method, helper_, index);
  }
  // A TrackerA on an inactive object of its own, registered with the helper.
  gref<TrackerA> Registered(const std::string& name) {
    engine::GameObject* go = MakeObject(name, false);
    const gref<TrackerA> t(AddBehaviour(go, "TrackerA"));
    script().Call(fn::TrackerHelper_Add, helper_, t);
    objects_.push_back(go);
    return t;
  }
  std::vector<uint32_t> Active() {
    std::vector<uint32_t> out;
    const ListRef list = helper_->ActiveTrackers.get();
    for (int32_t i = 0; i < managed::ListCount(list); ++i) out.push_back(managed::ListGet(list, i));
    return out;
  }

  static constexpr uint32_t kUntouched = kUntouchedOutput;
  gref<TrackerHelper> helper_;
  std::vector<uint32_t> markers_;
  std::vector<engine::GameObject*> objects_;
};

TEST_F(TrackerHelperTest, ConstructorDefaults) {
  EXPECT_EQ(helper_->Speed.get(), SlotFloatValue(kThDefaultSpeed));
  EXPECT_EQ(helper_->ArrivalDistance.get(), SlotFloatValue(kThDefaultArrivalDistance));
  EXPECT_EQ(helper_->BaseSpeed.get(), 0.0f);
  EXPECT_EQ(managed::ListCount(helper_->ActiveTrackers.get()), 0);
  EXPECT_EQ(managed::ListCount(helper_->PendingRemovals.get()), 0);
}

TEST_F(TrackerHelperTest, StepAndLookUpTable) {
  Waypoints({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  struct Case {
    bool get_waypoint;
    bool reverse;
    int32_t index, index_after, marker;  // marker -1: output untouched
    ExceptionKind raised;
  };
  const ExceptionKind none = ExceptionKind::kException;
  const Case cases[] = {
      {false, false, 0, 1, 1, none},  {false, false, 2, 0, 0, none},
      {false, false, -2, 0, 0, none}, {false, false, 7, 0, 0, none},
      {false, true, 0, 2, 2, none},   {false, true, 1, 0, 0, none},
      {false, true, 5, 4, -1, ExceptionKind::kIndexOutOfRange},
      {false, true, -1, -2, -1, ExceptionKind::kIndexOutOfRange},
      {true, false, 3, 0, 0, none},   {true, false, 2, 2, 2, none},
      {true, true, -1, 0, 0, none},
  };
  for (const Case& c : cases) {
    helper_->Reverse = c.reverse;
    const Result r = c.get_waypoint ? Look(fn::TrackerHelper_GetWaypoint, c.index)
                                    : Look(fn::TrackerHelper_StepIndex, c.index);
    const std::string label = std::to_string(c.get_waypoint) + std::to_string(c.reverse) + " " +
                              std::to_string(c.index);
    EXPECT_EQ(r.index, c.index_after) << label;
    EXPECT_EQ(r.output, c.marker < 0 ? kUntouched : markers_[c.marker]) << label;
    EXPECT_EQ(r.raised, c.raised) << label;
  }
  // No waypoints: forward and by index give index 0 and fail; backward from 0 gives -1.
  helper_->Waypoints =
      gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Transform", {}));
  helper_->Reverse = false;
  EXPECT_EQ(Look(fn::TrackerHelper_StepIndex, 0).raised, ExceptionKind::kIndexOutOfRange);
  helper_->Reverse = true;
  const Result back = Look(fn::TrackerHelper_StepIndex, 0);
  EXPECT_EQ(back.index, -1);
  EXPECT_EQ(back.raised, ExceptionKind::kIndexOutOfRange);
  EXPECT_TRUE(script().Call<bool>(fn::TrackerHelper_IsReversed, helper_));
}

TEST_F(TrackerHelperTest, BestAlignedWaypoint) {
  engine::GameObject* subject = MakeObject("subject");
  engine::GameObject* reference = MakeObject("reference");
  reference->transform->local_position = {-1, 0, 0};
  const uint32_t refs = script().Alloc(16);
  script().Write<uint32_t>(refs, subject->transform->wrapper);
  script().Write<uint32_t>(refs + 4, reference->transform->wrapper);
  auto best = [&](int32_t index_before) {
    script().Write<int32_t>(refs + 8, index_before);
    script().Write<uint32_t>(refs + 12, kUntouched);
    script().Call(fn::TrackerHelper_FindBestWaypoint, helper_, refs, refs + 4, refs + 8, refs + 12);
    return std::pair<int32_t, uint32_t>{script().Read<int32_t>(refs + 8),
                                        script().Read<uint32_t>(refs + 12)};
  };
  // From the reference through the subject points along +x: the waypoint behind the subject
  // (its direction from the waypoint to the subject is +x too) is the best; of two equal the
  // first.
  Waypoints({{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {-3, 0, 0}});
  EXPECT_EQ(best(3), (std::pair<int32_t, uint32_t>{2, markers_[2]}));
  // No waypoint: index 0, the output kept.
  Waypoints({});
  EXPECT_EQ(best(3), (std::pair<int32_t, uint32_t>{0, kUntouched}));
}

TEST_F(TrackerHelperTest, StageSettingsKeepAShareShown) {
  helper_->BaseSpeed = 2.0f;
  struct Case {
    int32_t mode, stage, trackers, shown;
    float speed;  // expected Speed; BaseSpeed 2, speed step 0.1 a stage
  };
  const Case cases[] = {
      {1, 4, 10, 4, 2.6f},  // 0.75 - 0.1 x 3 = 0.45 of ten: four (4.5 truncated)
      {2, 0, 5, 2, 1.8f},   // share 0, raised to two
      {2, 5, 10, 5, 2.8f},  // 5 / 10 of ten
      {1, 3, 0, 0, 2.4f},   // no tracker: only the speed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.stage);
    helper_->ActiveTrackers = managed::NewListOf(Slot(kClassITracker));
    std::vector<gref<TrackerA>> trackers;
    for (int32_t i = 0; i < c.trackers; ++i) trackers.push_back(Registered("t" + std::to_string(i)));
    helper_->ScalingMode = c.mode;
    Manager()->roundStage = c.stage;
    script().Call(fn::TrackerHelper_ApplyStageSettings, helper_);
    EXPECT_FLOAT_EQ(helper_->Speed.get(), c.speed);
    for (int32_t i = 0; i < c.trackers; ++i) {
      EXPECT_EQ(objects_[objects_.size() - c.trackers + i]->active_self, i < c.shown) << i;
      EXPECT_TRUE(trackers[i]->ResetPending) << i;
    }
  }
  // Any other mode changes nothing, not even the speed.
  helper_->Speed = 9.0f;
  helper_->ActiveTrackers = managed::NewListOf(Slot(kClassITracker));
  const gref<TrackerA> kept = Registered("kept");
  helper_->ScalingMode = 0;
  script().Call(fn::TrackerHelper_ApplyStageSettings, helper_);
  EXPECT_EQ(helper_->Speed.get(), 9.0f);
  EXPECT_FALSE(kept->ResetPending);
  EXPECT_FALSE(objects_.back()->active_self);
}

TEST_F(TrackerHelperTest, StartRegistersAndFixesTheBaseSpeed) {
  helper_->Speed = 3.5f;
  script().Call(fn::TrackerHelper_Start, helper_);
  EXPECT_EQ(helper_->BaseSpeed.get(), 3.5f);
  const ListRef scene_objects = ManagerStatics()->sceneObjects.get();
  ASSERT_TRUE(scene_objects);
  EXPECT_EQ(managed::ListGet(scene_objects, managed::ListCount(scene_objects) - 1),
            helper_.address);
}

// A one-shot tracker that arrives in the walk leaves the list only at the flush; the tracker
// after it is still advanced in the same walk, and its later destruction finds nothing to remove.
TEST_F(TrackerHelperTest, ArrivalMidWalkLeavesAtTheFlush) {
  Waypoints({{0, 0, 0}, {4, 0, 0}});
  helper_->Speed = 2.0f;
  SetTimeFactor(1.0f);
  engine::GameObject* one_shot = MakeObject("one_shot", false);
  const gref<TrackerC> c(AddBehaviour(one_shot, "TrackerC"));
  engine::GameObject* model = MakeObject("model", false);
  c->Model = gref<Object>(model->wrapper);
  script().Call(fn::TrackerC_AttachHelper, c, helper_);
  script().Call(fn::TrackerC_Start, c);
  one_shot->transform->local_position = {4, 0, 0};  // at its target
  const gref<TrackerA> a = Registered("walker");
  a->Model = gref<Object>(model->wrapper);
  a->Helper = helper_;
  a->StartIndex = 0;
  script().Call(fn::TrackerA_Start, a);
  ASSERT_EQ(Active(), (std::vector<uint32_t>{c.address, a.address, a.address}));
  eng().time().delta_time = 0.5f;
  script().Call(fn::TrackerHelper_AdvanceAll, helper_);
  EXPECT_EQ(Active(), (std::vector<uint32_t>{c.address, a.address, a.address}));
  EXPECT_NEAR(objects_.back()->transform->local_position.x, 2.0f, 1e-5f);  // advanced twice
  script().Call(fn::TrackerHelper_FlushRemovals, helper_);
  EXPECT_EQ(Active(), (std::vector<uint32_t>{a.address, a.address}));
  EXPECT_EQ(managed::ListCount(helper_->PendingRemovals.get()), 0);
  Step();  // the one-shot's object goes; its removal on destruction finds it gone
  EXPECT_EQ(Active(), (std::vector<uint32_t>{a.address, a.address}));
  // Removing takes the first occurrence only; an absent tracker changes nothing.
  script().Call(fn::TrackerHelper_Remove, helper_, a);
  script().Call(fn::TrackerHelper_Remove, helper_, c);
  EXPECT_EQ(Active(), (std::vector<uint32_t>{a.address}));
}

// The same in the running engine: the row's own update walks its trackers, a one-shot tracker
// between two walkers arrives in that walk (the walker after it still moves), and the row's
// after-update message takes it off the list; nothing is raised, and the one-shot's object is
// gone at the end of the frame.
TEST_F(TrackerHelperTest, ArrivalInTheEnginesFrameLeavesAtTheFlushWithoutAnError) {
  Waypoints({{0, 0, 0}, {4, 0, 0}});
  SetTimeFactor(1.0f);
  engine::GameObject* model = MakeObject("model");
  auto walker = [&](const std::string& name) {
    const gref<TrackerA> a(AddBehaviour(MakeObject(name), "TrackerA"));
    a->Model = gref<Object>(model->wrapper);
    a->Helper = helper_;
    a->StartIndex = 0;
    return a;
  };
  const gref<TrackerA> first = walker("first");
  eng().scene().SetActive(eng().scene().FindAs<engine::ScriptBehaviour>(helper_.address)->game_object,
                          true);
  Step();  // the row and the first walker start
  engine::GameObject* one_shot = MakeObject("one_shot");
  one_shot->transform->local_position = {4, 0, 0};  // at the target it takes
  const gref<TrackerC> c(AddBehaviour(one_shot, "TrackerC"));
  c->Model = gref<Object>(model->wrapper);
  script().Call(fn::TrackerC_AttachHelper, c, helper_);
  ASSERT_EQ(Active(), (std::vector<uint32_t>{first.address, c.address}));
  const gref<TrackerA> last = walker("last");
  engine::GameObject* last_object =
      eng().scene().FindAs<engine::ScriptBehaviour>(last.address)->game_object;
  const uint32_t one_shot_wrapper = one_shot->wrapper;
  Step();  // the last walker joins; the one-shot arrives in the walk and leaves after it
  EXPECT_EQ(Active(), (std::vector<uint32_t>{first.address, last.address}));
  EXPECT_EQ(managed::ListCount(helper_->PendingRemovals.get()), 0);
  EXPECT_GT(last_object->transform->local_position.x, 0.0f);
  EXPECT_EQ(eng().scene().Find(one_shot_wrapper), nullptr);
  Step();
  EXPECT_EQ(Active(), (std::vector<uint32_t>{first.address, last.address}));
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

}  // namespace
}  // namespace game_test
