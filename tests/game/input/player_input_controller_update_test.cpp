// PlayerInputController.InputUpdate and RedirectHop through their guest entries, frame by frame:
// the end and cut thresholds of a hop, re-arming by release, the displacement of a whole hop
// under different frame splits, the mid-hop turns and reversals of no-death mode, the blocked
// cut, the side step, the refused hop and the gates.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "looks/mesh_swapper.h"
#include "player/managed/exception.h"
#include "patch_support.h"
#include "player_character_fixture.h"
#include "support/process.h"

namespace game_test {
namespace {

constexpr int32_t kForward = 0x1, kBack = 0x2, kMinusSide = 0x4, kPlusSide = 0x8;
constexpr int32_t kAction = 0x10;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class InputUpdateTest : public PlayerCharacterFixture {
 protected:
  void SetUp() override {
    PlayerCharacterFixture::SetUp();
    if (HasFatalFailure()) return;
    frame_object_ = MakeObject("StepFrame");
    pic_->stepFrame = gref<Object>(frame_object_->transform->wrapper);
    pic_->rayOrigin = gref<Object>(frame_object_->transform->wrapper);
    pc_->flagComponent = gref<Object>(flag_.address);
    script().Call(fn::PlayerInputController_InitDirectionMasks, pic_);
    pic_->forwardStep = Vector3{0.0f, 0.0f, 1.0f};
    pic_->sideStep = Vector3{1.0f, 0.0f, 0.0f};
    pic_->hopRate = 1.0f;
    pic_->hopSoundId = 16;
    script().Call(fn::CentralManager_SetGameState, Manager(), 1);
    script().Call(fn::CentralManager_SetTimeFactor, Manager(), 1.0f);
    NoDeath(false);

    script().BindStub(stub::Time_get_deltaTime, [this] { return dt_; });
    script().BindStub(stub::PlayerCharacter_UseAction, [this](uint32_t) { Note("UseAction"); });
    script().BindStub(stub::PlayerCharacter_UpdateBoardRow, [this](uint32_t) { Note("Landed"); });
    script().BindStub(stub::PlayerCharacter_ResetPosition, [this](uint32_t) { Note("Cut"); });
    script().BindStub(stub::MonoBehaviour_StopAllCoroutines, [this](uint32_t) { Note("Halt"); });
    script().BindStub(stub::SoundManager_PlayEffectOn, [this](uint32_t, int32_t id, uint32_t) {
      Note("Sound" + std::to_string(id));
    });
  }

  void NoDeath(bool on) { script().Call(fn::CentralManager_SetSwitchA, Manager(), on); }

  // One frame with the word in the player's slot and the frame time dt.
  void Frame(int32_t buttons, float dt = 0.25f) {
    const gref<InputSourceRegistry> registry =
        script().Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance);
    registry->sources->at(0)->buttonState.buttons = buttons;
    dt_ = dt;
    script().Call(fn::PlayerInputController_InputUpdate, pic_);
  }
  // A hop under way at the given progress, along displacement d.
  void Hopping(float progress, Vector3 d = Vector3{0.0f, 0.0f, 1.0f}) {
    pic_->hopping = true;
    pic_->hopProgress = progress;
    pic_->hopDisplacement = d;
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
  }
  // The sum of the frames' translations of the controller's transform, in double precision.
  engine::Vec3 Moved() const {
    double x = 0, y = 0, z = 0;
    for (const auto& [transform, d] : translations_) {
      EXPECT_EQ(transform, player_->transform->wrapper);
      x += d.x;
      y += d.y;
      z += d.z;
    }
    return {float(x), float(y), float(z)};
  }

  void Note(std::string call) { calls_.push_back(std::move(call)); }

