// PopupStack: at most the top popup is active. A popup without a text stays in the scene,
// untracked, and the one below stays shown.
#include "hud/popup_stack.h"

#include "engine_stubs.h"
#include "player/managed/class.h"
#include "player/managed/object.h"

namespace {

// The cast checks that the copy is a game object before its address is handed on.
uint32_t NewInstance(Frame& f, uint32_t name_slot) {
  const uint32_t copy = stub::Object_Instantiate(f, stub::Resources_Load(f, SlotString(f, name_slot)));
  return managed::CastClass(copy, SlotClass(f, kClassGameObject));
}

uint32_t Stack(gref<PopupStack> self) { return self->popups.get().address; }

}  // namespace

// The new object gets its constructor call before it is stored, so whoever reads the static
// instance finds the stack already made.
void PopupStack_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassPopupStack);
  const gref<PopupStack> instance = managed::New<PopupStack>(cls);
  fn::PopupStack_ctor(f, instance);
  script::Statics<PopupStackStatics>(f, cls)->instance = instance;
}

void PopupStack_ctor(Frame& f, gref<PopupStack> self) {
  const uint32_t stack = managed::NewObject(SlotClass(f, kClassGameObjectStack));
  stub::Stack_Ctor(f, stack);
  self->popups = gref<Object>(stack);
}

gref<PopupStack> PopupStack_get_Instance(Frame& f) {
  return script::Statics<PopupStackStatics>(f, SlotClass(f, kClassPopupStack))->instance;
}

void PopupStack_Push(Frame& f, gref<PopupStack> self, int32_t tag, StringRef text) {
  // The truth test also fails for a destroyed companion, so a later push makes a new one.
  if (!stub::Object_op_Implicit(f, self->companionObject.get().address)) {
    self->companionObject = gref<Object>(NewInstance(f, kPsCompanionResource));
  }
  const uint32_t popup = NewInstance(f, kPsPopupResource);
  const uint32_t t = stub::GameObject_get_transform(f, popup);
  Vector3 at = stub::Transform_get_position(f, t);
  // Counted before the push, so it is the number of tracked popups below. Added to the copy's own
  // height, the first popup gets the base offset, the second the base offset plus one step, the
  // third plus two steps.
  const int32_t below = stub::Stack_GetCount(f, Stack(self));
  at.y = script::ToSingle(script::Widen(at.y) + script::Widen(SlotFloat(f, kPsBaseOffset)) +
                          static_cast<double>(below) * script::Widen(SlotFloat(f, kPsStep)));
  stub::Transform_set_position(f, t, at);

  const uint32_t label = stub::GameObject_GetComponentByName(f, popup, SlotString(f, kPsLabelKind));
  if (stub::Object_op_Implicit(f, label)) {
    stub::TextMesh_set_text(f, label, text);
    // The popup below is hidden while Peek still returns it. After the push, Peek would return the
    // new popup and hide that instead.
    if (stub::Stack_GetCount(f, Stack(self)) > 0) {
      stub::GameObject_SetActive(f, stub::Stack_Peek(f, Stack(self)), false);
    }
    stub::Stack_Push(f, Stack(self), popup);
  }
  // The tag is given whether or not the popup went onto the stack.
  const uint32_t tagged = stub::GameObject_GetComponent(f, popup, SlotClass(f, kClassPopupTag));
  if (stub::Object_op_Implicit(f, tagged)) gref<PopupTag>(tagged)->tag = tag;
}

// Without a tracked popup nothing happens. Otherwise the top is made active even when it has no
// text component to write to.
void PopupStack_SetTopText(Frame& f, gref<PopupStack> self, StringRef text) {
  if (!self->popups || stub::Stack_GetCount(f, Stack(self)) == 0) return;
  const uint32_t top = stub::Stack_Peek(f, Stack(self));
  stub::GameObject_SetActive(f, top, true);
  const uint32_t label = stub::GameObject_GetComponent(f, top, SlotClass(f, kClassTextMesh));
  if (stub::Object_op_Implicit(f, label)) stub::TextMesh_set_text(f, label, text);
}

bool PopupStack_HasPopups(Frame& f, gref<PopupStack> self) {
  return self->popups && stub::Stack_GetCount(f, Stack(self)) != 0;
}

// The stack must not be empty here, as the count is not tested before the pop. Popping first makes
// the later count and Peek refer to the popups below the destroyed one.
void PopupStack_PopAndDestroy(Frame& f, gref<PopupStack> self) {
  stub::Object_Destroy(f, stub::Stack_Pop(f, Stack(self)));
  if (stub::Stack_GetCount(f, Stack(self)) > 0) {
    stub::GameObject_SetActive(f, stub::Stack_Peek(f, Stack(self)), true);
  }
}
