// Carrying the player characters: the trigger occupant list's entry and exit (the carried flag,
// repeats, the snap band at its edges, the floater's switch to sinking), its carry step (pin
// versus move-then-turn, per occupant in order), the rotation follower's carry operations and
// input switch, and a computer player whose character rides a carrier planning its carried case.
#include <string>
#include <vector>

#include "ai_input_source_fixture.h"
#include "motion/diving_floater.h"
#include "player/managed/delegate.h"
#include "input/player_input_controller.h"
#include "carriers/rotation_follower.h"
#include "carriers/trigger_occupant_list.h"

namespace game_test {
namespace {

class CarriersTest : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    if (HasFatalFailure()) return;
    carrier_ = MakeObject("carrier", false);
    carrier_->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
    trigger_ = MakeObject("trigger", false);
    eng().scene().SetParent(trigger_->transform, carrier_->transform, false);
    trigger_->transform->local_position = {1, 0, 0};
    list_ = gref<TriggerOccupantList>(AddBehaviour(trigger_, "TriggerOccupantList"));
  }
  // A rider: an object with the tag, a collider and a rotation follower moving and turning it.
  struct Rider {
    engine::GameObject* go;
    uint32_t collider;
    gref<RotationFollower> follower;
  };
  Rider MakeRider(const std::string& tag, engine::Vec3 at, bool follower = true) {
    engine::GameObject* go = MakeObject("rider", false);
    go->tag = tag;
    go->transform->local_position = at;
    const uint32_t collider =
        eng().physics().AddBoxCollider(go, {0, 0, 0}, {1, 1, 1})->wrapper;
    gref<RotationFollower> f;
    if (follower) {
      f = gref<RotationFollower>(AddBehaviour(go, "RotationFollower"));
      f->MovedObject = gref<Object>(go->wrapper);
      f->TurnedObject = gref<Object>(go->wrapper);
    }
    return {go, collider, f};
  }
  void Enter(const Rider& r) {
    script().Call(fn::TriggerOccupantList_HandleTriggerEnter, list_, r.collider);
  }
  void Exit(const Rider& r) {
    script().Call(fn::TriggerOccupantList_HandleTriggerExit, list_, r.collider);
  }
  std::vector<uint32_t> Occupants() {
    std::vector<uint32_t> out;
    const ListRef list = list_->Occupants.get();
    for (int32_t i = 0; i < managed::ListCount(list); ++i) out.push_back(managed::ListGet(list, i));
    return out;
  }

  engine::GameObject* carrier_ = nullptr;
  engine::GameObject* trigger_ = nullptr;
  gref<TriggerOccupantList> list_;
};

// Entering marks the rider carried and lists it (twice for two entries); one exit drops one
// entry and marks it no longer carried; removing one drops one entry. Others are ignored.
TEST_F(CarriersTest, EntryAndExitKeepTheCarriedFlag) {
  const Rider r = MakeRider("Player", {0, 0, 20});
  Enter(r);
  EXPECT_TRUE(r.follower->Displaced);
  Enter(r);
  EXPECT_EQ(Occupants(), (std::vector<uint32_t>{r.follower.address, r.follower.address}));
  Exit(r);
  EXPECT_FALSE(r.follower->Displaced);
  EXPECT_EQ(Occupants(), (std::vector<uint32_t>{r.follower.address}));
  // Untagged, or tagged without a follower: nothing on entry or exit.
  const Rider other = MakeRider("Untagged", {0, 0, 20});
  Enter(other);
  EXPECT_FALSE(other.follower->Displaced);
  const Rider bare = MakeRider("Player", {0, 0, 20}, false);
  Enter(bare);
  Exit(bare);
  EXPECT_EQ(Occupants(), (std::vector<uint32_t>{r.follower.address}));
  // Removing an occupant drops one entry and leaves its carried flag as it was.
  Enter(r);
  script().Call(fn::TriggerOccupantList_RemoveOccupant, list_, r.follower);
  EXPECT_EQ(Occupants(), (std::vector<uint32_t>{r.follower.address}));
  EXPECT_TRUE(r.follower->Displaced);
}

