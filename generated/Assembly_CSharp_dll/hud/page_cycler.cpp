// PageCycler: every page access is index-checked, so an empty list fails with the class
// library's index error; ShowFirst leaves currentPage where it is.
#include "hud/page_cycler.h"

#include "engine_stubs.h"
#include "menus/state_prompt.h"
#include "player/managed/exception.h"

namespace {

// A missing list raises the null reference exception here, before its length or an element is
// read.
gref<ArrayOf<gref<Object>>> Pages(gref<PageCycler> self) {
  const gref<ArrayOf<gref<Object>>> pages = self->pages;
  if (!pages) managed::ThrowNullReference();
  return pages;
}

// The cast turns a negative index into a very large one, so the index check of at() refuses it
// too.
void SetPage(Frame& f, gref<PageCycler> self, int32_t index, bool shown) {
  stub::GameObject_SetActive(f, Pages(self)->at(static_cast<uint32_t>(index)).address, shown);
}

}  // namespace

void PageCycler_ctor(Frame&, gref<PageCycler>) {}

void PageCycler_Start(Frame& f, gref<PageCycler> self) { fn::PageCycler_ShowFirst(f, self); }

void PageCycler_ShowFirst(Frame& f, gref<PageCycler> self) {
  SetPage(f, self, 0, true);
  const auto count = static_cast<int32_t>(Pages(self)->length());
  for (int32_t i = 1; i < count; ++i) SetPage(f, self, i, false);
}

void PageCycler_Update(Frame& f, gref<PageCycler> self) {
  const int32_t buttons = FirstPlayerButtons(f);
  // A step needs a frame that follows one without buttons. The word is stored on this path as
  // well; otherwise the release would go unseen and the cycler would stay blocked.
  if (self->heldButtons != 0) {
    self->heldButtons = buttons;
    return;
  }
  const auto count = static_cast<int32_t>(Pages(self)->length());
  if ((buttons & kPcPreviousButton) != 0) {
    SetPage(f, self, self->currentPage, false);
    // With three pages, 0 becomes 3 - 1 = 2, and 2 becomes 1.
    self->currentPage = (self->currentPage == 0 ? count : self->currentPage.get()) - 1;
    SetPage(f, self, self->currentPage, true);
  } else if ((buttons & kPcNextButton) != 0) {
    SetPage(f, self, self->currentPage, false);
    const int32_t next = self->currentPage + 1;
    // With three pages, 2 + 1 = 3 is past the end and becomes 0.
    self->currentPage = next < count ? next : 0;
    SetPage(f, self, self->currentPage, true);
  }
  self->heldButtons = buttons;
}
