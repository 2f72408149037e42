// PagedPictureViewer: the renderer found at start, the first page shown with the opening confirm
// held, the page turned on any player's new confirm, and the close after the last page or on
// back.
#include "menus/paged_picture_viewer.h"

#include "engine_stubs.h"
#include "menus/menu_screen.h"
#include "menus/panel_return_behaviour.h"
#include "player/managed/exception.h"

namespace {

// The renderer that shows the pictures: the scene's, or else the one on the viewer's own object
// (what the start keeps), so that a viewer opened before its start still shows its first picture.
// Without either a page shows its object but no picture.
void ShowPicture(Frame& f, gref<PagedPictureViewer> self, uint32_t texture) {
  uint32_t renderer = self->pageRenderer.raw;
  if (!stub::Object_op_Implicit(f, renderer)) {
    renderer = stub::Component_GetComponent(f, self.address, SlotClass(f, kClassRenderer));
  }
  if (!stub::Object_op_Implicit(f, renderer)) return;
  stub::Material_SetTexture(f, stub::Renderer_get_material(f, renderer),
                            SlotString(f, kPpvTextureProperty), texture);
}

gref<ArrayOf<uint32_t>> Pages(const bref<ArrayOf<uint32_t>>& field) {
  const gref<ArrayOf<uint32_t>> array = field;
  if (!array) managed::ThrowNullReference();
  return array;
}

}  // namespace

void PagedPictureViewer_Start(Frame& f, gref<PagedPictureViewer> self) {
  if (!stub::Object_op_Implicit(f, self->pageRenderer.raw)) {
    self->pageRenderer = gref<Object>(
        stub::Component_GetComponent(f, self.address, SlotClass(f, kClassRenderer)));
  }
  self->page = 0;
}

void PagedPictureViewer_Open(Frame& f, gref<PagedPictureViewer> self) {
  self->page = 0;
  HoldConfirmWords(self->buttons, self->previousButtons);
  fn::PagedPictureViewer_ShowFirstPage(f, self);
}

void PagedPictureViewer_ShowFirstPage(Frame& f, gref<PagedPictureViewer> self) {
  ShowPicture(f, self, Pages(self->pageTextures)->at(0));
  const gref<ArrayOf<uint32_t>> objects = Pages(self->pageObjects);
  stub::GameObject_SetActive(f, objects->at(0), true);
  for (uint32_t i = 1; i < objects->length(); ++i) {
    stub::GameObject_SetActive(f, objects->at(i), false);
  }
}

void PagedPictureViewer_ReadInput(Frame& f, gref<PagedPictureViewer> self) {
  ReadAllPlayersWords(f, self->buttons, self->previousButtons);
}

bool PagedPictureViewer_WasPressed(Frame&, gref<PagedPictureViewer> self, int32_t mask) {
  return NewPress(self->buttons, self->previousButtons, mask) != 0;
}

// Confirm is tested before back: both new in one frame turn the page only.
void PagedPictureViewer_Update(Frame& f, gref<PagedPictureViewer> self) {
  fn::PagedPictureViewer_ReadInput(f, self);
  if (fn::PagedPictureViewer_WasPressed(f, self, kMenuConfirm)) {
    const uint32_t shown = static_cast<uint32_t>(self->page.get());
    stub::GameObject_SetActive(f, Pages(self->pageObjects)->at(shown), false);
    self->page = self->page + 1;
    const uint32_t page = static_cast<uint32_t>(self->page.get());
    if (self->page >= static_cast<int32_t>(Pages(self->pageTextures)->length())) {
      fn::PagedPictureViewer_Close(f, self);
      return;
    }
    ShowPicture(f, self, Pages(self->pageTextures)->at(page));
    stub::GameObject_SetActive(f, Pages(self->pageObjects)->at(page), true);
    return;
  }
  if (fn::PagedPictureViewer_WasPressed(f, self, kMenuBack)) fn::PagedPictureViewer_Close(f, self);
}

void PagedPictureViewer_Close(Frame& f, gref<PagedPictureViewer> self) {
  ReturnToPanel(f, self.address, self->returnPanel.raw, kPpvFade);
}