TEST_F(CarriersTest, EntrySnapsXOnlyStrictlyInsideTheBand) {
  const float upper = SlotFloatValue(kToSnapUpperZ);
  const float lower = SlotFloatValue(kToSnapLowerZ);
  const float inside = (upper + lower) / 2;
  struct Case {
    float x, z, x_after;
  };
  const Case cases[] = {{3.4f, inside, 3.0f}, {3.6f, inside, 4.0f}, {3.4f, upper, 3.4f},
                        {3.4f, lower, 3.4f},  {-1.7f, inside, -2.0f}};
  for (const Case& c : cases) {
    const Rider r = MakeRider("Player", {c.x, 0.25f, c.z});
    Enter(r);
    EXPECT_FLOAT_EQ(r.go->transform->local_position.x, c.x_after) << c.x << " " << c.z;
    EXPECT_FLOAT_EQ(r.go->transform->local_position.y, 0.25f);
    EXPECT_FLOAT_EQ(r.go->transform->local_position.z, c.z);
  }
}

// Move then turn for each occupant before the next; pinned ones get only the pin, with the
// trigger's position and the carrier's local rotation.
TEST_F(CarriersTest, CarryStepPinsOrMovesThenTurnsEachOccupant) {
  std::vector<std::string> calls;
  Redirect(fn::RotationFollower_CarryMove, [&](uint32_t self, Vector3 d, float s) {
    calls.push_back("move " + std::to_string(self) + " " + std::to_string(d.x.get()) + " " +
                    std::to_string(s));
  });
  Redirect(fn::RotationFollower_CarryTurn, [&](uint32_t self, Quaternion q, float) {
    calls.push_back("turn " + std::to_string(self) + " " + std::to_string(q.y.get()));
  });
  Redirect(fn::RotationFollower_CarryPin, [&](uint32_t self, Vector3 p, Quaternion q, float) {
    calls.push_back("pin " + std::to_string(self) + " " + std::to_string(p.x.get()) + " " +
                    std::to_string(q.y.get()));
  });
  script().Call(fn::TriggerOccupantList_CarryOccupants, list_, Vector3{1, 0, 0}, 0.5f);
  EXPECT_TRUE(calls.empty());
  const Rider a = MakeRider("Player", {0, 0, 20});
  const Rider b = MakeRider("Player", {0, 0, 20});
  Enter(a);
  Enter(b);
  const std::string sa = std::to_string(a.follower.address);
  const std::string sb = std::to_string(b.follower.address);
  const std::string y = std::to_string(std::sin(0.25 * 3.14159265358979));  // 90 degrees about y
  script().Call(fn::TriggerOccupantList_CarryOccupants, list_, Vector3{2, 0, 0}, 0.5f);
  const std::vector<std::string> moved = {"move " + sa + " 2.000000 0.500000", "turn " + sa + " " + y,
                                          "move " + sb + " 2.000000 0.500000", "turn " + sb + " " + y};
  EXPECT_EQ(calls, moved);
  calls.clear();
  list_->PinToTrigger = true;
  const std::string x = std::to_string(eng().scene().WorldPosition(trigger_->transform).x);
  script().Call(fn::TriggerOccupantList_CarryOccupants, list_, Vector3{2, 0, 0}, 0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"pin " + sa + " " + x + " " + y,
                                             "pin " + sb + " " + x + " " + y}));
}

// A rider that dies on the carrier is switched off (the character's deactivation): the engine
// tells the trigger of its exit, so it leaves the list and the next carry step moves only the
// rider left on it.
TEST_F(CarriersTest, ARiderSwitchedOffWhileItRidesLeavesTheList) {
  eng().scene().SetActive(carrier_, true, &script().ctx());
  eng().scene().SetActive(trigger_, true, &script().ctx());
  eng().physics().AddBoxCollider(trigger_, {0, 0, 0}, {4, 2, 4})->is_trigger = true;
  const Rider dying = MakeRider("Player", {0, 0, 0});
  const Rider staying = MakeRider("Player", {0, 0, 0});
  eng().scene().SetActive(dying.go, true, &script().ctx());
  eng().scene().SetActive(staying.go, true, &script().ctx());
  Step();
  ASSERT_EQ(Occupants(), (std::vector<uint32_t>{dying.follower.address, staying.follower.address}));
  eng().scene().SetActive(dying.go, false, &script().ctx());
  Step();
  EXPECT_EQ(Occupants(), std::vector<uint32_t>{staying.follower.address});
  EXPECT_FALSE(dying.follower->Displaced);
  const engine::Vec3 dead_at = eng().scene().WorldPosition(dying.go->transform);
  const engine::Vec3 riding_at = eng().scene().WorldPosition(staying.go->transform);
  script().Call(fn::TriggerOccupantList_CarryOccupants, list_, Vector3{1, 0, 0}, 0.5f);
  EXPECT_FLOAT_EQ(eng().scene().WorldPosition(dying.go->transform).x, dead_at.x);
  EXPECT_FLOAT_EQ(eng().scene().WorldPosition(staying.go->transform).x, riding_at.x + 0.5f);
}

