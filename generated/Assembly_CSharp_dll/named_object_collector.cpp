// NamedObjectCollector: the moving rows of a level. The constructor makes room for 11 rows and 5
// layout sets; the theme, the prefabs and the stage index start null and 0.
#include "ZandrelRecomp_pch.h"

void NamedObjectCollector_ctor(Frame& f, gref<NamedObjectCollector> self) {
  self->Rows = managed::NewArray<gref<TrackerHelper>>(SlotClass(f, kClassTrackerHelper),
                                                      kCollectorRowSlots);
  self->LayoutSets = managed::NewArray<gref<RowLayoutSet>>(SlotClass(f, kClassRowLayoutSet),
                                                           kCollectorLayoutSlots);
}
