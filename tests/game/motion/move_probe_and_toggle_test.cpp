// MoveProbeBehaviour and RendererToggle on engine objects: the start probe, the landing snap, the
// escape that row 0 never makes, the retry rule of the random-start hop, the in-order hop and the
// danger limit that counts as close; the toggle's alternation in renderer and animation mode and
// its time-factor subscription ending with the behaviour; the empty behaviours and the constant
// queries.
#include <string>
#include <vector>

#include "ai_input_source_fixture.h"
#include "computer_players/constant_queries.h"
#include "motion/move_probe_behaviour.h"
#include "looks/renderer_toggle.h"

namespace game_test {
namespace {

class MoveProbeTest : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    if (HasFatalFailure()) return;
    probe_ = Make<MoveProbeBehaviour>("MoveProbeBehaviour");
    model_ = MakeObject("model");
    probe_->model = gref<Object>(model_->wrapper);
  }
  float PX(int32_t column) { return SlotFloatValue(kMpColumnOrigin) + static_cast<float>(column); }
  float PZ(int32_t row) { return SlotFloatValue(kMpRowOrigin) + static_cast<float>(row); }
  void At(float x, float y, float z) { holder_->transform->local_position = {x, y, z}; }
  engine::Vec3 Position() { return holder_->transform->local_position; }
  void Start() { script().Call(fn::MoveProbeBehaviour_Start, probe_); }
  void Update(float dt = 0.1f) {
    eng().time().delta_time = dt;
    script().Call(fn::MoveProbeBehaviour_Update, probe_);
  }

  gref<MoveProbeBehaviour> probe_;
  engine::GameObject* model_ = nullptr;
};

TEST_F(MoveProbeTest, ConstructedWithTheBoardsBoundsAndSwitchedOffByItsStartProbe) {
  EXPECT_EQ(probe_->rowCount.get(), 13);
  EXPECT_EQ(probe_->columnCount.get(), 21);
  Start();
  EXPECT_EQ(probe_->hopTimer.get(), SlotFloatValue(kMpFirstDelay));
  ASSERT_TRUE(probe_->rowHazards);
  EXPECT_EQ(probe_->rowHazards.get()->length(), 13u);

  const gref<MoveProbeBehaviour> covered = Make<MoveProbeBehaviour>("MoveProbeBehaviour");
  Box(kGroundLayer, {0.0f, 0.5f, 0.0f}, 0.5f);  // above it: the start probe looks up
  script().Call(fn::MoveProbeBehaviour_Start, covered);
  EXPECT_FALSE(covered->rowHazards);
  EXPECT_EQ(covered->hopTimer.get(), 0.0f);
  auto* b = eng().scene().FindAs<engine::Behaviour>(covered.address);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->enabled);
}

// A hop that reaches its end takes back the overshoot and lands on the centre of its cell,
// clamped to the grid, its height kept.
TEST_F(MoveProbeTest, LandingSnapsToTheCellCentreInsideTheGrid) {
  struct Case {
    float x, z;  // cell offsets from the origin where the last frame begins
    int32_t column, row;
  };
  // The last frame moves 0.4 along x, the correction -1.05: 0.65 back in all.
  for (const Case c : {Case{3.7f, 2.1f, 3, 2}, Case{30.0f, 2.0f, 20, 2}, Case{3.7f, -5.0f, 3, 0},
                       Case{3.7f, 40.0f, 3, 12}}) {
    SCOPED_TRACE(c.x);
    At(SlotFloatValue(kMpColumnOrigin) + c.x, 0.3f, SlotFloatValue(kMpRowOrigin) + c.z);
    probe_->hopping = true;
    probe_->hopDirection = Vector3{1, 0, 0};
    probe_->hopProgress = 0.9f;
    Update();
    EXPECT_FALSE(static_cast<bool>(probe_->hopping));
    EXPECT_EQ(probe_->hopProgress.get(), SlotFloatValue(kMpRestProgress));
    EXPECT_FLOAT_EQ(Position().x, PX(c.column));
    EXPECT_FLOAT_EQ(Position().y, 0.3f);
    EXPECT_FLOAT_EQ(Position().z, PZ(c.row));
  }
}