TEST_F(CarriersTest, NonPlayerLeavingMakesAFloaterSink) {
  engine::GameObject* go = MakeObject("floater", false);
  const uint32_t collider = eng().physics().AddBoxCollider(go, {0, 0, 0}, {1, 1, 1})->wrapper;
  const gref<DivingFloater> floater(AddBehaviour(go, "DivingFloater"));
  script().Call(fn::TriggerOccupantList_HandleTriggerEnter, list_, collider);
  EXPECT_FALSE(floater->currentState);  // entering does nothing
  script().Call(fn::TriggerOccupantList_HandleTriggerExit, list_, collider);
  const auto entries = managed::DelegateEntries(floater->currentState.get());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.front().first, floater.address);
  EXPECT_EQ(entries.front().second, Slot(kDfSinkMethod));
  // Without a floater nothing changes.
  const Rider plain = MakeRider("Untagged", {0, 0, 0}, false);
  Exit(plain);
  EXPECT_TRUE(Occupants().empty());
}

TEST_F(CarriersTest, FollowerCarryOperations) {
  const Rider r = MakeRider("Player", {1, 0, 0});
  // A move of step 0 still marks it carried and leaves it where it is; direction x step otherwise.
  script().Call(fn::RotationFollower_CarryMove, r.follower, Vector3{1, 0, 0}, 0.0f);
  EXPECT_TRUE(r.follower->Displaced);
  EXPECT_FLOAT_EQ(r.go->transform->local_position.x, 1.0f);
  script().Call(fn::RotationFollower_CarryMove, r.follower, Vector3{1, 0, 0}, 2.0f);
  EXPECT_FLOAT_EQ(r.go->transform->local_position.x, 3.0f);
  // The pin ignores its step: the same place and blend for any step.
  const Quaternion q{0, 1, 0, 0};
  script().Call(fn::RotationFollower_CarryPin, r.follower, Vector3{5, 1, 2}, q, 0.1f);
  const engine::Quat first = r.go->transform->local_rotation;
  r.go->transform->local_rotation = engine::Quat{};
  script().Call(fn::RotationFollower_CarryPin, r.follower, Vector3{5, 1, 2}, q, 7.0f);
  EXPECT_FLOAT_EQ(r.go->transform->local_position.x, 5.0f);
  EXPECT_FLOAT_EQ(r.go->transform->local_rotation.y, first.y);
  EXPECT_GT(first.y, 0.0f);
  // The turn blends from the world rotation and writes the local one: under a parent turned
  // by 90 degrees the world result is the blend plus the parent's turn.
  engine::GameObject* parent = MakeObject("parent", false);
  parent->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  eng().scene().SetParent(r.go->transform, parent->transform, false);
  r.go->transform->local_rotation = engine::Quat{};
  script().Call(fn::RotationFollower_CarryTurn, r.follower,
                Quaternion{0, 0.70710678f, 0, 0.70710678f}, 1.0f);
  // From the world 90 toward 90: 90, written locally (a blend from the local identity would
  // have given a fraction of it).
  EXPECT_NEAR(r.go->transform->local_rotation.EulerAngles().y, 90.0f, 1e-2f);
}

