// The game library in a booted runtime with an engine of its own (64 by 36, current for the
// test and bound to the script's context), and the helpers the fixtures over it share: frames,
// game objects, behaviours and doubles. A second layer adds what the central manager's fixtures
// share: a record of the calls the doubles note, redirection of guest functions, and behaviour
// classes provided by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "manager/central_manager.h"
#include "game_fixture.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "character/player_character.h"
#include "rex/runtime/function_dispatcher.h"
#include "support/test_engine.h"

namespace game_test {

class EngineGameFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    engine_ = testing_support::MakeTestEngine(script(), 64, 36);
  }
  void TearDown() override {
    testing_support::DropTestEngine(engine_);
    GameFixture::TearDown();
  }

  engine::Engine& eng() { return *engine_; }
  // Runs one frame (destroyed objects go away, behaviours get their messages).
  void Step(float dt = 0.02f) { engine_->Step(script().ctx(), dt); }

  // A game object, inactive when asked (its behaviours then get no engine messages).
  engine::GameObject* MakeObject(const std::string& name, bool active = true) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    if (!active) eng().scene().SetActive(go, false);
    return go;
  }
  // A behaviour of a game-library class on the object; returns its wrapper.
  uint32_t AddBehaviour(engine::GameObject* go, const char* class_name) {
    const managed::ClassHandle cls = managed::FindClass(class_name);
    EXPECT_NE(cls, 0u) << class_name;
    engine::ScriptBehaviour* b = eng().scene().AddScript(go, cls, &script().ctx());
    return b ? b->wrapper : 0;
  }

  // Replaces a function at its guest address by a double: a method of the library by its
  // callable (its signature is the double's), any other function by address and signature.
  template <typename Signature, typename F>
  void Redirect(uint32_t address, F function) {
    using rex::runtime::active_dispatcher;
    const uint32_t double_address = script().AddTypedDouble<Signature>(std::move(function));
    ASSERT_TRUE(active_dispatcher()->SetFunction(address,
                                                 active_dispatcher()->GetFunction(double_address)));
  }
  template <typename Signature, typename F>
  void Redirect(const script::Fn<Signature>& method, F function) {
    Redirect<Signature>(method.address, std::move(function));
  }
  std::unique_ptr<engine::Engine> engine_;
};

// The central manager's fixtures: doubles that note their calls in order, guest functions
// replaced by doubles, and behaviour classes of the game provided when no module brings them.
class RecordingEngineFixture : public EngineGameFixture {
 protected:
  void Note(std::string call) { calls_.push_back(std::move(call)); }
  // The calls whose text starts with the prefix, in order.
  std::vector<std::string> CallsOf(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  size_t IndexOf(std::string_view call) const {
    for (size_t i = 0; i < calls_.size(); ++i) {
      if (calls_[i] == call) return i;
    }
    ADD_FAILURE() << "no call " << call;
    return calls_.size();
  }
  // A player object's slot as its character tells it, for the notes.
  int32_t SlotOfCharacter(uint32_t character) {
    return character ? gref<PlayerCharacter>(character)->playerIndex.get() : -99;
  }

  // The manager's two effect operations replaced by notes "ShowEffectAt(x,y,z[,t])".
  void RedirectShowEffectAt() {
    Redirect(fn::CentralManager_ShowEffectAt, [this](uint32_t, float x, float y, float z) {
      Note(fmt::format("ShowEffectAt({},{},{})", x, y, z));
    });
    Redirect(fn::CentralManager_ShowEffectAtTimed,
             [this](uint32_t, float x, float y, float z, float t) {
               Note(fmt::format("ShowEffectAt({},{},{},{})", x, y, z, t));
             });
  }

  // A class of round objects, of the given name, whose six operations note
  // "<name>:<operation>" for the object NewRoundObject named, and then raise where raise_on_
  // is that note.
  ClassHandle RoundObjectClass(const char* class_name) {
    managed::ClassDesc desc;
    desc.name = class_name;
    desc.instance_size = 0x10;
    managed::InterfaceImpl impl;
    impl.interface_name = "IRoundObject";
    for (const char* op :
         {"RoundReset", "GameOver", "Restart", "RoundComplete", "NextRound", "PlayStart"}) {
      const std::string operation = op;
      const uint32_t method =
          script().AddTypedDouble<void(uint32_t)>([this, operation](uint32_t self) {
            for (const auto& [object, name] : round_names_) {
              if (object != self) continue;
              Note(name + ":" + operation);
              if (raise_on_ == name + ":" + operation) {
                managed::Throw(managed::ExceptionKind::kInvalidOperation);
              }
            }
          });
      impl.methods.push_back({operation, method, 0});
    }
    desc.interfaces.push_back(impl);
    return managed::RegisterClass(desc);
  }
  // A round object (of round_class_) whose six operations note "<name>:<operation>".
  uint32_t NewRoundObject(const std::string& name) {
    const uint32_t object = managed::NewObject(round_class_);
    round_names_.emplace_back(object, name);
    return object;
  }

  std::vector<std::string> calls_;
  ClassHandle round_class_ = 0;
  std::vector<std::pair<uint32_t, std::string>> round_names_;
  // A round-object note that raises, to show a walk ends and its enumerator is released.
  std::string raise_on_;
};

}  // namespace game_test
