// ExtraObject: every copy gets an empty list of row-end items when it wakes. A copy is made from
// its prefab byte for byte, and a list is not an engine object, so without this every copy would
// append to the prefab's one list.
#include "rows/extra_object.h"

#include "rows/row_end_item.h"

void ExtraObject_Awake(Frame& f, gref<ExtraObject> self) {
  self->RowEndItems = managed::NewListOf(SlotClass(f, kClassRowEndItem));
}
