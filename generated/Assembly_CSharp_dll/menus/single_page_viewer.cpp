// SinglePageViewer: the page shown with the opening confirm held, and a close on any player's new
// confirm or back.
#include "menus/single_page_viewer.h"

#include "engine_stubs.h"
#include "menus/menu_screen.h"
#include "menus/panel_return_behaviour.h"

void SinglePageViewer_Open(Frame& f, gref<SinglePageViewer> self) {
  HoldConfirmWords(self->buttons, self->previousButtons);
  stub::GameObject_SetActive(f, self->content.raw, true);
}

void SinglePageViewer_ShowContent(Frame& f, gref<SinglePageViewer> self) {
  stub::GameObject_SetActive(f, self->content.raw, true);
}

void SinglePageViewer_ReadInput(Frame& f, gref<SinglePageViewer> self) {
  ReadAllPlayersWords(f, self->buttons, self->previousButtons);
}

int32_t SinglePageViewer_WasPressed(Frame&, gref<SinglePageViewer> self, int32_t mask) {
  return NewPress(self->buttons, self->previousButtons, mask);
}

// Confirm and back new in one frame close it once.
void SinglePageViewer_Update(Frame& f, gref<SinglePageViewer> self) {
  fn::SinglePageViewer_ReadInput(f, self);
  if (NewPress(self->buttons, self->previousButtons, kMenuConfirm) != 0 ||
      NewPress(self->buttons, self->previousButtons, kMenuBack) != 0) {
    fn::SinglePageViewer_Close(f, self);
  }
}

void SinglePageViewer_Close(Frame& f, gref<SinglePageViewer> self) {
  ReturnToPanel(f, self.address, self->returnPanel.raw, kSpvFade);
}
