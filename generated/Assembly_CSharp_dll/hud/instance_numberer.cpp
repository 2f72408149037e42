// InstanceNumberer: the counter is never reset, so numbers go on across scene loads.
#include "hud/instance_numberer.h"

#include "engine_stubs.h"

void InstanceNumberer_cctor(Frame&) {}

void InstanceNumberer_TakeNumber(Frame& f, gref<InstanceNumberer> self) {
  const gref<InstanceNumbererStatics> statics =
      script::Statics<InstanceNumbererStatics>(f, SlotClass(f, kClassInstanceNumberer));
  // The sum is taken unsigned, so a step past the largest int32 wraps to the negative end instead
  // of being undefined signed overflow. Stepping comes before reading, so from a counter of 0 the
  // object gets 1.
  statics->counter = static_cast<int32_t>(static_cast<uint32_t>(statics->counter.get()) + 1u);
  self->instanceNumber = statics->counter.get();
  stub::GameObject_set_layer(f, stub::Component_get_gameObject(f, self.address),
                             self->instanceNumber);
}

void InstanceNumberer_Idle(Frame&, gref<InstanceNumberer>) {}