// A character turned by half a circle (as its respawn leaves it) rides with the carrier: the
// carried move goes along the carrier's travel in world axes, whatever way the object faces.
TEST_F(CarriersTest, ATurnedRiderIsCarriedAlongTheCarriersTravel) {
  struct Case {
    float yaw;
    engine::Vec3 direction;
  };
  const Case cases[] = {{180, {1, 0, 0}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {0, {-1, 0, 0}}};
  for (const Case& c : cases) {
    const Rider r = MakeRider("Player", {1, 0, 2});
    r.go->transform->local_rotation = engine::Quat::Euler(0, c.yaw, 0);
    script().Call(fn::RotationFollower_CarryMove, r.follower,
                  Vector3{c.direction.x, c.direction.y, c.direction.z}, 2.0f);
    const engine::Vec3 at = eng().scene().WorldPosition(r.go->transform);
    EXPECT_NEAR(at.x, 1 + 2 * c.direction.x, 1e-4f) << c.yaw;
    EXPECT_NEAR(at.y, 0, 1e-4f) << c.yaw;
    EXPECT_NEAR(at.z, 2 + 2 * c.direction.z, 1e-4f) << c.yaw;
  }
}

// The carried flag's accessors: set, then cleared by either of its two clears.
TEST_F(CarriersTest, TheFollowersFlagAccessors) {
  const Rider r = MakeRider("Player", {0, 0, 0});
  for (const auto& clear :
       {fn::RotationFollower_ClearDisplaced, fn::RotationFollower_ResetDisplaced}) {
    script().Call(fn::RotationFollower_SetDisplaced, r.follower);
    EXPECT_TRUE(r.follower->Displaced);
    EXPECT_TRUE(script().Call<bool>(fn::RotationFollower_IsDisplaced, r.follower));
    script().Call(clear, r.follower);
    EXPECT_FALSE(r.follower->Displaced);
    EXPECT_FALSE(script().Call<bool>(fn::RotationFollower_IsDisplaced, r.follower));
  }
}

TEST_F(CarriersTest, SwitchInputEnablesOrDisablesTheController) {
  const Rider r = MakeRider("Player", {0, 0, 0});
  std::vector<std::string> calls;
  Redirect(fn::PlayerInputController_EnableInput, [&](uint32_t) { calls.push_back("enable"); });
  Redirect(fn::PlayerInputController_DisableInput, [&](uint32_t) { calls.push_back("disable"); });
  script().Call(fn::RotationFollower_SwitchInput, r.follower, true);  // none found yet
  EXPECT_TRUE(calls.empty());
  AddBehaviour(r.go, "PlayerInputController");
  script().Call(fn::RotationFollower_Initialise, r.follower);
  script().Call(fn::RotationFollower_SwitchInput, r.follower, true);
  script().Call(fn::RotationFollower_SwitchInput, r.follower, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"enable", "disable"}));
  // Each switch writes its line, with or without a controller.
  EXPECT_EQ(script().logs().matching(SlotText(kRfSwitchText)).size(), 3u);
}

// The character's carried flag is its follower's: riding a carrier the computer player plans
// its carried case, and after stepping off the ordinary hop.
TEST_F(CarriersTest, ComputerPlayerOnACarrierPlansItsCarriedCase) {
  MakePlayer(5, 10);
  character_go_->tag = "Player";
  const gref<RotationFollower> follower(character_->flagComponent.raw);  // the character's own
  follower->MovedObject = gref<Object>(character_go_->wrapper);
  follower->TurnedObject = gref<Object>(character_go_->wrapper);
  const uint32_t collider =
      eng().physics().AddBoxCollider(character_go_, {0, 0, 0}, {1, 1, 1})->wrapper;
  std::vector<std::string> plans;
  Redirect(fn::AiInputSource_PlanCheapestMove, [&](uint32_t) { plans.push_back("carried"); });
  Redirect(fn::AiInputSource_ChooseHopByCost, [&](uint32_t) { plans.push_back("hop"); });
  Bind(fn::AiInputSource_Think.address);
  Manager()->gameState = 1;
  auto frame = [&] {
    source_->decisionTimer = 0.0f;
    source_->actionTimer = 1.0f;
    script().Call(fn::AiInputSource_Update, source_);
  };
  script().Call(fn::TriggerOccupantList_HandleTriggerEnter, list_, collider);
  frame();
  script().Call(fn::TriggerOccupantList_CarryOccupants, list_, Vector3{1, 0, 0}, 0.1f);
  frame();
  script().Call(fn::TriggerOccupantList_HandleTriggerExit, list_, collider);
  frame();
  EXPECT_EQ(plans, (std::vector<std::string>{"carried", "carried", "hop"}));
}

}  // namespace
}  // namespace game_test
