// The game library with an engine for the level helpers that build on prefabs (the named entry
// list, the named object collector, the message label): scene objects, prefabs registered as
// resources, behaviours of the game's data-holder classes, and doubles for the neighbours these
// classes call that are not the point of a test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine_game_fixture.h"
#include "player/engine/engine.h"
#include "player/engine/text.h"
#include "player/managed/list.h"
#include "player/managed/object.h"

namespace game_test {

class ListsFixture : public EngineGameFixture {
 protected:
  // A game object under `parent` (the scene's root when null) at a local position.
  engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr,
                           engine::Vec3 local = {}) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    if (parent) eng().scene().SetParent(go->transform, parent->transform, false);
    go->transform->local_position = local;
    return go;
  }
  // A behaviour of the class a slot of the library names, on the object; its wrapper.
  uint32_t AddBehaviour(engine::GameObject* go, uint32_t class_slot) {
    engine::ScriptBehaviour* b = eng().scene().AddScript(go, Slot(class_slot), &script().ctx());
    EXPECT_NE(b, nullptr);
    return b ? b->wrapper : 0;
  }
  // Registers the object as the resource of that name.
  void AsResource(const std::string& name, engine::GameObject* go) {
    eng().scenes().RegisterResource(name, go->wrapper);
  }

  // A new object of a class of the library, run through its constructor.
  template <typename T>
  gref<T> Construct(uint32_t class_slot, uint32_t constructor) {
    const gref<T> object(managed::NewObject(Slot(class_slot)));
    script().Call(constructor, object);
    return object;
  }

  uint32_t Str(const std::string& text) { return script().NewString(text); }
  std::string NameOf(uint32_t wrapper) { return eng().scene().NameOf(wrapper); }
  bool Destroyed(uint32_t wrapper) {
    const engine::SceneObject* o = eng().scene().Find(wrapper);
    return o == nullptr || o->destroy_pending;
  }
};

}  // namespace game_test