  engine::GameObject* frame_object_ = nullptr;
  float dt_ = 0.25f;
  std::vector<std::string> calls_;  // the character's, engine's and sound calls, in order
};

TEST_F(InputUpdateTest, TheHopEndsAndIsCutOnlyPastItsStrictThresholds) {
  struct Case {
    const char* name;
    float progress, step;
    bool no_death, blocked;
    bool ends, cut;
  };
  pic_->hopCutProgress = 0.5f;  // the end threshold is 1
  const Case cases[] = {
      {"reaching the end threshold exactly goes on", 0.9f, 0.1f, false, false, false, false},
      {"passing the end threshold ends", 0.9f, 0.2f, false, false, true, false},
      {"no-death: at the cut point goes on", 0.25f, 0.25f, true, false, false, false},
      {"no-death: past the cut point ends", 0.25f, 0.3f, true, false, true, false},
      {"blocked: at the cut point is not cut", 0.25f, 0.25f, false, true, false, false},
      {"blocked: past the cut point is cut but goes on", 0.25f, 0.3f, false, true, false, true},
      {"blocked in no-death mode: cut and ended", 0.25f, 0.3f, true, true, true, true},
      {"a NaN progress never ends", kNaN, 0.5f, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    NoDeath(c.no_death);
    pic_->blocked = c.blocked;
    Hopping(c.progress);
    Frame(0, c.step);
    EXPECT_EQ(!pic_->hopping, c.ends);
    EXPECT_EQ(Count("Landed"), c.ends ? 1 : 0);
    EXPECT_EQ(Count("Cut"), c.cut ? 1 : 0);
    EXPECT_EQ(Count("Halt"), (c.cut ? 1 : 0) + (c.ends ? 1 : 0));
    EXPECT_EQ(pic_->blocked, c.blocked) << "the update never clears blocked";
    if (c.ends) {
      EXPECT_EQ(pic_->hopProgress.get(), 0.0f) << "the progress reset value";
    }
  }
}

TEST_F(InputUpdateTest, ABlockedHopIsCutOnEveryFrameUntilItEnds) {
  pic_->hopCutProgress = 0.5f;
  pic_->blocked = true;
  Hopping(0.0f);
  for (int i = 0; i < 5; ++i) Frame(0, 0.3f);  // 0.3 0.6 0.9 1.2: cut on the frames past 0.5
  EXPECT_EQ(calls_, (std::vector<std::string>{"Halt", "Cut", "Halt", "Cut", "Halt", "Cut", "Halt",
                                              "Landed"}));
  EXPECT_TRUE(pic_->blocked) << "it survives the end of the hop";
}

// The hop cut on the character's own reaction, the return to its reset point: the character
// ends on that point, and the cut hop, which the reaction ended, moves it no further.
TEST_F(InputUpdateTest, ABlockedHopCutLeavesTheCharacterOnItsResetPoint) {
  script().BindSlot(stub::PlayerCharacter_ResetPosition.library->name,
                    stub::PlayerCharacter_ResetPosition.slot,
                    fn::PlayerCharacter_ResetPosition.address);
  script().BindStub(stub::Transform_TranslateSpace, [this](uint32_t t, Vector3 d, int32_t) {
    engine::Transform* transform = eng().scene().FindAs<engine::Transform>(t);
    const engine::Vec3 p = eng().scene().WorldPosition(transform);
    eng().scene().SetWorldPosition(transform, {p.x + d.x, p.y + d.y, p.z + d.z});
  });
  pc_->inputController = pic_;  // as the character's start takes it
  pic_->hopCutProgress = 0.5f;
  pic_->blocked = true;
  Hopping(0.0f);
  for (int i = 0; i < 4; ++i) Frame(0, 0.3f);  // cut on the second frame, at 0.6
  EXPECT_FALSE(pic_->hopping);
  EXPECT_FALSE(pic_->blocked) << "the reset cleared it";
  const engine::Vec3 p = eng().scene().WorldPosition(player_->transform);
  EXPECT_EQ(p.x, -2.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_EQ(p.z, 1.0f);
  EXPECT_EQ(Count("Landed"), 0);
}

TEST_F(InputUpdateTest, ANewHopNeedsAFrameWithoutAnyButtonWhenReleaseIsRequired) {
  struct Case {
    const char* name;
    bool require_release;
    std::vector<int32_t> words;
    int hops;
  };
  // A hop takes three frames after its start (progress 0.4, 0.8, 1.2).
  const Case cases[] = {
      {"held: one hop", true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},
      {"released in between: two hops", true, {1, 1, 1, 1, 0, 1, 1, 1, 1}, 2},
      {"an action bit is a button too", true, {1, 1, 1, 1, kAction, 1, 1, 1, 1}, 1},
      {"released during the hop, pressed again before its end", true, {1, 0, 0, 1, 1, 1, 0, 1}, 2},
      {"no release required: a hop after each end", false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    pic_->hopping = false;
    pic_->hopProgress = 0.0f;
    pic_->armed = true;
    pic_->requireRelease = c.require_release;
    for (int32_t word : c.words) Frame(word, 0.4f);
    EXPECT_EQ(Count("Sound16"), c.hops);
  }
}

TEST_F(InputUpdateTest, AWholeHopCoversItsDisplacementWhateverTheFrames) {
  struct Case {
    float start;
    std::vector<float> frames;
  };
  const Vector3 d{0.3f, -0.1f, 1.7f};
  pic_->forwardStep = d;
  const Case cases[] = {
      {0.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {0.0f, {0.1f, 0.7f, 0.05f, 0.33f}},
      {0.0f, {0.3333f, 0.3333f, 0.3333f, 0.3333f}},
      {0.0f, {1.5f}},
      {0.2f, {0.017f, 0.3f, 0.9f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames.size());
    translations_.clear();
    calls_.clear();
    pic_->hopProgress = c.start;
    pic_->armed = true;
    Frame(kForward);
    ASSERT_TRUE(pic_->hopping);
    for (float dt : c.frames) Frame(0, dt);
    EXPECT_FALSE(pic_->hopping);
    EXPECT_EQ(Count("Landed"), 1);
    const engine::Vec3 moved = Moved();
    const double length = 1.0 - c.start;
    EXPECT_NEAR(moved.x, d.x * length, 1e-6);
    EXPECT_NEAR(moved.y, d.y * length, 1e-6);
    EXPECT_NEAR(moved.z, d.z * length, 1e-6);
  }
}

TEST_F(InputUpdateTest, EachFrameMovesByTheRoundedStepAndTheLastByWhatWasAhead) {
  std::vector<float> fractions;
  Redirect(fn::MeshSwapper_MeshSwapSet, [&](uint32_t, float t) { fractions.push_back(t); });
  pic_->meshSwapper = gref<MeshSwapper>(AddBehaviour(model_, "MeshSwapper"));
  pic_->hopRate = 3.0f;
  script().Call(fn::CentralManager_SetTimeFactor, Manager(), 0.7f);
  Hopping(0.0f, Vector3{0.0f, 0.0f, 1.0f});
  const float step = static_cast<float>(double(3.0f) * double(0.1f) * double(0.7f));
  Frame(0, 0.1f);
  ASSERT_EQ(translations_.size(), 1u);
  EXPECT_EQ(translations_[0].second.z, step);
  EXPECT_EQ(pic_->hopProgress.get(), step);
  Hopping(0.95f);
  Frame(0, 0.1f);
  const float progress = static_cast<float>(double(0.95f) + double(step));
  EXPECT_EQ(translations_.back().second.z,
            static_cast<float>((1.0 - double(progress)) + double(step)));
  EXPECT_EQ(fractions, (std::vector<float>{step, 0.0f})) << "the last part is the reset value";
}

TEST_F(InputUpdateTest, NoDeathModeTurnsAndReversesAHopInFlight) {
  struct Case {
    const char* name;
    int32_t current, press;
    bool used, hopping;
    int32_t current_after;
    engine::Vec3 moved;  // by the redirecting frame
  };
  // A hop in direction 2 (sideStep) at progress 0.25: the direction it started in, or turned to.
  const Case cases[] = {
      {"the hop's own direction is ignored", 2, kPlusSide, false, true, 2, {1.0f * 0.25f, 0, 0}},
      {"its opposite stops the hop where it is", 2, kMinusSide, true, false, 2, {0, 0, 0}},
      {"another direction turns the hop", 2, kForward, true, true, 0, {0, 0, 0.25f}},
      {"and so does the last other one", 2, kBack, true, true, 1, {0, 0, -0.25f}},
  };
  NoDeath(true);
  pic_->hopCutProgress = 0.9f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    translations_.clear();
    calls_.clear();
    pic_->currentDirection = c.current;
    pic_->blocked = true;
    pic_->armed = true;
    Hopping(0.25f, Vector3{1.0f, 0.0f, 0.0f});
    Frame(c.press);
    EXPECT_FALSE(pic_->armed) << "every mid-hop press disarms";
    EXPECT_EQ(pic_->hopping, c.hopping);
    EXPECT_EQ(pic_->currentDirection.get(), c.current_after);
    EXPECT_EQ(pic_->blocked, !c.used) << "a used press clears blocked";
    if (c.used) {
      EXPECT_EQ(Count("Halt"), 1);
      EXPECT_EQ(pic_->hopProgress.get(), c.hopping ? 0.25f : 0.0f) << "no progress this frame";
    } else {
      EXPECT_EQ(pic_->hopProgress.get(), 0.5f);
    }
    const engine::Vec3 moved = Moved();
    EXPECT_FLOAT_EQ(moved.x, c.moved.x);
    EXPECT_FLOAT_EQ(moved.z, c.moved.z);
  }
}

// A hop whose own button is still held on its first frames, as it usually is, is its own
// direction: whatever the last turn was, the hop goes on and lands one whole step that way.
TEST_F(InputUpdateTest, NoDeathModeHeldButtonOnTheFirstFrameOfAHop) {
  struct Case {
    int32_t last_direction, press;
    bool lands;
    int32_t current_after;
    engine::Vec3 moved;
  };
  const Case cases[] = {
      {0, kForward, true, 0, {0, 0, 1}},    {0, kBack, true, 1, {0, 0, -1}},
      {2, kMinusSide, true, 3, {-1, 0, 0}}, {1, kForward, true, 0, {0, 0, 1}},
      {0, kPlusSide, true, 2, {1, 0, 0}},   {3, kPlusSide, true, 2, {1, 0, 0}},
  };
  NoDeath(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    translations_.clear();
    calls_.clear();
    pic_->currentDirection = c.last_direction;
    pic_->armed = true;
    // A hop ends past the cut point, 0.5; a turning frame adds no progress.
    for (int i = 0; i < 5; ++i) Frame(c.press, 0.2f);
    EXPECT_FALSE(pic_->hopping);
    EXPECT_EQ(Count("Landed"), c.lands ? 1 : 0);
    EXPECT_EQ(pic_->currentDirection.get(), c.current_after);
    const engine::Vec3 moved = Moved();
    EXPECT_NEAR(moved.x, c.moved.x, 1e-6);
    EXPECT_NEAR(moved.z, c.moved.z, 1e-6);
  }
}

// Two directions pressed together during a hop in no-death mode: the first of 2, 3, 0, 1 that is
// pressed decides, and only it (the others are not tried when it is ignored).
TEST_F(InputUpdateTest, NoDeathModeTestsMidHopPressesInTheOrderTwoThreeZeroOne) {
  struct Case {
    int32_t press;
    bool hopping;
    int32_t current_after;
  };
  // A hop in direction 0 (forwardStep).
  const Case cases[] = {
      {kForward | kPlusSide, true, 2},    // 2 before 0: a turn, not the hop's own direction
      {kBack | kMinusSide, true, 3},      // 3 before 1: a turn, not the reversal
      {kForward | kBack, true, 0},        // 0 before 1: ignored, not the reversal
      {kPlusSide | kMinusSide, true, 2},  // 2 before 3
      {kBack | kPlusSide, true, 2},       // 2 before 1
  };
  NoDeath(true);
  pic_->hopCutProgress = 0.9f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    pic_->currentDirection = 0;
    Hopping(0.25f, Vector3{0.0f, 0.0f, 1.0f});
    Frame(c.press);
    EXPECT_EQ(pic_->hopping, c.hopping);
    EXPECT_EQ(pic_->currentDirection.get(), c.current_after);
  }
}

TEST_F(InputUpdateTest, ATurnedHopEndsAlongItsNewDirection) {
  NoDeath(true);
  pic_->hopCutProgress = 2.0f;  // only the end threshold ends this hop
  pic_->currentDirection = 2;
  Hopping(0.0f, Vector3{1.0f, 0.0f, 0.0f});  // direction 2
  Frame(0, 0.25f);
  Frame(kForward, 0.25f);  // turned at 0.25 onto forwardStep
  for (int i = 0; i < 4; ++i) Frame(0, 0.25f);
  EXPECT_FALSE(pic_->hopping);
  // (p - p0) x a + (hop length) x b: 0.25 along +x, then 1 along +z.
  EXPECT_NEAR(Moved().x, 0.25, 1e-6);
  EXPECT_NEAR(Moved().z, 1.0, 1e-6);
}

TEST_F(InputUpdateTest, AReversalOnAHazardCutsTheHop) {
  engine::GameObject* hazard = MakeObject("Hazard");
  hazard->layer = 12;  // layer mask 0x1000
  eng().physics().AddSphereCollider(hazard, {0, 0, 0}, 1.0f);
  NoDeath(true);
  pic_->currentDirection = 1;
  Hopping(0.25f, Vector3{0.0f, 0.0f, -1.0f});  // direction 1
  Frame(kForward);  // direction 0, the opposite of the hop's
  EXPECT_FALSE(pic_->hopping);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Halt", "Cut"}));
}

TEST_F(InputUpdateTest, AnIdleFrameChoosesTheLowestDirectionAndFiresActionsFirst) {
  Frame(kAction | kPlusSide | kBack);
  EXPECT_EQ(calls_.front(), "UseAction");
  EXPECT_TRUE(pic_->hopping);
  EXPECT_EQ(pic_->hopDisplacement.z.get(), -1.0f) << "direction 1 before 2";
  const engine::Vec3 e = model_->transform->local_rotation.EulerAngles();
  EXPECT_NEAR(e.y, SlotFloatValue(kPicStartOrientation + 4), 1e-3) << "orientation 1";
  Frame(kAction);
  EXPECT_EQ(Count("UseAction"), 2) << "every frame with an action bit, also during a hop";
}

TEST_F(InputUpdateTest, ASideStepTakesTheTargetOnceAndStartsNoHop) {
  engine::GameObject* target = MakeObject("Target");
  eng().scene().SetWorldPosition(target->transform, {4, 0, 2});
  pic_->plusSideTarget = gref<Object>(target->wrapper);
  pic_->requireRelease = false;
  Frame(kPlusSide);
  EXPECT_FALSE(pic_->hopping);
  EXPECT_FALSE(pic_->armed) << "the side-step frame ends before re-arming";
  EXPECT_FALSE(pic_->plusSideTarget.get());
  const engine::Vec3 p = eng().scene().WorldPosition(player_->transform);
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.z, 2.0f);
  EXPECT_EQ(Count("Sound16"), 0);
  Frame(0);
  Frame(kPlusSide);
  EXPECT_TRUE(pic_->hopping) << "the next press hops";
}

TEST_F(InputUpdateTest, ABlockerOrTheManagersRefusalStartsNoHopButDisarms) {
  engine::GameObject* wall = MakeObject("Wall");
  wall->layer = 14;  // layer mask 0x4000
  eng().physics().AddSphereCollider(wall, {0, 0, 0.8f}, 0.3f);
  Frame(kForward);
  EXPECT_FALSE(pic_->hopping);
  EXPECT_FALSE(pic_->armed);
  EXPECT_EQ(Count("Sound16"), 0);
  model_->transform->local_rotation = engine::Quat::Euler(0, 45, 0);
  Frame(0);
  Frame(kForward);
  EXPECT_NEAR(model_->transform->local_rotation.EulerAngles().y, 0.0f, 1e-3)
      << "the model faces the pressed direction";

  // Mode 4: the manager refuses a move that any player's ray blocks.
  Frame(0);
  std::vector<engine::Vec3> asked;
  Redirect(fn::CentralManager_AnyPlayerBlocked, [&](uint32_t, float x, float y, float z) {
    asked.push_back({x, y, z});
    return true;
  });
  SetMode(4);
  Frame(kPlusSide);
  EXPECT_FALSE(pic_->hopping);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].x, 1.0f);
  SetMode(1);
  Frame(0);
  Frame(kPlusSide);
  EXPECT_TRUE(pic_->hopping) << "outside mode 4 the manager is not asked";
  EXPECT_EQ(asked.size(), 1u);
}

// A character turned by half a circle (as its body's turns at death and respawn leave it): the
// blocker ray looks along the pressed direction in world axes and the hop moves it that way, in
// world axes too, so a wall behind the character never lets it through and a free way ahead is
// taken.
TEST_F(InputUpdateTest, ATurnedCharacterHopsAlongTheDirectionItsRayProbed) {
  player_->transform->local_rotation = engine::Quat::Euler(0, 180, 0);
  engine::GameObject* wall = MakeObject("WallBehind");
  wall->layer = 14;
  eng().physics().AddSphereCollider(wall, {0, 0, -0.8f}, 0.3f);
  Frame(kBack);
  EXPECT_FALSE(pic_->hopping) << "the wall behind blocks a hop back";
  Frame(0);
  Frame(kForward);
  ASSERT_TRUE(pic_->hopping) << "the way ahead is free";
  for (int i = 0; i < 5 && pic_->hopping; ++i) Frame(0);
  EXPECT_FALSE(pic_->hopping);
  const engine::Vec3 moved = Moved();
  EXPECT_EQ(moved.x, 0.0f);
  EXPECT_EQ(moved.z, 1.0f) << "every move of the hop in world axes, along +z";
}

TEST_F(InputUpdateTest, TheGatesFreezeAHopUnderWay) {
  Hopping(0.25f);
  pic_->inputEnabled = false;
  Frame(kAction, 0.25f);
  EXPECT_EQ(pic_->hopProgress.get(), 0.25f);
  pic_->inputEnabled = true;
  script().Call(fn::CentralManager_SetGameState, Manager(), 3);  // out of play: controls locked
  Frame(kAction, 0.25f);
  EXPECT_EQ(pic_->hopProgress.get(), 0.25f);
  EXPECT_TRUE(calls_.empty());
  script().Call(fn::CentralManager_SetGameState, Manager(), 1);
  Frame(0, 0.25f);
  EXPECT_EQ(pic_->hopProgress.get(), 0.5f);
}

TEST_F(InputUpdateTest, APlayerIndexOutsideTheControllerTableFails) {
  pic_->playerIndex = 4;
  EXPECT_EQ(RaisedKind([&] { Frame(kForward); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_FALSE(pic_->hopping);
}

TEST_F(InputUpdateTest, SetHopSoundSetsTheIdOnly) {
  script().Call(fn::PlayerInputController_SetHopSound, pic_, 31);
  Frame(kForward);
  EXPECT_EQ(Count("Sound31"), 1);
}

// The test mesh switch over InputUpdate, run in child processes by the test below with a command
// file holding "mesh1": with the visibility switch the first player's three-part swapper shows
// part 1 after every update; a player of another index is never switched; without the switch
// nothing changes.
TEST_F(InputUpdateTest, DISABLED_TestMeshSwitchRun) {
  const bool traced = zandrel::patch::VisibilityTraceOn();
  engine::GameObject* model = MakeObject("TestModel", false);
  const gref<MeshSwapper> swapper(AddBehaviour(model, "MeshSwapper"));
  std::vector<uint32_t> parts;
  std::vector<engine::Renderer*> renderers;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* part = MakeObject("TestPart" + std::to_string(i));
    renderers.push_back(AddRenderer(part));
    renderers.back()->enabled = i == 0;
    parts.push_back(part->wrapper);
  }
  swapper->parts = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", parts));
  pic_->meshSwapper = gref<MeshSwapper>(swapper.address);
  pic_->playerCharacter = pc_;
  pc_->playerIndex = 0;
  for (int frame = 0; frame < 2; ++frame) {
    Frame(0);
    EXPECT_EQ(renderers[1]->enabled, traced) << frame;
    EXPECT_EQ(renderers[0]->enabled, !traced) << frame;
    EXPECT_FALSE(renderers[2]->enabled) << frame;
    renderers[1]->enabled = false;  // shown again at the next update
    renderers[0]->enabled = true;
    swapper->currentIndex = 0;
  }
  pc_->playerIndex = 1;
  Frame(0);
  EXPECT_FALSE(renderers[1]->enabled);
  EXPECT_TRUE(renderers[0]->enabled);
}

TEST(InputUpdateTestMeshSwitch, ShowsPartOneOfTheFirstPlayerOnlyWithTheVisibilitySwitch) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::filesystem::path command =
      std::filesystem::temp_directory_path() / ("mesh_switch_" + std::to_string(getpid()) + ".txt");
  testing_support::WriteCommandWord(command, "mesh1");
  for (const bool traced : {true, false}) {
    std::map<std::string, std::string> env = {{"ZANDREL_TEST_INPUT", command.string()}};
    std::vector<std::string> unset;
    if (traced) {
      env["ZANDREL_VISIBILITY_TRACE"] = "1";
    } else {
      unset.push_back("ZANDREL_VISIBILITY_TRACE");
    }
    testing_support::ChildProcess child(
        self, {"--gtest_also_run_disabled_tests", "--gtest_filter=InputUpdateTest.DISABLED_TestMeshSwitchRun"},
        env, unset);
    EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << traced << child.output();
    EXPECT_NE(child.output().find("[  PASSED  ] 1 test."), std::string::npos) << traced;
  }
  std::filesystem::remove(command);
}

}  // namespace
}  // namespace game_test
