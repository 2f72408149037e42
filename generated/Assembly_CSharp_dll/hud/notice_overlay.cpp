// NoticeOverlay: the flag is the whole presentation; the text is kept for whoever draws it.
#include "hud/notice_overlay.h"

namespace {

gref<NoticeOverlayStatics> State(Frame& f) {
  return script::Statics<NoticeOverlayStatics>(f, SlotClass(f, kClassNoticeOverlay));
}

}  // namespace

bool NoticeOverlay_IsShown(Frame& f) { return State(f)->shown; }

void NoticeOverlay_Show(Frame& f, StringRef text, bool) {
  State(f)->shown = true;
  State(f)->text = text;
}

void NoticeOverlay_Close(Frame& f) { State(f)->shown = false; }
