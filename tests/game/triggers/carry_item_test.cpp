// CarryItem on engine objects: its drift along x between its bounds, the ride on the first
// tagged object that touches it (height and rotation every frame), its releases (bounds, the
// game states 0 and 3, detach, discard, the notifying release) and a destroyed carrier.
#include <string>
#include <vector>

#include "triggers/carry_item.h"
#include "triggers/carry_receiver.h"
#include "manager/central_manager.h"
#include "contact_fixture.h"
#include "engine_stubs.h"
#include "player/scripting/stub_calls.h"

namespace game_test {
namespace {

class CarryItemTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::CentralManager_GetGameState, [this](uint32_t) { return state_; });
    script().BindStub(stub::CentralManager_GetTimeFactor, [this](uint32_t) { return factor_; });
    object_ = MakeObject("item");
    object_->transform->local_position = {0, 1, 4};
    eng().physics().AddBoxCollider(object_)->is_trigger = true;
    object_wrapper_ = object_->wrapper;
    item_ = gref<CarryItem>(AddBehaviour(object_, "CarryItem"));
    ASSERT_TRUE(item_);
    item_->minX = -5;
    item_->maxX = 5;
    item_->driftSpeed = 2;
  }

  engine::Vec3 At() const { return object_->transform->local_position; }
  // By the wrapper: the engine frees a destroyed object's record.
  bool Alive() { return eng().scene().IsAlive(object_wrapper_); }
  // A tagged object (a carrier to be) at the position; returns its collider.
  uint32_t Tagged(engine::Vec3 at, const std::string& tag = {}) {
    return Entering(tag.empty() ? PlayerTagText() : tag, false, at);
  }
  void Touch(uint32_t collider) { script().Call(fn::CarryItem_HandleContact, item_, collider); }
  engine::Transform* TransformOf(uint32_t collider) {
    return eng().scene().FindGameObject(collider)->transform;
  }
  float RideHeight() { return SlotFloatValue(kCiRideHeight); }

  int32_t state_ = 1;
  float factor_ = 1;
  engine::GameObject* object_ = nullptr;
  uint32_t object_wrapper_ = 0;
  gref<CarryItem> item_;
};

TEST_F(CarryItemTest, DriftsAlongXByItsSpeedAndTheScaledFrameTime) {
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{0.5f, 1, 4}));
  factor_ = 2;
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{1.5f, 1, 4}));
  item_->driftSpeed = -4;  // toward minX
  factor_ = 1;
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{0.5f, 1, 4}));
  item_->driftSpeed = 0;
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{0.5f, 1, 4}));
  EXPECT_TRUE(Alive());
}

// At or outside a bound (a value on a bound counts), and with crossed bounds, the first frame
// ends the item; a time factor of 0 does not keep it.
TEST_F(CarryItemTest, AtOrBeyondABoundTheDriftingItemIsReleased) {
  struct Case {
    float x, min_x, max_x, factor;
    bool released;
  };
  const Case cases[] = {
      {5, -5, 5, 1, true},   {-5, -5, 5, 1, true}, {7, -5, 5, 1, true},   {-9, -5, 5, 1, true},
      {0, 1, -1, 1, true},   {5, -5, 5, 0, true},  {4.9f, -5, 5, 0, false}, {0, -5, 5, 1, false},
  };
  for (const Case& c : cases) {
    engine::GameObject* go = MakeObject("item");
    const uint32_t wrapper = go->wrapper;
    go->transform->local_position = {c.x, 0, 0};
    const gref<CarryItem> item(AddBehaviour(go, "CarryItem"));
    item->minX = c.min_x;
    item->maxX = c.max_x;
    item->driftSpeed = 1;
    factor_ = c.factor;
    Step(0.1f);
    Step();
    EXPECT_EQ(!eng().scene().IsAlive(wrapper), c.released)
        << c.x << " in " << c.min_x << ".." << c.max_x;
    if (eng().scene().IsAlive(wrapper)) eng().scene().Destroy(wrapper);
  }
}

// The ride: the item takes the carrier's position raised by the ride height and its rotation
// every frame, past its bounds too; a second tagged object changes nothing.
TEST_F(CarryItemTest, RidesOnTheFirstTaggedObjectThatTouchesIt) {
  Touch(Entering("Untagged", false, {1, 0, 4}));
  EXPECT_FALSE(item_->carrier) << "an untagged object is not taken";

  const uint32_t carrier = Tagged({1, 0, 4});
  Touch(carrier);
  EXPECT_EQ(item_->carrier.get().address, ObjectOf(carrier));
  engine::Transform* carried_by = TransformOf(carrier);
  carried_by->local_rotation = engine::Quat::Euler(0, 90, 0);
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{1, RideHeight(), 4}));
  EXPECT_EQ(object_->transform->local_rotation, carried_by->local_rotation);

  carried_by->local_position = {9, 2, 6};  // beyond maxX
  carried_by->local_rotation = engine::Quat::Euler(0, 180, 0);
  Step(0.25f);
  Step();
  ASSERT_TRUE(Alive()) << "a riding item is not held to its bounds";
  EXPECT_EQ(At(), (engine::Vec3{9, 2 + RideHeight(), 6}));
  EXPECT_EQ(object_->transform->local_rotation, carried_by->local_rotation);

  Touch(Tagged({0, 0, 0}));
  EXPECT_EQ(item_->carrier.get().address, ObjectOf(carrier)) << "the first carrier stays";
}

