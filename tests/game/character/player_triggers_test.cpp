// The player triggers of the level as one family: the goal bay, the owned hazard and the
// strategy contact trigger, each with its gate open and shut, before the same entrants (a tagged
// character, an untagged one, a tagged object without a character, a look-alike class under the
// character's type name). What each does is noted in order by the neighbours it calls: the
// character's hit, contact and hand-over, the manager's event count and the sound manager. The
// characters are real PlayerCharacter behaviours, not started.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "triggers/find_contact_character.h"
#include "triggers/goal_bay.h"
#include "triggers/owned_hazard.h"
#include "player/managed/class.h"
#include "player/scripting/stub_calls.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"
#include "triggers/strategy_contact_trigger.h"

namespace game_test {
namespace {

using Notes = std::vector<std::string>;

class PlayerTriggersTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::PlayerCharacter_Hit, [this](uint32_t character, uint32_t by) {
      Note(fmt::format("hit {} by {}", Name(character), Name(by)));
    });
    script().BindStub(stub::PlayerCharacter_StrategyContact,
                      [this](uint32_t character, uint32_t object) {
                        Note(fmt::format("hand {} to {}", Name(object), Name(character)));
                      });
    Redirect(fn::PlayerCharacter_SetContact, [this](uint32_t character, uint32_t with) {
      Note(fmt::format("contact {} with {}", Name(character), Name(with)));
    });
    Redirect(fn::CentralManager_AddPlayerCounter,
             [this](uint32_t, int32_t player, int32_t kind, int32_t amount) {
               Note(fmt::format("count {} {} {}", player, kind, amount));
             });
    script().BindStub(stub::SoundManager_get_Instance, [] { return kSoundManager; });
    script().BindStub(stub::SoundManager_PlayEffectOn,
                      [this](uint32_t, int32_t sound, uint32_t source) {
                        Note(fmt::format("sound {} on {}", sound, Name(source)));
                      });
    lookalike_ = LookalikeClass(SlotText(kCharacterTypeName));
  }

  std::string Name(uint32_t object) {
    const engine::GameObject* go = eng().scene().FindGameObject(object);
    return go ? go->name : "none";
  }
  // A real player character of player 2 under the tag; returns its collider.
  uint32_t Character(const std::string& name, const std::string& tag) {
    engine::GameObject* go = MakeObject(name);
    go->tag = tag;
    const gref<PlayerCharacter> c(AddBehaviour(go, "PlayerCharacter"));
    c->playerIndex = 2;
    character_ = c;
    return eng().physics().AddSphereCollider(go)->wrapper;
  }
  uint32_t Lookalike() {
    engine::GameObject* go = MakeObject("lookalike");
    go->tag = SlotText(kPlayerTag);
    eng().scene().AddScript(go, lookalike_, &script().ctx());
    return eng().physics().AddSphereCollider(go)->wrapper;
  }
  uint32_t Bare() {
    engine::GameObject* go = MakeObject("bare");
    go->tag = SlotText(kPlayerTag);
    return eng().physics().AddBoxCollider(go)->wrapper;
  }

  static constexpr uint32_t kSoundManager = 0x50D0;
  managed::ClassHandle lookalike_ = 0;
  gref<PlayerCharacter> character_;
};

// One member of the family: its class, how its gate is opened and shut on a fresh instance, its
// contact handler, and what a tagged character's entry notes with the gate open.
struct Member {
  const char* name;
  std::function<void(uint32_t, bool)> gate;
  uint32_t handler;
  Notes open_notes;
};

