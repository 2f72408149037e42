// AltStyleItem: its own default look.
#include "menus/items/alt_style_item.h"

// The height comes first, so that an invalid background copy leaves the whole look written.
void AltStyleItem_ApplyDefaultStyle(Frame& f, gref<AltStyleItem> self) {
  const gref<MenuItem> item(self.address);
  item->viewY = SlotFloat(f, kAsiViewY);
  ApplyItemStyle(f, item, kAsiStyle, !item->noBackground, kAsiBackgroundPrefab);
}
