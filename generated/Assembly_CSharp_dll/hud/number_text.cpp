// NumberText: a missing or destroyed label makes Refresh do nothing.
#include "hud/number_text.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "manager/central_manager.h"

void NumberText_ctor(Frame&, gref<NumberText>) {}

void NumberText_Start(Frame& f, gref<NumberText> self) {
  // A label set beforehand is kept. A missing or destroyed one fails this test and is looked up on
  // the own object.
  if (!stub::Object_op_Implicit(f, self->numberLabel.get().address)) {
    self->numberLabel =
        gref<Object>(stub::Component_GetComponent(f, self.address, SlotClass(f, kClassTextMesh)));
  }
  // Writes the number at once, so that the label is right before the first call from the manager.
  fn::NumberText_Refresh(f, self);
  stub::CentralManager_RegisterRoundObject(f, Manager(f), gref<Object>(self.address));
}

void NumberText_Refresh(Frame& f, gref<NumberText> self) {
  if (!stub::Object_op_Implicit(f, self->numberLabel.get().address)) return;
  const gref<CentralManager> manager = Manager(f);
  // Either counter is shown plus one: a stored 0 reads "1", a stored 4 reads "5".
  const int32_t value = manager->scoreUnlock.get()
                            ? stub::CentralManager_GetRoundStage(f, Manager(f))
                            : stub::CentralManager_GetLevelCounter(f, Manager(f));
  stub::TextMesh_set_text(f, self->numberLabel.get().address,
                          stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value + 1))));
}

void NumberText_Ignore(Frame&, gref<NumberText>) {}
