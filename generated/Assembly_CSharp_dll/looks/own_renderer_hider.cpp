// OwnRendererHider: the renderer of this behaviour's own object is switched off (the object is
// expected to carry one).
#include "looks/own_renderer_hider.h"

#include "engine_stubs.h"

void OwnRendererHider_ctor(Frame&, gref<OwnRendererHider>) {}

void OwnRendererHider_HideOwnRenderer(Frame& f, gref<OwnRendererHider> self) {
  stub::Renderer_set_enabled(f, stub::Component_get_renderer(f, self.address), false);
}
