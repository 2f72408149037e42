// NoticeOverlay: a notice is shown while its object lives; the text is kept for whoever draws it.
#include "hud/notice_overlay.h"

#include "engine_stubs.h"

namespace {

gref<NoticeOverlayStatics> State(Frame& f) {
  return script::Statics<NoticeOverlayStatics>(f, SlotClass(f, kClassNoticeOverlay));
}

}  // namespace

bool NoticeOverlay_IsShown(Frame& f) {
  return stub::Object_op_Implicit(f, State(f)->shown.get().address);
}

void NoticeOverlay_Show(Frame& f, StringRef text, bool) {
  if (!fn::NoticeOverlay_IsShown(f)) {
    State(f)->shown = gref<Object>(stub::GameObject_Create(f, SlotString(f, kNoticeOverlayObjectName)));
  }
  State(f)->text = text;
}

void NoticeOverlay_Close(Frame& f) {
  if (fn::NoticeOverlay_IsShown(f)) stub::Object_Destroy(f, State(f)->shown.get().address);
  State(f)->shown = gref<Object>(nullptr);
}
