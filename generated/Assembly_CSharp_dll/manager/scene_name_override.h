// SceneNameOverride: replaces entries 1, 3 and 5 of the central manager's scene-name table.
#pragma once

#include "library.h"

struct SceneNameOverride {
  managed::EngineObject header;
  bref<managed::String> firstSceneName;   // 0x10: entry 1
  be<uint32_t> unused14;                  // 0x14: read by nothing
  bref<managed::String> secondSceneName;  // 0x18: entry 3
  be<uint32_t> unused1C;                  // 0x1C: read by nothing
  bref<managed::String> thirdSceneName;   // 0x20: entry 5
};
GUEST_FIELD(SceneNameOverride, firstSceneName, 0x10);
GUEST_FIELD(SceneNameOverride, secondSceneName, 0x18);
GUEST_FIELD(SceneNameOverride, thirdSceneName, 0x20);
GUEST_SIZE(SceneNameOverride, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/scene_name_override.functions.inc"
#include "script/fragment.h"