// After the periodic hop choice, a close hazard of the own row runs the escape choice, except in
// row 0.
TEST_F(MoveProbeTest, EscapeRunsForACloseHazardOfTheOwnRowButNeverInRowZero) {
  struct Case {
    int32_t row;
    float hazard_distance;
    int escapes;
  };
  int periodic = 0, escapes = 0;
  Redirect(fn::MoveProbeBehaviour_TryHopRandom, [&](uint32_t) { ++periodic; });
  Redirect(fn::MoveProbeBehaviour_TryHopInOrder, [&](uint32_t) { ++escapes; });
  for (const Case c : {Case{0, 0.2f, 0}, Case{3, 0.2f, 1}, Case{3, 3.0f, 0}}) {
    SCOPED_TRACE(c.row);
    ClearLevel();
    periodic = escapes = 0;
    const uint32_t h = Hazard(c.row, 0);
    eng().scene().FindAs<engine::ScriptBehaviour>(h)->game_object->transform->local_position = {
        PX(5) + c.hazard_distance, 0.0f, PZ(c.row)};
    At(PX(5), 0.0f, PZ(c.row));
    Start();
    probe_->hopTimer = 0.0f;
    Update();
    EXPECT_EQ(periodic, 1);
    EXPECT_EQ(escapes, c.escapes);
    EXPECT_EQ(probe_->hopTimer.get(), probe_->hopInterval.get());
  }
}

// Every failed attempt of the random-start hop moves on to the next direction, wrapping.
TEST_F(MoveProbeTest, RandomStartMovesOnAfterEveryFailedAttempt) {
  At(PX(5), 0.5f, PZ(5));
  Start();
  // Direction 1 (plus side) blocked; the draw starts there and moves on to 2 (back).
  Box(kBlockerLayer, {PX(5) + 0.5f, 0.5f, PZ(5)}, 0.2f);
  Draws({1});
  script().Call(fn::MoveProbeBehaviour_TryHopRandom, probe_);
  EXPECT_EQ(Ranges().back(), std::make_pair(0, 4));  // the start drawn among all four
  EXPECT_TRUE(static_cast<bool>(probe_->hopping));
  const Vector3 d = probe_->hopDirection;
  EXPECT_EQ(d.x.get(), SlotFloatValue(kMpRandomVectors + 6));
  EXPECT_EQ(d.z.get(), SlotFloatValue(kMpRandomVectors + 8));
  EXPECT_NEAR(model_->transform->local_rotation.Rotate({0, 0, 1}).z, -1.0f, 1e-5f);
}

// The in-order hop takes the first direction (ahead, plus side, minus side, back) whose way is
// free, whose target has no floor probe hit and no hazard of its row within the danger limit; a
// hazard exactly at the limit is close. With none free nothing changes.
TEST_F(MoveProbeTest, InOrderHopTakesTheFirstFreeDirection) {
  enum Obstacle { kNone, kBlockAhead, kFloorAheadAndPlus, kHazardAtTheLimitAhead,
                  kHazardJustBeyondTheLimitAhead, kBlockAll };
  struct Case {
    Obstacle obstacle;
    int direction;  // -1: no hop
  };
  const Case cases[] = {{kNone, 0}, {kBlockAhead, 1}, {kFloorAheadAndPlus, 2},
                        {kHazardAtTheLimitAhead, 1}, {kHazardJustBeyondTheLimitAhead, 0},
                        {kBlockAll, -1}};
  const float dx[] = {0, 1, -1, 0}, dz[] = {1, 0, 0, -1};
  for (const Case c : cases) {
    SCOPED_TRACE(c.obstacle);
    ClearLevel();
    At(PX(5), 0.5f, PZ(5));
    switch (c.obstacle) {
      case kNone: break;
      case kBlockAhead: Box(kBlockerLayer, {PX(5), 0.5f, PZ(5) + 0.5f}, 0.2f); break;
      case kFloorAheadAndPlus:
        Ground(6, 5);
        Ground(5, 6);
        break;
      case kHazardAtTheLimitAhead:
      case kHazardJustBeyondTheLimitAhead:
        // One cell beside the target ahead: distance 1; the limit is (0.8 + speed)^2.
        Lane(6, c.obstacle == kHazardAtTheLimitAhead ? 0.2f : 0.1f);
        Hazard(6, 6);
        break;
      case kBlockAll:
        for (int d = 0; d < 4; ++d) {
          Box(kBlockerLayer, {PX(5) + dx[d] / 2, 0.5f, PZ(5) + dz[d] / 2}, 0.2f);
        }
        break;
    }
    Start();
    probe_->hopping = false;
    probe_->hopDirection = Vector3{0, 0, 0};
    script().Call(fn::MoveProbeBehaviour_TryHopInOrder, probe_);
    if (c.direction < 0) {
      EXPECT_FALSE(static_cast<bool>(probe_->hopping));
      const Vector3 none = probe_->hopDirection;
      EXPECT_EQ(none.x.get(), 0.0f);
      EXPECT_EQ(none.z.get(), 0.0f);
      continue;
    }
    EXPECT_TRUE(static_cast<bool>(probe_->hopping));
    const Vector3 d = probe_->hopDirection;
    EXPECT_EQ(d.x.get(), SlotFloatValue(kMpOrderVectors + 3 * c.direction));
    EXPECT_EQ(d.z.get(), SlotFloatValue(kMpOrderVectors + 3 * c.direction + 2));
    const engine::Vec3 facing = model_->transform->local_rotation.Rotate({0, 0, 1});
    EXPECT_NEAR(facing.x, dx[c.direction], 1e-5f);
    EXPECT_NEAR(facing.z, dz[c.direction], 1e-5f);
  }
}