class PlayerTriggersFamilyTest : public PlayerTriggersTest {
 protected:
  // A fresh member on an object named "trigger" with its gate open or shut.
  uint32_t Make(const Member& m, bool open) {
    engine::GameObject* go = MakeObject("trigger", false);
    volume_ = eng().physics().AddBoxCollider(go);
    volume_->is_trigger = true;
    const uint32_t trigger = AddBehaviour(go, m.name);
    m.gate(trigger, open);
    return trigger;
  }
  void Contact(const Member& m, uint32_t trigger, uint32_t collider) {
    script().Call<void>(m.handler, trigger, collider);
  }
  std::vector<Member> Members() {
    handover_ = MakeObject("gift");
    return {
        {"GoalBay",
         [](uint32_t t, bool open) {
           gref<GoalBay>(t)->closed = !open;
         },
         fn::GoalBay_HandleContact.address, Notes{"contact hero with trigger"}},
        {"OwnedHazard",
         [this](uint32_t t, bool open) {
           script().Call(fn::OwnedHazard_CacheVolume, gref<OwnedHazard>(t));
           gref<OwnedHazard>(t)->ownerIndex = 1;
           volume_->enabled = open;
         },
         fn::OwnedHazard_HandleContact.address,
         Notes{"count 1 3 1", "sound 14 on none", "hit hero by trigger"}},
        {"StrategyContactTrigger",
         [this](uint32_t t, bool open) {
           gref<StrategyContactTrigger>(t)->handoverObject =
               gref<Object>(open ? handover_->wrapper : 0u);
         },
         fn::StrategyContactTrigger_HandleContact.address, Notes{"hand gift to hero"}},
    };
  }
  engine::Collider* volume_ = nullptr;
  engine::GameObject* handover_ = nullptr;
};

TEST_F(PlayerTriggersFamilyTest, ATaggedCharacterMeetsEachMembersOutcomeOnlyThroughAnOpenGate) {
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.name);
    calls_.clear();
    Contact(m, Make(m, true), Character("hero", SlotText(kPlayerTag)));
    EXPECT_EQ(calls_, m.open_notes);
    calls_.clear();
    Contact(m, Make(m, false), Character("hero", SlotText(kPlayerTag)));
    // A closed goal bay hits instead of starting a contact; every other shut gate ignores.
    EXPECT_EQ(calls_, std::string(m.name) == "GoalBay" ? Notes{"hit hero by trigger"} : Notes{});
  }
}

TEST_F(PlayerTriggersFamilyTest, OtherEntrantsAreIgnoredAndALookalikeRaisesInvalidCast) {
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.name);
    for (bool open : {true, false}) {
      calls_.clear();
      const uint32_t trigger = Make(m, open);
      Contact(m, trigger, Character("stranger", "Untagged"));
      Contact(m, trigger, Bare());
      // The look-up raises where the gate lets the contact reach it (the goal bay has none).
      const uint32_t lookalike = Lookalike();
      if (open || std::string(m.name) == "GoalBay") {
        EXPECT_EQ(RaisedKind([&] { Contact(m, trigger, lookalike); }),
                  managed::ExceptionKind::kInvalidCast)
            << open;
      } else {
        Contact(m, trigger, lookalike);
      }
      EXPECT_TRUE(calls_.empty()) << open;
    }
  }
}

// Every member reads the tag of the entering collider's game object, never the collider's own.
TEST_F(PlayerTriggersFamilyTest, EveryMemberReadsTheGameObjectsTag) {
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.name);
    const uint32_t trigger = Make(m, true);
    const uint32_t collider = Character("hero", SlotText(kPlayerTag));
    scripting::StartStubCallRecord();
    Contact(m, trigger, collider);
    std::vector<std::string> tags;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      if (c.symbol.find("::get_tag") != std::string::npos) tags.push_back(c.symbol);
    }
    EXPECT_EQ(tags, std::vector<std::string>{"UnityEngine.GameObject::get_tag"});
  }
}

