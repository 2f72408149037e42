// PageLinkWidgetC: its target switched off and on, and the entry's action.
#include "menus/page_link_widget_c.h"

void PageLinkWidgetC_HideTarget(Frame& f, gref<PageLinkWidgetC> self) {
  WidgetSetTargetActive(f, self->target.raw, false);
}

void PageLinkWidgetC_ShowTarget(Frame& f, gref<PageLinkWidgetC> self) {
  WidgetSetTargetActive(f, self->target.raw, true);
}

void PageLinkWidgetC_Activate(Frame& f, gref<PageLinkWidgetC> self) {
  WidgetPageLink(f, self.address, self->target.raw, kPlwCFade);
}
