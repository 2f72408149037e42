// MenuReturnRecord: the class initialiser makes the one record; an invoke shows the held screen
// through its show slot. An empty slot, or a screen destroyed with its scene, shows nothing.
#include "menus/menu_return_record.h"

#include "engine_stubs.h"
#include "menus/menu_screen.h"
#include "player/managed/object.h"

namespace {

void ShowHeld(Frame& f, gref<MenuScreen> screen) {
  if (!stub::Object_op_Implicit(f, screen.address)) return;
  script::CallVirtual(f, screen, kSlotScreenShow);
}

}  // namespace

void MenuReturnRecord_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassMenuReturnRecord);
  const gref<MenuReturnRecord> record = managed::New<MenuReturnRecord>(cls);
  fn::MenuReturnRecord_ctor(f, record);
  script::Statics<MenuReturnRecordStatics>(f, cls)->instance = record;
}

void MenuReturnRecord_ctor(Frame&, gref<MenuReturnRecord>) {}

gref<MenuReturnRecord> MenuReturnRecord_get_Instance(Frame& f) {
  return script::Statics<MenuReturnRecordStatics>(f, SlotClass(f, kClassMenuReturnRecord))
      ->instance;
}

void MenuReturnRecord_SetFirst(Frame&, gref<MenuReturnRecord> self, gref<MenuScreen> screen) {
  self->first = screen;
}
void MenuReturnRecord_SetSecond(Frame&, gref<MenuReturnRecord> self, gref<MenuScreen> screen) {
  self->second = screen;
}

void MenuReturnRecord_InvokeFirst(Frame& f, gref<MenuReturnRecord> self) {
  ShowHeld(f, self->first);
}
void MenuReturnRecord_InvokeSecond(Frame& f, gref<MenuReturnRecord> self) {
  ShowHeld(f, self->second);
}
