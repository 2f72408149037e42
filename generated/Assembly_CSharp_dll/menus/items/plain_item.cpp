// PlainItem: the empty confirm action.
#include "menus/items/plain_item.h"

void PlainItem_Activate(Frame&, gref<PlainItem>) {}