// The escape check: a hazard of the own row exactly at (0.6 + lane speed)^2 is close.
TEST_F(MoveProbeTest, EscapeCountsAHazardExactlyAtTheLimit) {
  int escapes = 0;
  Redirect(fn::MoveProbeBehaviour_TryHopRandom, [&](uint32_t) {});
  Redirect(fn::MoveProbeBehaviour_TryHopInOrder, [&](uint32_t) { ++escapes; });
  struct Case {
    float speed;
    int escapes;
  };
  for (const Case c : {Case{0.4f, 1}, Case{0.3f, 0}}) {
    SCOPED_TRACE(c.speed);
    ClearLevel();
    escapes = 0;
    Lane(3, c.speed);
    Hazard(3, 6);
    At(PX(5), 0.0f, PZ(3));
    Start();
    probe_->hopTimer = 0.0f;
    Update();
    EXPECT_EQ(escapes, c.escapes);
  }
}

class RendererToggleTest : public AiFixture {
 protected:
  engine::GameObject* Look(const char* name) {
    engine::GameObject* go = MakeObject(name);
    AddRenderer(go);
    return go;
  }
};

TEST_F(RendererToggleTest, RendererModeAlternatesTheTwoObjectsAndTheCompanion) {
  engine::GameObject* a = Look("look-a");
  engine::GameObject* b = Look("look-b");
  const gref<RendererToggle> t = Make<RendererToggle>("RendererToggle");
  engine::Collider* companion = eng().physics().AddBoxCollider(holder_);
  const gref<ArrayOf<gref<Object>>> objects(managed::NewArray(Slot(kClassGameObject), 2));
  objects->set(0, gref<Object>(a->wrapper));
  objects->set(1, gref<Object>(b->wrapper));
  t->objects = objects;
  auto renderer = [&](engine::GameObject* go) {
    for (auto* c : go->components) {
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) return r;
    }
    return static_cast<engine::Renderer*>(nullptr);
  };
  script().Call(fn::RendererToggle_Start, t);
  EXPECT_FALSE(renderer(a)->enabled);
  EXPECT_EQ(t->index.get(), 1);
  EXPECT_TRUE(companion->enabled);
  EXPECT_EQ(t->timer.get(), t->interval.get());
  struct Expect {
    bool a, b, companion;
    int32_t index;
  };
  for (const Expect e : {Expect{true, false, true, 0}, Expect{false, true, false, 1},
                         Expect{true, false, true, 0}}) {
    t->timer = 0.0f;
    script().Call(fn::RendererToggle_Update, t);
    EXPECT_EQ(renderer(a)->enabled, e.a);
    EXPECT_EQ(renderer(b)->enabled, e.b);
    EXPECT_EQ(companion->enabled, e.companion);
    EXPECT_EQ(t->index.get(), e.index);
  }
  // Above the threshold the timer only counts down.
  t->timer = 1.0f;
  eng().time().delta_time = 0.25f;
  SetTimeFactor(2.0f);
  script().Call(fn::RendererToggle_Update, t);
  EXPECT_FLOAT_EQ(t->timer.get(), 0.5f);
  EXPECT_EQ(t->index.get(), 0);
}

