// BlankItem: the empty confirm action.
#include "menus/items/blank_item.h"

void BlankItem_Activate(Frame&, gref<BlankItem>) {}
