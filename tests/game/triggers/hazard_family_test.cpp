// The hazard family on engine objects: the contact handlers of PopUpHazard, PlainHazard and
// TwoStateTrigger's dangerous place run one contact test (tag from the collider or from its game
// object, the character under its type name, its truth test) and end in the character's hit,
// the sound first where a member plays one. Then what PopUpHazard and PlainHazard add.
#include <limits>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "contact_fixture.h"
#include "engine_stubs.h"
#include "triggers/plain_hazard.h"
#include "triggers/pop_up_hazard.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

enum class SoundAt { kNone, kCharacter, kHazard };

struct Member {
  const char* name;
  uint32_t handler;
  ContactTag tag;
  SoundAt sound;
};

std::vector<Member> Members() {
  return {
      {"PopUpHazard", fn::PopUpHazard_HandleContact.address, ContactTag::kCollider, SoundAt::kNone},
      {"PlainHazard", fn::PlainHazard_HandleContact.address, ContactTag::kGameObject,
       SoundAt::kCharacter},
      // A dangerous place of the visit mode (index 0 in game mode 6).
      {"TwoStateTrigger", fn::TwoStateTrigger_HandleContact.address, ContactTag::kGameObject,
       SoundAt::kHazard},
  };
}

class HazardFamilyTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::CentralManager_GetMode, [](uint32_t) { return 6; });
  }

  // The member on a box volume at (4, 0, 2), dangerous: a pop-up hazard has popped up.
  uint32_t Hazard(const Member& m) {
    engine::GameObject* go = MakeObject(m.name);
    go->transform->local_position = {4, 0, 2};
    eng().physics().AddBoxCollider(go)->is_trigger = true;
    const uint32_t hazard = AddBehaviour(go, m.name);
    if (std::string(m.name) == "PopUpHazard") gref<PopUpHazard>(hazard)->raised = true;
    hazard_object_ = go->wrapper;
    return hazard;
  }
  void Contact(const Member& m, uint32_t hazard, uint32_t collider) {
    script().Call(m.handler, hazard, collider);
  }
  // What a hit of the character at (1, 0, 3) notes: the member's sound, then the hit.
  std::vector<std::string> HitOf(const Member& m, uint32_t character) {
    std::vector<std::string> notes;
    if (m.sound == SoundAt::kCharacter) notes.push_back("Sound(1,1,0,3)");
    if (m.sound == SoundAt::kHazard) notes.push_back("Sound(1,4,0,2)");
    notes.push_back(HitNote(character, hazard_object_));
    return notes;
  }

  uint32_t hazard_object_ = 0;
};

TEST_F(HazardFamilyTest, ATaggedLiveCharacterIsHitAfterTheMembersSound) {
  for (const Member& m : Members()) {
    calls_.clear();
    const uint32_t hazard = Hazard(m);
    Contact(m, hazard, EnteringCharacter({1, 0, 3}));
    EXPECT_EQ(calls_, HitOf(m, last_character_)) << m.name;
  }
}

TEST_F(HazardFamilyTest, NoTagNoCharacterOrADeadOneEndsTheContactSilently) {
  for (const Member& m : Members()) {
    calls_.clear();
    const uint32_t hazard = Hazard(m);
    Contact(m, hazard, Entering("Untagged", true));
    Contact(m, hazard, Entering(PlayerTagText(), false));
    const uint32_t dead = EnteringCharacter();
    eng().scene().Destroy(last_character_);
    Step();
    Contact(m, hazard, dead);
    EXPECT_TRUE(calls_.empty()) << m.name;
  }
}

// Each member reads its own tag source: the collider's tag is answered apart from its object's.
TEST_F(HazardFamilyTest, EachMemberReadsTheTagFromItsOwnSource) {
  for (const Member& m : Members()) {
    const uint32_t hazard = Hazard(m);
    const bool reads_collider = m.tag == ContactTag::kCollider;

    calls_.clear();
    AnswerColliderTag("Untagged");
    const uint32_t tagged_object = Entering(PlayerTagText(), true, {1, 0, 3});
    Contact(m, hazard, tagged_object);
    EXPECT_EQ(calls_.empty(), reads_collider) << m.name << ": only the object is tagged";

    calls_.clear();
    AnswerColliderTag(PlayerTagText());
    const uint32_t tagged_collider = Entering("Untagged", true, {1, 0, 3});
    Contact(m, hazard, tagged_collider);
    EXPECT_EQ(calls_.empty(), !reads_collider) << m.name << ": only the collider is tagged";
  }
}