// Animation mode: without objects the toggle takes the animation of its parent; each expiry sets
// the fixed state's mode, flips the index, switches the companion (on at index 0), plays the
// state of the new index and stops the fixed one.
TEST_F(RendererToggleTest, AnimationModeAlternatesTheTwoStatesAndTheCompanion) {
  engine::GameObject* parent = MakeObject("animated");
  engine::Animation* animation = eng().animations().AddAnimation(parent);
  animation->play_automatically = false;
  const std::string fixed = SlotText(kRtFixedStateName);
  for (const std::string& name : {fixed, std::string("Open"), std::string("Shut")}) {
    animation->clips.push_back(eng().animations().CreateClip(name, 1.0f)->wrapper);
  }
  animation->clip = animation->clips.front();
  engine::GameObject* go = MakeObject("toggle");
  eng().scene().SetParent(go->transform, parent->transform);
  engine::Collider* companion = eng().physics().AddBoxCollider(go);
  const gref<RendererToggle> t(AddBehaviour(go, "RendererToggle"));
  const gref<ArrayOf<StringRef>> names(managed::NewArray(Slot(kClassString), 2));
  names->set(0, StringRef(script().NewString("Open")));
  names->set(1, StringRef(script().NewString("Shut")));
  t->stateNames = names;
  t->stateMode = 2;
  script().Call(fn::RendererToggle_Start, t);
  EXPECT_EQ(t->parentAnimation.raw.get(), animation->wrapper);
  EXPECT_EQ(eng().animations().State(animation, fixed)->wrap_mode, engine::WrapMode::kLoop);
  EXPECT_TRUE(companion->enabled);
  EXPECT_EQ(t->index.get(), 0);
  struct Expect {
    int32_t index;
    bool companion;
    const char* playing;
  };
  for (const Expect e : {Expect{1, false, "Shut"}, Expect{0, true, "Open"}}) {
    SCOPED_TRACE(e.playing);
    eng().animations().State(animation, fixed)->wrap_mode = engine::WrapMode::kDefault;
    eng().animations().State(animation, fixed)->time = 0.5f;
    t->timer = 0.0f;
    script().Call(fn::RendererToggle_Update, t);
    EXPECT_EQ(t->index.get(), e.index);
    EXPECT_EQ(companion->enabled, e.companion);
    EXPECT_TRUE(eng().animations().IsPlaying(animation, e.playing));
    EXPECT_EQ(eng().animations().State(animation, fixed)->wrap_mode, engine::WrapMode::kLoop);
    EXPECT_EQ(eng().animations().State(animation, fixed)->time, 0.0f);  // stopped: rewound
    EXPECT_EQ(t->timer.get(), t->interval.get());
  }
  // The speed follows the factor on the state of the current index only.
  SetTimeFactor(2.0f);
  EXPECT_EQ(eng().animations().State(animation, "Open")->speed, 2.0f * t->baseSpeed.get());
  EXPECT_EQ(eng().animations().State(animation, "Shut")->speed, 1.0f);
}

// The speed handler follows the time factor until the behaviour is destroyed.
TEST_F(RendererToggleTest, NoSpeedUpdatesAfterDestroy) {
  int applied = 0;
  Redirect(fn::RendererToggle_ApplySpeed, [&](uint32_t) { ++applied; });
  engine::GameObject* go = MakeObject("toggle");
  eng().physics().AddBoxCollider(go);
  const gref<RendererToggle> t(AddBehaviour(go, "RendererToggle"));
  const gref<ArrayOf<gref<Object>>> objects(managed::NewArray(Slot(kClassGameObject), 2));
  objects->set(0, gref<Object>(Look("look-a")->wrapper));
  objects->set(1, gref<Object>(Look("look-b")->wrapper));
  t->objects = objects;
  Step();  // Start subscribes
  SetTimeFactor(2.0f);
  EXPECT_EQ(applied, 1);
  eng().scene().Destroy(go->wrapper);
  Step();
  SetTimeFactor(3.0f);
  EXPECT_EQ(applied, 1);
}

TEST_F(RendererToggleTest, ConstantQueriesAndEmptyBehaviours) {
  EXPECT_EQ(script().Call<int32_t>(fn::ConstantQueries_ZeroA), 0);
  EXPECT_EQ(script().Call<int32_t>(fn::ConstantQueries_ZeroB), 0);
  for (const int32_t x : {0, 1, -1, INT32_MIN}) {
    EXPECT_EQ(script().Call<bool>(fn::ConstantQueries_IsZero, x), x == 0);
  }
  engine::GameObject* go = MakeObject("empty");
  go->transform->local_position = {1, 2, 3};
  AddBehaviour(go, "EmptyBehaviourA");
  AddBehaviour(go, "EmptyBehaviourB");
  Step();
  Step();
  EXPECT_FLOAT_EQ(go->transform->local_position.y, 2.0f);
  EXPECT_TRUE(go->active_self);
}

}  // namespace
}  // namespace game_test
