// PageLinkNoFadeWidget: its target switched off and on, and the entry's action.
#include "menus/page_link_no_fade_widget.h"

void PageLinkNoFadeWidget_HideTarget(Frame& f, gref<PageLinkNoFadeWidget> self) {
  WidgetSetTargetActive(f, self->target.raw, false);
}

void PageLinkNoFadeWidget_ShowTarget(Frame& f, gref<PageLinkNoFadeWidget> self) {
  WidgetSetTargetActive(f, self->target.raw, true);
}

void PageLinkNoFadeWidget_Activate(Frame& f, gref<PageLinkNoFadeWidget> self) {
  WidgetPageLink(f, self.address, self->target.raw, kWidgetNoFade);
}
