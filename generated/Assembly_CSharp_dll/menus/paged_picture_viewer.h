// PagedPictureViewer: shows a fixed sequence of pages over the menus, each a picture on one
// renderer's material and a game object of its own. Any player's new confirm turns to the next
// page; after the last page, or on any player's new back, the viewer returns to the menu panel it
// was opened from and hides itself. The confirm that opened it is taken as held.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"

struct PagedPictureViewer {
  managed::EngineObject header;
  bref<ArrayOf<uint32_t>> pageTextures;  // 0x10: Texture, one per page (scene data)
  bref<ArrayOf<uint32_t>> pageObjects;   // 0x14: GameObject, one per page (scene data)
  bref<Object> pageRenderer;             // 0x18: scene data, or the own object's at start
  bref<MenuPanel> returnPanel;           // 0x1C: shown again on close (scene data)
  be<int32_t> buttons;                   // 0x20: every player's buttons this frame
  be<int32_t> previousButtons;           // 0x24
  be<int32_t> page;                      // 0x28: the page shown
};
GUEST_FIELD(PagedPictureViewer, pageTextures, 0x10);
GUEST_FIELD(PagedPictureViewer, pageObjects, 0x14);
GUEST_FIELD(PagedPictureViewer, pageRenderer, 0x18);
GUEST_FIELD(PagedPictureViewer, returnPanel, 0x1C);
GUEST_FIELD(PagedPictureViewer, buttons, 0x20);
GUEST_FIELD(PagedPictureViewer, previousButtons, 0x24);
GUEST_FIELD(PagedPictureViewer, page, 0x28);
GUEST_SIZE(PagedPictureViewer, 0x2C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/paged_picture_viewer.functions.inc"
#include "script/fragment.h"
