// Level and character behaviours in a booted runtime with an engine: game objects with
// renderers and materials, script behaviours of the game library added to them, and frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "player/engine/engine.h"

namespace game_test {

class BehaviourFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    engine_ = std::make_unique<engine::Engine>(script().base(), 64, 36);
    engine::SetCurrentEngine(engine_.get());
    engine_->set_context(&script().ctx());
  }
  void TearDown() override {
    engine::SetCurrentEngine(nullptr);
    engine_.reset();
    GameFixture::TearDown();
  }

  engine::Engine& eng() { return *engine_; }
  void Step(float dt = 0.02f) { engine_->Step(script().ctx(), dt); }

  // A game object, inactive when asked (its behaviours then get no engine messages).
  engine::GameObject* MakeObject(const std::string& name, bool active = true) {
    engine::GameObject* go = eng().CreateGameObject(name);
    if (!active) eng().SetActive(go, false);
    return go;
  }
  // A behaviour of a game-library class on the object; returns its wrapper.
  uint32_t AddBehaviour(engine::GameObject* go, const char* class_name) {
    const managed::ClassHandle cls = managed::FindClass(class_name);
    EXPECT_NE(cls, 0u) << class_name;
    engine::ScriptBehaviour* b = eng().AddScript(go, cls, &script().ctx());
    return b ? b->wrapper : 0;
  }
  // A renderer with a material of its own holding the colour property `_Color`.
  engine::Renderer* AddRenderer(engine::GameObject* go) {
    engine::Material* m = eng().CreateMaterial(go->name + "-material");
    m->colors["_Color"] = engine::Color{1, 1, 1, 1};
    return eng().AddRenderer(go, m);
  }
  engine::Renderer* RendererOf(uint32_t wrapper) { return eng().FindAs<engine::Renderer>(wrapper); }
  // The first material of a renderer (its look).
  uint32_t LookOf(const engine::Renderer* r) {
    return r->materials.empty() || !r->materials.front() ? 0 : r->materials.front()->wrapper;
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game_test
