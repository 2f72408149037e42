// UnityEngine.ParticleAnimator: the colour animation, a copy of its colours in a new array and
// written back whole. (The emitter's switch and emission and the animator's size growth are
// plain properties: properties.inc.)
#include <utility>
#include <vector>

#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

uint32_t ParticleAnimator_get_colorAnimation(Frame&, uint32_t self) {
  const engine::ParticleAnimator& animator = NeedParticleAnimator(self);
  const uint32_t array =
      managed::NewArray(managed::FindClass("UnityEngine.Color"),
                        static_cast<int32_t>(animator.color_animation.size()));
  for (uint32_t i = 0; i < animator.color_animation.size(); ++i) {
    script::abi::WriteValue(managed::ArrayElementAddress(array, i),
                            unity::ToGuest(animator.color_animation[i]));
  }
  return array;
}

void ParticleAnimator_set_colorAnimation(Frame&, uint32_t self, uint32_t colours) {
  engine::ParticleAnimator& animator = NeedParticleAnimator(self);
  if (!colours) managed::ThrowNullReference();
  std::vector<engine::Color> copy;
  for (uint32_t i = 0; i < managed::ArrayLength(colours); ++i) {
    copy.push_back(unity::FromGuest(
        script::abi::ReadValue<Colour>(managed::ArrayElementAddress(colours, i))));
  }
  animator.color_animation = std::move(copy);
}