TEST_F(HazardFamilyTest, AnotherClassUnderTheCharacterNameRaisesBeforeAnySound) {
  for (const Member& m : Members()) {
    calls_.clear();
    const uint32_t hazard = Hazard(m);
    const uint32_t impostor = EnteringImpostor();
    EXPECT_EQ(RaisedKind([&] { Contact(m, hazard, impostor); }),
              managed::ExceptionKind::kInvalidCast)
        << m.name;
    EXPECT_TRUE(calls_.empty()) << m.name;
  }
}

// The hazards keep no record of whom they hit: two characters are each hit, and an entry again
// hits again (whether a second hit kills is the character's business).
TEST_F(HazardFamilyTest, EveryEntryOfEveryCharacterHits) {
  for (const Member& m : Members()) {
    calls_.clear();
    const uint32_t hazard = Hazard(m);
    const uint32_t first = EnteringCharacter({1, 0, 3});
    const uint32_t first_character = last_character_;
    const uint32_t second = EnteringCharacter({1, 0, 3});
    Contact(m, hazard, first);
    Contact(m, hazard, second);
    Contact(m, hazard, first);
    std::vector<std::string> expected;
    for (const uint32_t c : {first_character, last_character_, first_character}) {
      for (const std::string& note : HitOf(m, c)) expected.push_back(note);
    }
    EXPECT_EQ(calls_, expected) << m.name;
  }
}

// The engine's trigger message runs each member's handler, once per entry (a pop-up hazard pops
// in its first frame here).
TEST_F(HazardFamilyTest, TheEnginesTriggerMessageRunsTheHandler) {
  for (const Member& m : Members()) {
    calls_.clear();
    const uint32_t hazard = Hazard(m);
    if (std::string(m.name) == "PopUpHazard") {
      gref<PopUpHazard>(hazard)->popDelay = 0;
      gref<PopUpHazard>(hazard)->upTime = 100;
    }
    engine::GameObject* walker =
        eng().scene().FindGameObject(EnteringCharacter({20, 0, 0}));
    Step();
    EXPECT_TRUE(calls_.empty()) << m.name;
    walker->transform->local_position = {4, 0, 2.5f};
    Step();
    Step();
    EXPECT_EQ(CallsOf("Hit("), std::vector<std::string>{HitNote(last_character_, hazard_object_)})
        << m.name;
    walker->transform->local_position = {40, 0, 0};
    eng().scene().Destroy(hazard_object_);
    Step();
  }
}

// --- PopUpHazard ---

// Frames of at most 0.25 s: the engine's frame time has a ceiling of its own.
class PopUpHazardTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::CentralManager_GetTimeFactor, [this](uint32_t) { return factor_; });
    object_ = MakeObject("pop-up");
    object_->transform->local_position = {2, 0, 5};
    eng().physics().AddBoxCollider(object_)->is_trigger = true;
    object_wrapper_ = object_->wrapper;
    hazard_ = gref<PopUpHazard>(AddBehaviour(object_, "PopUpHazard"));
    ASSERT_TRUE(hazard_);
    hazard_->popDistance = 2;
    hazard_->popDelay = 1;
    hazard_->upTime = 0.5f;
    hazard_->popDirection = Vector3{0, 1, 0};
  }
  engine::Vec3 At() const { return object_->transform->local_position; }
  // By the wrapper: the engine frees a destroyed object's record.
  bool Alive() { return eng().scene().IsAlive(object_wrapper_); }

  float factor_ = 1;
  engine::GameObject* object_ = nullptr;
  uint32_t object_wrapper_ = 0;
  gref<PopUpHazard> hazard_;
};

TEST_F(PopUpHazardTest, TheConstructorSetsTheDefaultsFromItsConstants) {
  const gref<PopUpHazard> fresh(AddBehaviour(MakeObject("fresh"), "PopUpHazard"));
  EXPECT_EQ(float(fresh->popDelay), SlotFloatValue(kPuhPopDelay));
  EXPECT_EQ(float(fresh->upTime), SlotFloatValue(kPuhUpTime));
  EXPECT_EQ(float(fresh->popDirection.y), SlotFloatValue(kPuhPopDirection + 1));
  EXPECT_EQ(float(fresh->popDistance), 0.0f);
  EXPECT_FALSE(fresh->raised);
}

