// SnapTrigger on engine objects: a tagged player character placed at the target through its
// own placement, a tagged plain object moved by its transform (rotation first), the tag and
// target gates, a look-alike character class, the registration with the central manager and
// the listener operations of the six events. The character, its input controller and the
// manager are the real classes.
#include <string>
#include <vector>

#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "player/scripting/stub_calls.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "triggers/find_contact_character.h"
#include "manager/i_round_object.h"
#include "triggers/snap_trigger.h"

namespace game_test {
namespace {

constexpr engine::Quat kTurned{0, 0.6f, 0, 0.8f};

class SnapTriggerTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    holder_ = MakeObject("snap", false);
    trigger_ = gref<SnapTrigger>(AddBehaviour(holder_, "SnapTrigger"));
    ASSERT_TRUE(trigger_);
    trigger_->snapTag = StringRef(script().NewString("Snappable"));
    target_ = MakeObject("target");
    target_->transform->local_position = {5, 1, 7};
    target_->transform->local_rotation = kTurned;
    trigger_->snapTarget = gref<Object>(target_->transform->wrapper);
  }

  void Contact(uint32_t collider) {
    script().Call(fn::SnapTrigger_HandleContact, trigger_, collider);
  }
  engine::Vec3 Position(engine::GameObject* go) {
    return eng().scene().WorldPosition(go->transform);
  }
  // A real player character with its pivot and a real input controller, not started.
  engine::GameObject* CharacterObject(const std::string& tag) {
    engine::GameObject* go = MakeObject("character", false);
    go->tag = tag;
    character_ = gref<PlayerCharacter>(AddBehaviour(go, "PlayerCharacter"));
    engine::GameObject* pivot = MakeObject("pivot");
    eng().scene().SetParent(pivot->transform, go->transform, false);
    character_->pivot = gref<Object>(pivot->transform->wrapper);
    pivot_ = pivot;
    controller_ = gref<PlayerInputController>(AddBehaviour(go, "PlayerInputController"));
    character_->inputController = controller_;
    controller_->playerCharacter = character_;
    controller_->hopping = true;
    controller_->blocked = true;
    return go;
  }
  uint32_t ColliderOf(engine::GameObject* go) {
    return eng().physics().AddSphereCollider(go)->wrapper;
  }

  engine::GameObject* holder_ = nullptr;
  engine::GameObject* target_ = nullptr;
  engine::GameObject* pivot_ = nullptr;
  gref<SnapTrigger> trigger_;
  gref<PlayerCharacter> character_;
  gref<PlayerInputController> controller_;
};

TEST_F(SnapTriggerTest, ATaggedCharacterIsPlacedAtTheTargetWithItsController) {
  engine::GameObject* go = CharacterObject("Snappable");
  Contact(ColliderOf(go));
  EXPECT_EQ(Position(go), (engine::Vec3{5, 1, 7}));
  EXPECT_EQ(go->transform->local_rotation, kTurned);
  EXPECT_EQ(eng().scene().WorldRotation(pivot_->transform), kTurned);
  EXPECT_FALSE(controller_->hopping);  // the controller was placed: its hop is over
  EXPECT_FALSE(controller_->blocked);
}

TEST_F(SnapTriggerTest, ATaggedPlainObjectTakesTheRotationThenThePosition) {
  engine::GameObject* box = MakeObject("box");
  box->tag = "Snappable";
  const uint32_t collider = ColliderOf(box);
  scripting::StartStubCallRecord();
  Contact(collider);
  std::vector<std::string> moves;
  for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
    if (c.symbol.rfind("UnityEngine.Transform::set_", 0) == 0) moves.push_back(c.symbol);
  }
  EXPECT_EQ(moves, (std::vector<std::string>{"UnityEngine.Transform::set_rotation",
                                             "UnityEngine.Transform::set_position"}));
  EXPECT_EQ(Position(box), (engine::Vec3{5, 1, 7}));
  EXPECT_EQ(box->transform->local_rotation, kTurned);
}

