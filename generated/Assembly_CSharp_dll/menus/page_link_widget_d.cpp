// PageLinkWidgetD: its target switched off and on, and the entry's action.
#include "menus/page_link_widget_d.h"

void PageLinkWidgetD_HideTarget(Frame& f, gref<PageLinkWidgetD> self) {
  WidgetSetTargetActive(f, self->target.raw, false);
}

void PageLinkWidgetD_ShowTarget(Frame& f, gref<PageLinkWidgetD> self) {
  WidgetSetTargetActive(f, self->target.raw, true);
}

void PageLinkWidgetD_Activate(Frame& f, gref<PageLinkWidgetD> self) {
  WidgetPageLink(f, self.address, self->target.raw, kPlwDFade);
}
