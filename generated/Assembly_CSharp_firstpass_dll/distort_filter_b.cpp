// DistortFilterB: DistortFilterA's render with its own defaults.
#include "distort_filter_b.h"

// Differs from DistortFilterA's constructor only in the first slot, kDfbDefaults, from which the
// five values are read.
void DistortFilterB_ctor(Frame& f, gref<DistortFilterB> self) {
  DistortFilterDefaults(f, self.address, kDfbDefaults);
}

void DistortFilterB_Render(Frame& f, gref<DistortFilterB> self, uint32_t source,
                           uint32_t destination) {
  DistortFilterRender(f, self.address, source, destination);
}