// The gates: nothing moves for another tag, or while the target is missing or destroyed.
TEST_F(SnapTriggerTest, AnotherTagOrAMissingTargetMovesNothing) {
  struct Case {
    const char* what;
    const char* tag;
    bool target_set;
    bool target_destroyed;
  };
  const Case cases[] = {
      {"another tag", "Untagged", true, false},
      {"no target", "Snappable", false, false},
      {"a destroyed target", "Snappable", true, true},
  };
  // Kept before the target goes: the engine frees a destroyed object's records.
  const uint32_t target_object = target_->wrapper;
  const uint32_t target_transform = target_->transform->wrapper;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.target_destroyed) {
      eng().scene().Destroy(target_object);
      Step();
    }
    trigger_->snapTarget = gref<Object>(c.target_set ? target_transform : 0u);
    engine::GameObject* character = CharacterObject(c.tag);
    engine::GameObject* box = MakeObject("box");
    box->tag = c.tag;
    box->transform->local_position = {1, 2, 3};
    Contact(ColliderOf(character));
    Contact(ColliderOf(box));
    EXPECT_EQ(Position(character), (engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(controller_->hopping);
    EXPECT_EQ(Position(box), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(box->transform->local_rotation, engine::Quat{});
  }
}

TEST_F(SnapTriggerTest, AnotherClassUnderTheCharacterNameRaisesInvalidCastAndMovesNothing) {
  const managed::ClassHandle lookalike = LookalikeClass(SlotText(kCharacterTypeName));
  engine::GameObject* go = MakeObject("impostor");
  go->tag = "Snappable";
  eng().scene().AddScript(go, lookalike, &script().ctx());
  const uint32_t collider = ColliderOf(go);
  EXPECT_EQ(RaisedKind([&] { Contact(collider); }), managed::ExceptionKind::kInvalidCast);
  EXPECT_EQ(Position(go), (engine::Vec3{0, 0, 0}));
}

// Start registers the trigger with the manager; each event's operation, looked up as the
// manager looks it up, is the trigger's own one of that event and leaves everything as it was.
TEST_F(SnapTriggerTest, ItsListenerOperationsAnswerTheSixEventsAndChangeNothing) {
  eng().scene().SetActive(holder_, true);
  Step();
  const ListRef round_objects = ManagerStatics()->roundObjects;
  ASSERT_EQ(managed::ListCount(round_objects), 1);
  EXPECT_EQ(managed::ListGet(round_objects, 0), trigger_.address);

  struct Row {
    const char* event;
    uint32_t handler;
  };
  const Row rows[] = {
      {"RoundReset", fn::SnapTrigger_RoundReset.address},
      {"PlayStart", fn::SnapTrigger_PlayStart.address},
      {"RoundComplete", fn::SnapTrigger_RoundComplete.address},
      {"NextRound", fn::SnapTrigger_NextRound.address},
      {"GameOver", fn::SnapTrigger_GameOver.address},
      {"Restart", fn::SnapTrigger_Restart.address},
  };
  const uint32_t tag = trigger_->snapTag.get().address;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    const uint32_t handler =
        managed::InterfaceTarget(trigger_.address, Slot(kClassRoundObject), row.event);
    EXPECT_EQ(handler, row.handler);
    script().Call<void>(handler, trigger_.address);
    EXPECT_EQ(trigger_->snapTag.get().address, tag);
    EXPECT_EQ(trigger_->snapTarget.get().address, target_->transform->wrapper);
    EXPECT_EQ(Position(target_), (engine::Vec3{5, 1, 7}));
    EXPECT_TRUE(eng().scene().FindAs<engine::ScriptBehaviour>(trigger_.address)->enabled);
  }
}

TEST_F(SnapTriggerTest, TheEnginesTriggerMessageSnaps) {
  eng().physics().AddBoxCollider(holder_)->is_trigger = true;
  eng().scene().SetActive(holder_, true);
  engine::GameObject* box = MakeObject("box");
  box->tag = "Snappable";
  box->transform->local_position = {40, 0, 0};
  ColliderOf(box);
  Step();
  EXPECT_EQ(Position(box), (engine::Vec3{40, 0, 0}));
  box->transform->local_position = {0, 0, 0};
  Step();
  EXPECT_EQ(Position(box), (engine::Vec3{5, 1, 7}));
}

}  // namespace
}  // namespace game_test
