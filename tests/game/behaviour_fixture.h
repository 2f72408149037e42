// Level and character behaviours in a booted runtime with an engine: game objects with
// renderers and materials, script behaviours of the game library added to them, and frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine_game_fixture.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"

namespace game_test {

class BehaviourFixture : public RecordingEngineFixture {
 protected:
  // A renderer with a material of its own holding the colour property `_Color`.
  engine::Renderer* AddRenderer(engine::GameObject* go) {
    engine::Material* m = eng().render().CreateMaterial(go->name + "-material");
    m->colors["_Color"] = engine::Color{1, 1, 1, 1};
    return eng().render().AddRenderer(go, m);
  }
  engine::Renderer* RendererOf(uint32_t wrapper) {
    return eng().scene().FindAs<engine::Renderer>(wrapper);
  }
  // A behaviour class that a look-up by the bare type name finds but that is another class
  // ("Lookalike.<name>"): what the triggers' contact test must refuse with the invalid-cast
  // exception.
  managed::ClassHandle LookalikeClass(const std::string& type_name) {
    managed::ClassDesc desc;
    desc.name = "Lookalike." + type_name;
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = 0x80;
    return managed::RegisterClass(desc);
  }
  // The first material of a renderer (its look).
  uint32_t LookOf(const engine::Renderer* r) {
    return r->materials.empty() || !r->materials.front() ? 0 : r->materials.front()->wrapper;
  }
  // One call of an index-walking method (index in, index and output out) on `self` from `index`:
  // the index after it, the output (kUntouchedOutput when the method left it) and the kind of
  // the exception it raised (kException when it raised none).
  struct IndexStep {
    int32_t index;
    uint32_t output;
    managed::ExceptionKind raised;
  };
  static constexpr uint32_t kUntouchedOutput = 0xDEAD0000;
  template <typename M, typename Self>
  IndexStep CallIndexStep(const M& method, Self self, int32_t index) {
    const uint32_t slots = script().Alloc(8);
    script().Write<int32_t>(slots, index);
    script().Write<uint32_t>(slots + 4, kUntouchedOutput);
    managed::ExceptionKind raised = managed::ExceptionKind::kException;
    try {
      script().Call(method, self, slots, slots + 4);
    } catch (const managed::ManagedException& e) {
      raised = e.kind();
    }
    return {script().Read<int32_t>(slots), script().Read<uint32_t>(slots + 4), raised};
  }
};

}  // namespace game_test
