// The level triggers' contact tests on engine objects: entering objects (a player character of
// a stand-in class, an object with only a tag, a component of another class under the
// character's type name), and the neighbours a hazard calls (the character's hit and the sound
// manager's positional sound) noted in one sequence, so that their order shows.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "behaviour_fixture.h"
#include "triggers/find_contact_character.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"

namespace game_test {

class ContactFixture : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    character_class_ = StandInClass(kClassPlayerCharacter, "PlayerCharacter", 0x80);
    script().BindStub(stub::PlayerCharacter_Hit, [this](uint32_t character, uint32_t by) {
      Note(fmt::format("Hit({},{})", character, by));
    });
    script().BindStub(stub::SoundManager_get_Instance, [] { return kSoundManager; });
    script().BindStub(stub::SoundManager_PlayEffectAt,
                      [this](uint32_t, int32_t id, Vector3 at) {
                        Note(fmt::format("Sound({},{},{},{})", id, float(at.x), float(at.y),
                                         float(at.z)));
                      });
  }

  std::string PlayerTagText() { return SlotText(kPlayerTag); }

  // An object with the tag and a collider, at the position; with a player character on it when
  // asked (last_character_). Returns the collider.
  uint32_t Entering(const std::string& tag, bool with_character, engine::Vec3 at = {}) {
    engine::GameObject* go = MakeObject("entering");
    go->tag = tag;
    go->transform->local_position = at;
    last_character_ = 0;
    if (with_character) {
      last_character_ = eng().scene().AddScript(go, character_class_, &script().ctx())->wrapper;
    }
    return eng().physics().AddSphereCollider(go)->wrapper;
  }
  uint32_t EnteringCharacter(engine::Vec3 at = {}) { return Entering(PlayerTagText(), true, at); }
  // A tagged object with a collider and a component of the class; returns the collider and
  // leaves the component in last_component_.
  uint32_t EnteringWith(const std::string& tag, ClassHandle component_class) {
    const uint32_t collider = Entering(tag, false);
    last_component_ = eng()
                          .scene()
                          .AddScript(eng().scene().FindGameObject(collider), component_class,
                                     &script().ctx())
                          ->wrapper;
    return collider;
  }
  // A tagged object whose component under the character type name is of another class.
  uint32_t EnteringImpostor() {
    if (lookalike_class_ == 0) lookalike_class_ = LookalikeClass(SlotText(kCharacterTypeName));
    return EnteringWith(PlayerTagText(), lookalike_class_);
  }
  // The collider's own tag answered apart from its object's (the engine's component getter is
  // replaced): how a test tells which of the two a trigger reads.
  void AnswerColliderTag(const std::string& tag) {
    const uint32_t text = script().NewString(tag);
    script().BindStub(stub::Component_get_tag, [text](uint32_t) { return text; });
  }
  std::string HitNote(uint32_t character, uint32_t by) {
    return fmt::format("Hit({},{})", character, by);
  }
  uint32_t ObjectOf(uint32_t component) {
    return eng().scene().FindGameObject(component)->wrapper;
  }

  static constexpr uint32_t kSoundManager = 0x50D0;
  ClassHandle character_class_ = 0, lookalike_class_ = 0;
  uint32_t last_character_ = 0, last_component_ = 0;
};

}  // namespace game_test
