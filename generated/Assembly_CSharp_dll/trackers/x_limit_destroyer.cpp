// XLimitDestroyer: the own position first, then the tracked component's while it lives.
#include "trackers/x_limit_destroyer.h"

#include "engine_stubs.h"
#include "trackers/tracker_a.h"

namespace {

float WorldX(Frame& f, uint32_t component) {
  return stub::Transform_get_position(f, stub::Component_get_transform(f, component)).x;
}
void DestroyOwnObject(Frame& f, gref<XLimitDestroyer> self) {
  stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
}

}  // namespace

void XLimitDestroyer_ctor(Frame&, gref<XLimitDestroyer>) {}

void XLimitDestroyer_Start(Frame& f, gref<XLimitDestroyer> self) {
  // The look-up may find nothing, so Update tests the stored reference before using it.
  self->trackedComponent = gref<Object>(stub::GameObject_GetComponent(
      f, stub::Component_get_gameObject(f, self.address), SlotClass(f, kClassTrackerA)));
}

void XLimitDestroyer_Update(Frame& f, gref<XLimitDestroyer> self) {
  // Strictly greater: with a limit of 10, an x of 10 stays and 10.5 destroys. Returning here keeps
  // one update from requesting the destruction twice.
  if (WorldX(f, self.address) > self->xLimit) return DestroyOwnObject(f, self);
  const uint32_t tracked = self->trackedComponent.raw;
  // The liveness test must come first: its short circuit keeps WorldX from asking an absent or
  // destroyed component for its transform.
  if (stub::Object_op_Implicit(f, tracked) && WorldX(f, tracked) > self->xLimit) {
    DestroyOwnObject(f, self);
  }
}
