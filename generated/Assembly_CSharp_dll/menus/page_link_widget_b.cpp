// PageLinkWidgetB: its target switched off and on, and the entry's action.
#include "menus/page_link_widget_b.h"

void PageLinkWidgetB_HideTarget(Frame& f, gref<PageLinkWidgetB> self) {
  WidgetSetTargetActive(f, self->target.raw, false);
}

void PageLinkWidgetB_ShowTarget(Frame& f, gref<PageLinkWidgetB> self) {
  WidgetSetTargetActive(f, self->target.raw, true);
}

void PageLinkWidgetB_Activate(Frame& f, gref<PageLinkWidgetB> self) {
  WidgetPageLink(f, self.address, self->target.raw, kPlwBFade);
}