// Withdrawn at start, up and back in place after the delay, gone after the up time; a contact
// hits only while it is up.
TEST_F(PopUpHazardTest, WithdrawsPopsUpThenRemovesItself) {
  Step(0.25f);  // start (withdraws) and a first tick
  EXPECT_EQ(At(), (engine::Vec3{2, -2, 5}));
  EXPECT_FALSE(hazard_->raised);
  const uint32_t character = EnteringCharacter();
  script().Call(fn::PopUpHazard_HandleContact, hazard_, character);
  EXPECT_TRUE(calls_.empty()) << "withdrawn: harmless";

  Step(0.25f);
  Step(0.25f);
  EXPECT_FALSE(hazard_->raised);
  Step(0.25f);  // the delay is spent
  EXPECT_TRUE(hazard_->raised);
  EXPECT_EQ(At(), (engine::Vec3{2, 0, 5}));
  EXPECT_EQ(float(hazard_->timer), 0.5f);
  script().Call(fn::PopUpHazard_HandleContact, hazard_, character);
  EXPECT_EQ(calls_, std::vector<std::string>{HitNote(last_character_, object_->wrapper)});

  Step(0.25f);
  EXPECT_TRUE(Alive());
  Step(0.25f);  // the up time is spent: destroyed at the frame's end
  Step();
  EXPECT_FALSE(Alive());
}

TEST_F(PopUpHazardTest, ATimeFactorOfZeroFreezesItsPhase) {
  factor_ = 0;
  for (int i = 0; i < 20; ++i) Step(0.25f);
  EXPECT_FALSE(hazard_->raised);
  EXPECT_EQ(float(hazard_->timer), 1.0f);
  factor_ = 2;
  Step(0.25f);
  EXPECT_FALSE(hazard_->raised);
  Step(0.25f);  // 0.5 s at twice the speed spend the delay
  EXPECT_TRUE(hazard_->raised);
}

TEST_F(PopUpHazardTest, WithoutDistanceItStaysPutButKeepsItsTimes) {
  hazard_->popDistance = 0;
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(At(), (engine::Vec3{2, 0, 5}));
  EXPECT_FALSE(hazard_->raised);
  Step(0.25f);
  Step(0.25f);
  EXPECT_TRUE(hazard_->raised);
  EXPECT_EQ(At(), (engine::Vec3{2, 0, 5}));
}

TEST_F(PopUpHazardTest, ADelayAtTheThresholdPopsInTheFirstFrame) {
  hazard_->popDelay = SlotFloatValue(kPuhPopThreshold);
  Step(0.01f);
  EXPECT_TRUE(hazard_->raised);
  EXPECT_EQ(At(), (engine::Vec3{2, 0, 5}));
}

// The pop adds its step to where the object is then.
TEST_F(PopUpHazardTest, PoppingIsRelativeToWhereItWasMoved) {
  Step(0.25f);
  object_->transform->local_position = {7, -2, 1};
  for (int i = 0; i < 3; ++i) Step(0.25f);
  ASSERT_TRUE(hazard_->raised);
  EXPECT_EQ(At(), (engine::Vec3{7, 0, 1}));
}

TEST_F(PopUpHazardTest, ANanTimerPassesNeitherThreshold) {
  Step(0.1f);
  hazard_->timer = std::numeric_limits<float>::quiet_NaN();
  Step(0.1f);
  EXPECT_FALSE(hazard_->raised);
  hazard_->raised = true;
  hazard_->timer = std::numeric_limits<float>::quiet_NaN();
  Step(0.1f);
  Step();
  EXPECT_TRUE(Alive());
}

// --- PlainHazard ---

TEST_F(HazardFamilyTest, PlainHazardDrawsItsVolumeInItsOwnColour) {
  engine::GameObject* go = MakeObject("plain");
  go->transform->local_position = {1, 2, 3};
  go->transform->local_rotation = engine::Quat::Euler(0, 30, 0);
  engine::Collider* volume = eng().physics().AddBoxCollider(go);
  volume->center = {0, 1, 0};
  volume->size = {2, 2, 2};
  const uint32_t hazard = AddBehaviour(go, "PlainHazard");
  script().Call(fn::PlainHazard_DrawDebugVolume, hazard);
  const engine::Color own{SlotFloatValue(kPhDebugColour), SlotFloatValue(kPhDebugColour + 1),
                          SlotFloatValue(kPhDebugColour + 2), SlotFloatValue(kPhDebugColour + 3)};
  ASSERT_EQ(eng().render().gizmo_boxes().size(), 1u);
  EXPECT_EQ(eng().render().gizmo_boxes()[0].center, (engine::Vec3{1, 3, 3}));
  EXPECT_EQ(eng().render().gizmo_boxes()[0].color, own);

  const uint32_t trigger = AddBehaviour(MakeObject("place"), "TwoStateTrigger");
  script().Call(fn::TwoStateTrigger_DrawDebugVolume, trigger);
  EXPECT_NE(eng().render().gizmo_color(), own) << "another class, another colour";
  EXPECT_EQ(eng().render().gizmo_boxes().size(), 1u) << "no volume there";
}

}  // namespace
}  // namespace game_test