TEST_F(CarryItemTest, TheEnginesTriggerMessageTakesTheCarrier) {
  const uint32_t carrier = Tagged({1.5f, 1, 4});
  for (int i = 0; i < 3 && !item_->carrier; ++i) Step(0.25f);
  EXPECT_EQ(item_->carrier.get().address, ObjectOf(carrier));
}

// The carrier walks off after each detach: a carrier still overlapping the item's volume would
// enter it again and be taken again.
TEST_F(CarryItemTest, AfterADetachItDriftsOnUnderItsBoundsAgain) {
  const uint32_t carrier = Tagged({2, 0, 4});
  engine::Transform* carried_by = TransformOf(carrier);
  Touch(carrier);
  Step(0.25f);
  script().Call(fn::CarryItem_Detach, item_);
  EXPECT_FALSE(item_->carrier);
  carried_by->local_position = {0, 0, -20};
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{2.5f, RideHeight(), 4})) << "drifts from where it was left";

  Touch(carrier);  // rides again, out past maxX, and is left there
  carried_by->local_position = {8, 0, 4};
  Step(0.25f);
  script().Call(fn::CarryItem_Detach, item_);
  carried_by->local_position = {0, 0, -20};
  Step(0.25f);
  Step();
  EXPECT_FALSE(Alive());
}

TEST_F(CarryItemTest, ADestroyedCarrierLeavesItDriftingUntilTheNextTaggedContact) {
  const uint32_t carrier = Tagged({1, 0, 4});
  Touch(carrier);
  Step(0.25f);
  eng().scene().Destroy(ObjectOf(carrier));
  Step(0.25f);  // the carrier goes at this frame's end
  EXPECT_EQ(At(), (engine::Vec3{1, RideHeight(), 4}));
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{1.5f, RideHeight(), 4})) << "the drift branch runs";
  const uint32_t next = Tagged({-1, 0, 2});
  Touch(next);
  EXPECT_EQ(item_->carrier.get().address, ObjectOf(next));
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{-1, RideHeight(), 2}));
}

// The game states 0 and 3 end every item, riding or not; the others let it move.
TEST_F(CarryItemTest, TheGameStatesZeroAndThreeEndTheItem) {
  for (const int32_t state : {0, 1, 2, 3, 4}) {
    engine::GameObject* go = MakeObject("item");
    const uint32_t wrapper = go->wrapper;
    const gref<CarryItem> item(AddBehaviour(go, "CarryItem"));
    item->minX = -5;
    item->maxX = 5;
    script().Call(fn::CarryItem_HandleContact, item, Tagged({1, 0, 0}));
    state_ = state;
    Step(0.1f);
    Step();
    const bool ended = state == 0 || state == 3;
    EXPECT_EQ(!eng().scene().IsAlive(wrapper), ended) << state;
    if (!ended) {
      EXPECT_EQ(go->transform->local_position, (engine::Vec3{1, RideHeight(), 0})) << state;
      eng().scene().Destroy(wrapper);
    }
  }
}

// The carrier's receiver hears of it before the item is destroyed; a receiver of another object
// hears nothing.
TEST_F(CarryItemTest, TheNotifyingReleaseTellsTheCarriersReceiverFirst) {
  const uint32_t carrier = Tagged({1, 0, 4});
  const gref<CarryReceiver> receiver(
      AddBehaviour(eng().scene().FindGameObject(carrier), "CarryReceiver"));
  const gref<CarryReceiver> bystander(
      AddBehaviour(eng().scene().FindGameObject(Tagged({3, 0, 4})), "CarryReceiver"));
  Touch(carrier);
  scripting::StartStubCallRecord();
  script().Call(fn::CarryItem_NotifyAndRelease, item_);
  std::vector<std::string> calls;
  for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
    if (c.symbol == "CarryReceiver::Notify" || c.symbol == "UnityEngine.Object::Destroy") {
      calls.push_back(c.symbol);
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"CarryReceiver::Notify",
                                             "UnityEngine.Object::Destroy"}));
  EXPECT_EQ(receiver->notifications.get(), 1);
  EXPECT_EQ(bystander->notifications.get(), 0);
  EXPECT_FALSE(item_->carrier);
  Step();
  EXPECT_FALSE(Alive());
}

TEST_F(CarryItemTest, ACarrierWithoutAReceiverRaisesAndKeepsTheItem) {
  const uint32_t carrier = Tagged({1, 0, 4});
  Touch(carrier);
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::CarryItem_NotifyAndRelease, item_); }),
            managed::ExceptionKind::kNullReference);
  Step();
  EXPECT_TRUE(Alive());
  EXPECT_EQ(item_->carrier.get().address, ObjectOf(carrier));
}

// Without a carrier the notifying release, and the discard always, only release.
TEST_F(CarryItemTest, DiscardAndANotifyingReleaseWithoutCarrierOnlyRelease) {
  scripting::StartStubCallRecord();
  for (const auto& release : {fn::CarryItem_NotifyAndRelease, fn::CarryItem_Discard}) {
    const uint32_t wrapper = MakeObject("item")->wrapper;
    const gref<CarryItem> item(AddBehaviour(eng().scene().FindGameObject(wrapper), "CarryItem"));
    item->minX = -5;
    item->maxX = 5;
    script().Call(release, item);
    Step();
    EXPECT_FALSE(eng().scene().IsAlive(wrapper));
  }
  for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
    EXPECT_NE(c.symbol, "CarryReceiver::Notify") << "no receiver is told";
  }
}

}  // namespace
}  // namespace game_test