// The gates that belong to one member only.
TEST_F(PlayerTriggersTest, AnOpenGoalBayStartsNoSecondContact) {
  const gref<GoalBay> bay(AddBehaviour(MakeObject("bay", false), "GoalBay"));
  const uint32_t collider = Character("hero", SlotText(kPlayerTag));
  character_->hasContact = true;
  script().Call(fn::GoalBay_HandleContact, bay, collider);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(PlayerTriggersTest, AnOwnedHazardPassesOverACharacterOutOfPlayAndWithoutAVolume) {
  engine::GameObject* go = MakeObject("hazard", false);
  const gref<OwnedHazard> hazard(AddBehaviour(go, "OwnedHazard"));
  const uint32_t collider = Character("hero", SlotText(kPlayerTag));
  script().Call(fn::OwnedHazard_HandleContact, hazard, collider);  // no volume cached yet
  eng().physics().AddBoxCollider(go);
  script().Call(fn::OwnedHazard_CacheVolume, hazard);
  character_->dying = true;
  script().Call(fn::OwnedHazard_HandleContact, hazard, collider);
  EXPECT_TRUE(calls_.empty());
  character_->dying = false;
  script().Call(fn::OwnedHazard_HandleContact, hazard, collider);
  // The default owner is player 0, whoever is hit.
  EXPECT_EQ(calls_, (Notes{"count 0 3 1", "sound 14 on none", "hit hero by hazard"}));
}

TEST_F(PlayerTriggersTest, TheOwnedHazardsSoundPlaysOnTheCharactersEmitter) {
  engine::GameObject* go = MakeObject("hazard", false);
  eng().physics().AddBoxCollider(go);
  const gref<OwnedHazard> hazard(AddBehaviour(go, "OwnedHazard"));
  script().Call(fn::OwnedHazard_CacheVolume, hazard);
  const uint32_t collider = Character("hero", SlotText(kPlayerTag));
  engine::GameObject* emitter = MakeObject("emitter");
  character_->tunedComponent = gref<Object>(eng().audio().AddSource(emitter)->wrapper);
  script().Call(fn::OwnedHazard_HandleContact, hazard, collider);
  EXPECT_EQ(CallsOf("sound"), Notes{"sound 14 on emitter"});
}

TEST_F(PlayerTriggersTest, AStrategyContactTriggerHandsTheSameObjectToEveryCharacter) {
  const gref<StrategyContactTrigger> trigger(
      AddBehaviour(MakeObject("trigger", false), "StrategyContactTrigger"));
  EXPECT_EQ(script().ReadString(trigger->contactTag.get().address), SlotText(kPlayerTag));
  engine::GameObject* gift = MakeObject("gift");
  trigger->handoverObject = gref<Object>(gift->wrapper);
  script().Call(fn::StrategyContactTrigger_HandleContact, trigger,
                Character("first", SlotText(kPlayerTag)));
  script().Call(fn::StrategyContactTrigger_HandleContact, trigger,
                Character("second", SlotText(kPlayerTag)));
  // Its own tag decides, not the player tag.
  trigger->contactTag = StringRef(script().NewString("Carrier"));
  script().Call(fn::StrategyContactTrigger_HandleContact, trigger,
                Character("third", SlotText(kPlayerTag)));
  script().Call(fn::StrategyContactTrigger_HandleContact, trigger, Character("fourth", "Carrier"));
  EXPECT_EQ(calls_, (Notes{"hand gift to first", "hand gift to second", "hand gift to fourth"}));

  eng().scene().Destroy(gift->wrapper);  // a destroyed object counts as none
  Step();
  calls_.clear();
  script().Call(fn::StrategyContactTrigger_HandleContact, trigger, Character("fifth", "Carrier"));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(PlayerTriggersTest, NotifyLinkedResetsTheLinkedRoundObjectAndNothingWithoutOne) {
  const gref<StrategyContactTrigger> trigger(
      AddBehaviour(MakeObject("trigger", false), "StrategyContactTrigger"));
  script().Call(fn::StrategyContactTrigger_NotifyLinked, trigger);
  round_class_ = RoundObjectClass("Tests.LinkedItem");
  trigger->linkedItem = gref<Object>(NewRoundObject("item"));
  script().Call(fn::StrategyContactTrigger_NotifyLinked, trigger);
  EXPECT_EQ(calls_, Notes{"item:RoundReset"});
}

TEST_F(PlayerTriggersTest, TheEnginesTriggerMessageReachesTheOwnedHazard) {
  engine::GameObject* go = MakeObject("hazard");
  eng().physics().AddBoxCollider(go)->is_trigger = true;
  AddBehaviour(go, "OwnedHazard");
  const uint32_t collider = Character("hero", SlotText(kPlayerTag));
  engine::GameObject* hero = eng().scene().FindGameObject(collider);
  hero->transform->local_position = {30, 0, 0};
  Step();  // Start caches the volume
  EXPECT_TRUE(CallsOf("hit").empty());
  hero->transform->local_position = {0, 0, 0};
  Step();
  EXPECT_EQ(CallsOf("hit"), Notes{"hit hero by hazard"});
}

}  // namespace
}  // namespace game_test
