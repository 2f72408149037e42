// ObjectGroupSet::HideAll walks the groups in order and each group's list from first to last;
// an empty group entry, a group without a list or an empty member ends the walk with the
// null-reference error, leaving the members handled before it inactive.
#include "level/object_group.h"

#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"

void ObjectGroup_ctor(Frame& f, gref<ObjectGroup> self) {
  self->Objects = managed::NewListOf(SlotClass(f, kClassGameObject));
}

void ObjectGroupSet_ctor(Frame& f, gref<ObjectGroupSet> self) {
  self->Groups = gref<ArrayOf<gref<ObjectGroup>>>(
      managed::NewArray(SlotClass(f, kClassObjectGroup), kObjectGroupSetDefaultGroups));
}

void ObjectGroupSet_HideAll(Frame& f, gref<ObjectGroupSet> self) {
  const gref<ArrayOf<gref<ObjectGroup>>> groups = self->Groups;
  for (uint32_t i = 0; i < groups->length(); ++i) {
    const gref<ObjectGroup> group = groups->at(i);
    if (!group) managed::ThrowNullReference();
    const managed::ListRef members = group->Objects;
    if (!members) managed::ThrowNullReference();
    for (int32_t k = 0; k < managed::ListCount(members); ++k) {
      const uint32_t member = managed::ListGet(members, k);
      if (member == 0) managed::ThrowNullReference();
      stub::GameObject_SetActive(f, member, false);
    }
  }
}
