// DistortFilterA, and the render and defaults both distortion filters share.
#include "distort_filter_a.h"

#include "screen_filter_helpers.h"

// Both filters are written through DistortFilterA's layout, which holds because DistortFilterB
// derives from it and adds no fields. A field added there would need its own default.
void DistortFilterDefaults(Frame& f, uint32_t self, uint32_t first_default_slot) {
  const gref<DistortFilterA> filter(self);
  filter->radius = Vector2{SlotFloat(f, first_default_slot), SlotFloat(f, first_default_slot + 1)};
  filter->angle = SlotFloat(f, first_default_slot + 2);
  filter->centre =
      Vector2{SlotFloat(f, first_default_slot + 3), SlotFloat(f, first_default_slot + 4)};
  fn::ScreenFilterBase_ctor(f, self);
}

// The blit takes the angle, then the centre, then the radius.
void DistortFilterRender(Frame& f, uint32_t self, uint32_t source, uint32_t destination) {
  const gref<DistortFilterA> filter(self);
  // The material is asked of the base at every render, not kept by the caller.
  const uint32_t material = fn::ScreenFilterBase_GetMaterial(f, self);
  fn::ScreenFilterHelpers_DistortionBlit(f, material, source, destination, filter->angle,
                                         filter->centre, filter->radius);
}

// The angle, for instance, comes from slot kDfaDefaults + 2, so the five slots must stay
// consecutive and in order.
void DistortFilterA_ctor(Frame& f, gref<DistortFilterA> self) {
  DistortFilterDefaults(f, self.address, kDfaDefaults);
}

void DistortFilterA_Render(Frame& f, gref<DistortFilterA> self, uint32_t source,
                           uint32_t destination) {
  DistortFilterRender(f, self.address, source, destination);
}
