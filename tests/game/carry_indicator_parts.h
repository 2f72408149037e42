// A carry indicator fitted with what its operations use: an effect object with a particle
// emitter, animator and renderer, a hidden level emitter with a renderer, two hidden extra
// emitters, two materials, five grey level colours (0.1 to 0.5) and the emission rates 5, 15
// and 25. The indicator's own object and its box collider are the caller's.
#pragma once

#include <string>
#include <vector>

#include "character/carry_indicator.h"
#include "player/engine/effects.h"
#include "player/engine/engine.h"
#include "support/script_fixture.h"

namespace game_test {

struct CarryIndicatorParts {
  gref<CarryIndicator> indicator;
  engine::ParticleEmitter* emitter = nullptr;    // the effect's
  engine::ParticleAnimator* animator = nullptr;  // the effect's
  engine::Renderer* renderer = nullptr;          // the effect's
  engine::GameObject* level_object = nullptr;
  engine::ParticleEmitter* level = nullptr;
  engine::Renderer* level_renderer = nullptr;
  std::vector<engine::ParticleEmitter*> extras;
  std::vector<uint32_t> materials;
};

inline CarryIndicatorParts FitCarryIndicator(engine::Engine& eng,
                                             testing_support::ScriptRuntime& script,
                                             gref<CarryIndicator> c, const std::string& name) {
  CarryIndicatorParts p;
  p.indicator = c;
  const auto object = [&](const std::string& suffix, bool active) {
    engine::GameObject* go = eng.scene().CreateGameObject(name + suffix);
    if (!active) eng.scene().SetActive(go, false);
    return go;
  };
  engine::GameObject* effect = object("-effect", true);
  p.emitter = engine::AddParticleEmitter(eng, effect);
  p.animator = engine::AddParticleAnimator(eng, effect);
  p.renderer = eng.render().AddRenderer(effect, eng.render().CreateMaterial(name + "-look"));
  p.level_object = object("-level", false);
  p.level = engine::AddParticleEmitter(eng, p.level_object);
  p.level_renderer = eng.render().AddRenderer(p.level_object);
  p.level_renderer->enabled = false;
  std::vector<uint32_t> extras;
  for (int i = 0; i < 2; ++i) {
    p.extras.push_back(engine::AddParticleEmitter(eng, object("-extra", false)));
    extras.push_back(p.extras.back()->wrapper);
  }
  for (int i = 0; i < 2; ++i) {
    p.materials.push_back(eng.render().CreateMaterial(name + "-m" + std::to_string(i))->wrapper);
  }
  c->EffectObject = gref<Object>(effect->wrapper);
  c->LevelEmitter = gref<Object>(p.level->wrapper);
  c->ExtraEmitters = gref<ArrayOf<gref<Object>>>(
      script.NewReferenceArray("UnityEngine.ParticleEmitter", extras));
  c->Materials =
      gref<ArrayOf<gref<Object>>>(script.NewReferenceArray("UnityEngine.Material", p.materials));
  for (uint32_t i = 0; i < 5; ++i) {
    const float v = 0.1f * static_cast<float>(i + 1);
    c->LevelColours.get()->set(i, Colour{v, v, v, 1.0f});
  }
  c->LevelEmissionRates = script.NewArray<int32_t>({5, 15, 25});
  return p;
}

}  // namespace game_test
