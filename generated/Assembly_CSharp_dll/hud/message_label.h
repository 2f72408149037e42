// MessageLabel: the central manager's on-screen message line (plain class; all fields start null).
#pragma once

#include "library.h"

struct MessageLabel {
  Object header;
  bref<Object> labelObject;         // 0x08: the instance of the label prefab
  bref<Object> labelText;           // 0x0C: its text component
  bref<Object> backgroundRenderer;  // 0x10: the renderer of its background child
  bref<Object> labelRenderer;       // 0x14: its own renderer
};
GUEST_FIELD(MessageLabel, labelObject, 0x08);
GUEST_FIELD(MessageLabel, labelText, 0x0C);
GUEST_FIELD(MessageLabel, backgroundRenderer, 0x10);
GUEST_FIELD(MessageLabel, labelRenderer, 0x14);
GUEST_SIZE(MessageLabel, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/message_label.functions.inc"
#include "script/fragment.h"
