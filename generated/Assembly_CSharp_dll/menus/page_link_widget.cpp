// PageLinkWidget: its target switched off and on, and the entry's action.
#include "menus/page_link_widget.h"

void PageLinkWidget_HideTarget(Frame& f, gref<PageLinkWidget> self) {
  WidgetSetTargetActive(f, self->target.raw, false);
}

void PageLinkWidget_ShowTarget(Frame& f, gref<PageLinkWidget> self) {
  WidgetSetTargetActive(f, self->target.raw, true);
}

void PageLinkWidget_Activate(Frame& f, gref<PageLinkWidget> self) {
  WidgetPageLink(f, self.address, self->target.raw, kPlwFade);
}
