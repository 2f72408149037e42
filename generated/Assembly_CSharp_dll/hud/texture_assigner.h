// TextureAssigner: gives one texture to a named texture property of an object's material when it
// starts, so that a shared display object can carry its own picture.
#pragma once

#include "library.h"

struct TextureAssigner {
  managed::EngineObject header;
  bref<Object> targetObject;       // 0x10: the own object when null or destroyed at the start
  be<uint32_t> reserved14;         // 0x14: no field of the class lives here
  bref<Object> texture;            // 0x18: nothing is assigned when null or destroyed
  be<uint32_t> reserved1C;         // 0x1C
  be<uint32_t> reserved20;         // 0x20
  bref<managed::String> textureProperty;  // 0x24
};
GUEST_FIELD(TextureAssigner, targetObject, 0x10);
GUEST_FIELD(TextureAssigner, texture, 0x18);
GUEST_FIELD(TextureAssigner, textureProperty, 0x24);
GUEST_SIZE(TextureAssigner, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/texture_assigner.functions.inc"
#include "script/fragment.h"
