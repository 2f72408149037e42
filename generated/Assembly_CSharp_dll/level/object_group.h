// ObjectGroup: a list of game objects of the level gathered into one group. ObjectGroupSet: an
// array of groups whose members HideAll deactivates together. Both are filled from outside.
#pragma once

#include "library.h"

struct ObjectGroup {
  managed::EngineObject header;
  bref<managed::List> Objects;  // 0x10: game objects; made empty by the constructor
};
GUEST_FIELD(ObjectGroup, Objects, 0x10);
GUEST_SIZE(ObjectGroup, 0x14);

struct ObjectGroupSet {
  managed::EngineObject header;
  bref<ArrayOf<gref<ObjectGroup>>> Groups;  // 0x10: 11 empty entries after construction
};
GUEST_FIELD(ObjectGroupSet, Groups, 0x10);
GUEST_SIZE(ObjectGroupSet, 0x14);

constexpr int32_t kObjectGroupSetDefaultGroups = 11;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/object_group.functions.inc"
#include "script/fragment.h"
